// The window's shell as a person meets it: which commands are enabled in which state, what
// the shortcuts, the legend and the split do, the menus and tool bar, and what the window
// keeps in its store from one run to the next.
#include "WindowFixture.h"

#include "LxCommon.h"
#include "LxSharedImages.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>

namespace {

// Base key of the window's store. The option values sit directly in it and the two history lists
// in the subkeys History1 and History2, so a test that seeds or reads a history appends the
// section name.
const QString Key = QStringLiteral("Software\\Quillon\\Brevane\\Dravlin");

// The line colours as the window starts without stored options.
const QColor DefaultAdd(15, 215, 15), DefaultMod(128, 128, 255), DefaultDel(255, 152, 207);

QString Numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("line %1").arg(i);
    return lines.join('\n');
}

} // namespace

// Fixture for the tests on the whole window. It adds an active window at the start of each test, a
// way to let the enabling rules run, and short access to the stored values.
class Shell : public WindowTest
{
protected:
    // The base set-up has to come first, because Activate works on form.
    void SetUp() override
    {
        WindowTest::SetUp();
        Activate();
    }

    void Activate()
    {
        // Keyboard focus and shortcuts need an active window. The ASSERT below ends just this
        // helper when activation fails, so the calling test still goes on with the failure
        // recorded.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Runs the event loop until it is about to wait for input: the moment the window's
    // enabling rules run on their own.
    void Idle()
    {
        // A local loop keeps the wait bounded: quit just marks the loop to end, so other slots of
        // the same signal still run before exec returns. The connection dies with the loop at the
        // end of the function, so no call affects a later one.
        QEventLoop loop;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Whether the command, "mnuMergeOptions" or "tbMerge" named so is enabled.
    bool Enabled(const QString &name)
    {
        // These two names are not commands of the action table: one is a menu, whose state lives
        // in its menuAction, the other a tool button. They are answered before the table is
        // searched.
        if (name == "mnuMergeOptions")
            return form->mnuMergeOptions->menuAction()->isEnabled();
        if (name == "tbMerge")
            return form->tbMerge->isEnabled();
        for (QAction *action : A().All())
            if (action->objectName() == name)
                return action->isEnabled();
        // An unknown name is reported as a failure of its own. Returning false alone would let a
        // misspelt name pass wherever a case expects a disabled command.
        ADD_FAILURE() << "no command " << name.toStdString();
        return false;
    }

    // Resizes the window so that the main area gets the given client width.
    void SetMainWidth(int width)
    {
        // The part of the window's width that lies outside the main area stays constant, so it is
        // added to the wanted width. With a window of 752 and a main area of 740 the difference is
        // 12, and asking for 733 resizes the window to 745.
        const int delta = form->width() - form->pnlMain->width();
        form->resize(width + delta, form->height());
        // The new size may reach the main area after resize has returned, so the helper waits for
        // it instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->pnlMain->width() == width; }))
            << "main area stays " << form->pnlMain->width();
    }

    // Pastes two texts and compares them: rows a | b~B | c | filler~x | d.
    void PasteAndCompare()
    {
        // The two pastes leave both sides without file names. Tests address the resulting rows by
        // index: row 1 is the changed line and row 3 the line that exists on side 2 alone, so an
        // edit to these texts moves the rows the rule cases focus on.
        Paste(1, "a\nb\nc\nd");
        Paste(2, "a\nB\nc\nx\nd");
        ASSERT_TRUE(Run(A().actCompare));
        ASSERT_TRUE(form->FilesCompared());
    }

    // Lists the values directly in the key; subkeys such as History1 are not among them.
    QStringList Values(const QString &key) { return registry->valueNames(key); }
    QString StoredString(const QString &name)
    {
        // A missing value turns into a visible marker, so a comparison fails with a readable text
        // instead of reading an empty optional.
        const std::optional<TLxRegValue> value = registry->readValue(Key, name);
        return value ? value->Str : QStringLiteral("<missing>");
    }
};

// --- enabling rules ---------------------------------------------------------------------

class ShellRules;

// One state of the window and what it must enable. The setup builds the state through the
// fixture's public steps, and expected names just the commands that matter to that state; a
// command left out is not checked.
struct TRuleCase
{
    const char *name;
    std::function<void(ShellRules &)> setup;
    std::vector<std::pair<const char *, bool>> expected;
};

class ShellRules : public Shell, public ::testing::WithParamInterface<TRuleCase>
{
public:
    // The steps the cases are built from (members, so the cases can reach the fixture).
    void PasteBoth()
    {
        Paste(1, "a\nb");
        Paste(2, "a\nc");
    }
    void PasteSecond(const QString &text) { Paste(2, text); }
    void OpenOne() { Open(1, WriteFile("one.txt", "a\r\nb\r\n")); }
    void OpenBoth()
    {
        OpenOne();
        Open(2, WriteFile("two.txt", "a\r\nc\r\n"));
    }
    void Compare() { PasteAndCompare(); }
    // Flips the option, so a second call in the same case switches it off again.
    void ToggleDiffOnly() { ASSERT_TRUE(Run(A().actShowDiffOnly)); }
    void Merge()
    {
        PasteAndCompare();
        ASSERT_TRUE(Run(A().actMergeFromFile1));
        ASSERT_TRUE(form->IsMerging());
    }
    // Sets two different things: setFocus decides which view has the keyboard, the row decides
    // which block in that view is marked. A negative focusStart stands for a view with the
    // keyboard but no marked block.
    void FocusOn(int view, int focusStart)
    {
        View(view)->setFocus();
        if (focusStart < 0)
            View(view)->KillFocus();
        else
            View(view)->SetFocusStart(focusStart);
    }
    // Writes the form's own flag and leaves the system clipboard alone, so the paste rules can be
    // tested whatever the clipboard holds.
    void SetClipboard(bool hasText) { form->ClipboardHasText = hasText; }
};

TEST_P(ShellRules, EnabledStatesFollowTheWindowState)
{
    // The order matters: the setup changes the state, Idle lets the rules see it, and then the
    // results are read. EXPECT is used in the loop so that one run lists every command that is
    // wrong.
    GetParam().setup(*this);
    Idle();
    for (const auto &[name, enabled] : GetParam().expected)
        EXPECT_EQ(Enabled(name), enabled) << name;
}

// Row indexes in the merging cases refer to the rows PasteAndCompare produces, counted from 0. The
// cases also come in pairs that differ in one condition, such as a named or a pasted second side,
// so a failure points at the condition that broke.
const TRuleCase RuleCases[] = {
    {"ClipboardTextsOnly", [](ShellRules &t) { t.PasteBoth(); },
     {{"actCompare", true}, {"actCompareEx", false}, {"actSaveMerged", false},
      {"actNextDiff", false}, {"actPrioDiff", false}, {"mnuMergeOptions", false},
      {"tbMerge", false}, {"actMergeFocusedText", false}, {"actEditFocusedText", false},
      {"actCancel", false}, {"actShowDiffOnly", true}}},
    {"OneFileNamedOtherEmpty", [](ShellRules &t) { t.OpenOne(); },
     {{"actCompare", false}, {"actCompareEx", false}}},
    {"OneFileNamedOtherPasted",
     [](ShellRules &t) {
         // Side 1 gets a name, side 2 gets text without one. That is enough for actCompare, while
         // actCompareEx stays off until both sides are named.
         t.OpenOne();
         t.PasteSecond("x");
     },
     {{"actCompare", true}, {"actCompareEx", false}}},
    {"BothFilesNamed", [](ShellRules &t) { t.OpenBoth(); },
     {{"actCompare", true}, {"actCompareEx", true}}},
    {"Compared", [](ShellRules &t) { t.Compare(); },
     {{"actNextDiff", true}, {"actPrioDiff", true}, {"mnuMergeOptions", true},
      {"tbMerge", true}, {"actSaveMerged", false}, {"actShowDiffOnly", true},
      {"actMergeFocusedText", false}, {"actEditFocusedText", false}}},
    {"ComparedOnlyDifferences",
     [](ShellRules &r) {
         // The option is set before any text exists, so the comparison itself already runs with
         // it. The merge commands must then stay off although navigation is on.
         r.ToggleDiffOnly();
         r.Compare();
     },
     {{"mnuMergeOptions", false}, {"tbMerge", false}, {"actNextDiff", true}}},
    {"OnlyDifferencesUncheckedAgain",
     [](ShellRules &r) {
         // Same steps as the case before plus a second toggle: the merge commands must come back
         // without a further call to Compare in the setup.
         r.ToggleDiffOnly();
         r.Compare();
         r.ToggleDiffOnly();
     },
     {{"mnuMergeOptions", true}, {"tbMerge", true}}},
    {"MergingFocusOnSideBlock",
     [](ShellRules &r) {
         r.Merge();
         r.FocusOn(1, 1);
     },
     {{"actMergeFocusedText", true}, {"actEditFocusedText", false}, {"actSaveMerged", true},
      {"actShowDiffOnly", false}, {"mnuMergeOptions", false}, {"tbMerge", false}}},
    {"MergingFocusOnSecondSideBlock",
     [](ShellRules &r) {
         // Row 3 is the added line x on side 2, opposite a filler on side 1. A block that exists
         // on one side alone can still be taken over.
         r.Merge();
         r.FocusOn(2, 3);
     },
     {{"actMergeFocusedText", true}, {"actEditFocusedText", false}}},
    {"MergingFocusOnSideWithoutBlock",
     [](ShellRules &r) {
         // The keyboard is on side 1 but no block is marked, so there is nothing to take over.
         // Saving the merge doesn't depend on the marked block and stays on.
         r.Merge();
         r.FocusOn(1, -1);
     },
     {{"actMergeFocusedText", false}, {"actEditFocusedText", false}, {"actSaveMerged", true}}},
    {"MergingFocusOnMergeFiller",
     [](ShellRules &r) {
         // The merge starts from side 1, so its row 3 is the filler with line number 0. There is
         // no text in it to edit.
         r.Merge();
         r.FocusOn(3, 3);
     },
     {{"actMergeFocusedText", false}, {"actEditFocusedText", false}}},
    {"MergingFocusOnMergeLine",
     [](ShellRules &r) {
         // Row 1 of the merge holds the line b, so it can be edited. Taking over stays off because
         // the focus is in the merge view and not in one of the sides.
         r.Merge();
         r.FocusOn(3, 1);
     },
     {{"actMergeFocusedText", false}, {"actEditFocusedText", true}}},
    {"ClipboardEmpty", [](ShellRules &t) { t.SetClipboard(false); },
     {{"actPaste1", false}, {"actPaste2", false}}},
    {"ClipboardHoldsText", [](ShellRules &t) { t.SetClipboard(true); },
     {{"actPaste1", true}, {"actPaste2", true}}},
    {"ClipboardEmptiedWhileMerging",
     [](ShellRules &r) {
         r.Merge();
         r.SetClipboard(false);
     },
     {{"actPaste1", false}, {"actPaste2", false}}},
};

// The case name becomes part of the test name, so it must be unique within the table and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shell, ShellRules, ::testing::ValuesIn(RuleCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Shell, MergeRowsMatchTheRuleCases)
{
    // The rule cases pick rows by number; this pins what those rows are.
    PasteAndCompare();
    EXPECT_EQ(Rows(1), QStringList({"a|1|0", "b|2|2", "c|3|0", "|0|1", "d|4|0"}));
    EXPECT_EQ(Rows(2), QStringList({"a|1|0", "B|2|2", "c|3|0", "x|4|1", "d|5|0"}));
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    // Merging from file 1 copies its rows one for one, filler included, so the same row index
    // means the same place in all three views.
    EXPECT_EQ(Rows(3), QStringList({"a|1|0", "b|2|2", "c|3|0", "|0|1", "d|4|0"}));
}

TEST_F(Shell, DisabledCommandDoesNotRunFromAnyPath)
{
    // Before a comparison the next-difference command is off: neither the table nor its
    // shortcut runs it.
    QSignalSpy spy(A().actNextDiff, &QAction::triggered);
    EXPECT_FALSE(Run(A().actNextDiff));
    form->DiffControl1->setFocus();
    Idle();
    QTest::keyClick(form->DiffControl1, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Shell, ToggleTheRulesTurnedOffKeepsItsCheckMark)
{
    // Keys typed right after merging starts can arrive before the idle pass: the option
    // still looks enabled, the rules run at the shortcut and refuse it.
    PasteAndCompare();
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    // Calling Idle here would disable the command before the key arrives, and the test would no
    // longer cover a key that meets a command which still looks enabled.
    form->DiffControl1->setFocus();
    // Kept for comparison after the key press: an accepted toggle could disturb the merge, so the
    // rows must come out the same as well as the check mark.
    const QStringList merged = Rows(3);
    QTest::keyClick(form->DiffControl1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(A().actShowDiffOnly->isEnabled());
    EXPECT_FALSE(A().actShowDiffOnly->isChecked());
    EXPECT_TRUE(form->IsMerging());
    EXPECT_EQ(Rows(3), merged);
}

// --- shortcuts --------------------------------------------------------------------------

TEST_F(Shell, ShortcutOfDisabledCommandReachesTheView)
{
    Paste(1, Numbered(100));
    TDiffControl *view = form->DiffControl1;
    view->setFocus();
    Idle();
    ASSERT_FALSE(A().actNextDiff->isEnabled());
    // The text must be longer than the view, or there would be nothing to scroll and the top line
    // would stay at 0 whoever received the key.
    ASSERT_LT(view->VisibleLines(), 100);

    // With the command off, Ctrl+Down falls through to the view and scrolls it by one line. The
    // three keys take the top line from 0 to 1, then to 2, and back to 1.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->TopVisibleLine(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->TopVisibleLine(), 2);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view->TopVisibleLine(), 1);
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(Shell, ShortcutOfEnabledCommandIsTaken)
{
    // After a comparison the same key goes to the next difference, far below.
    QString changed = Numbered(100);
    // Changes exactly one line, so the next difference has a single possible target.
    changed.replace("line 60\n", "line sixty\n");
    Paste(1, Numbered(100));
    Paste(2, changed);
    ASSERT_TRUE(Run(A().actCompare));
    form->DiffControl1->setFocus();
    Idle();
    QSignalSpy spy(A().actNextDiff, &QAction::triggered);
    QTest::keyClick(form->DiffControl1, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(form->DiffControl1->TopVisibleLine(), 59 - csDiffTopLines);
}

struct TGotoCase
{
    const char *name;
    bool name1, name2; // which sides get a file name
    int focus;         // the side view holding the focus
    bool closes;
};

class ShellGoto : public Shell, public ::testing::WithParamInterface<TGotoCase>
{
};

TEST_P(ShellGoto, CtrlJClosesOnlyFromANamedSide)
{
    const TGotoCase &c = GetParam();
    if (c.name1)
        Open(1, WriteFile("one.txt", "a\r\n"));
    if (c.name2)
        Open(2, WriteFile("two.txt", "b\r\n"));
    // Gives side 1 text but no name, which separates "has text" from "has a file name" as the
    // condition for closing.
    if (!c.name1)
        Paste(1, "pasted");
    View(c.focus)->setFocus();
    Idle();
    QTest::keyClick(View(c.focus), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(!form->isVisible(), c.closes);
}

// The unnamed cases have a name on the opposite side. They show that the focused side decides, and
// not whether some side is named.
const TGotoCase GotoCases[] = {
    {"Side1Named", true, false, 1, true},     {"Side1Unnamed", false, true, 1, false},
    {"Side2Named", false, true, 2, true},     {"Side2Unnamed", true, false, 2, false},
    {"BothNamedFocus2", true, true, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Shell, ShellGoto, ::testing::ValuesIn(GotoCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Shell, MenuOpenedFromTheKeyboardKeepsTheFocusedSide)
{
    // Alt+P lends the menu bar the focus while the menu is open; the commands that depend
    // on the focused side must still be there to choose.
    Open(2, WriteFile("two.txt", "a\r\nb\r\n"));
    // Row 1 now pairs c on side 1 with b on side 2, and the merge below starts from side 1. Taking
    // the block from side 2 must therefore turn c into b in the merge.
    Paste(1, "a\nc");
    ASSERT_TRUE(Run(A().actCompare));
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    form->DiffControl2->setFocus();
    form->DiffControl2->SetFocusStart(1);
    Idle();
    ASSERT_TRUE(A().actGoto->isEnabled());
    ASSERT_TRUE(A().actMergeFocusedText->isEnabled());

    QTest::keyClick(form.get(), Qt::Key_P, Qt::AltModifier);
    QMenu *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), "O&peration");
    // Runs the rules while the menu is open and the menu bar has the focus. Without it the checks
    // below would just read the states left from before the menu opened.
    Idle();
    EXPECT_TRUE(A().actGoto->isEnabled());
    EXPECT_TRUE(A().actMergeFocusedText->isEnabled());
    EXPECT_FALSE(A().actEditFocusedText->isEnabled());

    // Choosing it from there takes the block from side 2.
    popup->setActiveAction(A().actMergeFocusedText);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The merge had c in this row. Seeing b proves that the command took the text from side 2, the
    // side that held the focus before the menu opened.
    EXPECT_EQ(Rows(3).value(1), "b|2|2");
    EXPECT_TRUE(form->DiffControl2->hasFocus());
}

TEST_F(Shell, DoubleClickOnNamedSideClosesOutsideMerging)
{
    Open(1, WriteFile("one.txt", "a\r\nb\r\n"));
    // In a scroll area the mouse events belong to the viewport, so the click is sent there and not
    // to the view itself.
    QTest::mouseDClick(form->DiffControl1->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Shell, CtrlF4ClosesAndStoresTheOptions)
{
    form->DiffControl2->setFocus();
    Idle();
    QTest::keyClick(form->DiffControl2, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    // An ordinary close writes the geometry even when no option was changed, so Width being there
    // shows that the store was written and the window not merely hidden.
    EXPECT_TRUE(Values(Key).contains("Width"));
}

// --- colour legend ----------------------------------------------------------------------

TEST_F(Shell, LegendClicksOpenTheColourOfTheirPanel)
{
    // Each panel is 18 pixels wide: 0 to 17 added, 18 to 35 modified, 36 to 53 deleted, and from
    // 54 on no panel reacts. The positions include both sides of each border, where a wrong
    // division would show first.
    struct
    {
        Qt::MouseButton button;
        int x;
        QColor asked; // invalid: no dialog
    } const cases[] = {
        {Qt::LeftButton, 0, DefaultAdd},    {Qt::LeftButton, 17, DefaultAdd},
        {Qt::LeftButton, 18, DefaultMod},   {Qt::LeftButton, 20, DefaultMod},
        {Qt::LeftButton, 36, DefaultDel},   {Qt::LeftButton, 53, DefaultDel},
        {Qt::LeftButton, 54, QColor()},     {Qt::LeftButton, 80, QColor()},
        {Qt::RightButton, 20, QColor()},    {Qt::RightButton, 5, QColor()},
        {Qt::MiddleButton, 40, QColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " at x " << c.x);
        // The list grows with every dialog, so it is emptied to leave just the answer to this
        // click.
        dialogs.colorAsks.clear();
        QTest::mouseClick(form->StatusBar1, c.button, {}, QPoint(c.x, 5));
        if (c.asked.isValid()) {
            ASSERT_EQ(dialogs.colorAsks.size(), 1u);
            EXPECT_EQ(dialogs.colorAsks[0], c.asked);
        } else {
            EXPECT_TRUE(dialogs.colorAsks.empty());
        }
    }
    // Every dialog was cancelled: nothing changed.
    EXPECT_EQ(form->DiffControl1->GetColor(1), DefaultAdd);
    EXPECT_EQ(form->DiffControl1->GetColor(2), DefaultMod);
    EXPECT_EQ(form->DiffControl1->GetColor(3), DefaultDel);
}

TEST_F(Shell, NewAddedColourReachesLegendViewsAndStrip)
{
    PasteAndCompare();
    const QColor chosen(200, 40, 160);
    // The answer must be queued before the command runs, because the dialog is asked for inside
    // Run. With no answer queued it counts as cancelled.
    dialogs.colorAnswers.push_back(chosen);
    ASSERT_TRUE(Run(A().actAddColor));
    ASSERT_EQ(dialogs.colorAsks.size(), 1u);
    EXPECT_EQ(dialogs.colorAsks[0], DefaultAdd);

    const QImage legend = form->StatusBar1->grab().toImage();
    EXPECT_EQ(legend.pixelColor(1, 2), chosen) << "the \"+\" panel";
    EXPECT_EQ(legend.pixelColor(18 + 1, 2), DefaultMod) << "the \"!\" panel";
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(View(v)->GetColor(1), chosen) << "view " << v;

    // The added line of side 2 is painted with it.
    const QImage side2 = form->DiffControl2->grab().toImage();
    // Walks down the middle column of the view. The text of the added line is a single x at the
    // left, so the column crosses its background and can be compared with the exact colour.
    bool painted = false;
    for (int y = 0; y < side2.height() && !painted; ++y)
        painted = side2.pixelColor(side2.width() / 2, y) == chosen;
    EXPECT_TRUE(painted);

    // The strip's picture has the added bar in the new colour and none in the old.
    int newPixels = 0, oldPixels = 0;
    // One column is enough, since the bars are looked for from top to bottom. Finding none of the
    // old colour shows that the picture was drawn anew and not just painted over in part.
    for (int y = 0; y < form->FileBmp.height(); ++y) {
        const QColor c = form->FileBmp.pixelColor(0, y);
        newPixels += c == chosen;
        oldPixels += c == DefaultAdd;
    }
    EXPECT_GT(newPixels, 0);
    EXPECT_EQ(oldPixels, 0);
}

TEST_F(Shell, CancelledColourDialogChangesNothing)
{
    PasteAndCompare();
    // QImage shares its data until one copy is written to, so this keeps the old picture even if
    // the form draws into its own.
    const QImage before = form->FileBmp;
    ASSERT_TRUE(Run(A().actDelColor)); // the empty script cancels
    EXPECT_EQ(dialogs.colorAsks.size(), 1u);
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(View(v)->GetColor(3), DefaultDel);
    EXPECT_EQ(form->FileBmp, before);
}

// --- split and panes --------------------------------------------------------------------

TEST_F(Shell, SplitTogglesAndKeepsHalves)
{
    SetMainWidth(733);
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    // Half the width less one, in whole numbers: 733 / 2 is 366, less 1 is 365. The odd width
    // makes the rounding part of the test.
    EXPECT_EQ(form->pnlLeft->width(), 365);

    ASSERT_TRUE(Run(A().actSplitHorizontally));
    EXPECT_TRUE(A().actSplitHorizontally->isChecked());
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    EXPECT_EQ(form->pnlLeft->height(), form->pnlMain->height() / 2 - 1);
    EXPECT_EQ(form->pnlLeft->width(), 733);
    EXPECT_LT(form->pnlLeft->y(), form->pnlRight->y());

    ASSERT_TRUE(Run(A().actSplitHorizontally));
    EXPECT_FALSE(A().actSplitHorizontally->isChecked());
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    EXPECT_EQ(form->pnlLeft->width(), 365);
    EXPECT_EQ(form->pnlRight->x(), 365 + form->Splitter1->handleWidth());
}

TEST_F(Shell, ResizeAfterDraggedSplitterRestoresHalves)
{
    SetMainWidth(733);
    // A splitter's handle 0 is the hidden one before the first pane; the border that can be
    // dragged between the two panes is handle 1.
    QSplitterHandle *handle = form->Splitter1->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(150, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(150, 0));
    // Dragging 150 to the left should bring the pane from 365 to about 215. Without this check a
    // drag that did nothing would let the test pass for the wrong reason.
    ASSERT_LT(form->pnlLeft->width(), 300) << "the drag did not move the border";

    SetMainWidth(801);
    EXPECT_EQ(form->pnlLeft->width(), 801 / 2 - 1);

    ASSERT_TRUE(Run(A().actSplitHorizontally));
    // Uneven sizes set directly stand in for a drag. The resize below must then bring back the
    // halves, and the wait ends once the height has left 40.
    form->Splitter1->setSizes({40, 400});
    form->resize(form->width(), form->height() + 31);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pnlLeft->height() != 40; }));
    EXPECT_EQ(form->pnlLeft->height(), form->pnlMain->height() / 2 - 1);
}

TEST_F(Shell, MergePaneKeepsItsHeightWhenTheWindowResizes)
{
    PasteAndCompare();
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    const int merge = form->pnlMerge->height();
    ASSERT_GT(merge, 0);
    const int main = form->pnlMain->height();
    // Both directions change at once: the 120 extra pixels of height must all go to the main area,
    // none to the merge pane, while the extra width is shared out by halves again.
    form->resize(form->width() + 50, form->height() + 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pnlMain->height() != main; }));
    EXPECT_EQ(form->pnlMerge->height(), merge);
    EXPECT_EQ(form->pnlMain->height(), main + 120);
    EXPECT_EQ(form->pnlLeft->width(), form->pnlMain->width() / 2 - 1);
}

TEST_F(Shell, CaptionBarPacksItsButtonsAtTheRightEnd)
{
    struct
    {
        int width, history, kind, open, paste;
    } const cases[] = {{200, 183, 139, 119, 99}, {100, 83, 39, 19, -1}, {400, 383, 339, 319, 299}};
    // The buttons are placed from the right with one pixel left over: at width 200 the history
    // button is at 200 - 17 = 183, then 183 - 44 = 139, 119 and 99. At width 100 the last one
    // lands at -1, so a narrow bar pushes buttons out at the left and doesn't shrink them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        TCaptionBar bar(1);
        bar.resize(c.width, 22);
        bar.show();
        EXPECT_EQ(bar.btnHistory->geometry(), QRect(c.history, 1, 16, 20));
        EXPECT_EQ(bar.btnFileKind->geometry(), QRect(c.kind, 1, 44, 20));
        EXPECT_EQ(bar.btnOpenFile->geometry(), QRect(c.open, 1, 20, 20));
        EXPECT_EQ(bar.btnPaste->geometry(), QRect(c.paste, 1, 20, 20));
    }
    // The window's own bars follow their width.
    SetMainWidth(402);
    ASSERT_EQ(form->pnlCaptionLeft->width(), 200);
    EXPECT_EQ(form->pnlCaptionLeft->btnHistory->x(), 183);
    EXPECT_EQ(form->pnlCaptionLeft->btnPaste->x(), 99);
    EXPECT_EQ(form->pnlCaptionRight->btnHistory->x(), form->pnlCaptionRight->width() - 17);
    EXPECT_EQ(form->pnlCaptionLeft->btnFileKind->text(), "File:");
    EXPECT_EQ(form->pnlCaptionLeft->btnOpenFile->text(), "...");
}

TEST_F(Shell, CaptionButtonsKeepTheirFacesWhenTheirCommandsChange)
{
    // While a comparison runs every command but the abort is switched off and back on.
    for (QAction *open : {A().actOpen1, A().actOpen2}) {
        // A tool button with a default action takes its text and icon from the action again on
        // every change. Switching the command off and on triggers that, and a face set by hand
        // would be lost unless it is put back.
        open->setEnabled(false);
        open->setEnabled(true);
    }
    for (TCaptionBar *bar : {form->pnlCaptionLeft, form->pnlCaptionRight}) {
        EXPECT_EQ(bar->btnOpenFile->text(), "...");
        EXPECT_TRUE(bar->btnPaste->text().isEmpty());
        EXPECT_FALSE(bar->btnPaste->icon().isNull());
    }
    EXPECT_EQ(form->pnlCaptionLeft->btnOpenFile->toolTip(), "Open File 1");
}

// --- menus and tool bar -----------------------------------------------------------------

namespace {

// Items as a person reads them: captions, "-" for a separator, "> title" for a submenu.
QStringList Items(const QList<QAction *> &actions)
{
    // The text after a tab is the shortcut and is cut off. The ampersands stay in, so the lists
    // also fix which letter opens each item.
    QStringList items;
    for (const QAction *a : actions)
        items << (a->isSeparator() ? QString("-")
                  : a->menu()      ? "> " + a->menu()->title()
                                   : a->text().section('\t', 0, 0));
    return items;
}

} // namespace

TEST_F(Shell, MenusListTheirCommandsInOrder)
{
    const QList<QAction *> bar = form->menuBar()->actions();
    ASSERT_EQ(Items(bar), QStringList({"> &File", "> &Options", "> O&peration"}));
    EXPECT_EQ(Items(bar[0]->menu()->actions()),
              QStringList({"Open F&ile...", "Open Fi&le...", "Choose &Base File...", "-",
                           "&Save Merged File...", "-", "E&xit"}));
    const QList<QAction *> options = bar[1]->menu()->actions();
    EXPECT_EQ(Items(options),
              QStringList({"Ignore &Blank Space", "&Ignore Case", "Only &Difference",
                           "Highlight Changes &Within Lines", "-", "&Horizontal Split", "-",
                           "> Highlight &Color", "-", "&Font...", "> &Tab Width",
                           "Show &Whitespace"}));
    EXPECT_EQ(Items(options[7]->menu()->actions()),
              QStringList({"&Added Line", "&Modified Line", "Deleted Line", "&Conflict"}));
    const QList<QAction *> operation = bar[2]->menu()->actions();
    EXPECT_EQ(Items(operation),
              QStringList({"&Compare", "&Refresh and Re-compare", "Abort Compariso&n", "-",
                           "&Next Difference", "&Previous Difference", "Next &Conflict",
                           "Previous C&onflict", "Next &Unresolved Conflict",
                           "Previous Unresolved Conflict", "Show &Base", "Base &Pane",
                           "Return &to Source Code Editor", "-", "> &Merge File",
                           "&Merge Current Text", "&Edit Current Text", "Take LOCAL's Version",
                           "Take REMOTE's Version", "Take BASE's Version",
                           "Take Both, &Local First", "Take Both, Remote F&irst", "-", "&Undo",
                           "&Redo", "-", "&Find...", "Find &Next", "Find Pre&vious",
                           "Go to Line...", "-", "Copy"}));
    EXPECT_EQ(operation[14]->menu(), form->mnuMergeOptions);
    EXPECT_EQ(Items(form->mnuMergeOptions->actions()),
              QStringList({"Top/&Left File is Primary", "Bottom/&Right File is Primary",
                           "Inte&rsection of the Two Files"}));

    // Icons where the command has one; check marks on the option switches.
    for (QAction *item : bar[0]->menu()->actions() + options + operation) {
        // The Compare item is an action of its own and not actCompare itself, so the table has to
        // be asked for the image of the command behind it. The other items are the commands
        // themselves.
        const QAction *command = item == operation[0] ? A().actCompare : item;
        if (!item->isSeparator() && !item->menu() && A().ImageIndex(command) >= 0) {
            EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
        }
    }
    EXPECT_FALSE(operation[0]->icon().isNull());
    EXPECT_FALSE(operation[12]->icon().isNull());
    for (QAction *option : {A().actIgnoreBlanks, A().actIgnoreCase, A().actShowDiffOnly,
                            A().actWithinLines, A().actSplitHorizontally})
        EXPECT_TRUE(option->isCheckable()) << option->objectName().toStdString();
    EXPECT_FALSE(form->mnuMergeOptions->toolTipsVisible());
}

TEST_F(Shell, CompareMenuItemFollowsAndRunsTheCommand)
{
    QAction *item = form->menuBar()->actions()[2]->menu()->actions()[0];
    EXPECT_EQ(item->text().section('\t', 1), "F9");
    Idle();
    EXPECT_FALSE(item->isEnabled());
    Paste(1, "a\nb");
    Paste(2, "a\nc");
    // The item follows the command's state, which changes when the rules run. Without Idle it
    // would still look disabled after the pastes.
    Idle();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(form->FilesCompared());
    EXPECT_EQ(Rows(2), QStringList({"a|1|0", "c|2|2"}));
}

TEST_F(Shell, ToolBarOrderIconsAndTooltips)
{
    QStringList order;
    for (QAction *a : form->ToolBar->actions()) {
        if (a->isSeparator()) {
            order << "|";
            continue;
        }
        // The tool bar makes a button for each plain action, while tbMerge is a widget placed in
        // it. Both are reached this way, but the merge button has no command, so its name and
        // tooltip are handled apart.
        auto *button = qobject_cast<QToolButton *>(form->ToolBar->widgetForAction(a));
        ASSERT_NE(button, nullptr) << a->objectName().toStdString();
        const bool merge = button == form->tbMerge;
        order << (merge ? QString("tbMerge") : a->objectName());
        SCOPED_TRACE(order.last().toStdString());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_FALSE(button->icon().pixmap(16, 16, QIcon::Disabled).isNull());
        if (!merge) {
            EXPECT_EQ(button->toolTip(), a->toolTip());
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
    }
    EXPECT_EQ(order, QStringList({"actSaveMerged", "|", "actCompare", "actCompareEx",
                                  "actCancel", "|", "actNextDiff", "actPrioDiff", "|",
                                  "tbMerge", "actMergeFocusedText", "actEditFocusedText",
                                  "|", "actSplitHorizontally", "actFont", "|", "actClose"}));
    EXPECT_EQ(A().actCompare->toolTip(), "Source Code Compare");
    EXPECT_EQ(form->tbMerge->menu(), form->mnuMergeOptions);

    auto *split = qobject_cast<QToolButton *>(
        form->ToolBar->widgetForAction(A().actSplitHorizontally));
    EXPECT_FALSE(split->isChecked());
    ASSERT_TRUE(Run(A().actSplitHorizontally));
    EXPECT_TRUE(split->isChecked()) << "the split button shows pressed";
}

TEST_F(Shell, WindowStartsAsDesigned)
{
    EXPECT_EQ(form->windowTitle(), "Dravlin");
    // The 480 covers the central area and the tool bar together; the menu bar, whose height
    // depends on the style, is left out.
    EXPECT_EQ(form->centralWidget()->height() + form->ToolBar->height(), 480);
    EXPECT_EQ(form->width(), 752);
    EXPECT_FALSE(form->pnlDisplay->isVisible());
    EXPECT_FALSE(form->pnlMerge->isVisible());
    EXPECT_FALSE(A().actCancel->isEnabled());
    EXPECT_FALSE(form->tbMerge->isEnabled());
    EXPECT_EQ(form->StatusBar1->height(), 19);
    EXPECT_EQ(form->pnlCaptionLeft->height(), 22);
}

// --- fonts ------------------------------------------------------------------------------

TEST_F(Shell, FontDialogAppliesToAllViewsAndComesBackAfterRestart)
{
    const QFont before = form->DiffControl1->font();
    const int heightBefore = form->DiffControl2->LineHeight();
    QFont chosen("DejaVu Serif");
    chosen.setPointSize(20);
    chosen.setBold(true);
    dialogs.fontAnswers.push_back(chosen);
    ASSERT_TRUE(Run(A().actFont));
    ASSERT_EQ(dialogs.fontAsks.size(), 1u);
    EXPECT_EQ(dialogs.fontAsks[0].family(), before.family());
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(View(v)->font().family(), "DejaVu Serif");
        EXPECT_EQ(View(v)->font().pointSize(), 20);
        EXPECT_TRUE(View(v)->font().bold());
    }
    EXPECT_GT(form->DiffControl2->LineHeight(), heightBefore);

    // Opening a new window first closes the old one, which stores the font. The checks after it
    // read what the new window loaded.
    OpenWindow();
    EXPECT_TRUE(StoredString("Font").startsWith("DejaVu Serif,20,B,")) << StoredString("Font").toStdString();
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(View(v)->font().family(), "DejaVu Serif");
        EXPECT_EQ(View(v)->font().pointSize(), 20);
        EXPECT_TRUE(View(v)->font().bold());
    }

    // A cancelled dialog leaves the font alone.
    ASSERT_TRUE(Run(A().actFont));
    EXPECT_EQ(View(3)->font().pointSize(), 20);
}

// --- stored options ---------------------------------------------------------------------

TEST_F(Shell, FirstCloseStoresOnlyGeometryAndEmptyLists)
{
    // The first round closes over an empty store, the second over what the first one wrote.
    // Loading those values must not make the window store any further options.
    for (int lifetime = 1; lifetime <= 2; ++lifetime) {
        SCOPED_TRACE(lifetime);
        // Taken before closing, while the window still has its place on screen. The stored size is
        // that of the frame, borders included, and not the client size.
        const QRect frame = form->frameGeometry();
        CloseWindow();
        EXPECT_EQ(Values(Key), QStringList({"Left", "Top", "Width", "Height"}));
        for (const char *name : {"Left", "Top", "Width", "Height"})
            EXPECT_EQ(registry->readValue(Key, name)->Type, TLxRegType::DWord) << name;
        EXPECT_EQ(registry->readValue(Key, "Width")->DWord, uint32_t(frame.width()));
        EXPECT_EQ(registry->readValue(Key, "Height")->DWord, uint32_t(frame.height()));
        EXPECT_EQ(registry->subKeyNames(Key), QStringList({"History1", "History2"}));
        for (const char *section : {"History1", "History2"}) {
            const QString key = Key + "\\" + section;
            EXPECT_EQ(Values(key), QStringList({"Count"})) << section;
            const auto count = registry->readValue(key, "Count");
            ASSERT_TRUE(count.has_value());
            EXPECT_EQ(count->Type, TLxRegType::DWord);
            EXPECT_EQ(count->DWord, 0u);
        }
        OpenWindow();
    }
}

TEST_F(Shell, StoredGeometryIsNeverRead)
{
    CloseWindow();
    // 40 is far from the size the window starts with, so a window that did read these values would
    // be noticed at once.
    for (const char *name : {"Left", "Top", "Width", "Height"})
        registry->writeDWord(Key, name, 40);
    OpenWindow();
    EXPECT_EQ(form->width(), 752);
    EXPECT_GT(form->height(), 400);
}

TEST_F(Shell, ColourIsStoredAsTextAndWrittenBackAsTheDefault)
{
    dialogs.colorAnswers.push_back(QColor(255, 0, 0));
    ASSERT_TRUE(Run(A().actAddColor));
    OpenWindow();
    // A colour with a known name is stored by that name; one without is stored as a hexadecimal
    // number, as the second half shows.
    EXPECT_EQ(StoredString("AddColor"), "clRed");
    EXPECT_FALSE(Values(Key).contains("ModColor"));
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(View(v)->GetColor(1), QColor(255, 0, 0)) << "view " << v;
    EXPECT_EQ(form->StatusBar1->grab().toImage().pixelColor(1, 2), QColor(255, 0, 0));

    // Choosing the default after another colour writes it out instead of removing the value. 15,
    // 215, 15 is 0F, D7, 0F in hexadecimal, which gives $000FD70F; red and blue are equal here, so
    // the text doesn't show their order.
    dialogs.colorAnswers.push_back(DefaultAdd);
    ASSERT_TRUE(Run(A().actAddColor));
    OpenWindow();
    EXPECT_EQ(StoredString("AddColor"), "$000FD70F");
    EXPECT_EQ(form->DiffControl1->GetColor(1), DefaultAdd);
}

TEST_F(Shell, SwitchStoredAsOneStartsChecked)
{
    // Pointers to members and not to actions, because each OpenWindow creates new actions. Applied
    // to A() they find the action of the window that is open at that moment.
    const std::pair<const char *, QAction *TActionList::*> switches[] = {
        {"Horizontal", &TActionList::actSplitHorizontally},
        {"IgnoreBlanks", &TActionList::actIgnoreBlanks},
        {"IgnoreCase", &TActionList::actIgnoreCase},
        {"ShowDiffOnly", &TActionList::actShowDiffOnly},
        {"HighlightWithinLines", &TActionList::actWithinLines},
    };
    for (const auto &[ident, command] : switches) {
        SCOPED_TRACE(ident);
        CloseWindow();
        // Written between closing and opening, so that no close of the old window can store its
        // own state over it.
        registry->writeString(Key, ident, "1");
        OpenWindow();
        for (const auto &[other, otherCommand] : switches)
            EXPECT_EQ((A().*otherCommand)->isChecked(), ident == std::string(other)) << other;
        EXPECT_EQ(form->Splitter1->orientation(),
                  ident == std::string("Horizontal") ? Qt::Vertical : Qt::Horizontal);
        // Unchanged it stays; switched off it is written back as "0".
        OpenWindow();
        EXPECT_EQ(StoredString(ident), "1");
        ASSERT_TRUE(Run(A().*command));
        OpenWindow();
        EXPECT_EQ(StoredString(ident), "0");
        EXPECT_FALSE((A().*command)->isChecked());
    }
}

TEST_F(Shell, ClosingMaximisedWritesNoGeometry)
{
    form->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
    // Changes one option so that something is there to store. DelColor standing alone then shows
    // that the close did write, and that it left out the four geometry values.
    dialogs.colorAnswers.push_back(QColor(0, 0, 255));
    ASSERT_TRUE(Run(A().actDelColor));
    CloseWindow();
    EXPECT_EQ(Values(Key), QStringList({"DelColor"}));
}

TEST_F(Shell, HistoryWithMissingItemLoadsTheRest)
{
    CloseWindow();
    const QString key = Key + "\\History1";
    // The count promises three items but Item1 is left out. Loading must step over the gap and not
    // stop at it or add an empty name.
    registry->writeDWord(key, "Count", 3);
    registry->writeString(key, "Item0", "/tmp/first.txt");
    registry->writeString(key, "Item2", "/tmp/third.txt");
    OpenWindow();
    EXPECT_EQ(form->History1, QStringList({"/tmp/first.txt", "/tmp/third.txt"}));
    EXPECT_TRUE(form->History2.isEmpty());

    // The menu is filled from the list on this call, so it has to come before the entries are
    // read.
    form->UpdateHistoryMenu(1);
    QStringList entries;
    for (QAction *a : form->pmHistory1->actions())
        if (!a->isSeparator())
            entries << a->text();
    EXPECT_TRUE(entries.contains("/tmp/first.txt"));
    EXPECT_TRUE(entries.contains("/tmp/third.txt"));

    CloseWindow();
    // The list is written back without the gap: two names were loaded, so the count becomes 2 and
    // the third file moves from Item2 to Item1.
    EXPECT_EQ(registry->readValue(key, "Count")->DWord, 2u);
    EXPECT_EQ(registry->readValue(key, "Item1")->Str, "/tmp/third.txt");
}

TEST_F(Shell, OpenedFileReachesHistoryAndStartFolderOfNextRun)
{
    const QString path = WriteFile("kept.txt", "a\r\n");
    Open(2, path);
    OpenWindow();
    EXPECT_EQ(form->History2, QStringList({path}));
    // The start folder comes back as the folder of the file opened in the previous run. It belongs
    // to side 2 alone; side 1 opened nothing and starts without one.
    EXPECT_EQ(form->InitialDir2, LxExtractFilePath(path));
    EXPECT_TRUE(form->InitialDir1.isEmpty());
}
