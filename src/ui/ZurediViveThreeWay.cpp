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

#include <QMenu>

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
    int conflicts = 0;
    for (const TThreeWayBlock &block :
         ThreeWayBlocks(DiffControl1->Lines(), DiffControl2->Lines(), Merge.Regions)) {
        if (block.Owner == TBlockOwner::Remote)
            MergeBlock(DiffControl2->Lines(), block.Start, block.Length,
                       DiffControlMerge->Lines());
        conflicts += block.Owner == TBlockOwner::Conflict;
    }
    StatusBar1->SetStatusText(QStringLiteral("Conflicts: %1").arg(conflicts));
}
