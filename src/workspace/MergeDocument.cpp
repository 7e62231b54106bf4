/*
 * Runs one merge at a time: a begin clears the last merge and lays out the rows, user actions
 * change them, and Bytes turns them into the file. Changes that keep the row count go through
 * Step, those that may add or drop rows through Rewrite; both record the rows before and after in
 * the history and hand its state id to the save state. LOCAL's, REMOTE's and BASE's lists must
 * stand row for row with the merged rows, so Rewrite resizes them together. Whether a conflict is
 * resolved is read from the colours of its rows, which undo restores along with the texts.
 */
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

void TMergeDocument::Begin(int StartSide, const TDiffLines &Rows, const TDiffLines &Side1,
                           const TDiffLines &Side2, TMergeTarget Target,
                           const std::optional<TTextFormat> &StartFormat)
{
    // Started and the assignments below fill only some of the members: without this reset,
    // fThreeWay, the blocks and the conflicts of an earlier three-way merge would stay in force.
    End();
    fStartSide = StartSide;
    Started(std::move(Target), StartFormat);
    fLocal = Side1;
    fRemote = Side2;
    fRows.Assign(Rows);
}

std::vector<TDiffLines *> TMergeDocument::Others()
{
    if (fThreeWay)
        return {&fLocal, &fRemote, &fBase};
    return {&fLocal, &fRemote};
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
    // The conflicts are copies of their blocks, not references into fBlocks, so a step that moves
    // rows has to move both lists.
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

// The target, the start side and fSavedWithConflicts keep their values until the next merge sets
// them; fLayout goes on counting from one merge to the next.
void TMergeDocument::End()
{
    fActive = false;
    fThreeWay = false;
    fHistory.Clear();
    fSaveState.Began();
    fMovedBlocks.clear();
    fTypingRow = -1;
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
    // A two-way merge has no conflicts and so takes this path, as does a three-way merge once each
    // conflict is resolved.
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
    // Fixed at the time of the save: resolving the last conflict afterwards leaves the flag set
    // until the next save or the next merge.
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
    // The rows must be recorded before Change touches them. Taking rows 12 and 13 (Start 12,
    // Length 2) inside a conflict of rows 10 to 15 records Start 10 and end - Start = 6 rows.
    fHistory.Begin(fRows, Start, end - Start, FocusNow());
    {
        TDiffLinesUpdate update(fRows);
        // Change must keep the row count, because End below gets no new length and reads back as
        // many rows as Begin took. The colouring follows it, so that Resolved wins over whatever
        // colour Change gave.
        Change();
        for (const TThreeWayBlock *c : touched)
            for (int r = c->Start; r < c->Start + c->Length; ++r)
                fRows.SetClrIndex(r, Resolved);
    }
    fHistory.End(fRows, FocusNow());
    fSaveState.Changed(fHistory.State());
    // Ends a run of typing: the next character typed opens a new step instead of amending this
    // one.
    fTypingRow = -1;
}

// Source comes from the caller, so its row count is checked here. The sum is taken in qsizetype
// because a large Length could overflow an int. Any Side other than 2 is coloured as taken from
// LOCAL.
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
    // The document's own lists are resized with the merged rows, so their count needs no check as
    // in Take. A Text that is neither mtBase nor mtRemote means LOCAL.
    const TDiffLines &source = Text == mtBase ? fBase : Text == mtRemote ? fRemote : fLocal;
    const int color = Text == mtBase     ? csThreeWayTookBase
                      : Text == mtRemote ? csThreeWayTookRemote
                                         : csThreeWayTookLocal;
    Step(Start, Length, color, [&] { MergeBlock(source, Start, Length, fRows); });
    return true;
}

int TMergeDocument::ConflictAt(int Row) const
{
    // The end is exclusive: a conflict with Start 4 and Length 3 holds rows 4, 5 and 6, and one of
    // Length 0 holds no row and is never returned.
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
    // All lists are checked before any is touched, so a mismatch throws with the rows and the
    // history unchanged.
    const std::vector<TDiffLines *> others = Others();
    for (const TDiffLines *other : others)
        if (other->Count() != fRows.Count())
            throw ELxError(SLxZurediViveRowsMismatch);
    // In a block of 4 rows, 6 lines need height 6. A single line needs 2 when the last line a side
    // has there is in the second row, and 4, hence a rewrite in place, when it is in the fourth.
    const int height = NeededHeight(Start, Length, int(Lines.size()));
    if (height == Length) {
        Step(Start, Length, csThreeWayEdited, [&] {
            if (fThreeWay)
                RebuildThreeWayBlock(fRows, Start, Length, Lines);
            else
                RebuildBlock(fRows, Start, Length, Lines);
        });
        return;
    }
    // A two-way block is padded with empty lines as far as a side has lines, as its editor
    // pads it.
    Rewrite(Start, Length, Lines, height, !fThreeWay, false, false);
}

// Scans each list from the block's last row upwards and stops at its last line. With Start 10,
// Length 5 and 2 lines, a REMOTE line in row 13 raises the height from 2 to 4; the next list is
// then searched only in row 14. The result is at least 1, so a block emptied of lines keeps a
// filler row.
int TMergeDocument::NeededHeight(int Start, int Length, int Lines)
{
    int needed = std::max(1, Lines);
    for (const TDiffLines *other : Others())
        for (int r = Start + Length - 1; r >= Start + needed; --r)
            if (other->LineNum(r) != 0) {
                needed = r - Start + 1;
                break;
            }
    return needed;
}

void TMergeDocument::Rewrite(int Start, int Length, const QStringList &Lines, int Height, bool Pad,
                             bool Typed, bool Coalesce)
{
    const std::vector<TDiffLines *> others = Others();
    const int lines = int(Lines.size());
    // The lines numbered as the block editor numbers them: on from the line above in a
    // three-way merge or when typed, from the block's first number in a two-way edit.
    const quint32 color = quint32(fRows.ColorIndex(Start));
    int number = fRows.LineNum(Start);
    // Fillers above are skipped: if the nearest line above has number 7, the first line here gets
    // 8, and with no line above it gets 1.
    if (fThreeWay || Typed) {
        number = 1;
        for (int r = Start - 1; r >= 0; --r)
            if (fRows.LineNum(r) > 0) {
                number = fRows.LineNum(r) + 1;
                break;
            }
    }
    TDiffLines block;
    for (int k = 0; k < Height; ++k) {
        // Number 0 marks a row as filler. Rows beyond the given lines get it unless Pad makes them
        // numbered empty lines.
        const bool line = k < lines || Pad;
        block.AddLineInfo(k < lines ? Lines[k] : QString(), line ? quint32(number + k) : 0, color);
    }
    bool conflict = false;
    for (const TThreeWayBlock &c : fConflicts)
        conflict = conflict || (c.Start < Start + Length && Start < c.Start + c.Length);
    const bool resized = Height != Length;
    // The typing goes on only in the same row and only if the history still stands at the state
    // that typing left; a step or an undo in between gives another state and so a new step.
    const bool amend = Coalesce && !resized && fHistory.CanUndo() && fTypingRow == Start &&
                       fTypingState == fHistory.State();
    // Copied before the edges are moved below, as the state that undo puts back.
    const TBlockState before{fBlocks, fConflicts};
    if (!amend)
        fHistory.Begin(fRows, Start, Length, FocusNow(), others);
    {
        TDiffLinesUpdate update(fRows);
        fRows.ReplaceRows(Start, Length, block, 0, Height);
        if (conflict)
            for (int r = Start; r < Start + Height; ++r)
                fRows.SetClrIndex(r, csThreeWayEdited);
        if (resized)
            for (TDiffLines *other : others) {
                // When the block shrinks, the rows cut off here are fillers in every other list,
                // since NeededHeight keeps each row where one of them holds a line. When it grows,
                // fillers are added at the end.
                TDiffLines rows = other->Rows(Start, std::min(Length, Height));
                const quint32 fill = quint32(other->ColorIndex(Start));
                while (rows.Count() < Height)
                    rows.AddLineInfo(QString(), 0, fill);
                other->ReplaceRows(Start, Length, rows, 0, Height);
            }
    }
    // A block's edge inside the rewritten rows goes to their end, so that the block holding
    // their first row takes them all and the blocks stay in order: a selection or a join may
    // run over the edge of a block.
    const int delta = Height - Length;
    // With Start 10, Length 2 and Height 3, the edge 11 lies inside and goes to 13, while 14
    // becomes 15. Blocks of rows 8 to 10 and 11 to 13 thus become 8 to 12 and 13 to 14, still
    // adjoining.
    const auto moved = [&](int Edge) {
        return Edge <= Start ? Edge : Edge >= Start + Length ? Edge + delta : Start + Height;
    };
    bool blocksMoved = false;
    for (std::vector<TThreeWayBlock> *blocks : {&fBlocks, &fConflicts})
        for (TThreeWayBlock &b : *blocks) {
            const int start = moved(b.Start), length = moved(b.Start + b.Length) - start;
            blocksMoved = blocksMoved || start != b.Start || length != b.Length;
            b.Start = start;
            b.Length = length;
        }
    if (amend)
        fHistory.AmendLast(fRows, FocusNow());
    else
        fHistory.End(fRows, FocusNow(), Height, others);
    // Undoing or redoing the step puts the blocks back and, when rows came or went, shows
    // the sides again.
    if (blocksMoved || resized)
        fMovedBlocks[fHistory.State()] = {before, {fBlocks, fConflicts}};
    if (resized)
        ++fLayout;
    // A step that changed the row count ends the run of typing, so the characters after a line
    // break form a new step.
    fTypingRow = Typed && !resized ? Start : -1;
    fTypingState = fHistory.State();
    fSaveState.Changed(fHistory.State());
}

QPoint TMergeDocument::Type(int Row, int Column, int Erase, const QString &Text)
{
    if (Row < 0 || Row >= fRows.Count())
        return {Column, Row};
    // A filler counts as an empty line here, so typing into it starts at column 0.
    const QString line = fRows.LineNum(Row) != 0 ? fRows.Text(Row).ToString() : QString();
    Column = std::clamp(Column, 0, int(line.size()));
    Erase = std::clamp(Erase, 0, int(line.size()) - Column);
    // In "abcdef", Column 2, Erase 3 and a Text of X, LF, Y give the lines "abX" and "Yf". The
    // caret lands at column 1 of the next row: Text has 3 characters, its last break is at index
    // 1, and 3 - 1 - 1 = 1.
    const QString typed = line.left(Column) + Text + line.mid(Column + Erase);
    const QStringList lines = typed.split(u'\n');
    Rewrite(Row, 1, lines, NeededHeight(Row, 1, int(lines.size())), false, true,
            lines.size() == 1);
    const qsizetype lastBreak = Text.lastIndexOf(u'\n');
    const int column =
        lastBreak < 0 ? Column + int(Text.size()) : int(Text.size() - lastBreak - 1);
    return {column, Row + int(lines.size()) - 1};
}

QPoint TMergeDocument::Join(int Row, bool WithAbove)
{
    const int first = WithAbove ? Row - 1 : Row;
    if (first < 0 || first + 1 >= fRows.Count())
        return {0, Row};
    const auto text = [this](int r) {
        return fRows.LineNum(r) != 0 ? fRows.Text(r).ToString() : QString();
    };
    const QString head = text(first);
    // The second row disappears only if no other list holds a line there; otherwise the height
    // stays 2 and that row becomes a filler.
    Rewrite(first, 2, {head + text(first + 1)}, NeededHeight(first, 2, 1), false, true, false);
    return {int(head.size()), first};
}

QPoint TMergeDocument::Replace(int Row, int Column, int EndRow, int EndColumn, const QString &Text)
{
    if (Row < 0 || EndRow < Row || EndRow >= fRows.Count())
        return {Column, Row};
    const auto text = [this](int r) {
        return fRows.LineNum(r) != 0 ? fRows.Text(r).ToString() : QString();
    };
    const QString head = text(Row), tail = text(EndRow);
    Column = std::clamp(Column, 0, int(head.size()));
    // Within a single row the end may not lie before the start, or characters would be doubled: it
    // is raised to Column.
    EndColumn = std::clamp(EndColumn, Row == EndRow ? Column : 0, int(tail.size()));
    // From a filler to a filler with nothing typed leaves no line: an empty one would be
    // a line nobody wrote.
    const bool noLine = Text.isEmpty() && fRows.LineNum(Row) == 0 && fRows.LineNum(EndRow) == 0;
    // Erasing from column 2 of "hello" to column 3 of "world" some rows below joins "he" and "ld"
    // into the one line "held". An empty list, unlike a list with one empty string, makes Rewrite
    // leave fillers only.
    const QStringList lines =
        noLine ? QStringList() : (head.left(Column) + Text + tail.mid(EndColumn)).split(u'\n');
    const int length = EndRow - Row + 1;
    Rewrite(Row, length, lines, NeededHeight(Row, length, int(lines.size())), false, true, false);
    if (noLine)
        return {0, Row};
    const qsizetype lastBreak = Text.lastIndexOf(u'\n');
    const int column =
        lastBreak < 0 ? Column + int(Text.size()) : int(Text.size() - lastBreak - 1);
    return {column, Row + int(lines.size()) - 1};
}

const TThreeWayBlock *TMergeDocument::BlockAt(int Start, int Length) const
{
    // The binary search needs fBlocks sorted by Start, an order Rewrite keeps when it moves the
    // edges.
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
    // Refused before Step is called, so a false result leaves no step in the history.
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
    return Moved(fHistory.Undo(fRows, Others()), true);
}

const TMergeStep *TMergeDocument::Redo()
{
    return Moved(fHistory.Redo(fRows, Others()), false);
}

const TMergeStep *TMergeDocument::Moved(const TMergeStep *Step, bool Undone)
{
    if (!Step)
        return nullptr;
    // Only steps that moved blocks or changed the row count have an entry; for others the blocks
    // stand as they are.
    if (const auto moved = fMovedBlocks.find(Step->Id); moved != fMovedBlocks.end()) {
        std::tie(fBlocks, fConflicts) = Undone ? moved->second.first : moved->second.second;
        ++fLayout;
    }
    fSaveState.Changed(fHistory.State());
    return Step;
}

std::vector<bool> TMergeDocument::Resolved() const
{
    // Every step that touches a conflict gives its merged rows the colour of what resolved
    // it, and taking the step back gives the conflict's colour back.
    std::vector<bool> resolved;
    for (const TThreeWayBlock &c : fConflicts) {
        // A conflict whose rows were all edited away is resolved.
        bool touched = c.Length == 0;
        // One row in another colour is enough: typing into a single row of a three-row conflict
        // resolves the whole of it.
        for (int r = c.Start; r < c.Start + c.Length && !touched; ++r)
            touched = fRows.ColorIndex(r) != csThreeWayConflict;
        resolved.push_back(touched);
    }
    return resolved;
}

int TMergeDocument::ConflictsLeft() const
{
    const std::vector<bool> resolved = Resolved();
    return int(std::count(resolved.begin(), resolved.end(), false));
}
