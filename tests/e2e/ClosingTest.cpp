// Closing the window while the block editor is open over it (the session ends, or another
// program asks the window to close): the options are stored once, nothing crashes when the
// editor comes back, and the window's work ends cleanly.
#include "E2EFixture.h"

#include <QTimer>

using namespace e2e;

TEST_F(E2ETest, ClosingWhileTheBlockEditorIsOpen)
{
    const struct
    {
        const char *name;
        bool ok; // how the editor is left after the window has closed
    } cases[] = {{"editor cancelled", false}, {"editor saved", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartWindow();
        clipboard = "a\nb\nc";
        form->ClipboardHasText = true;
        ASSERT_TRUE(Run(A().actPaste1));
        clipboard = "a\nx\nc";
        ASSERT_TRUE(Run(A().actPaste2));
        View(1)->setFocus();
        Key(Qt::Key_F9);
        Key(Qt::Key_B, Qt::ControlModifier); // something to store
        ASSERT_TRUE(Run(A().actMergeFromFile1));

        bool closedWhileOpen = false;
        form->ExecDialog = [&](QDialog &d) {
            auto &editor = static_cast<TLxDiffEditorForm &>(d);
            QTimer::singleShot(0, &d, [&] {
                form->close();
                closedWhileOpen = !form->isVisible() && d.isVisible();
                QTest::keyClicks(editor.Memo, "typed");
                if (c.ok)
                    QTest::keyClick(editor.Memo, Qt::Key_Return, Qt::ControlModifier);
                else
                    QTest::keyClick(editor.Memo, Qt::Key_Escape);
            });
            return d.exec(); // the real modal loop
        };
        DoubleClick(3, 1);
        EXPECT_TRUE(closedWhileOpen);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Merged(), c.ok ? QStringList({"a", "typedb", "c"}) : QStringList({"a", "b", "c"}));
        EXPECT_TRUE(dialogs.boxes.empty());
        EndProgram(); // a second close stores nothing twice and frees everything

        StartWindow();
        EXPECT_TRUE(A().actIgnoreBlanks->isChecked());
        Key(Qt::Key_B, Qt::ControlModifier);
        EndProgram();
    }
}
