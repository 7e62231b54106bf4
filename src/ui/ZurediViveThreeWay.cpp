// The three-way merge: merge mode from LOCAL with the views laid out from the merge's
// regions, so the merge pane holds git's merged text and the user is left with the
// conflicts alone. The rules live in src/merge and src/workspace (ThreeWayRows,
// ThreeWayBlocks); this is the wiring.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "LxStatusBar.h"
#include "MergeRows.h"
#include "TextReader.h"
#include "ThreeWayBlocks.h"
#include "ThreeWayRows.h"

#include "LxDialogs.h"
#include "LxPath.h"

#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>

#include <algorithm>

void TLxZurediViveForm::StartThreeWay(const TThreeWayFiles &Merge, const QStringList &Files,
                                      const QString &Output)
{
    fThreeWayStarting = true;
    const auto started = qScopeGuard([this] { fThreeWayStarting = false; });
    StartWith(Files, Output);
    if (!IsMerging()) {
        ActionListUpdate();
        if (mnuMergeOptions->menuAction()->isEnabled())
            Actions->Execute(Actions->actMergeFromFile1);
    }
    ApplyThreeWay(Merge.Input, Merge.Regions, Files[0], Files[1], Merge.Paths[mtBase]);
}

namespace {

bool SameLines(const TLineStore &A, const TLineStore &B)
{
    if (A.Count() != B.Count())
        return false;
    for (qsizetype i = 0; i < A.Count(); ++i)
        if (!(A.Line(i) == B.Line(i)))
            return false;
    return true;
}

// A last line without a break is another line to git's merge than one with it.
bool EndsWithBreak(const TLineStore &Lines)
{
    return Lines.IsEmpty() || Lines.Break(Lines.Count() - 1) != TLineBreak::None;
}

} // namespace

void TLxZurediViveForm::ApplyThreeWay(const TMergeInput &Input,
                                      const std::vector<TMergeRegion> &Regions,
                                      const QString &LocalLabel, const QString &RemoteLabel,
                                      const QString &BaseLabel)
{
    if (!IsMerging())
        return;
    // The rows view the sides' own lines, so that saving knows LOCAL's lines for the start
    // file's. A file that changed between the two reads is merged again as the side shows it.
    std::vector<TMergeRegion> own;
    const std::vector<TMergeRegion> *regions = &Regions;
    TThreeWayRows rows;
    RunInBackground(Lines1.Count() + Lines2.Count(), [&] {
        if (!SameLines(Lines1, Input.Lines[mtLocal]) ||
            !SameLines(Lines2, Input.Lines[mtRemote])) {
            TMergeInput input;
            input.Lines = {Input.Lines[mtBase], Lines1, Lines2};
            input.FinalBreak = {Input.FinalBreak[mtBase], EndsWithBreak(Lines1),
                                EndsWithBreak(Lines2)};
            own = MergeTexts(input, TMergeStyle::Merge);
            regions = &own;
        }
        rows = LayOutThreeWay(Input.Lines[mtBase], Lines1, Lines2, *regions);
    });
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge})
        view->KillFocus();
    fThreeWayLocalRows = rows.Local;
    fThreeWayRemoteRows = rows.Remote;
    DiffControl1->Lines().Assign(rows.Local);
    DiffControl2->Lines().Assign(rows.Remote);
    DiffControlMerge->Lines().Assign(rows.Merge);
    DiffControlMerge->SetMaxLineNum(int(std::max(Lines1.Count(), Lines2.Count())));
    DiffControlBase->Lines().Assign(rows.Base);
    DiffControlBase->SetMaxLineNum(int(Input.Lines[mtBase].Count()));
    DiffControlBase->SetUseFocusRect(true);
    DiffControlBase->KillFocus();
    fThreeWay = true;
    fThreeWayBlocks = std::move(rows.Blocks);
    fThreeWayConflicts.clear();
    for (const TThreeWayBlock &block : fThreeWayBlocks)
        if (block.Owner == TBlockOwner::Conflict)
            fThreeWayConflicts.push_back(block);
    fThreeWayLocalLabel = LocalLabel;
    fThreeWayRemoteLabel = RemoteLabel;
    fThreeWayBaseLabel = BaseLabel;
    StatusBar1->SetThreeWayLegend(true);
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase})
        view->SetTopVisibleLine(0);
    SyncScroll(DiffControl1);
    SyncHorzExtent();
    UpdateFileBmp();
    ShowThreeWayStatus();
}

const TThreeWayBlock *TLxZurediViveForm::FocusedThreeWayBlock() const
{
    const TDiffControl *target = BlockTarget();
    if (!fThreeWay || target->FocusLength() == 0)
        return nullptr;
    // Rows taken from elsewhere (a side pasted over) no longer stand for the blocks.
    const int rows = DiffControlMerge->Lines().Count();
    if (DiffControl1->Lines().Count() != rows || DiffControl2->Lines().Count() != rows)
        return nullptr;
    const auto it = std::lower_bound(
        fThreeWayBlocks.begin(), fThreeWayBlocks.end(), target->FocusStart(),
        [](const TThreeWayBlock &b, int start) { return b.Start < start; });
    if (it == fThreeWayBlocks.end() || it->Start != target->FocusStart() ||
        it->Length != target->FocusLength())
        return nullptr;
    return &*it;
}

void TLxZurediViveForm::TakeBothExecute(bool LocalFirst)
{
    const TThreeWayBlock *block = FocusedThreeWayBlock();
    if (!block || !TakeBothFits(*block))
        return;
    const TDiffLines &local = DiffControl1->Lines(), &remote = DiffControl2->Lines();
    TDiffLines &merge = DiffControlMerge->Lines();
    fMergeHistory.Begin(merge, block->Start, block->Length, MergeFocus());
    TakeBoth(LocalFirst ? local : remote, LocalFirst ? remote : local, *block, merge);
    fMergeHistory.End(merge, MergeFocus());
    fMergeSaveState.Changed(fMergeHistory.State());
    ShowThreeWayStatus();
}

void TLxZurediViveForm::EndThreeWay()
{
    ShowBase(false);
    fThreeWay = false;
    fThreeWayBlocks.clear();
    fThreeWayConflicts.clear();
    fThreeWayLocalRows.Clear();
    fThreeWayRemoteRows.Clear();
    DiffControlBase->Lines().Clear();
    StatusBar1->SetThreeWayLegend(false);
}

bool TLxZurediViveForm::BaseShown() const
{
    return !DiffControlBase->isHidden();
}

TDiffControl *TLxZurediViveForm::LowerView() const
{
    return BaseShown() ? DiffControlBase : DiffControlMerge;
}

void TLxZurediViveForm::ShowBase(bool On)
{
    On = On && fThreeWay && IsMerging();
    if (Actions->actShowBase->isChecked() != On)
        Actions->actShowBase->setChecked(On);
    if (On == BaseShown())
        return;
    // The base takes the merge view's place, rows, scroll and focus block, and gives them
    // back: the merge view is only hidden meanwhile, so it comes back as it was.
    TDiffControl *from = On ? DiffControlMerge : DiffControlBase;
    TDiffControl *to = On ? DiffControlBase : DiffControlMerge;
    const bool keyboard = from->hasFocus();
    to->SetTopVisibleLine(from->TopVisibleLine());
    to->SetHorzScroll(from->HorzScroll());
    if (On) {
        if (from->FocusLength() > 0)
            to->SetFocusStart(from->FocusStart());
        else
            to->KillFocus();
    }
    from->hide();
    to->show();
    // Laid out now, so that the view has its height before it takes the others' place.
    pnlMerge->layout()->activate();
    if (FFilesCompared)
        SyncScroll(DiffControl1);
    if (keyboard)
        to->setFocus();
    if (On)
        lblMergeFormat->setText(QStringLiteral("Base, read only: %1")
                                    .arg(fThreeWayBaseLabel.isEmpty() ||
                                                 fThreeWayBaseLabel == csNoFile
                                             ? QStringLiteral("no common ancestor")
                                             : LxDisplayPath(LxAbsolutePath(fThreeWayBaseLabel))));
    else
        ShowMergeCoding();
    SyncHorzExtent();
    UpdatePosition();
}

void TLxZurediViveForm::ChooseBase()
{
    int filter = 0;
    const QString path = LxDialogs().getOpenFileName(this, QStringLiteral("Choose Base File"),
                                                     InitialDir1, FileFilter, filter);
    if (path.isEmpty())
        return;
    // Read before the merge on screen may be thrown away: a base that cannot be read leaves
    // it as it was, unsaved steps still unsaved.
    TMergeInput input;
    LoadFromFile(input.Lines[mtBase], path);
    if (!MayDiscardMerge())
        return;
    input.Lines[mtLocal] = Lines1;
    input.Lines[mtRemote] = Lines2;
    input.FinalBreak = {EndsWithBreak(input.Lines[mtBase]), EndsWithBreak(Lines1),
                        EndsWithBreak(Lines2)};
    const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);
    // The merge starts over from the two-way rows of the sides (only once nothing can fail
    // any more, so a failed merge leaves the one on screen whole).
    if (fThreeWay) {
        EndThreeWay();
        if (!fComparisonOutdated)
            DisplayDiffs();
    }
    actMergeFromExecute(Actions->actMergeFromFile1);
    const QString local = FileName(1), remote = FileName(2);
    ApplyThreeWay(input, regions, local.isEmpty() ? QStringLiteral("File 1") : local,
                  remote.isEmpty() ? QStringLiteral("File 2") : remote, path);
}

int TLxZurediViveForm::ThreeWayConflictsLeft() const
{
    if (!IsMerging())
        return 0;
    const std::vector<bool> resolved =
        ResolvedConflicts(fThreeWayConflicts, fMergeHistory.InEffect());
    return int(std::count(resolved.begin(), resolved.end(), false));
}

void TLxZurediViveForm::ShowThreeWayStatus()
{
    if (!fThreeWay || !IsMerging())
        return;
    // Said also when there is none: the status must not go on naming an earlier merge's.
    if (fThreeWayConflicts.empty()) {
        StatusBar1->SetStatusText(QStringLiteral("No conflicts"));
        return;
    }
    StatusBar1->SetStatusText(QStringLiteral("Conflicts: %1 of %2 unresolved")
                                  .arg(ThreeWayConflictsLeft())
                                  .arg(fThreeWayConflicts.size()));
}

bool TLxZurediViveForm::AskThreeWaySave(std::optional<TDiffLines> &Rows)
{
    Rows.reset();
    const int left = ThreeWayConflictsLeft();
    if (left == 0)
        return true;
    // Saving LOCAL's version of a conflict nobody looked at would pass it off as resolved;
    // git's markers keep both versions, and git keeps the file unresolved.
    const QString question =
        left == 1 ? QStringLiteral("1 conflict is not resolved. Save with conflict markers?")
                  : QStringLiteral("%1 conflicts are not resolved. Save with conflict markers?")
                        .arg(left);
    if (!LxDialogs().confirm(this, QStringLiteral("Dravlin"), question))
        return false;
    // Written as the merge rows are: LOCAL's encoding, each of its lines with its own break.
    Rows = MergeRowsWithMarkers(
        fThreeWayLocalRows, fThreeWayRemoteRows, DiffControlMerge->Lines(),
        fThreeWayConflicts, ResolvedConflicts(fThreeWayConflicts, fMergeHistory.InEffect()),
        fThreeWayLocalLabel, fThreeWayRemoteLabel);
    return true;
}

void TLxZurediViveForm::GotoConflict(bool Next)
{
    TDiffControl *merge = LowerView();
    const int here = merge->FocusLength() > 0 ? merge->FocusStart() : merge->TopVisibleLine() - 1;
    const TThreeWayBlock *target = nullptr;
    for (const TThreeWayBlock &c : fThreeWayConflicts) {
        if (Next && c.Start > here) {
            target = &c;
            break;
        }
        if (!Next && c.Start < here)
            target = &c;
    }
    if (!target)
        return;
    const int top = merge->TopVisibleLine();
    if (target->Start < top || target->Start + target->Length > top + merge->VisibleLines())
        merge->SetTopVisibleLine(target->Start - csDiffTopLines);
    // Scrolling may pick other focus blocks; these are put on the conflict afterwards.
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase})
        view->SetFocusStart(target->Start);
}
