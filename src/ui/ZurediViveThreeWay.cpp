// The three-way start: LOCAL and REMOTE compared as two files are, merge mode from LOCAL,
// and every block that only REMOTE changed taken over at once, as git's merge takes it, so
// the user is left with the conflicts alone. The rules live in src/merge and
// src/workspace (ThreeWayBlocks); this is the wiring.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "LxStatusBar.h"
#include "MergeRows.h"
#include "TextReader.h"
#include "ThreeWayBlocks.h"

#include "LxDialogs.h"

#include <QFileInfo>
#include <QMenu>

#include <algorithm>

void TLxZurediViveForm::StartThreeWay(const TThreeWayFiles &Merge, const QStringList &Files,
                                      const QString &Output)
{
    StartWith(Files, Output);
    if (!IsMerging()) {
        ActionListUpdate();
        if (mnuMergeOptions->menuAction()->isEnabled())
            Actions->Execute(Actions->actMergeFromFile1);
    }
    ApplyThreeWay(Merge.Input, Merge.Regions, Files[0], Files[1]);
}

void TLxZurediViveForm::ApplyThreeWay(const TMergeInput &Input,
                                      const std::vector<TMergeRegion> &Regions,
                                      const QString &LocalLabel, const QString &RemoteLabel)
{
    // The sides must show the texts that were merged (a file may have changed between).
    if (!IsMerging() || Lines1.Count() != Input.Lines[mtLocal].Count() ||
        Lines2.Count() != Input.Lines[mtRemote].Count())
        return;
    for (const TThreeWayBlock &block :
         ThreeWayBlocks(DiffControl1->Lines(), DiffControl2->Lines(), Regions)) {
        if (block.Owner == TBlockOwner::Remote)
            MergeBlock(DiffControl2->Lines(), block.Start, block.Length,
                       DiffControlMerge->Lines());
        else if (block.Owner == TBlockOwner::Conflict)
            fThreeWayConflicts.push_back(block);
    }
    fThreeWayLocalLabel = LocalLabel;
    fThreeWayRemoteLabel = RemoteLabel;
    ShowThreeWayStatus();
}

void TLxZurediViveForm::ChooseBase()
{
    int filter = 0;
    const QString path = LxDialogs().getOpenFileName(this, QStringLiteral("Choose Base File"),
                                                     InitialDir1, FileFilter, filter);
    if (path.isEmpty() || !MayDiscardMerge())
        return;
    TMergeInput input;
    LoadFromFile(input.Lines[mtBase], path);
    input.Lines[mtLocal] = Lines1;
    input.Lines[mtRemote] = Lines2;
    const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);
    actMergeFromExecute(Actions->actMergeFromFile1);
    const QString local = FileName(1), remote = FileName(2);
    ApplyThreeWay(input, regions, local.isEmpty() ? QStringLiteral("File 1") : local,
                  remote.isEmpty() ? QStringLiteral("File 2") : remote);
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
    if (fThreeWayConflicts.empty() || !IsMerging())
        return;
    StatusBar1->SetStatusText(QStringLiteral("Conflicts: %1 of %2 unresolved")
                                  .arg(ThreeWayConflictsLeft())
                                  .arg(fThreeWayConflicts.size()));
}

bool TLxZurediViveForm::AskThreeWaySave(std::optional<QByteArray> &Bytes)
{
    Bytes.reset();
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
    const QStringList lines = MergedLinesWithMarkers(
        DiffControl1->Lines(), DiffControl2->Lines(), DiffControlMerge->Lines(),
        fThreeWayConflicts, ResolvedConflicts(fThreeWayConflicts, fMergeHistory.InEffect()),
        fThreeWayLocalLabel, fThreeWayRemoteLabel);
    Bytes = MergedFileBytes(lines, fMergeTarget.Start.FirstBreak());
    return true;
}

void TLxZurediViveForm::GotoConflict(bool Next)
{
    TDiffControl *merge = DiffControlMerge;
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
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge})
        view->SetFocusStart(target->Start);
}
