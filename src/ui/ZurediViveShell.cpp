// The window's shell: the enabling rules, the split orientation, the colour and font
// commands and the legend in the status bar.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "LineChanges.h"
#include "LxCommonGui.h"
#include "LxDialogs.h"
#include "LxStatusBar.h"
#include "PaintBox.h"
#include "ThreeWayRows.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>

namespace {

const char *const FocusMemoName = "FocusMemo";

// Walking the menu bar from the keyboard (Alt+letter) lends it the focus until its menu
// closes. The rules ask for the control the user works in, so the window remembers the
// last control other than the menu bar that held the focus.
class TFocusMemo : public QObject
{
public:
    explicit TFocusMemo(QWidget *window) : QObject(window)
    {
        setObjectName(FocusMemoName);
        if (QWidget *focused = window->focusWidget(); !qobject_cast<QMenuBar *>(focused))
            Last = focused;
        connect(qApp, &QApplication::focusChanged, this, [this, window](QWidget *, QWidget *now) {
            if (now && now->window() == window && !qobject_cast<QMenuBar *>(now))
                Last = now;
        });
    }
    QPointer<QWidget> Last;
};

} // namespace

void TLxZurediViveForm::ActionListUpdate()
{
    TActionList &a = *Actions;
    if (fComparing) {
        // Only aborting may run while the engine pumps the event loop, and closing, which
        // aborts too: a close refused here would be a key or a click lost.
        for (QAction *action : a.All())
            action->setEnabled(action == a.actCancel || action == a.actClose);
        mnuMergeOptions->menuAction()->setEnabled(false);
        tbMerge->setEnabled(false);
        return;
    }
    if (fLoading || fWorking) {
        // While a side's file is read, or work runs off this thread, closing is the one
        // command; a close waits for the read to stop or the work to end.
        for (QAction *action : a.All())
            action->setEnabled(action == a.actClose);
        mnuMergeOptions->menuAction()->setEnabled(false);
        tbMerge->setEnabled(false);
        return;
    }
    if (!findChild<QObject *>(FocusMemoName, Qt::FindDirectChildrenOnly))
        new TFocusMemo(this);
    const bool named1 = !FileName(1).isEmpty(), named2 = !FileName(2).isEmpty();
    const bool merging = IsMerging();
    a.actCompare->setEnabled((named1 && named2) ||
                             (!DiffControl1->Lines().IsEmpty() && !DiffControl2->Lines().IsEmpty()));
    a.actCompareEx->setEnabled(named1 && named2);
    a.actSaveMerged->setEnabled(merging);
    a.actNextDiff->setEnabled(FFilesCompared);
    a.actPrioDiff->setEnabled(FFilesCompared);
    a.actNextConflict->setEnabled(merging && !fMerge.Conflicts().empty());
    a.actChooseBase->setEnabled(FFilesCompared && !a.actShowDiffOnly->isChecked());
    a.actPrioConflict->setEnabled(merging && !fMerge.Conflicts().empty());
    a.actNextUnresolved->setEnabled(merging && fMerge.ConflictsLeft() > 0);
    a.actPrioUnresolved->setEnabled(merging && fMerge.ConflictsLeft() > 0);
    a.actBasePane->setEnabled(merging && fMerge.ThreeWay());
    a.actShowDiffOnly->setEnabled(!merging);
    mnuMergeOptions->menuAction()->setEnabled(FFilesCompared && !merging &&
                                              !a.actShowDiffOnly->isChecked());
    tbMerge->setEnabled(mnuMergeOptions->menuAction()->isEnabled());
    const QWidget *active = ActiveControl();
    a.actGoto->setEnabled((active == DiffControl1 && named1) || (active == DiffControl2 && named2));
    a.actPaste1->setEnabled(ClipboardHasText);
    a.actPaste2->setEnabled(ClipboardHasText);

    bool edit = false, merge = false;
    if (merging) {
        TDiffControl *target = BlockTarget();
        // A three-way block may begin with filler rows (a version with fewer lines), and its
        // editor shows its lines only: it may be edited all the same.
        const bool usable =
            target->FocusLength() > 0 &&
            !(target == DiffControlMerge && !fMerge.ThreeWay() &&
              target->Lines().LineNum(target->FocusStart()) == 0);
        if (usable) {
            edit = target == DiffControlMerge;
            merge = !edit;
        }
    }
    // The base in the merge view's place is read only: nothing may change the merge unseen.
    const bool baseShown = merging && BaseShown();
    const TThreeWayBlock *block = merging && !baseShown ? FocusedThreeWayBlock() : nullptr;
    const bool both = block && TakeBothFits(*block);
    a.actEditFocusedText->setEnabled(edit && !baseShown);
    a.actMergeFocusedText->setEnabled(merge && !baseShown);
    a.actTakeLocalFirst->setEnabled(both);
    a.actTakeRemoteFirst->setEnabled(both);
    const bool conflict = merging && !baseShown && CurrentConflict() >= 0;
    for (QAction *take : {a.actTakeLocal, a.actTakeRemote, a.actTakeBase})
        take->setEnabled(conflict);
    a.actShowBase->setEnabled(merging && fMerge.ThreeWay());
    // The three-way commands appear only in a three-way merge, so the two-way window's
    // menus stay as they always were.
    for (QAction *action :
         {a.actNextConflict, a.actPrioConflict, a.actTakeLocalFirst, a.actTakeRemoteFirst,
          a.actShowBase, a.actConflictColor, a.actTakeLocal, a.actTakeRemote, a.actTakeBase,
          a.actNextUnresolved, a.actPrioUnresolved, a.actBasePane})
        action->setVisible(merging && fMerge.ThreeWay());
    const bool rows = !PositionView()->Lines().IsEmpty();
    a.actGotoLine->setEnabled(rows);
    a.actCopy->setEnabled(rows);
    a.actUndo->setEnabled(merging && !baseShown && fMerge.CanUndo());
    a.actRedo->setEnabled(merging && !baseShown && fMerge.CanRedo());
    // The commands no rule names stay enabled; actCancel only while a comparison runs.
    for (QAction *action : {a.actOpen1, a.actOpen2, a.actClose, a.actIgnoreBlanks,
                            a.actIgnoreCase, a.actWithinLines, a.actSplitHorizontally,
                            a.actAddColor, a.actModColor, a.actDelColor,
                            a.actConflictColor, a.actFont,
                            a.actMergeFromFile1, a.actMergeFromFile2, a.actMergeFromNeither,
                            a.actFind, a.actFindNext, a.actFindPrevious})
        action->setEnabled(true);
    // A three-way merge is git's, made on the lines exactly as they are: an ignore option
    // would only compare again two-way and drop the merge (and its base) unasked.
    a.actIgnoreBlanks->setEnabled(!(merging && fMerge.ThreeWay()));
    a.actIgnoreCase->setEnabled(!(merging && fMerge.ThreeWay()));
    a.actCancel->setEnabled(false);
}

TDiffControl *TLxZurediViveForm::BlockTarget() const
{
    // A side counts only while this window has the keyboard, not behind a dialog.
    const QWidget *active = ActiveControl();
    const bool keyboard = isActiveWindow();
    return keyboard && active == DiffControl1   ? DiffControl1
           : keyboard && active == DiffControl2 ? DiffControl2
                                                : DiffControlMerge;
}

QWidget *TLxZurediViveForm::ActiveControl() const
{
    // The control that holds the focus within this window, also while another window is
    // in front, and while the menu bar borrows the focus.
    QWidget *focused = focusWidget();
    if (!qobject_cast<QMenuBar *>(focused))
        return focused;
    const auto *memo = static_cast<const TFocusMemo *>(
        findChild<QObject *>(FocusMemoName, Qt::FindDirectChildrenOnly));
    return memo ? memo->Last.data() : nullptr;
}

void TLxZurediViveForm::SetSplitHorizontally(bool SplitHorizontally)
{
    const Qt::Orientation orientation = SplitHorizontally ? Qt::Vertical : Qt::Horizontal;
    if (Splitter1->orientation() != orientation)
        Splitter1->setOrientation(orientation);
    const int extent = SplitHorizontally ? pnlMain->height() : pnlMain->width();
    const int first = extent / 2 - 1;
    Splitter1->setSizes({first, std::max(0, extent - first - Splitter1->handleWidth())});
}

void TLxZurediViveForm::RepaintControls()
{
    for (TDiffControl *view : TextViews())
        view->viewport()->update();
    UpdateFileBmp();
    pbFile->update();
    StatusBar1->update();
}

void TLxZurediViveForm::actWithinLinesExecute()
{
    fLineChanges->SetEnabled(Actions->actWithinLines->isChecked());
    for (TDiffControl *view : {DiffControl1, DiffControl2})
        view->viewport()->update();
}

void TLxZurediViveForm::ColorCommand(int Index)
{
    QColor color = DiffControl1->GetColor(Index);
    if (!LxDialogs().getColor(this, color))
        return;
    SetLineColor(Index, color);
    RepaintControls();
}

void TLxZurediViveForm::SetLineColor(int Index, const QColor &Color)
{
    // A three-way merge shows who changed a block in the line colours, under colour
    // indexes of its own (see ThreeWayRows.h), so they follow the line colours.
    for (TDiffControl *view : TextViews()) {
        view->SetColor(Index, Color);
        if (Index <= 3) {
            view->SetColor(Index + csThreeWayLocal - 1, Color);
            view->SetColor(Index + csThreeWayTookLocal - 1, Color);
        }
    }
}

void TLxZurediViveForm::actFontExecute()
{
    QFont font = DiffControl1->font();
    if (!LxDialogs().getFont(this, font))
        return;
    // The stored text is made from ViewFont at close; colour and character set have no
    // counterpart in the dialog and keep what was loaded.
    ViewFont = LxFontFromQFont(font, ViewFont.Color, ViewFont.Charset);
    for (TDiffControl *view : TextViews())
        view->setFont(font);
}

void TLxZurediViveForm::StatusBar1MouseUp(Qt::MouseButton Button, int X, int Y)
{
    const int w = TLxStatusBar::LegendWidth;
    const int panels = StatusBar1->LegendCount();
    if (Button != Qt::LeftButton || X < 0 || X > panels * w || Y < 0 ||
        Y > StatusBar1->height())
        return;
    QAction *const commands[] = {Actions->actAddColor, Actions->actModColor,
                                 Actions->actDelColor, Actions->actConflictColor};
    const int n = X / w;
    if (n < panels)
        Actions->Execute(commands[n]);
}
