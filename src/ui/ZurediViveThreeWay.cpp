// The three-way start: LOCAL and REMOTE compared as two files are, merge mode from LOCAL,
// and every block that only REMOTE changed taken over at once, as git's merge takes it, so
// the user is left with the conflicts alone. The rules live in src/merge and
// src/workspace (ThreeWayBlocks); this is the wiring.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "LxStatusBar.h"
#include "MergeRows.h"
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
    // The sides must show the texts that were merged (a file may have changed between).
    if (!IsMerging() || Lines1.Count() != Merge.Input.Lines[mtLocal].Count() ||
        Lines2.Count() != Merge.Input.Lines[mtRemote].Count())
        return;
    for (const TThreeWayBlock &block :
         ThreeWayBlocks(DiffControl1->Lines(), DiffControl2->Lines(), Merge.Regions)) {
        if (block.Owner == TBlockOwner::Remote)
            MergeBlock(DiffControl2->Lines(), block.Start, block.Length,
                       DiffControlMerge->Lines());
        else if (block.Owner == TBlockOwner::Conflict)
            fThreeWayConflicts.push_back(block);
    }
    fThreeWayLocalLabel = Files[0];
    fThreeWayRemoteLabel = Files[1];
    ShowThreeWayStatus();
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
