// Work that runs off the window's thread for big texts (saving, hashing, laying out a
// comparison, starting a merge), driven on small texts with the size limit lowered: while it runs the window
// refuses its commands and shows the hourglass; what it leaves (rows, status, files, error
// boxes) is what the work on the window's thread leaves.
#include "MergeFixture.h"
#include "WaitFor.h"

#include <QTimer>
#include <functional>

namespace {

// What the window showed while the work of one command was running.
struct TSeenMeanwhile
{
    bool working = false;
    bool hourglass = false;
    QStringList enabled; // names of the enabled commands
    bool undoRan = false;
};

} // namespace

class BackgroundWork : public MergeTest
{
protected:
    // Runs action with every piece of heavy work off the window's thread (or, with
    // offThread false, on it) and looks at the window once while the first one runs.
    bool RunWatched(QAction *action, bool offThread = true)
    {
        form->BackgroundFrom = offThread ? 0 : 1'000'000'000;
        seen = TSeenMeanwhile();
        // Posted before the command: the first event the work's own event loop delivers.
        QTimer::singleShot(0, form.get(), [this] {
            seen.working = form->Working();
            const QCursor *cursor = QApplication::overrideCursor();
            seen.hourglass = cursor && cursor->shape() == Qt::WaitCursor;
            for (QAction *a : A().All())
                if (a->isEnabled())
                    seen.enabled << a->objectName();
            seen.undoRan = seen.working && A().Execute(A().actUndo);
        });
        const bool ran = Run(action);
        QApplication::sendPostedEvents(); // the look, when no work ran
        return ran;
    }
    TSeenMeanwhile seen;
};

TEST_F(BackgroundWork, ASaveRefusesCommandsMeanwhileAndEndsAsOnTheWindowThread)
{
    const struct
    {
        const char *name;
        QString path;
        bool fails;
    } cases[] = {
        {"new file", dir.filePath("merged.txt"), false},
        {"folder gone", dir.filePath("removed/merged.txt"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> texts;
        for (const bool offThread : {false, true}) {
            OpenWindow();
            dialogs.boxes.clear();
            Compare("a\nb\nc", "a\nB\nc");
            ASSERT_TRUE(RunWatched(A().actMergeFromFile2, offThread));
            EXPECT_EQ(seen.working, offThread);
            ASSERT_TRUE(form->IsMerging());
            View(1)->setFocus();
            Press(1, 1);
            ASSERT_TRUE(Run(A().actMergeFocusedText));
            dialogs.saveAnswers.push_back(c.path);
            ASSERT_TRUE(RunWatched(A().actSaveMerged, offThread));
            EXPECT_EQ(seen.working, offThread);
            if (offThread) {
                EXPECT_TRUE(seen.hourglass);
                EXPECT_EQ(seen.enabled, QStringList{"actClose"});
                EXPECT_FALSE(seen.undoRan);
            }
            EXPECT_EQ(form->IsMerging(), true);
            EXPECT_EQ(form->MergeUnsaved(), c.fails);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_TRUE(A().actUndo->isEnabled());
            ASSERT_EQ(dialogs.boxes.size(), c.fails ? 1u : 0u);
            texts.push_back(c.fails ? dialogs.boxes[0].text : QString(ReadBytes(c.path)));
            QFile::remove(c.path);
            form->BackgroundFrom = 1'000'000'000;
            if (form->MergeUnsaved())
                dialogs.saveQuestionAnswers.push_back(ILxDialogs::SaveAnswer::Discard);
        }
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_TRUE(texts[0].contains(c.fails ? c.path : QStringLiteral("a\nb\nc")));
    }
}

TEST_F(BackgroundWork, AClosePutInWhileTheTextIsWrittenClosesOnceItIsSaved)
{
    Compare("a\nb", "a\nc");
    Merge(A().actMergeFromFile2);
    View(1)->setFocus();
    Press(1, 1);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    form->BackgroundFrom = 0;
    const QString path = dir.filePath("merged.txt");
    dialogs.saveAnswers.push_back(path);
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_TRUE(form->isVisible()); // the close waits for the command to end
    ASSERT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_TRUE(ReadBytes(path).startsWith("a\nb"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A person who saves and types on at once (Ctrl+S, then Ctrl+Z) has the key carried out
// once the text is written, not dropped while the window refuses commands.
TEST_F(BackgroundWork, AKeyTypedWhileTheTextIsWrittenRunsOnceItIsSaved)
{
    Compare("a\nb", "a\nc");
    Merge(A().actMergeFromFile2);
    View(1)->setFocus();
    Press(1, 1);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    ASSERT_EQ(Merged(), (QStringList{"a", "b"}));
    form->BackgroundFrom = 0;
    const QString path = dir.filePath("merged.txt");
    dialogs.saveAnswers.push_back(path);
    bool typedWhileWorking = false;
    QStringList whileWorking;
    QTimer::singleShot(0, form.get(), [&] {
        typedWhileWorking = form->Working();
        QTest::keyClick(View(1), Qt::Key_Z, Qt::ControlModifier);
        whileWorking = Merged();
    });
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_TRUE(typedWhileWorking);
    EXPECT_EQ(whileWorking, (QStringList{"a", "b"})); // nothing changes under the save
    EXPECT_EQ(ReadBytes(path), "a\nb");
    EXPECT_TRUE(WaitFor([&] { return Merged() == QStringList{"a", "c"}; }));
    EXPECT_TRUE(form->MergeUnsaved());
}

TEST_F(BackgroundWork, ComparisonsShowTheSameRowsAndStatus)
{
    // Hashing for other options and laying the script out run off the thread here.
    const QString a = "x\nAlpha\n  b\nc\nd\ne", b = "x\nalpha\nb \nC\nd\nf\ng";
    std::vector<std::pair<QStringList, QString>> shown[2];
    for (const bool offThread : {false, true}) {
        OpenWindow();
        Paste(1, a);
        Paste(2, b);
        std::vector<std::pair<QStringList, QString>> &results = shown[offThread];
        for (QAction *action : {A().actCompare, A().actIgnoreCase, A().actIgnoreBlanks,
                                A().actIgnoreCase, A().actShowDiffOnly}) {
            SCOPED_TRACE(action->objectName().toStdString());
            ASSERT_TRUE(RunWatched(action, offThread));
            EXPECT_EQ(seen.working, offThread);
            if (offThread) {
                EXPECT_EQ(seen.enabled, QStringList{"actClose"});
            }
            EXPECT_TRUE(form->FilesCompared());
            results.push_back({Rows(1) + Rows(2), Status()});
        }
        ASSERT_TRUE(Run(A().actShowDiffOnly));
        ASSERT_TRUE(Run(A().actIgnoreBlanks));
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_TRUE(shown[1][1].second.endsWith("(Case Ignored)"));
}
