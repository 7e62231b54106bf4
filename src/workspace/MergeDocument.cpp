#include "MergeDocument.h"

#include <algorithm>

void TMergeDocument::Started(TMergeTarget Target, const std::optional<TTextFormat> &StartFormat)
{
    fActive = true;
    fTarget = std::move(Target);
    fStartMixedBreaks = StartFormat && StartFormat->MixedBreaks;
    fHistory.Clear();
    fSaveState.Began();
    fSavedWithConflicts = false;
}

void TMergeDocument::Begin(int StartSide, const TDiffLines &Rows, TMergeTarget Target,
                           const std::optional<TTextFormat> &StartFormat)
{
    End();
    fStartSide = StartSide;
    Started(std::move(Target), StartFormat);
    fRows.Assign(Rows);
}

void TMergeDocument::BeginThreeWay(TThreeWayRows Rows, TMergeTarget Target,
                                   const std::optional<TTextFormat> &LocalFormat,
                                   const QString &LocalLabel, const QString &RemoteLabel,
                                   const QString &BaseLabel)
{
    End();
    fStartSide = 1;
    Started(std::move(Target), LocalFormat);
    fThreeWay = true;
    fBlocks = std::move(Rows.Blocks);
    for (const TThreeWayBlock &block : fBlocks)
        if (block.Owner == TBlockOwner::Conflict)
            fConflicts.push_back(block);
    fLocal = Rows.Local;
    fRemote = Rows.Remote;
    fBase = Rows.Base;
    fLocalLabel = LocalLabel;
    fRemoteLabel = RemoteLabel;
    fBaseLabel = BaseLabel;
    fRows.Assign(Rows.Merge);
}

void TMergeDocument::End()
{
    fActive = false;
    fThreeWay = false;
    fHistory.Clear();
    fSaveState.Began();
    fBlocks.clear();
    fConflicts.clear();
    fLocal.Clear();
    fRemote.Clear();
    fBase.Clear();
    fLocalLabel.clear();
    fRemoteLabel.clear();
    fBaseLabel.clear();
    if (!fRows.IsEmpty())
        fRows.Clear();
}

TTextFormat TMergeDocument::WrittenFormat() const
{
    const TLineBreak first = fTarget.Start.FirstBreak();
    TTextFormat written;
    written.Coding = fTarget.Coding;
    written.FirstBreak = first == TLineBreak::None ? TLineBreak::LF : first;
    written.MixedBreaks = fStartMixedBreaks;
    return written;
}

QByteArray TMergeDocument::Bytes() const
{
    if (ConflictsLeft() == 0)
        return MergedFileBytes(fRows, fTarget);
    // Written as the merged rows are: the start file's encoding, each of its lines with its
    // own break, the markers as typed lines.
    return MergedBytesWithMarkers(MergeRowsWithMarkers(fLocal, fRemote, fRows, fConflicts,
                                                       Resolved(), fLocalLabel, fRemoteLabel),
                                  fTarget);
}

void TMergeDocument::Saved()
{
    fSavedWithConflicts = ConflictsLeft() > 0;
    fSaveState.Saved(fHistory.State());
}

void TMergeDocument::Step(int Start, int Length, int Resolved, const std::function<void()> &Change)
{
    // The step covers the whole of each conflict it touches, whose colour it changes.
    std::vector<const TThreeWayBlock *> touched;
    int end = Start + Length;
    for (const TThreeWayBlock &c : fConflicts)
        if (c.Start < Start + Length && Start < c.Start + c.Length) {
            touched.push_back(&c);
            end = std::max(end, c.Start + c.Length);
            Start = std::min(Start, c.Start);
        }
    fHistory.Begin(fRows, Start, end - Start, FocusNow());
    {
        TDiffLinesUpdate update(fRows);
        Change();
        for (const TThreeWayBlock *c : touched)
            for (int r = c->Start; r < c->Start + c->Length; ++r)
                fRows.SetClrIndex(r, Resolved);
    }
    fHistory.End(fRows, FocusNow());
    fSaveState.Changed(fHistory.State());
}

void TMergeDocument::Take(const TDiffLines &Source, int Start, int Length, int Side)
{
    if (Length <= 0)
        return;
    // Checked before the step is begun, so that a refused block leaves no step behind.
    if (Source.Count() != fRows.Count() || Start < 0 || qsizetype(Start) + Length > fRows.Count())
        throw ELxError(SLxZurediViveRowsMismatch);
    Step(Start, Length, Side == 2 ? csThreeWayTookRemote : csThreeWayTookLocal,
         [&] { MergeBlock(Source, Start, Length, fRows); });
}

bool TMergeDocument::TakeVersion(int Text, int Start, int Length)
{
    if (!fThreeWay || Length <= 0 || Start < 0 || qsizetype(Start) + Length > fRows.Count())
        return false;
    const TDiffLines &source = Text == mtBase ? fBase : Text == mtRemote ? fRemote : fLocal;
    const int color = Text == mtBase     ? csThreeWayTookBase
                      : Text == mtRemote ? csThreeWayTookRemote
                                         : csThreeWayTookLocal;
    Step(Start, Length, color, [&] { MergeBlock(source, Start, Length, fRows); });
    return true;
}

int TMergeDocument::ConflictAt(int Row) const
{
    for (std::size_t k = 0; k < fConflicts.size(); ++k)
        if (fConflicts[k].Start <= Row && Row < fConflicts[k].Start + fConflicts[k].Length)
            return int(k);
    return -1;
}

QStringList TMergeDocument::BlockLines(int Start, int Length) const
{
    return fThreeWay ? ::BlockLines(fRows, Start, Length) : fRows.Texts(Start, Length);
}

void TMergeDocument::Edit(int Start, int Length, const QStringList &Lines)
{
    if (Length <= 0)
        return;
    if (Start < 0 || qsizetype(Start) + Length > fRows.Count())
        throw ELxError(SLxZurediViveRowsMismatch);
    Step(Start, Length, csThreeWayEdited, [&] {
        if (fThreeWay)
            RebuildThreeWayBlock(fRows, Start, Length, Lines);
        else
            RebuildBlock(fRows, Start, Length, Lines);
    });
}

const TThreeWayBlock *TMergeDocument::BlockAt(int Start, int Length) const
{
    const auto it =
        std::lower_bound(fBlocks.begin(), fBlocks.end(), Start,
                         [](const TThreeWayBlock &b, int start) { return b.Start < start; });
    if (it == fBlocks.end() || it->Start != Start || it->Length != Length)
        return nullptr;
    return &*it;
}

bool TMergeDocument::TakeBoth(int Start, int Length, bool LocalFirst)
{
    const TThreeWayBlock *block = BlockAt(Start, Length);
    if (!block || !TakeBothFits(*block))
        return false;
    const TThreeWayBlock b = *block;
    Step(b.Start, b.Length, csThreeWayTookBoth, [&] {
        ::TakeBoth(LocalFirst ? fLocal : fRemote, LocalFirst ? fRemote : fLocal, b, fRows);
    });
    return true;
}

const TMergeStep *TMergeDocument::Undo()
{
    const TMergeStep *step = fHistory.Undo(fRows);
    if (step)
        fSaveState.Changed(fHistory.State());
    return step;
}

const TMergeStep *TMergeDocument::Redo()
{
    const TMergeStep *step = fHistory.Redo(fRows);
    if (step)
        fSaveState.Changed(fHistory.State());
    return step;
}

std::vector<bool> TMergeDocument::Resolved() const
{
    return ResolvedConflicts(fConflicts, fHistory.InEffect());
}

int TMergeDocument::ConflictsLeft() const
{
    const std::vector<bool> resolved = Resolved();
    return int(std::count(resolved.begin(), resolved.end(), false));
}
