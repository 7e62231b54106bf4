// The three-way merge: merge mode from LOCAL with the views laid out from the merge's
// regions, so the merge pane holds git's merged text and the user is left with the
// conflicts alone. The rules live in src/merge and src/workspace (ThreeWayRows,
// ThreeWayBlocks); this is the wiring.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "AppErrors.h"
#include "CaptionBar.h"
#include "DiffControl.h"
#include "LxStatusBar.h"
#include "MergeRows.h"
#include "TextReader.h"
#include "ThreeWayBlocks.h"
#include "ThreeWayRows.h"

#include "LxCommon.h"
#include "LxDialogs.h"
#include "LxPath.h"

#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

void TLxZurediViveForm::StartThreeWay(const TThreeWayFiles &Merge, const QStringList &Files,
                                      const QString &Output)
{
    // Paths as an open dialog gives them, as StartWith takes them.
    OutputFileName = Output.isEmpty() ? QString() : LxAbsolutePath(Output);
    if (!Merge.Merged) {
        // LOCAL or REMOTE could not be read: the sides say which as any open does, and
        // nothing is compared or merged, so the merged file stays as it was.
        for (int side = 1; side <= std::min<int>(2, Files.size()); ++side) {
            RunGuarded([&] { LoadChosenFile(side, LxAbsolutePath(Files[side - 1]), false); });
            if (fCloseRequested)
                return;
        }
        return;
    }
    // The sides take the merge's own lines, as read for it: no file is read twice, and no
    // two-way comparison is made only to be thrown away.
    SetFilesCompared(false);
    for (int side = 1; side <= 2; ++side) {
        const int text = side == 1 ? mtLocal : mtRemote;
        const QString path = LxAbsolutePath(Files[side - 1]);
        SetFileName(side, path);
        // A merge tool's temporary files are of no use in a recent list.
        if (Output.isEmpty() && QFileInfo(path).isFile())
            AddToHistory(side == 1 ? History1 : History2, path);
        (side == 1 ? FFileKind1 : FFileKind2) = fkDiskFile;
        SideCaption(side)->btnFileKind->setText(FileKindName(fkDiskFile));
        (side == 1 ? fShownName1 : fShownName2) = path;
        (side == 1 ? InitialDir1 : InitialDir2) = LxExtractFilePath(path);
        SideLines(side) = Merge.Input.Lines[text];
        // Hashed for the sides' own comparison only when one is asked for.
        (side == 1 ? Prints1 : Prints2) = TSidePrints();
        SetTextFormat(side, Merge.Formats[text]);
        SideView(side)->SetMaxLineNum(int(SideLines(side).Count()));
    }
    // A merge needs every line of both texts on screen.
    Actions->actShowDiffOnly->setChecked(false);
    SetFilesCompared(true);
    // The engine holds no script of these texts: a two-way command compares them first.
    fComparisonOutdated = true;
    ShowMergePane();
    ShowThreeWay(Merge.Input.Lines[mtBase], Merge.Regions, Files[0], Files[1],
                 Merge.Paths[mtBase]);
}

namespace
{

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
    // The rows view the sides' own lines, so that saving knows LOCAL's lines for the start
    // file's. A side that shows another text than Input's is merged again as it shows it.
    std::vector<TMergeRegion> own;
    const std::vector<TMergeRegion> *regions = &Regions;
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
    });
    EndThreeWay();
    ShowMergePane();
    ShowThreeWay(Input.Lines[mtBase], *regions, LocalLabel, RemoteLabel, BaseLabel);
}

void TLxZurediViveForm::ShowThreeWay(const TLineStore &Base,
                                     const std::vector<TMergeRegion> &Regions,
                                     const QString &LocalLabel, const QString &RemoteLabel,
                                     const QString &BaseLabel)
{
    TThreeWayRows rows;
    RunInBackground(Lines1.Count() + Lines2.Count(),
                    [&] { rows = LayOutThreeWay(Base, Lines1, Lines2, Regions); });
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge})
        view->KillFocus();
    fMerge.BeginThreeWay(std::move(rows),
                         MergeTargetFor(Lines1, TextFormat(1), Lines2, TextFormat(2)),
                         TextFormat(1), LocalLabel, RemoteLabel, BaseLabel);
    ShowMergeSides(true);
    ShowMergeCoding();
    fShownLayout = fMerge.Layout();
    // Numbered as the merged file: never more lines than rows.
    DiffControlMerge->SetMaxLineNum(fMerge.Rows().Count());
    for (TDiffControl *base : {DiffControlBase, DiffControlBasePane}) {
        base->SetMaxLineNum(int(Base.Count()));
        base->SetUseFocusRect(true);
        base->KillFocus();
    }
    ShowMergeNames();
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
    if (!fMerge.ThreeWay() || target->FocusLength() == 0)
        return nullptr;
    // Rows taken from elsewhere (a side pasted over) no longer stand for the blocks.
    const int rows = fMerge.Rows().Count();
    if (DiffControl1->Lines().Count() != rows || DiffControl2->Lines().Count() != rows)
        return nullptr;
    return fMerge.BlockAt(target->FocusStart(), target->FocusLength());
}

void TLxZurediViveForm::TakeBothExecute(bool LocalFirst)
{
    const TThreeWayBlock *block = FocusedThreeWayBlock();
    if (block && fMerge.TakeBoth(block->Start, block->Length, LocalFirst))
        ShowThreeWayStatus();
}

void TLxZurediViveForm::EndThreeWay()
{
    ShowBase(false);
    ShowBasePane(false);
    DiffControlBase->Lines().Clear();
    DiffControlBasePane->Lines().Clear();
    const bool named = fMerge.ThreeWay();
    ShowMergeSides(false);
    fMerge.End();
    if (named)
        ShowMergeNames();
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
    On = On && fMerge.ThreeWay() && IsMerging();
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
        lblMergeFormat->setText(
            QStringLiteral("Base, read only: %1")
                .arg(fMerge.BaseLabel().isEmpty() || fMerge.BaseLabel() == csNoFile
                         ? QStringLiteral("no common ancestor")
                         : LxDisplayPath(LxAbsolutePath(fMerge.BaseLabel()))));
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
    // The merge starts over as merge mode from side 1 (only once nothing can fail any more,
    // so a failed merge leaves the one on screen whole); its rows are laid out anew.
    fMerge.Discard();
    if (!IsMerging() || !fMerge.ThreeWay()) {
        actMergeFromExecute(Actions->actMergeFromFile1);
        if (!IsMerging())
            return;
    }
    const QString local = FileName(1), remote = FileName(2);
    ApplyThreeWay(input, regions, local.isEmpty() ? QStringLiteral("File 1") : local,
                  remote.isEmpty() ? QStringLiteral("File 2") : remote, path);
}

int TLxZurediViveForm::ThreeWayConflictsLeft() const
{
    return IsMerging() ? fMerge.ConflictsLeft() : 0;
}

void TLxZurediViveForm::ShowThreeWayStatus()
{
    if (!fMerge.ThreeWay() || !IsMerging())
        return;
    // Said also when there is none: the status must not go on naming an earlier merge's.
    if (fMerge.Conflicts().empty()) {
        StatusBar1->SetStatusText(QStringLiteral("No conflicts"));
        return;
    }
    StatusBar1->SetStatusText(QStringLiteral("Conflicts: %1 of %2 unresolved")
                                  .arg(ThreeWayConflictsLeft())
                                  .arg(fMerge.Conflicts().size()));
}

bool TLxZurediViveForm::AskThreeWaySave()
{
    const int left = ThreeWayConflictsLeft();
    if (left == 0)
        return true;
    // Saving LOCAL's version of a conflict nobody looked at would pass it off as resolved;
    // git's markers keep both versions, and git keeps the file unresolved.
    const QString question =
        left == 1 ? QStringLiteral("1 conflict is not resolved. Save with conflict markers?")
                  : QStringLiteral("%1 conflicts are not resolved. Save with conflict markers?")
                        .arg(left);
    return LxDialogs().confirm(this, QStringLiteral("Dravlin"), question);
}

void TLxZurediViveForm::GotoConflict(bool Next)
{
    TDiffControl *merge = LowerView();
    const int here = merge->FocusLength() > 0 ? merge->FocusStart() : merge->TopVisibleLine() - 1;
    const TThreeWayBlock *target = nullptr;
    for (const TThreeWayBlock &c : fMerge.Conflicts()) {
        if (Next && c.Start > here) {
            target = &c;
            break;
        }
        if (!Next && c.Start < here)
            target = &c;
    }
    if (target)
        ShowConflict(*target);
}

void TLxZurediViveForm::ShowConflict(const TThreeWayBlock &Conflict)
{
    TDiffControl *merge = LowerView();
    const int top = merge->TopVisibleLine();
    if (Conflict.Start < top || Conflict.Start + Conflict.Length > top + merge->VisibleLines())
        merge->SetTopVisibleLine(Conflict.Start - csDiffTopLines);
    // Scrolling may pick other focus blocks; these are put on the conflict afterwards.
    for (TDiffControl *view :
         {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase, DiffControlBasePane})
        view->SetFocusStart(Conflict.Start);
    // The caret goes with it, so that the keys that act on the current conflict find it.
    LowerView()->SetCaret(Conflict.Start, 0);
}

void TLxZurediViveForm::GotoUnresolved(bool Next)
{
    const TDiffControl *merge = LowerView();
    const int here = merge->FocusLength() > 0 ? merge->FocusStart() : merge->TopVisibleLine() - 1;
    const std::vector<bool> resolved = fMerge.Resolved();
    const std::vector<TThreeWayBlock> &conflicts = fMerge.Conflicts();
    int target = -1;
    for (std::size_t k = 0; k < conflicts.size(); ++k) {
        if (resolved[k])
            continue;
        if (Next && conflicts[k].Start > here) {
            target = int(k);
            break;
        }
        if (!Next && conflicts[k].Start < here)
            target = int(k);
    }
    // Past the last one left, the first one left (and back the other way): a merge with
    // one conflict left reaches it from anywhere.
    if (target < 0)
        for (std::size_t k = 0; k < conflicts.size(); ++k)
            if (!resolved[k] && (target < 0 || Next == false))
                target = int(k);
    if (target >= 0)
        ShowConflict(conflicts[std::size_t(target)]);
}

int TLxZurediViveForm::CurrentConflict() const
{
    if (!fMerge.ThreeWay() || !IsMerging())
        return -1;
    // Rows taken from elsewhere (a side pasted over) no longer stand for the conflicts.
    const int rows = fMerge.Rows().Count();
    if (DiffControl1->Lines().Count() != rows || DiffControl2->Lines().Count() != rows)
        return -1;
    const TDiffControl *view = PositionView();
    if (view->FocusLength() > 0)
        if (const int k = fMerge.ConflictAt(view->FocusStart()); k >= 0)
            return k;
    const TDiffControl *target = BlockTarget();
    if (target->FocusLength() > 0)
        if (const int k = fMerge.ConflictAt(target->FocusStart()); k >= 0)
            return k;
    return fMerge.ConflictAt(view->Selection().Caret);
}

void TLxZurediViveForm::TakeVersionExecute(int Text)
{
    const int k = CurrentConflict();
    if (k < 0)
        return;
    const TThreeWayBlock conflict = fMerge.Conflicts()[std::size_t(k)];
    if (fMerge.TakeVersion(Text, conflict.Start, conflict.Length))
        ShowThreeWayStatus();
}

void TLxZurediViveForm::ShowBasePane(bool On)
{
    On = On && fMerge.ThreeWay() && IsMerging();
    if (Actions->actBasePane->isChecked() != On)
        Actions->actBasePane->setChecked(On);
    if (On == !DiffControlBasePane->isHidden())
        return;
    DiffControlBasePane->setVisible(On);
    if (On) {
        DiffControlBasePane->SetTopVisibleLine(DiffControl1->TopVisibleLine());
        DiffControlBasePane->SetHorzScroll(DiffControl1->HorzScroll());
        const TDiffControl *merge = DiffControlMerge;
        if (merge->FocusLength() > 0)
            DiffControlBasePane->SetFocusStart(merge->FocusStart());
    }
    pnlMerge->layout()->activate();
    if (FFilesCompared)
        SyncScroll(DiffControl1);
    SyncHorzExtent();
}

void TLxZurediViveForm::ShowMergeNames()
{
    if (!fMerge.ThreeWay()) {
        setWindowTitle(QStringLiteral("Dravlin"));
        for (int side = 1; side <= 2; ++side)
            SetTextFormat(side, TextFormat(side));
        return;
    }
    // The file being merged: MERGED, else LOCAL's.
    const QString merged = OutputFileName.isEmpty() ? FileName(1) : OutputFileName;
    setWindowTitle(
        QStringLiteral("%1 (three-way merge) - Dravlin").arg(QFileInfo(merged).fileName()));
    for (int side = 1; side <= 2; ++side)
        SideCaption(side)->SetFormatText(QStringLiteral("%1, %2").arg(
            side == 1 ? QStringLiteral("LOCAL") : QStringLiteral("REMOTE"),
            SideCaption(side)->FormatText()));
}
