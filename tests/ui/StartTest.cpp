// Starting on files named by the caller: each side loaded as the open command loads a
// chosen file, compared at once, and with a merged file named, merge mode from side 1 and
// a save that needs no dialog.
#include "MergeFixture.h"

#include "LxCommon.h"

#include <QDir>
#include <QPushButton>

TEST_F(MergeTest, StartOnTwoFilesLoadsAsTheOpenCommandAndCompares)
{
    const QString one = WriteFile("one.txt", "a\nb\n");
    WriteFile("two.~txt", "a\r\nc\r\n"); // two.txt is gone; its backup is read
    const QString two = dir.filePath("two.txt");
    // Relative names are taken from the folder the program starts in.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    form->StartWith({"one.txt", "two.txt"}, QString());
    QDir::setCurrent(started);

    EXPECT_EQ(form->FileName(1), one);
    EXPECT_EQ(form->FileName(2), two);
    EXPECT_EQ(form->History1, QStringList{one});
    EXPECT_EQ(form->History2, QStringList{two});
    EXPECT_EQ(form->InitialDir1, LxExtractFilePath(one));
    EXPECT_EQ(form->pnlCaptionRight->btnFileKind->text(), "Bak");
    EXPECT_EQ(form->pnlCaptionRight->FormatText(), "UTF-8, CR LF");
    EXPECT_TRUE(form->FilesCompared());
    EXPECT_EQ(Status(), "  Changes: 1 ");
    EXPECT_FALSE(form->IsMerging());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.openAsks.empty());
}

TEST_F(MergeTest, StartOnOneFileComparesNothing)
{
    const QString one = WriteFile("one.txt", "a\n");
    form->StartWith({one}, QString());
    EXPECT_EQ(form->Lines1.ToStringList(), QStringList{"a"});
    EXPECT_EQ(form->FileName(2), "");
    EXPECT_FALSE(form->FilesCompared());
}

TEST_F(MergeTest, StartWithAMergedFileSavesThereWithoutADialog)
{
    const QString one = WriteFile("one.txt", "a\nb\nc\n");
    const QString two = WriteFile("two.txt", "a\nx\nc\n");
    const QString merged = WriteFile("merged.txt", "<<<<<<< conflict\n");
    // A merge needs every line: "Only Difference" is switched off for it.
    A().actShowDiffOnly->setChecked(true);
    form->StartWith({one, two}, merged);
    EXPECT_FALSE(A().actShowDiffOnly->isChecked());
    ASSERT_TRUE(form->IsMerging());
    EXPECT_EQ(Merged(), (QStringList{"a", "b", "c"})); // side 1 is primary
    EXPECT_FALSE(form->MergeSavedThisRun());

    View(2)->setFocus();
    Press(2, 1);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    ASSERT_TRUE(Run(A().actSaveMerged)); // an existing file: no dialog, no question
    EXPECT_TRUE(dialogs.saveAsks.empty());
    EXPECT_EQ(ReadBytes(merged), "a\nx\nc\n");
    EXPECT_TRUE(form->MergeSavedThisRun());
    EXPECT_FALSE(form->MergeUnsaved());

    // The answer Save to the unsaved-merge question writes there too.
    Press(1, 1);
    View(1)->setFocus();
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    dialogs.saveQuestionAnswers.push_back(ILxDialogs::SaveAnswer::Save);
    ASSERT_TRUE(Run(A().actClose));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadBytes(merged), "a\nb\nc\n");
    EXPECT_TRUE(dialogs.saveAsks.empty());
}

TEST_F(MergeTest, StartOnAMissingFileShowsTheOpenErrorAndGoesOn)
{
    const QString two = WriteFile("two.txt", "a\n");
    const QString missing = dir.filePath("missing.txt");
    form->StartWith({missing, two}, dir.filePath("merged.txt"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Error");
    EXPECT_EQ(dialogs.boxes[0].text, "Open File Failed.");
    EXPECT_TRUE(form->Lines1.IsEmpty());
    EXPECT_EQ(form->Lines2.ToStringList(), QStringList{"a"});
    EXPECT_FALSE(form->IsMerging());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->MergeSavedThisRun());
}

// A three-way start: REMOTE's own change is in the merged text at once, LOCAL's stays, the
// conflict keeps LOCAL's version until the user takes another, and saving writes it.
TEST_F(MergeTest, StartOnThreeFilesTakesRemotesOwnChanges)
{
    const QString base = WriteFile("base.txt", "a\nb\nc\nd\ne\nf\ng\n");
    const QString local = WriteFile("local.txt", "a\nB\nc\nd\ne\nF1\ng\n");
    const QString remote = WriteFile("remote.txt", "a\nb\nc\nD\ne\nF2\ng\n");
    const QString merged = WriteFile("merged.txt", "");
    const TThreeWayFiles threeWay = MergeThreeFiles(base, local, remote);
    form->StartThreeWay(threeWay, {local, remote}, merged);
    ASSERT_TRUE(form->IsMerging());
    EXPECT_EQ(Merged(), (QStringList{"a", "B", "c", "D", "e", "F1", "g"}));
    EXPECT_EQ(Status(), "Conflicts: 1 of 1 unresolved");

    // Saved with the conflict left: asked first; declined, nothing is written.
    ASSERT_TRUE(Run(A().actSaveMerged));
    ASSERT_EQ(dialogs.confirmAsks.size(), 1u);
    EXPECT_EQ(dialogs.confirmAsks[0].text,
              "1 conflict is not resolved. Save with conflict markers?");
    EXPECT_EQ(ReadBytes(merged), "");
    dialogs.confirmAnswers.push_back(true);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), ("a\nB\nc\nD\ne\n<<<<<<< " + local +
                                  "\nF1\n=======\nF2\n>>>>>>> " + remote + "\ng\n")
                                     .toUtf8());
    EXPECT_TRUE(form->SavedWithConflicts());

    // REMOTE's version taken: resolved, saved without a question; undone: unresolved again.
    View(2)->setFocus();
    Press(2, 5);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    EXPECT_EQ(Status(), "Conflicts: 0 of 1 unresolved");
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), "a\nB\nc\nD\ne\nF2\ng\n");
    EXPECT_FALSE(form->SavedWithConflicts());
    EXPECT_EQ(dialogs.confirmAsks.size(), 2u);
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_EQ(Status(), "Conflicts: 1 of 1 unresolved");
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Next and previous conflict go from conflict to conflict, past the blocks the merge took
// (a conflict has room for both its versions: the first takes rows 1 and 2).
TEST_F(MergeTest, ThreeWayConflictNavigation)
{
    const QString base = WriteFile("base.txt", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n");
    const QString local = WriteFile("local.txt", "a\nB1\nc\nd\ne\nf\ng\nh\nI1\nj\n");
    const QString remote = WriteFile("remote.txt", "a\nB2\nc\nd\nE\nf\ng\nh\nI2\nj\n");
    form->StartThreeWay(MergeThreeFiles(base, local, remote), {local, remote}, QString());
    ASSERT_TRUE(form->IsMerging());
    EXPECT_EQ(Status(), "Conflicts: 2 of 2 unresolved");
    const struct {
        QAction *action;
        int row;
    } steps[] = {{A().actNextConflict, 1}, {A().actNextConflict, 9},
                 {A().actNextConflict, 9}, {A().actPrioConflict, 1}};
    for (const auto &step : steps) {
        ASSERT_TRUE(Run(step.action));
        for (int view = 1; view <= 3; ++view)
            EXPECT_EQ(View(view)->FocusStart(), step.row) << view;
    }
}

// A base chosen from the File menu for two files on screen: the merge starts over as a
// three-way merge.
TEST_F(MergeTest, BaseChosenInTheWindowStartsAThreeWayMerge)
{
    const QString base = WriteFile("base.txt", "a\nb\nc\nd\ne\n");
    const QString local = WriteFile("local.txt", "a\nB1\nc\nd\ne\n");
    const QString remote = WriteFile("remote.txt", "a\nB2\nc\nd\nE\n");
    form->StartWith({local, remote}, QString());
    dialogs.openAnswers.push_back(base);
    ASSERT_TRUE(Run(A().actChooseBase));
    ASSERT_TRUE(form->IsMerging());
    EXPECT_EQ(Merged(), (QStringList{"a", "B1", "c", "d", "E"}));
    EXPECT_EQ(Status(), "Conflicts: 1 of 1 unresolved");

    // Another base for the merge on screen: it starts over from the two files. LOCAL is
    // that base, so REMOTE's changes are all taken.
    const QString other = WriteFile("other.txt", "a\nB1\nc\nd\ne\n");
    dialogs.openAnswers.push_back(other);
    ASSERT_TRUE(Run(A().actChooseBase));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(Merged(), (QStringList{"a", "B2", "c", "d", "E"}));
    EXPECT_EQ(Status(), "No conflicts");
}

// A conflict where one branch emptied the file: the empty side still compares, and every
// line of the other side is one block to take or leave. git's temporary files stay out of
// the recent lists.
TEST_F(MergeTest, StartWithAnEmptySideAndAMergedFileMergesEveryLineAsOneBlock)
{
    const QString one = WriteFile("bzlib_LOCAL_25248.h", "");
    const QString two = WriteFile("bzlib_REMOTE_25248.h", "a\nb\n");
    const QString merged = WriteFile("merged.txt", "<<<<<<< conflict\n");
    form->StartWith({one, two}, merged);
    ASSERT_TRUE(form->FilesCompared());
    EXPECT_EQ(Status(), "  Changes: 1 ");
    ASSERT_TRUE(form->IsMerging());
    EXPECT_TRUE(Merged().isEmpty());
    EXPECT_TRUE(form->History1.isEmpty());
    EXPECT_TRUE(form->History2.isEmpty());

    View(2)->setFocus();
    Press(2, 0);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), "a\nb\n");
}

// What git difftool hands over for an added file: /dev/null is an empty text, and the
// other side shows as one added block.
TEST_F(MergeTest, DevNullIsAnEmptyTextAndTheOtherSideAllAdded)
{
    const QString two = WriteFile("added.txt", "a\nb\n");
    form->StartWith({"/dev/null", two}, QString());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "(none)");
    ASSERT_TRUE(form->FilesCompared());
    EXPECT_EQ(Status(), "  Changes: 1 ");
    EXPECT_EQ(View(2)->Lines().ColorIndex(0), 1);
    EXPECT_EQ(View(2)->Lines().ColorIndex(1), 1);
    EXPECT_TRUE(form->History1.isEmpty());
    EXPECT_EQ(form->History2, QStringList{two});
}

// Files read from the program's start on, before the window existed: the window takes the
// reads over (no file is read again), with the comparison options it starts with, and a
// side left without a comparison on screen shows its text.
TEST_F(MergeTest, StartOnFilesReadBeforeTheWindowTakesTheReadsOver)
{
    const QString one = WriteFile("one.txt", "a\nB\nc\n");
    const QString two = WriteFile("two.txt", "a\nb\nc\n");
    // Not UTF-8 after its signature: a read error.
    const QString bad = WriteFile("bad.txt", QByteArray("\xEF\xBB\xBF") + "a\xFF\n");
    const struct {
        const char *name;
        QString second;
        bool ignoreCase;
        QString status;
    } cases[] = {
        // First, while side 2 is empty: a failed open leaves a side as it was.
        {"side 2 cannot be read", bad, false, ""},
        {"compared", two, false, "  Changes: 1 "},
        {"compared with the window's options", two, true, "  Changes: 0   (Case Ignored)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        const auto read = form->ReadSide;
        form->ReadSide = [&](const QString &Path, TTextFormat &Format, std::stop_token Stop) {
            ++reads;
            return read(Path, Format, Stop);
        };
        dialogs.boxes.clear();
        A().actIgnoreCase->setChecked(c.ignoreCase);
        {
            TEarlyReads early({one, c.second});
            form->UseEarlyReads(&early);
            form->StartWith({one, c.second}, QString());
            form->UseEarlyReads(nullptr);
        }
        form->ReadSide = read;
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(form->FilesCompared(), !c.status.isEmpty());
        EXPECT_EQ(dialogs.boxes.size(), c.status.isEmpty() ? 1u : 0u);
        // What side 1 shows: its lines, compared or not.
        ASSERT_EQ(View(1)->Lines().Count(), 3);
        EXPECT_EQ(View(1)->Lines().Texts(), (QStringList{"a", "B", "c"}));
    }
}
