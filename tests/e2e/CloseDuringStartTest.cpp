// A close asked for while the program's start is still under way: the window closes and
// the program ends at once, with the status that tells a merge tool nothing was merged.
// The keys are typed by the program itself at a moment of the start the test names (the
// comparison engine's first pump, or the first events handled while a three-way merge is
// made off the window's thread), never after a wait.
#include "E2EFixture.h"
#include "ProgramRun.h"
#include "ThreeWayStart.h"

#include <QKeyEvent>

using namespace e2e;

namespace
{

// Two texts that keep the engine searching, and pumping: one line in common.
QByteArray Searched(char prefix)
{
    QByteArray text;
    for (int i = 0; i < 3999; ++i)
        text += prefix + QByteArray::number(i) + '\n';
    return text + "end\n";
}

} // namespace

// Ctrl+F4 typed while the comparison of the start runs: the comparison stops and the
// window closes. Left to finish, the start would have merged, and the keys typed once the
// window fell idle would have saved the merge (status 0).
TEST_F(E2ETest, CtrlF4DuringTheStartsComparisonEndsTheProgram)
{
    WriteBytes(work.filePath("one"), Searched('a'));
    WriteBytes(work.filePath("two"), Searched('b'));
    // A three-way start compares nothing two-way: its close while it merges is the next test.
    const struct {
        const char *name;
        QStringList args;
    } starts[] = {{"two files and a merged file", {"one", "two", "-o", "merged"}}};
    for (const auto &s : starts) {
        SCOPED_TRACE(s.name);
        QFile::remove(work.filePath("merged"));
        EXPECT_EQ(RunProgram(work.path(), home.path(), s.args,
                             {{"DRAVLIN_TEST_PUMP_KEYS", "Ctrl+F4"},
                              {"DRAVLIN_TEST_KEYS", "Ctrl+S Ctrl+F4"}}),
                  1);
        EXPECT_FALSE(QFileInfo::exists(work.filePath("merged")));
    }
    // Without a merged file there is nothing to report: the status of a closed window.
    EXPECT_EQ(RunProgram(work.path(), home.path(), {"one", "two"},
                         {{"DRAVLIN_TEST_PUMP_KEYS", "Ctrl+F4"}}),
              0);
}

// While the three-way merge is made off the window's thread the window takes no input,
// but Ctrl+F4: the window closes, and nothing is read or merged in it afterwards.
TEST_F(E2ETest, CtrlF4WhileAThreeWayStartMergesClosesTheWindow)
{
    const QString base = work.filePath("base"), local = work.filePath("local"),
                  remote = work.filePath("remote"), merged = work.filePath("merged");
    WriteBytes(base, "a\nb\nc\n");
    WriteBytes(local, "a\nB\nc\n");
    WriteBytes(remote, "a\nb\nC\n");
    const TCommandLine line = ParseCommandLine({"Dravlin", base, local, remote, "-o", merged});
    TThreeWayFiles merge;
    ASSERT_EQ(RunThreeWayStart(line, merge), std::nullopt);
    StartWindow();
    View(1)->setFocus();
    // Waiting in the queue, the key is among the first events the window handles once the
    // merge has gone off its thread.
    QCoreApplication::postEvent(QApplication::focusWidget(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier));
    StartThreeWayInWindow(*form, line, merge);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Lines1.IsEmpty());
    EXPECT_FALSE(form->IsMerging());
    EXPECT_FALSE(form->MergeSavedThisRun());
    EXPECT_FALSE(QFileInfo::exists(merged));
    EXPECT_TRUE(dialogs.boxes.empty());
}
