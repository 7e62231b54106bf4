// Reading a side's file runs beside the window's event loop: while it runs, closing is the
// one command, and a close waits for the read to stop. The read is held open by a gate in
// the reader seam, so the checks run while it surely goes on.
#include "TextReader.h"
#include "WindowFixture.h"

#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Holds every read until Open() (or until the read is asked to stop), then reads the file.
class TReadGate
{
public:
    void Install(TLxZurediViveForm &form)
    {
        form.ReadSide = [this](const QString &path, TTextFormat &format, std::stop_token stop) {
            ++Reads;
            // A close asks the read to stop; that wakes the gate too.
            std::stop_callback wake(stop, [this] {
                std::lock_guard lock(fMutex);
                fChanged.notify_all();
            });
            std::unique_lock lock(fMutex);
            fChanged.wait(lock, [&] { return fOpen || stop.stop_requested(); });
            lock.unlock();
            TLineStore lines;
            LoadFromFile(lines, path, &format, stop);
            return lines;
        };
    }
    void Open()
    {
        std::lock_guard lock(fMutex);
        fOpen = true;
        fChanged.notify_all();
    }

    std::atomic<int> Reads = 0;

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fOpen = false;
};

class LoadingTest : public WindowTest
{
protected:
    // Runs Check on the window's thread once the read of the next open command is under
    // way, then lets the read go on.
    void WhileLoading(std::function<void()> Check)
    {
        QTimer::singleShot(0, form.get(), [this, Check] {
            EXPECT_TRUE(form->Loading());
            Check();
            gate.Open();
        });
    }

    TReadGate gate;
};

} // namespace

TEST_F(LoadingTest, WhileAFileLoadsOnlyClosingRuns)
{
    Paste(2, "pasted");
    const QString one = WriteFile("one.txt", "a\nb\n");
    const QString other = WriteFile("other.txt", "x\n");
    gate.Install(*form);
    clipboard = "clip";
    form->ClipboardHasText = true;
    WhileLoading([&] {
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        form->ActionListUpdate();
        for (QAction *action : A().All())
            EXPECT_EQ(action->isEnabled(), action == A().actClose)
                << action->objectName().toStdString();
        // Through the table, by a drop and from the recent-file menu: all refused.
        for (QAction *action : {A().actOpen2, A().actPaste1, A().actPaste2, A().actCompare,
                                A().actCompareEx, A().actIgnoreCase, A().actFont})
            EXPECT_FALSE(Run(action)) << action->objectName().toStdString();
        bool handled = false;
        form->FileDrop(View(2), {other}, handled);
        EXPECT_FALSE(handled);
        form->OnHistoryClick(1, 200);
        EXPECT_TRUE(form->Loading());
    });
    Open(1, one);
    EXPECT_FALSE(form->Loading());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->Lines1.ToStringList(), (QStringList{"a", "b"}));
    EXPECT_EQ(form->Lines2.ToStringList(), QStringList{"pasted"});
    EXPECT_FALSE(A().actIgnoreCase->isChecked());
    EXPECT_TRUE(dialogs.fontAsks.empty());
    EXPECT_EQ(Rows(1), (QStringList{"a|0|0", "b|0|0"}));
    // Afterwards the commands run again.
    EXPECT_TRUE(Run(A().actCompare));
    EXPECT_EQ(Status(), "  Changes: 2 ");
}

TEST_F(LoadingTest, ClosingWhileAFileLoadsClosesWhenTheReadStops)
{
    const QString one = WriteFile("one.txt", "a\nb\n");
    gate.Install(*form);
    QTimer::singleShot(0, form.get(), [this] {
        EXPECT_TRUE(form->Loading());
        form->close(); // the gate stays shut: only the close stops the read
        EXPECT_TRUE(form->isVisible());
    });
    Open(1, one);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Loading());
    EXPECT_TRUE(form->Lines1.IsEmpty()); // the read was dropped
    EXPECT_TRUE(Rows(1).isEmpty());
    EXPECT_TRUE(registry->valueNames("Software\\Quillon\\Brevane\\Dravlin").contains("Width"));
}

// Files from the command line: a close while the first one is read ends the window for good.
// Reading the second file or comparing afterwards would keep the program running with no
// window (git difftool and mergetool wait for it), and with a merged file named, nothing
// is saved.
TEST_F(LoadingTest, ClosingWhileCommandLineFilesLoadReadsNothingMore)
{
    const QString one = WriteFile("one.txt", "a\nb\n");
    const QString two = WriteFile("two.txt", "a\nc\n");
    const QString merged = dir.filePath("merged.txt");
    gate.Install(*form);
    QTimer::singleShot(0, form.get(), [this] {
        EXPECT_TRUE(form->Loading());
        form->close();
        gate.Open(); // a read started after the close would not be held
    });
    form->StartWith({one, two}, merged);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Loading());
    EXPECT_EQ(gate.Reads, 1);
    EXPECT_TRUE(form->Lines2.IsEmpty());
    EXPECT_FALSE(form->IsMerging());
    EXPECT_FALSE(form->MergeSavedThisRun());
    EXPECT_FALSE(QFileInfo::exists(merged));
}
