// The keys the program types itself for tests of the whole program (DRAVLIN_TEST_KEYS),
// here on the test's own window, where the work the window does off its thread can be
// held for as long as the test needs.
#include "E2EFixture.h"
#include "KeyScript.h"

#include <QTimer>

#include <atomic>

using namespace e2e;

// The window refuses its commands while it works off its thread (a read, a big save), so
// a key typed then would be lost, where a person waits for the hourglass to go. Each read
// of Ctrl+F9 is held until the window has fallen idle under the hourglass, the moment the
// script would type at; the keys after it still step to the first difference and close.
TEST_F(E2ETest, ScriptedKeysWaitForWorkOffTheWindowsThread)
{
    const QString one = work.filePath("one"), two = work.filePath("two");
    WriteBytes(one, "a\nb\nc\nd\n");
    WriteBytes(two, "a\nB\nc\nD\n");
    StartWindow();
    form->StartWith({one, two}, QString());
    ASSERT_EQ(BlockStarts(1), (QList<int>{1, 3}));
    View(1)->setFocus();
    ASSERT_EQ(View(1)->Selection().Caret, 0);

    qputenv("DRAVLIN_TEST_KEYS", "Ctrl+F9 Ctrl+Down Ctrl+F4");
    StartKeyScript(form.get());
    qunsetenv("DRAVLIN_TEST_KEYS");
    // Connected after the script's own: what it types at an idle moment is queued before
    // the read can end.
    std::atomic<bool> idleAtWork{false};
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     form.get(), [&] {
                         if (QApplication::overrideCursor()) {
                             idleAtWork = true;
                             idleAtWork.notify_all();
                         }
                     });
    form->ReadSide = [&, read = form->ReadSide](const QString &path, TTextFormat &format,
                                                 std::stop_token stop) {
        idleAtWork.wait(false);
        idleAtWork = false;
        return read(path, format, stop);
    };

    // The event loop runs as the program's does, idle moments and all, until the window has
    // closed; the deadline only ends a test whose keys were lost.
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         if (!form->isVisible())
                             loop.quit();
                     });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(View(1)->Selection().Caret, 1);
}
