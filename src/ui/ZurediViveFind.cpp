// Wiring of finding your way in a comparison: the find bar, "Go to Line...", the caret's
// place in the status bar, and copying the selected rows. The work lives in TFindBar,
// TGotoLineDialog and the views.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "DiffControl.h"
#include "FindBar.h"
#include "GotoLineDialog.h"
#include "LxStatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

void TLxZurediViveForm::CreateFindTools()
{
    fPositionView = DiffControl1;
    FindBar = new TFindBar(DiffControl1, DiffControl2, centralWidget());
    // Between the comparison area and the status bar.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->insertWidget(1, FindBar);
    FindBar->TargetView = [this] { return PositionView(); };
    FindBar->OnMatchShown = [this](TDiffControl *view) {
        fPositionView = view;
        UpdatePosition();
    };
    DiffControlMerge->SetLineNumbering(TLineNumbering::MergedText);

    // The base, shown in the merge view's place, is worked in as the merged text is.
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase}) {
        view->OnCaretMoved = [this](TDiffControl *sender) {
            if (sender == PositionView())
                UpdatePosition();
        };
        view->OnRowsChanged = [this](TDiffControl *sender) { FindBar->RowsChanged(sender); };
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint at) {
            ActionListUpdate();
            QMenu menu(this);
            menu.addAction(Actions->actCopy);
            if (view == DiffControlMerge && fMerge.ThreeWay()) {
                menu.addSeparator();
                menu.addActions({Actions->actTakeLocalFirst, Actions->actTakeRemoteFirst});
            }
            menu.exec(view->mapToGlobal(at));
        });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now->window() != this)
            return;
        for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge, DiffControlBase})
            if (now == view && view != fPositionView) {
                fPositionView = view;
                UpdatePosition();
            }
    });

    TActionList &a = *Actions;
    a.SetHandler(a.actFind, [this] { FindBar->Open(); });
    a.SetHandler(a.actFindNext, [this] { FindBar->FindNext(true); });
    a.SetHandler(a.actFindPrevious, [this] { FindBar->FindNext(false); });
    a.SetHandler(a.actGotoLine, [this] { actGotoLineExecute(); });
    a.SetHandler(a.actCopy, [this] { actCopyExecute(); });
}

TDiffControl *TLxZurediViveForm::PositionView() const
{
    // The merge pane goes when merging ends; the view worked in is then side 1. While the
    // base is shown the lower pane is the base, and the hidden merged text is worked in no
    // more.
    if (fPositionView != DiffControlMerge && fPositionView != DiffControlBase)
        return fPositionView;
    return IsMerging() ? LowerView() : DiffControl1;
}

void TLxZurediViveForm::UpdatePosition()
{
    const TDiffControl *view = PositionView();
    const int line = view->CaretLine();
    if (line < 0) {
        StatusBar1->SetPositionText(QString());
        return;
    }
    // A filler row stands for a line the other text has: this text has no line there.
    StatusBar1->SetPositionText(
        line == 0 ? QStringLiteral("Ln \u2013")
                  : QStringLiteral("Ln %1, Col %2").arg(line).arg(view->Selection().Column + 1));
}

void TLxZurediViveForm::actGotoLineExecute()
{
    TDiffControl *view = PositionView();
    const TLineNumbering numbering = view->LineNumbering();
    int lineCount = 0;
    if (view == DiffControlMerge || view == DiffControlBase) {
        // The merged text (the base) is the rows that hold a line.
        for (int r = 0; r < view->Lines().Count(); ++r)
            lineCount += view->Lines().LineNum(r) != 0;
    } else {
        lineCount = int(SideLines(view == DiffControl1 ? 1 : 2).Count());
    }
    TGotoLineDialog dialog(this, lineCount);
    dialog.Check = [view, numbering](int line) {
        return LineRow(view->Lines(), line, numbering) < 0
                   ? QStringLiteral("Line %1 is not shown: Only Difference hides it.").arg(line)
                   : QString();
    };
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.Line() < 1)
        return;
    const int row = LineRow(view->Lines(), dialog.Line(), numbering);
    if (row < 0)
        return;
    view->SetCaret(row, 0);
    view->ShowRange(row, 0, 0);
    view->setFocus(Qt::OtherFocusReason);
    // The row becomes the current one as a click on it makes it: its block, if it has one.
    if (view->Lines().ColorIndex(row) != 0)
        view->SetFocusStart(row);
    else
        view->KillFocus();
}

void TLxZurediViveForm::actCopyExecute()
{
    QGuiApplication::clipboard()->setText(PositionView()->SelectedText());
}
