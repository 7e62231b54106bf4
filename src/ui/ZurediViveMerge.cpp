// Merge mode: the merge pane, presses and double clicks in the three views, taking a
// block over from a side, editing a block by hand, taking steps back and redoing them, and
// saving the merged text.
#include "ZurediViveForm.h"

#include "ActionList.h"
#include "AppErrors.h"
#include "CaptionBar.h"
#include "HeldKeys.h"
#include "DiffControl.h"
#include "LxDialogs.h"
#include "LxDiffEditorForm.h"
#include "LxPath.h"
#include "LxStatusBar.h"
#include "MergeRows.h"
#include "SaveFile.h"
#include "ThreeWayRows.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>

#include <tuple>

namespace
{

// The save dialog asks before replacing a file that is there, but a link to a file that is
// not there yet passes as a new name; the text would then land elsewhere unasked. True when
// the text may go to path's target. A loop of links raises its error here: nothing is written.
bool ConfirmSaveThroughLink(QWidget *parent, const QString &path)
{
    const TSaveTarget target = ResolveSaveTarget(path);
    if (!target.ThroughLink || target.Exists)
        return true;
    return LxDialogs().confirm(
        parent, QStringLiteral("Save As"),
        QStringLiteral("%1 already exists as a link to %2, which does not exist yet.\n"
                       "Do you want to save the merged text as %2?")
            .arg(QFileInfo(path).fileName(), target.Path));
}

} // namespace

static const QString SLxZurediViveUnsavedMerge =
    QStringLiteral("The merged text has not been saved. Save it?");

bool TLxZurediViveForm::IsMerging() const
{
    return !pnlMerge->isHidden();
}

bool TLxZurediViveForm::MayDiscardMerge()
{
    if (!MergeUnsaved())
        return true;
    switch (LxDialogs().askSave(this, QStringLiteral("Dravlin"), SLxZurediViveUnsavedMerge)) {
    case ILxDialogs::SaveAnswer::Save: {
        // A failed write is shown like any failed save, and the merge is kept.
        bool saved = false;
        RunGuarded([&] { saved = SaveMerged(); });
        return saved;
    }
    case ILxDialogs::SaveAnswer::Discard:
        // The command goes on to throw the text away; a command it runs asks no more.
        fMerge.Discard();
        return true;
    case ILxDialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TLxZurediViveForm::actMergeFromExecute(QAction *Sender)
{
    if (!MayDiscardMerge())
        return;
    if (!EnsureCurrentComparison())
        return;
    TMergeMode mode = TMergeMode::FromFile1;
    if (Sender == Actions->actMergeFromFile2)
        mode = TMergeMode::FromFile2;
    else if (Sender == Actions->actMergeFromNeither)
        mode = TMergeMode::Intersection;
    DiffControlMerge->KillFocus();
    EndThreeWay();
    // Built off this thread for big texts, with rows of their own: the first merge step
    // would otherwise copy every row the merge still shares with the side (20 MB for a
    // million rows) while the window waits.
    TDiffLines rows;
    const TDiffLines &side1 = DiffControl1->Lines(), &side2 = DiffControl2->Lines();
    RunInBackground(side1.Count(), [&] {
        BuildMergeRows(mode, side1, side2, rows);
        rows.Detach();
    });
    const int startSide = mode == TMergeMode::FromFile2 ? 2 : 1;
    fMerge.Begin(startSide, rows, side1, side2,
                 MergeTargetFor(SideLines(startSide), TextFormat(startSide),
                                SideLines(3 - startSide), TextFormat(3 - startSide)),
                 TextFormat(startSide));
    ShowMergeSides(true);
    // Numbered as the merged file: never more lines than rows.
    DiffControlMerge->SetMaxLineNum(fMerge.Rows().Count());
    fShownLayout = fMerge.Layout();
    ShowMergePane();
}

void TLxZurediViveForm::ShowMergePane()
{
    for (TDiffControl *view : {DiffControl1, DiffControl2, DiffControlMerge})
        view->SetUseFocusRect(true);
    fMergeSavedTo.clear();
    fMergeTyped = false;
    DiffControlMerge->SetSelectsCharacters(false);
    ShowMergeCoding();

    // The window's client area lies below the menu bar and holds the tool bar.
    const int clientHeight = height() - menuBar()->height();
    const int h = clientHeight - StatusBar1->height() - pnlCaptionLeft->height();
    const bool horizontal = Actions->actSplitHorizontally->isChecked();
    const int mergeHeight = horizontal ? h / 3 : h / 2;
    pnlMerge->show();
    Panel1->handle(1)->show(); // Splitter2
    SyncHorzExtent();
    const int total = Panel1->height() - Panel1->handleWidth();
    Panel1->setSizes({std::max(0, total - mergeHeight), mergeHeight});
    if (horizontal)
        Splitter1->setSizes({mergeHeight, std::max(0, pnlMain->height() - mergeHeight -
                                                          Splitter1->handleWidth())});
    SetScrollCoupling(true, true);
    SyncScroll(DiffControl1);
}

void TLxZurediViveForm::DiffCtrlMouseDown(TDiffControl *Sender, Qt::MouseButton, int X, int Y)
{
    const TDiffLines &rows = Sender->Lines();
    const int clickedLine = Sender->ClientPtToTextPoint(QPoint(X, Y)).y();
    if (clickedLine < 0 || clickedLine >= rows.Count())
        return;
    if (rows.ColorIndex(clickedLine) != 0)
        Sender->SetFocusStart(clickedLine);
    else
        Sender->KillFocus();
}

void TLxZurediViveForm::DiffCtrlDblClick(TDiffControl *Sender)
{
    // A merge step would change the rows that work off this thread is reading.
    if (Busy())
        return;
    if (!IsMerging()) {
        Actions->Execute(Actions->actGoto);
        return;
    }
    // The base in the merge view's place is read only, and the merge must not change unseen.
    if (Sender->FocusLength() == 0 || BaseShown() || Sender == DiffControlBasePane)
        return;
    if (Sender != DiffControlMerge)
        actMergeFocusedTextExecute();
    else if (fMerge.ThreeWay() || Sender->Lines().LineNum(Sender->FocusStart()) != 0)
        actEditFocusedTextExecute();
}

void TLxZurediViveForm::actMergeFocusedTextExecute()
{
    TDiffControl *source = DiffControl1->hasFocus() ? DiffControl1 : DiffControl2;
    const int start = source->FocusStart(), length = source->FocusLength();
    if (length <= 0)
        return;
    fMerge.Take(source->Lines(), start, length, source == DiffControl1 ? 1 : 2);
    ShowThreeWayStatus();
}

void TLxZurediViveForm::actEditFocusedTextExecute()
{
    TDiffControl *m = DiffControlMerge;
    const int start = m->FocusStart(), length = m->FocusLength();
    if (length <= 0)
        return;
    TLxDiffEditorForm dialog(this);
    dialog.setWindowIcon(windowIcon());
    dialog.resize(width() - 20, EditorClientHeight(length, m->LineHeight(), m->height()));
    dialog.Memo->setFont(m->font());
    QPalette palette = dialog.Memo->palette();
    const int colorIndex = m->Lines().ColorIndex(start);
    palette.setColor(QPalette::Base, colorIndex > 0 ? m->GetColor(colorIndex) : m->Color());
    dialog.Memo->setPalette(palette);
    dialog.SetLines(fMerge.BlockLines(start, length));
    if (ExecDialog(dialog) == QDialog::Accepted && dialog.Modified()) {
        const TMergeFocus focus = MergeFocus();
        fMerge.Edit(start, length, dialog.EditedLines());
        ShowMergeLayout();
        // A block that grew or shrank is the focus block still, at its new height.
        TDiffControl *views[] = {DiffControl1, DiffControl2, DiffControlMerge};
        for (std::size_t i = 0; i < focus.size(); ++i)
            if (focus[i].Length > 0 && focus[i].Start == start)
                views[i]->SetFocusStart(start);
        ShowThreeWayStatus();
    }
}

void TLxZurediViveForm::actSaveMergedExecute()
{
    SaveMerged();
}

bool TLxZurediViveForm::SaveMerged()
{
    if (!AskThreeWaySave())
        return false;
    QString path = OutputFileName;
    if (path.isEmpty()) {
        do {
            const QString initial = SaveFileName.isEmpty() ? InitialDir1 : SaveFileName;
            path = LxDialogs().getSaveFileName(this, QString(), initial, FileFilter);
            if (path.isEmpty())
                return false;
            SaveFileName = path;
        } while (!ConfirmSaveThroughLink(this, path));
    }
    // Encoding and writing 50 MB, with the waits for the disk, take longer than a person
    // may wait on the window: a failure comes back here all the same.
    const qsizetype rows = fMerge.Rows().Count();
    // Keys typed meanwhile (Ctrl+S, then F8 at once) are carried out once it is saved.
    const auto write = [&] {
        THeldKeysScope hold(*fHeldKeys);
        RunInBackground(rows, [&] { SaveFileSafely(path, fMerge.Bytes()); });
    };
    try {
        write();
    } catch (const ECannotEncode &e) {
        // Nothing is ever replaced by a stand-in: the user chooses another encoding or
        // nothing is written.
        const QString question = e.message() + QStringLiteral(" Save it as UTF-8?");
        if (!LxDialogs().askAction(this, QStringLiteral("Dravlin"), question,
                                   QStringLiteral("Save as &UTF-8")))
            return false;
        fMerge.SetCoding(TTextCoding::Utf8);
        ShowMergeCoding();
        write();
    }
    StatusBar1->SetStatusText(QStringLiteral("Saved to %1").arg(LxDisplayPath(path)));
    DiffControlMerge->setAccessibleDescription(path);
    fMerge.Saved();
    fMergeSavedThisRun = true;
    fMergeSavedTo = path;
    ShowMergeCoding();
    return true;
}

void TLxZurediViveForm::ShowMergeCoding()
{
    // The file written: MERGED when the caller named one, else where the merge was saved.
    const QString target = OutputFileName.isEmpty() ? fMergeSavedTo : OutputFileName;
    QString text =
        QStringLiteral("Merged text, saved as %1").arg(TextFormatName(fMerge.WrittenFormat()));
    if (!target.isEmpty())
        text += QStringLiteral(" to %1").arg(LxDisplayPath(target));
    lblMergeFormat->setText(text);
}

void TLxZurediViveForm::actUndoExecute()
{
    if (const TMergeStep *step = fMerge.Undo()) {
        ShowMergeLayout();
        ShowMergeStep(step->Before, step->FocusBefore);
    }
}

void TLxZurediViveForm::actRedoExecute()
{
    if (const TMergeStep *step = fMerge.Redo()) {
        ShowMergeLayout();
        ShowMergeStep(step->After, step->FocusAfter);
    }
}

bool TLxZurediViveForm::MergeKey(QKeyEvent *Event)
{
    // The base in the merge view's place is read only, and work off this thread reads rows.
    if (!IsMerging() || BaseShown() || Busy())
        return false;
    TDiffControl *m = DiffControlMerge;
    const TDiffLines &rows = fMerge.Rows();
    const int row = m->Selection().Caret, column = m->Selection().Column;
    if (row < 0 || row >= rows.Count())
        return false;
    const int length = rows.LineNum(row) != 0 ? int(rows.Text(row).Size()) : 0;
    const Qt::KeyboardModifiers mods =
        Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (MergeCaretKey(Event))
        return true;
    // Once typed into, the pane selects characters, and what is typed replaces them.
    QPoint from, to;
    const bool selected = m->SelectedChars(from, to);
    const auto type = [&](const QString &text) {
        return selected ? fMerge.Replace(from.y(), from.x(), to.y(), to.x(), text)
                        : fMerge.Type(row, column, 0, text);
    };
    QPoint caret;
    if (Event->matches(QKeySequence::Paste)) {
        QString text = ClipboardText();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        if (text.isEmpty())
            return true;
        caret = type(text);
    } else if (Event->matches(QKeySequence::Cut)) {
        if (!selected)
            return false;
        QGuiApplication::clipboard()->setText(m->SelectedText());
        caret = type(QString());
    } else if (mods) {
        return false;
    } else if (Event->key() == Qt::Key_Tab) {
        // Tab goes on to the next pane until the user has typed here.
        if (!fMergeTyped)
            return false;
        caret = type(QStringLiteral("\t"));
    } else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        caret = type(QStringLiteral("\n"));
    } else if (selected && (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete)) {
        caret = type(QString());
    } else if (Event->key() == Qt::Key_Backspace) {
        caret = column > 0 ? fMerge.Type(row, column - 1, 1, QString()) : fMerge.Join(row, true);
    } else if (Event->key() == Qt::Key_Delete) {
        caret = column < length ? fMerge.Type(row, column, 1, QString()) : fMerge.Join(row, false);
    } else {
        const QString text = Event->text();
        if (text.isEmpty() || !text[0].isPrint())
            return false;
        caret = type(text);
    }
    fMergeTyped = true;
    m->SetSelectsCharacters(true);
    ShowMergeLayout();
    m->SetCaret(caret.y(), caret.x());
    m->ShowRange(caret.y(), caret.x(), 0);
    ShowThreeWayStatus();
    return true;
}

bool TLxZurediViveForm::MergeCaretKey(QKeyEvent *Event)
{
    const bool extend = Event->modifiers() == Qt::ShiftModifier;
    if (!fMergeTyped || (Event->modifiers() != Qt::NoModifier && !extend))
        return false;
    TDiffControl *m = DiffControlMerge;
    const TDiffLines &rows = fMerge.Rows();
    int row = m->Selection().Caret, column = m->Selection().Column;
    const auto length = [&rows](int r) {
        return rows.LineNum(r) != 0 ? int(rows.Text(r).Size()) : 0;
    };
    // Left or Right without Shift leaves a selection at its start or end, as editors do.
    QPoint from, to;
    const bool selected = !extend && m->SelectedChars(from, to);
    switch (Event->key()) {
    case Qt::Key_Left:
        if (selected)
            std::tie(column, row) = std::pair(from.x(), from.y());
        else if (column > 0)
            --column;
        else if (row > 0)
            column = length(--row);
        break;
    case Qt::Key_Right:
        if (selected)
            std::tie(column, row) = std::pair(to.x(), to.y());
        else if (column < length(row))
            ++column;
        else if (row + 1 < rows.Count()) {
            ++row;
            column = 0;
        }
        break;
    case Qt::Key_Up:
        row = std::max(0, row - 1);
        column = std::min(column, length(row));
        break;
    case Qt::Key_Down:
        row = std::min(rows.Count() - 1, row + 1);
        column = std::min(column, length(row));
        break;
    case Qt::Key_Home:
        column = 0;
        break;
    case Qt::Key_End:
        column = length(row);
        break;
    default:
        return false;
    }
    m->SetCaret(row, column, extend);
    m->ShowRange(row, column, 0);
    return true;
}

void TLxZurediViveForm::ShowMergeSides(bool FromDocument)
{
    TDiffControl *views[] = {DiffControl1, DiffControl2, DiffControlBase, DiffControlBasePane};
    TDiffLines *lists[] = {&fMerge.LocalRows(), &fMerge.RemoteRows(), &fMerge.BaseRows(),
                           &fMerge.BaseRows()};
    const int count = fMerge.ThreeWay() ? 4 : 2;
    for (int i = 0; i < 4; ++i) {
        TDiffControl *view = views[i];
        if (FromDocument && i < count) {
            // The base pane stands beside the base view on the same list, whose one change
            // handler the base view holds: ShowMergeLayout tells the pane.
            view->ShowRows(lists[i], view != DiffControlBasePane);
            // Rows the view kept would share the document's and make its next step copy them.
            view->OwnRows().Clear();
        } else if (!view->ShowsOwnRows()) {
            view->OwnRows().Assign(view->Lines());
            view->ShowRows(nullptr);
        }
    }
    fLineChanges->SetRows(DiffControl1->Lines(), DiffControl2->Lines());
}

void TLxZurediViveForm::ShowMergeLayout()
{
    if (fShownLayout == fMerge.Layout())
        return;
    fShownLayout = fMerge.Layout();
    // A block grew or shrank: the sides (and the base) show the document's rows again,
    // filler rows and all, so that every pane stands row for row with the merged text (a
    // side pasted over meanwhile included).
    ShowMergeSides(true);
    if (fMerge.ThreeWay())
        DiffControlBasePane->RowsChanged();
    DiffControlMerge->SetMaxLineNum(fMerge.Rows().Count());
    SyncScroll(DiffControlMerge);
    UpdateFileBmp();
}

TMergeFocus TLxZurediViveForm::MergeFocus() const
{
    TMergeFocus focus;
    const TDiffControl *views[] = {DiffControl1, DiffControl2, DiffControlMerge};
    for (size_t i = 0; i < focus.size(); ++i)
        focus[i] = {views[i]->FocusStart(), views[i]->FocusLength()};
    return focus;
}

void TLxZurediViveForm::ShowMergeStep(const TMergeRowsSnapshot &Rows, const TMergeFocus &Focus)
{
    // Rows off screen are brought into view as the navigation shows a block; the sides
    // follow through the scroll coupling. Scrolling may pick new focus blocks, so the
    // step's own are put back afterwards.
    TDiffControl *merge = DiffControlMerge;
    const int top = merge->TopVisibleLine();
    const int end = Rows.Start + Rows.Count();
    if (end <= top || Rows.Start >= top + merge->VisibleLines())
        merge->SetTopVisibleLine(Rows.Start - csDiffTopLines);
    TDiffControl *views[] = {DiffControl1, DiffControl2, DiffControlMerge};
    for (size_t i = 0; i < Focus.size(); ++i) {
        // A side pasted over since the step has other rows; a block that no longer starts
        // on a coloured row is not put back.
        const TDiffLines &rows = views[i]->Lines();
        const TFocusBlock &block = Focus[i];
        if (block.Length > 0 && block.Start < rows.Count() && rows.ColorIndex(block.Start) != 0)
            views[i]->SetFocusStart(block.Start);
        else
            views[i]->KillFocus();
    }
    ShowThreeWayStatus();
}
