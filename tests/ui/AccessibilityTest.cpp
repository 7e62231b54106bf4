// The window as a screen reader finds it, through QAccessible: what the views, the status
// bar and the overview strip are called and read, where Ctrl+Down takes the reader and what
// it announces, and that every command is within reach of the keyboard.
#include "AccessibleEvents.h"
#include "DiffControlAccessible.h"
#include "LxDiffEditorForm.h"
#include "WindowFixture.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// 200 lines; line 50 modified, a line added after line 120, line 190 deleted.
QString Text(bool Second)
{
    QStringList Lines;
    for (int I = 1; I <= 200; ++I) {
        if (Second && I == 190)
            continue;
        Lines << (Second && I == 50 ? QStringLiteral("line fifty")
                                    : QStringLiteral("line %1").arg(I));
        if (Second && I == 120)
            Lines << QStringLiteral("inserted");
    }
    return Lines.join('\n');
}

QAccessibleInterface *Iface(QObject *Object)
{
    QAccessibleInterface *I = QAccessible::queryAccessibleInterface(Object);
    EXPECT_NE(I, nullptr);
    return I;
}

QString Name(QObject *Object)
{
    return Iface(Object)->text(QAccessible::Name);
}

} // namespace

class Accessibility : public WindowTest
{
protected:
    void Compare()
    {
        Paste(1, Text(false));
        Paste(2, Text(true));
        ASSERT_TRUE(Run(A().actCompare));
        form->DiffControl1->setFocus();
        Idle();
    }
    void Idle()
    {
        QEventLoop Loop;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    // A key with Ctrl, and the announcements it posts.
    void CtrlKey(Qt::Key Key)
    {
        QTest::keyClick(form->focusWidget(), Key, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
    }
    QString Overview() { return Name(form->pnlDisplay); }
};

TEST_F(Accessibility, ViewsAreNamedListsDescribedByTheirFiles)
{
    const QString Path1 = WriteFile("one.txt", "a\nb\n"), Path2 = WriteFile("two.txt", "a\nc\n");
    Open(1, Path1);
    Open(2, Path2);
    const struct
    {
        int View;
        const char *Name;
        QString Description;
    } Cases[] = {{1, "File 1", Path1}, {2, "File 2", Path2}, {3, "Merged text", QString()}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        QAccessibleInterface *I = Iface(View(C.View));
        EXPECT_EQ(I->role(), QAccessible::List);
        EXPECT_EQ(I->text(QAccessible::Name), C.Name);
        EXPECT_EQ(I->text(QAccessible::Description), C.Description);
    }
    EXPECT_EQ(Name(form->pnlCaptionLeft), "File 1: " + Path1);
    EXPECT_EQ(Iface(View(1))->child(1)->text(QAccessible::Name), "Line 2: b");

    // The merged text is described by the file it was saved to.
    ASSERT_TRUE(Run(A().actCompare));
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    const QString Saved = dir.filePath("merged.txt");
    dialogs.saveAnswers.push_back(Saved);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(Iface(View(3))->text(QAccessible::Description), Saved);
}

TEST_F(Accessibility, CtrlDownTakesTheReaderToEachDifference)
{
    Compare();
    TAccessibleEvents Events;
    TDiffControl *View1 = form->DiffControl1;
    ASSERT_LT(View1->VisibleLines(), 60);
    EXPECT_EQ(Overview(), "Line 1 of 201");

    const struct
    {
        Qt::Key Key;
        int Current;
        const char *Spoken;
    } Steps[] = {
        {Qt::Key_Down, 49, "Line 50, modified: line 50"},
        {Qt::Key_Down, 120, "Missing line"},
        {Qt::Key_Down, 190, "Line 190, deleted: line 190"},
        {Qt::Key_Up, 120, "Missing line"},
    };
    for (const auto &S : Steps) {
        SCOPED_TRACE(S.Spoken);
        Events.Clear();
        CtrlKey(S.Key);
        EXPECT_EQ(View1->CurrentRow(), S.Current);
        // What a sighted user sees is what navigation always showed.
        EXPECT_EQ(View1->TopVisibleLine(), std::min(S.Current - csDiffTopLines,
                                                    201 - View1->VisibleLines()));
        const QList<TRecordedEvent> Focus = Events.Of(QAccessible::Focus, View1);
        const QList<TRecordedEvent> Active =
            Events.Of(QAccessible::ActiveDescendantChanged, View1);
        ASSERT_EQ(Focus.size(), 1);
        ASSERT_EQ(Active.size(), 1);
        EXPECT_EQ(Focus[0].Child, S.Current);
        EXPECT_EQ(Focus[0].Name, S.Spoken);
        EXPECT_EQ(Active[0].Child, S.Current);
        // The other side follows the scroll but has no keyboard focus to announce.
        EXPECT_TRUE(Events.Of(QAccessible::Focus, form->DiffControl2).isEmpty());
        // The strip's new position is announced, as readers keep the names they have read.
        const QString Position = QStringLiteral("Line %1 of 201").arg(S.Current + 1);
        EXPECT_EQ(Overview(), Position);
        const QList<TRecordedEvent> Moved = Events.Of(QAccessible::NameChanged, form->pnlDisplay);
        ASSERT_FALSE(Moved.isEmpty());
        EXPECT_EQ(Moved.last().Name, Position);
    }
}

TEST_F(Accessibility, WhileMergingTheReaderIsOnTheFocusBlock)
{
    Compare();
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    form->DiffControlMerge->setFocus();
    Idle();
    TAccessibleEvents Events;
    CtrlKey(Qt::Key_Down);
    TDiffControl *Merge = form->DiffControlMerge;
    EXPECT_EQ(Merge->FocusStart(), 49);
    EXPECT_EQ(Merge->CurrentRow(), 49);
    CtrlKey(Qt::Key_Down);
    EXPECT_EQ(Merge->CurrentRow(), 120);
    QStringList Spoken;
    for (const TRecordedEvent &E : Events.Of(QAccessible::Focus, Merge))
        Spoken << E.Name;
    EXPECT_EQ(Spoken, QStringList({"Line 50, modified: line 50", "Missing line"}));

    // Taking a block over from a side changes the merged rows under the reader: one reset,
    // then the row the merge view is on, announced again with its new text.
    Events.Clear();
    form->DiffControl2->setFocus();
    Idle();
    form->DiffControl2->SetFocusStart(120);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Events.Of(QAccessible::TableModelChanged, Merge).size(), 1);
    EXPECT_EQ(Events.Of(QAccessible::ActiveDescendantChanged, Merge).last().Name.toStdString(),
              "Line 121, added: inserted");
}

TEST_F(Accessibility, StatusBarReadsItsLegendAndText)
{
    TAccessibleEvents Events;
    Compare();
    QAccessibleInterface *Bar = Iface(form->StatusBar1);
    EXPECT_EQ(Bar->role(), QAccessible::StatusBar);
    ASSERT_EQ(Bar->childCount(), 5);
    QStringList Names;
    for (int I = 0; I < 5; ++I) {
        EXPECT_EQ(Bar->indexOfChild(Bar->child(I)), I);
        Names << Bar->child(I)->text(QAccessible::Name);
    }
    EXPECT_EQ(Names, QStringList({"Added", "Modified", "Deleted", Status().trimmed(),
                                  "Ln 1, Col 1"}));
    EXPECT_TRUE(Names[3].startsWith("Changes: 3")) << Names[3].toStdString();
    // Each new status text is announced as a new name of the text panel.
    QList<TRecordedEvent> Changed = Events.Of(QAccessible::NameChanged, form->StatusBar1);
    Changed.removeIf([](const TRecordedEvent &E) { return E.Child != 3; });
    ASSERT_FALSE(Changed.isEmpty());
    EXPECT_EQ(Changed.last().Child, 3);
    EXPECT_EQ(Changed.last().Name, Names[3]);
    EXPECT_EQ(Bar->childAt(Bar->child(1)->rect().center().x(), Bar->child(1)->rect().center().y()),
              Bar->child(1));
}

TEST_F(Accessibility, EveryCommandIsWithinReachOfTheKeyboard)
{
    // Reachable: a shortcut, an item of the menu bar's menus (each with an accelerator),
    // or a button in the tab order.
    QSet<QAction *> InMenus;
    std::function<void(QMenu *)> Walk = [&](QMenu *Menu) {
        EXPECT_TRUE(Menu->title().contains('&')) << Menu->title().toStdString();
        for (QAction *Item : Menu->actions()) {
            InMenus.insert(Item);
            if (Item->menu())
                Walk(Item->menu());
        }
    };
    for (QAction *Top : form->menuBar()->actions())
        Walk(Top->menu());
    QSet<QAction *> OnTabButtons;
    QStringList Unnamed;
    QWidget *W = form.get();
    do {
        W = W->nextInFocusChain();
        if (!(W->focusPolicy() & Qt::TabFocus) || !W->isVisibleTo(form.get()))
            continue;
        if (Name(W).isEmpty())
            Unnamed << W->objectName();
        if (auto *Button = qobject_cast<QToolButton *>(W); Button && Button->defaultAction())
            OnTabButtons.insert(Button->defaultAction());
    } while (W != form.get());
    EXPECT_TRUE(Unnamed.isEmpty()) << Unnamed.join(", ").toStdString();
    for (QAction *Command : A().All())
        EXPECT_TRUE(!Command->shortcut().isEmpty() || InMenus.contains(Command) ||
                    OnTabButtons.contains(Command))
            << Command->objectName().toStdString();

    // Tab walks each side's buttons, then its view (paste is in the walk while the
    // clipboard holds text; a disabled button is skipped).
    form->ClipboardHasText = true;
    form->DiffControl1->setFocus();
    Idle();
    QStringList Order;
    for (int I = 0; I < 4; ++I) {
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        Order << Name(form->focusWidget());
    }
    EXPECT_EQ(Order, QStringList({"Paste into File 2", "Open File 2",
                                  "Opened File History of File 2", "File 2"}));
}

TEST_F(Accessibility, CombineTextDialogNamesItsEditorAndButtons)
{
    TLxDiffEditorForm Dialog(form.get());
    EXPECT_EQ(Name(Dialog.Memo), "Current text");
    EXPECT_TRUE(Iface(Dialog.Memo)->text(QAccessible::Description).startsWith("Hint: Ctrl+Enter"));
    EXPECT_EQ(Name(Dialog.bSave), "Save");
    EXPECT_EQ(Name(Dialog.bCancel), "Cancel");
    EXPECT_EQ(Name(&Dialog), "Combine Text");
}
