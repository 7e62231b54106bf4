// A close asked for while a comparison is under way, at each of its stages (the sides
// hashed off the window's thread, the engine searching, the rows laid out off the thread),
// by each way a person asks (Ctrl+F4, the window's close button, Exit in the File menu):
// the comparison stops and the window closes, storing the options once.
#include "WindowFixture.h"

#include "Diff.h"
#include "LxToolIniFile.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <utility>

class CloseWhileBusyTest : public WindowTest
{
protected:
    // The window asked to close as a person asks: Ctrl+F4 reaches the widget with the
    // focus (or the window) through the shortcuts, the close button sends the window its
    // close event, Exit is the File menu's entry chosen.
    void AskToClose(const std::string &how)
    {
        if (how == "Ctrl+F4") {
            QWidget *target =
                QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
            QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
        } else if (how == "close button") {
            form->close();
        } else {
            QMenu *file = form->menuBar()->actions()[0]->menu();
            QAction *exit = nullptr;
            for (QAction *item : file->actions())
                if (item->text() == "E&xit")
                    exit = item;
            ASSERT_TRUE(exit);
            exit->trigger();
        }
    }
};

TEST_F(CloseWhileBusyTest, EveryCloseDuringAComparisonIsCarriedOut)
{
    enum class TStage { Hashing, Searching, LayingOut };
    const struct {
        const char *name;
        TStage stage;
    } stages[] = {{"sides hashed", TStage::Hashing},
                  {"engine searching", TStage::Searching},
                  {"rows laid out", TStage::LayingOut}};
    for (const auto &s : stages)
        for (const std::string how : {"Ctrl+F4", "close button", "Exit"}) {
            SCOPED_TRACE(std::string(s.name) + ", " + how);
            OpenWindow();
            registry->deleteKey(csLxDravlinKey);
            QString a, b;
            SearchedPair(a, b);
            Paste(1, a);
            Paste(2, b);
            View(1)->setFocus();
            bool asked = false;
            const auto ask = [&] {
                asked = true;
                EXPECT_TRUE(form->isVisible());
                AskToClose(how);
            };
            if (s.stage == TStage::Searching) {
                form->Diff->setPumpHook([&] {
                    if (asked)
                        return;
                    EXPECT_TRUE(form->Comparing());
                    EXPECT_FALSE(form->Working());
                    ask();
                });
            } else {
                // Off the window's thread whatever their size; the request waits in the
                // queue for the first events the window handles meanwhile. The engine's
                // pumps handle none here, so after the search that is the layout.
                form->BackgroundFrom = 0;
                const auto post = [&] {
                    QTimer::singleShot(0, form.get(), [&] {
                        EXPECT_TRUE(form->Working());
                        EXPECT_EQ(form->Comparing(), s.stage == TStage::LayingOut);
                        ask();
                    });
                };
                if (s.stage == TStage::Hashing)
                    post();
                else
                    // post by value: the hook outlives this block.
                    form->Diff->setPumpHook([&, post, posted = false]() mutable {
                        if (!std::exchange(posted, true))
                            post();
                    });
            }
            ASSERT_TRUE(Run(A().actCompare));
            QCoreApplication::sendPostedEvents(); // a close that waited for the work
            EXPECT_TRUE(asked);
            EXPECT_FALSE(form->isVisible());
            EXPECT_FALSE(form->Comparing());
            EXPECT_FALSE(form->Working());
            if (s.stage != TStage::LayingOut) {
                EXPECT_FALSE(form->FilesCompared()); // the comparison stopped
            }
            EXPECT_TRUE(registry->valueNames(csLxDravlinKey).contains("Width"));
            EXPECT_TRUE(dialogs.boxes.empty());
        }
}
