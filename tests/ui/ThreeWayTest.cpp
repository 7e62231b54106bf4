// The three-way merge window: the three views laid out from the merge's regions row for
// row, the merge pane git's own merge, both versions of a block taken in either order, the
// colours and the legend of a three-way merge, and the base shown on demand.
#include "MergeFixture.h"
#include "WaitFor.h"

#include "DiffControlAccessible.h"
#include "FindBar.h"
#include "GotoLineDialog.h"
#include "LxPath.h"
#include "LxToolIniFile.h"
#include "ThreeWayFiles.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace
{

struct TTriple {
    const char *name;
    QByteArray base, local, remote;
};

// git's merge of the three texts, as `git merge-file -p` prints it.
QByteArray GitMerge(const QString &local, const QString &base, const QString &remote)
{
    QProcess git;
    git.start("git", {"merge-file", "-p", local, base, remote});
    EXPECT_TRUE(git.waitForFinished(30000));
    return git.readAllStandardOutput();
}

} // namespace

class ThreeWayTest : public MergeTest
{
protected:
    // A three-way merge of the three texts as the command line starts one.
    void Start(const QByteArray &base, const QByteArray &local, const QByteArray &remote)
    {
        basePath = WriteFile("base.txt", base);
        localPath = WriteFile("local.txt", local);
        remotePath = WriteFile("remote.txt", remote);
        form->StartThreeWay(MergeThreeFiles(basePath, localPath, remotePath),
                            {localPath, remotePath}, QString());
        ASSERT_TRUE(form->IsMerging());
    }
    // The lines of a view's rows, fillers left out.
    QStringList Lines(int view) { return MergedText(View(view)->Lines()); }
    QString basePath, localPath, remotePath;
};

// Conflict-free triples: the merge pane holds exactly git's merged text, and the sides
// their whole texts, every row of one block in one colour in all three views.
TEST_F(ThreeWayTest, MergePaneIsGitsMergeAndTheViewsStandRowForRow)
{
    const TTriple triples[] = {
        {"one side each", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\n", "a\nb\nc\ne\n"},
        {"both alike, base longer", "a\nb1\nb2\nc\nd\n", "a\nB\nc\nd\nL\n", "a\nB\nc\nd\n"},
        {"added at both ends", "a\nb\nc\nd\n", "a\nb\nc\n", "r\na\nb\nc\nd\n"},
        {"remote grows a block", "a\nb\nc\nd\ne\nf\ng\n", "a\nx\nb\nc\nd\ne\nf\ng\n",
         "a\nb\nc\nd\nE1\nE2\nE3\ng\n"},
        {"no common ancestor", "", "a\nb\n", "a\nb\n"},
        {"conflict narrowed away", "a\nb\nc\n", "a\nB\nC\n", "a\nB\nC\n"},
    };
    for (const TTriple &t : triples) {
        SCOPED_TRACE(t.name);
        Start(t.base, t.local, t.remote);
        EXPECT_EQ(form->ThreeWayConflictsLeft(), 0);
        EXPECT_EQ(Status(), "No conflicts");
        const QByteArray git = GitMerge(localPath, basePath, remotePath);
        EXPECT_EQ(Merged().join('\n') + '\n', QString::fromUtf8(git));
        EXPECT_EQ(Lines(1), form->Lines1.ToStringList());
        EXPECT_EQ(Lines(2), form->Lines2.ToStringList());
        const int rows = View(1)->Lines().Count();
        ASSERT_EQ(View(2)->Lines().Count(), rows);
        ASSERT_EQ(View(3)->Lines().Count(), rows);
        for (int r = 0; r < rows; ++r)
            for (int view : {2, 3})
                EXPECT_EQ(View(view)->Lines().ColorIndex(r), View(1)->Lines().ColorIndex(r))
                    << "row " << r << " view " << view;
        // Saved as it stands: git's bytes.
        const QString merged = dir.filePath("merged.txt");
        dialogs.saveAnswers.push_back(merged);
        ASSERT_TRUE(Run(A().actSaveMerged));
        EXPECT_EQ(ReadBytes(merged), git);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Who changed a block colours its rows in all three views; conflicts have a colour of
// their own, shown in a legend panel of its own and stored once the user changed it.
// Outside a three-way merge the legend is the line colours' as always.
TEST_F(ThreeWayTest, ColoursAndLegendBelongToAThreeWayMergeOnly)
{
    const QString key = csLxDravlinKey;
    TLxStatusBar *bar = form->StatusBar1;
    const auto pixel = [this](int view, int row) {
        TDiffControl *v = View(view);
        const int y = 2 + (row - v->TopVisibleLine()) * v->LineHeight() + v->LineHeight() / 2;
        return QColor(v->viewport()->grab().toImage().pixel(v->viewport()->width() - 4, y));
    };
    Compare("a\nb\n", "a\nc\n");
    EXPECT_EQ(bar->LegendCount(), 3);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->childCount(), 5);
    EXPECT_EQ(bar->PanelText(0), "+");
    EXPECT_EQ(bar->PanelText(5), "");
    EXPECT_EQ(bar->StatusTextRect().left(), 3 * TLxStatusBar::LegendWidth + 2);

    const QByteArray base = "a\nb\nc\nd\ne\nf\ng\n", local = "a\nB\nc\nd\ne\nF1\ng\n",
                     remote = "a\nb\nc\nD\ne\nF2\ng\n";
    form->ActionListUpdate();
    EXPECT_FALSE(A().actNextConflict->isVisible());
    EXPECT_FALSE(A().actConflictColor->isVisible());
    Start(base, local, remote);
    // The three-way commands show; the ignore options, which would drop the merge, are off.
    form->ActionListUpdate();
    for (QAction *action :
         {A().actNextConflict, A().actTakeLocalFirst, A().actShowBase, A().actConflictColor})
        EXPECT_TRUE(action->isVisible()) << action->text().toStdString();
    EXPECT_FALSE(A().actIgnoreCase->isEnabled());
    EXPECT_FALSE(A().actIgnoreBlanks->isEnabled());
    // a | B (LOCAL) | c | D (REMOTE) | e | F1 / F2 (conflict, room for both) | g
    const int colours[] = {0, 4, 0, 5, 0, 7, 7, 0};
    for (int view = 1; view <= 3; ++view)
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(View(view)->Lines().ColorIndex(row), colours[row]) << view << " " << row;
    // Each block is a difference of its own to the navigation.
    View(3)->setFocus();
    for (int start : {1, 3, 5}) {
        ASSERT_TRUE(Run(A().actNextDiff));
        EXPECT_EQ(View(3)->FocusStart(), start);
    }
    const QColor conflict(255, 180, 80);
    EXPECT_EQ(pixel(1, 1), View(1)->GetColor(1)); // LOCAL's change in the added colour
    EXPECT_EQ(pixel(2, 3), View(1)->GetColor(2)); // REMOTE's in the modified colour
    for (int view = 1; view <= 3; ++view)
        EXPECT_EQ(pixel(view, 5), conflict) << view;
    EXPECT_EQ(bar->LegendCount(), 4);
    EXPECT_EQ(bar->PanelText(0), "L");
    EXPECT_EQ(bar->PanelText(5), "C");
    EXPECT_EQ(bar->StatusTextRect().left(), 4 * TLxStatusBar::LegendWidth + 2);
    // A screen reader hears the legend and the rows by who changed them.
    QAccessibleInterface *legend = QAccessible::queryAccessibleInterface(bar);
    ASSERT_EQ(legend->childCount(), 6);
    EXPECT_EQ(legend->child(0)->text(QAccessible::Name), "Changed by LOCAL");
    EXPECT_EQ(legend->child(5)->text(QAccessible::Name), "Conflict");
    EXPECT_EQ(legend->child(5)->text(QAccessible::Description), "Colour of conflicts");
    EXPECT_EQ(AccessibleRowText(View(3)->Lines(), 5), "Line 6, conflict: F1");
    CloseWindow();
    EXPECT_FALSE(registry->valueNames(key).contains("ConflictColor"));

    // The fourth legend panel chooses the conflicts' colour; the views and the strip take it
    // at once, and the next run has it.
    OpenWindow();
    Start(base, local, remote);
    const QColor chosen(200, 40, 40);
    dialogs.colorAnswers.push_back(chosen);
    QTest::mouseClick(form->StatusBar1, Qt::LeftButton, {},
                      QPoint(3 * TLxStatusBar::LegendWidth + 5, 5));
    EXPECT_EQ(pixel(3, 5), chosen);
    EXPECT_EQ(QColor(form->FileBmp.pixel(0, 1080 * 5 / 8 + 1)), chosen);
    CloseWindow();
    EXPECT_TRUE(registry->valueNames(key).contains("ConflictColor"));
    OpenWindow();
    EXPECT_EQ(View(3)->GetColor(7), chosen);

    // A new comparison ends the three-way merge and its legend.
    Start(base, local, remote);
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_EQ(form->StatusBar1->LegendCount(), 3);
    EXPECT_EQ(form->StatusBar1->PanelText(0), "+");
    form->ActionListUpdate();
    EXPECT_FALSE(A().actTakeLocalFirst->isVisible());
    EXPECT_TRUE(A().actIgnoreCase->isEnabled());
}

// A conflict taken with both its versions, in either order: one step each, resolved, saved
// as it reads, and taken back to where it was. A block without room for both refuses it.
TEST_F(ThreeWayTest, TakeBothInEitherOrderIsOneStep)
{
    Start("a\nb\nc\nd\ne\n", "a\nB\nc\nD1\ne\n", "a\nb\nc\nD2a\nD2b\ne\n");
    ASSERT_EQ(Status(), "Conflicts: 1 of 1 unresolved");
    const QStringList start = Merged();
    EXPECT_EQ(start, (QStringList{"a", "B", "c", "D1", "e"}));

    // LOCAL's own change has no room for both versions.
    Press(3, 1);
    ASSERT_EQ(View(3)->FocusStart(), 1);
    form->ActionListUpdate();
    EXPECT_FALSE(A().actTakeLocalFirst->isEnabled());

    Press(3, 3);
    ASSERT_TRUE(Run(A().actTakeLocalFirst));
    EXPECT_EQ(Merged(), (QStringList{"a", "B", "c", "D1", "D2a", "D2b", "e"}));
    EXPECT_EQ(Status(), "Conflicts: 0 of 1 unresolved");
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_EQ(Merged(), start);
    EXPECT_EQ(Status(), "Conflicts: 1 of 1 unresolved");

    // By its key, from side 2's block.
    View(2)->setFocus();
    Press(2, 3);
    QTest::keyClick(View(2), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Merged(), (QStringList{"a", "B", "c", "D2a", "D2b", "D1", "e"}));
    const QString merged = dir.filePath("merged.txt");
    dialogs.saveAnswers.push_back(merged);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_TRUE(dialogs.confirmAsks.empty()); // nothing left to ask about
    EXPECT_EQ(ReadBytes(merged), "a\nB\nc\nD2a\nD2b\nD1\ne\n");
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_EQ(Merged(), start);
    ASSERT_TRUE(Run(A().actRedo));
    EXPECT_EQ(Merged(), (QStringList{"a", "B", "c", "D2a", "D2b", "D1", "e"}));

    // An automatically merged block flips to the other side's version by the take command.
    View(2)->setFocus();
    Press(2, 1);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    EXPECT_EQ(Merged(), (QStringList{"a", "b", "c", "D2a", "D2b", "D1", "e"}));
}

// The base shown on demand in the merge view's place, aligned with the sides and scrolling
// with them, read only; switched off, the merge view comes back as it was.
TEST_F(ThreeWayTest, BaseShownOnDemandInPlaceOfTheMergeView)
{
    QByteArray tail;
    for (int i = 0; i < 100; ++i)
        tail += "x" + QByteArray::number(i) + "\n";
    // LOCAL changes b, REMOTE deletes d, both change f differently.
    Start("a\nb\nc\nd\ne\nf\ng\n" + tail, "a\nB\nc\nd\ne\nF1\ng\n" + tail,
          "a\nb\nc\ne\nF2\ng\n" + tail);
    View(2)->setFocus();
    Press(2, 5);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    const QStringList merged = Rows(3);
    TDiffControl *base = form->DiffControlBase;

    ASSERT_TRUE(Run(A().actShowBase));
    EXPECT_TRUE(A().actShowBase->isChecked());
    EXPECT_TRUE(View(3)->isHidden());
    EXPECT_TRUE(base->isVisible());
    EXPECT_EQ(RowsText(base->Lines()).mid(0, 8), (QStringList{"a|1|0", "b|2|4", "c|3|0", "d|4|5",
                                                              "e|5|0", "f|6|7", "|0|7", "g|7|0"}));
    EXPECT_EQ(base->Lines().Count(), View(1)->Lines().Count());
    EXPECT_EQ(form->lblMergeFormat->text(), "Base, read only: " + LxDisplayPath(basePath));
    View(1)->VScroll(TDiffControl::sbPageDown);
    EXPECT_GT(View(1)->TopVisibleLine(), 0);
    EXPECT_EQ(base->TopVisibleLine(), View(1)->TopVisibleLine());
    base->VScroll(TDiffControl::sbPageUp);
    EXPECT_EQ(View(2)->TopVisibleLine(), 0);

    // Nothing may change the merged text while it is out of sight.
    View(1)->setFocus();
    Press(1, 1);
    form->ActionListUpdate();
    for (QAction *command :
         {A().actMergeFocusedText, A().actEditFocusedText, A().actTakeLocalFirst, A().actUndo})
        EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
    DoubleClick(1, 1); // a double click on a side takes nothing either
    EXPECT_EQ(Rows(3), merged);
    ASSERT_TRUE(Run(A().actNextConflict));
    EXPECT_EQ(base->FocusStart(), 5);

    ASSERT_TRUE(Run(A().actShowBase));
    EXPECT_FALSE(A().actShowBase->isChecked());
    EXPECT_TRUE(base->isHidden());
    EXPECT_FALSE(View(3)->isHidden());
    EXPECT_EQ(Rows(3), merged);
    EXPECT_TRUE(form->lblMergeFormat->text().startsWith("Merged text, saved as"));

    // git hands /dev/null for a file added on both branches: there is no base to name.
    form->StartThreeWay(MergeThreeFiles("/dev/null", localPath, remotePath),
                        {localPath, remotePath}, QString());
    ASSERT_TRUE(Run(A().actShowBase));
    EXPECT_EQ(form->lblMergeFormat->text(), "Base, read only: no common ancestor");
    ASSERT_TRUE(Run(A().actShowBase));

    // A new comparison ends the merge with the base on screen; a two-way merge has no base.
    ASSERT_TRUE(Run(A().actShowBase));
    dialogs.saveQuestionAnswers.push_back(ILxDialogs::SaveAnswer::Discard);
    Compare("a\n", "b\n");
    EXPECT_TRUE(base->isHidden());
    EXPECT_FALSE(A().actShowBase->isChecked());
    Merge(A().actMergeFromFile1);
    form->ActionListUpdate();
    EXPECT_FALSE(A().actShowBase->isEnabled());
}

// Triples at the edges of a text, saved with their conflicts as they stand: git's bytes and
// git's count of conflicts. An empty LOCAL or REMOTE is a text its branch emptied, merged
// like any other, without -o too.
TEST_F(ThreeWayTest, EdgeTriplesAreSavedAsGitMergesThem)
{
    const TTriple triples[] = {
        {"conflict on the first line", "a\nb\nc\n", "A1\nb\nc\n", "A2\nb\nc\n"},
        {"conflict on the last line", "a\nb\nc\n", "a\nb\nC1\n", "a\nb\nC2\n"},
        {"empty base", "", "x\ny\n", "x\nz\n"},
        {"LOCAL emptied", "a\nb\n", "", "a\nB\n"},
        {"REMOTE emptied", "a\nb\n", "a\nB\n", ""},
        {"LOCAL emptied, REMOTE unchanged", "a\nb\n", "", "a\nb\n"},
        {"all three identical", "a\nb\n", "a\nb\n", "a\nb\n"},
        {"LOCAL and REMOTE alike", "a\nb\n", "a\nX\n", "a\nX\n"},
        {"no final breaks", "a\nb", "a\nL", "a\nR"},
        {"LOCAL drops the final break", "a\nb\n", "a\nb", "a\nb\n"},
        {"CR LF", "a\r\nb\r\nc\r\nd\r\n", "a\r\nL\r\nc\r\nd\r\n", "a\r\nR\r\nc\r\nD\r\n"},
    };
    const QString merged = dir.filePath("merged.txt");
    for (const TTriple &t : triples) {
        SCOPED_TRACE(t.name);
        Start(t.base, t.local, t.remote);
        QProcess git;
        git.start("git", {"merge-file", "-p", localPath, basePath, remotePath});
        ASSERT_TRUE(git.waitForFinished(30000));
        EXPECT_EQ(form->ThreeWayConflictsLeft(), git.exitCode());
        dialogs.confirmAnswers = {true};
        dialogs.saveAnswers.push_back(merged);
        ASSERT_TRUE(Run(A().actSaveMerged));
        EXPECT_EQ(ReadBytes(merged), git.readAllStandardOutput());
    }

    // Only Difference, left on from an earlier run, gives way to the merge as with -o.
    OpenWindow();
    A().actShowDiffOnly->setChecked(true);
    Start("a\nb\n", "a\nL\n", "a\nR\n");
    EXPECT_FALSE(A().actShowDiffOnly->isChecked());
    EXPECT_EQ(Status(), "Conflicts: 1 of 1 unresolved");

    // A LOCAL that cannot be read is no emptied text: nothing is compared or merged.
    OpenWindow();
    TThreeWayFiles unread;
    ReadThreeWayBase(unread, basePath);
    form->StartThreeWay(unread, {dir.filePath("missing.txt"), remotePath}, QString());
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_FALSE(form->FilesCompared());
    EXPECT_FALSE(form->IsMerging());
}

// A base that cannot be read changes nothing: the merge on screen stays, and so does the
// question before its unsaved steps are thrown away.
TEST_F(ThreeWayTest, AnUnreadableBaseLeavesTheMergeOnScreen)
{
    Start("a\nb\nc\n", "a\nL\nc\n", "a\nR\nc\n");
    View(2)->setFocus();
    Press(2, 1);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    dialogs.openAnswers.push_back(dir.filePath("missing.txt"));
    dialogs.saveQuestionAnswers.push_back(ILxDialogs::SaveAnswer::Discard);
    Run(A().actChooseBase);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("missing.txt"));
    EXPECT_TRUE(dialogs.saveQuestions.empty());
    EXPECT_EQ(Merged(), (QStringList{"a", "R", "c"}));
    EXPECT_EQ(Status(), "Conflicts: 0 of 1 unresolved");
    dialogs.saveQuestionAnswers = {ILxDialogs::SaveAnswer::Cancel};
    form->close();
    EXPECT_EQ(dialogs.saveQuestions.size(), 1u);
    EXPECT_TRUE(form->isVisible());
}

// With the base shown, the lower pane worked in is the base: the caret's place, Copy, Go to
// Line and the find bar act on its lines, not on the merged text out of sight.
TEST_F(ThreeWayTest, CommandsWorkInTheBaseWhileItIsShown)
{
    // Both delete x and y: the merged text has fillers where the base has them.
    Start("a\nx\ny\nb\nc\n", "a\nb\nC1\n", "a\nb\nC2\n");
    TDiffControl *base = form->DiffControlBase;
    Press(3, 4);
    ASSERT_TRUE(Run(A().actShowBase));
    QTest::mouseClick(base->viewport(), Qt::LeftButton, {},
                      QPoint(60, 2 + 2 * base->LineHeight() + base->LineHeight() / 2));
    ASSERT_TRUE(base->hasFocus());
    EXPECT_TRUE(form->StatusBar1->PositionText().startsWith("Ln 3,"));
    ASSERT_TRUE(Run(A().actCopy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "y");

    QString range;
    form->ExecDialog = [&range](QDialog &d) {
        auto &dialog = static_cast<TGotoLineDialog &>(d);
        range = dialog.findChildren<QLabel *>().value(0)->text();
        dialog.edLine->setText("2");
        QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return d.result();
    };
    ASSERT_TRUE(Run(A().actGotoLine));
    EXPECT_EQ(range, "&Line number (1 to 5):");
    EXPECT_EQ(base->CaretLine(), 2);
    EXPECT_EQ(base->Selection().Caret, 1);

    ASSERT_TRUE(Run(A().actFind));
    QTest::keyClicks(form->FindBar->edText, "y");
    ASSERT_TRUE(WaitFor([&] { return !form->FindBar->Busy(); }));
    EXPECT_EQ(form->FindBar->MatchView(), base);
    EXPECT_EQ(form->FindBar->CountText(), "1 of 1");
}

// Conflicts saved with their markers are written as the rest of the merge is: in LOCAL's
// encoding, LOCAL's lines with their own breaks, markers and REMOTE's lines with LOCAL's
// first break. A character that encoding cannot store is never replaced: asked first.
TEST_F(ThreeWayTest, MarkersAreSavedInLocalsEncodingAndBreaks)
{
    // LOCAL and the base are Windows-1252 with CR LF; REMOTE is UTF-8 with LF, so to the
    // merge, as to git, each of REMOTE's lines is a change of the base's (its break
    // changed). LOCAL's last line lost its break, which is a change of that line too, and
    // gets LOCAL's break before the marker that follows.
    Start("caf\xe9\r\nb\r\nc\r\n", "caf\xe9\r\nB1\r\nc", "caf\xc3\xa9\nB2 \xe2\x82\xac\nc\n");
    const QString merged = dir.filePath("merged.txt");
    dialogs.confirmAnswers.push_back(true);
    dialogs.saveAnswers.push_back(merged);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), QByteArray("<<<<<<< ") + localPath.toUtf8() +
                                     "\r\ncaf\xe9\r\nB1\r\nc\r\n=======\r\ncaf\xe9\r\nB2 "
                                     "\x80\r\nc\r\n>>>>>>> " +
                                     remotePath.toUtf8() + "\r\n");
    EXPECT_TRUE(form->SavedWithConflicts());

    // A conflict at the end of a LOCAL without a final break: the closing marker ends with
    // one all the same, as git writes it.
    Start("a\nb", "a\nL", "a\nR\n");
    dialogs.confirmAnswers.push_back(true);
    dialogs.saveAnswers.push_back(merged);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), GitMerge(localPath, basePath, remotePath));

    // A snowman has no place in Windows-1252: nothing is written unless UTF-8 is chosen.
    const QByteArray before = ReadBytes(merged);
    Start("a\nb\nc\n", "caf\xe9\nB1\nc\n", "caf\xc3\xa9\nB2 \xe2\x98\x83\nc\n");
    dialogs.confirmAnswers.push_back(true);
    dialogs.saveAnswers.push_back(merged);
    ASSERT_TRUE(Run(A().actSaveMerged));
    ASSERT_EQ(dialogs.actionAsks.size(), 1u);
    EXPECT_EQ(ReadBytes(merged), before); // the earlier save, untouched
}

// A text pasted over a side during the merge is no version of its conflicts: saved with
// markers, the merge still holds LOCAL's and REMOTE's own lines, as git would.
TEST_F(ThreeWayTest, MarkersKeepTheVersionsWhenASideIsPastedOver)
{
    Start("a\nb\nc\nd\ne\nf\ng\n", "a\nb\nc\nd\ne\nF1\ng\n", "a\nb\nc\nd\ne\nF2\ng\n");
    const QByteArray git = GitMerge(localPath, basePath, remotePath);
    const QString merged = dir.filePath("merged.txt");
    // A shorter text over LOCAL, a longer one over REMOTE.
    const std::pair<int, const char *> pastes[] = {{1, "x\n"}, {2, "1\n2\n3\n4\n5\n6\n7\n8\n9\n"}};
    for (const auto &[side, text] : pastes) {
        SCOPED_TRACE(side);
        Paste(side, text);
        dialogs.confirmAnswers = {true};
        dialogs.saveAnswers.push_back(merged);
        ASSERT_TRUE(Run(A().actSaveMerged));
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_EQ(ReadBytes(merged), git);
    }
    // A row typed into the merged text shows the merge's versions on the sides again, with
    // a filler row where the merged text grew; its undo leaves the versions as they were.
    TDiffControl *mergedPane = View(3);
    mergedPane->setFocus();
    mergedPane->SetCaret(0, 1);
    QTest::keyClick(mergedPane, Qt::Key_Return);
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        ASSERT_EQ(View(side)->Lines().Count(), mergedPane->Lines().Count());
        EXPECT_EQ(View(side)->Lines().Strings(0), "a");
        EXPECT_EQ(View(side)->Lines().LineNum(1), 0);
    }
    QTest::keyClick(mergedPane, Qt::Key_Z, Qt::ControlModifier);
    dialogs.confirmAnswers = {true};
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), git);
}

// The block editor shows a three-way block's lines without its filler rows, and writes
// back what was typed, fillers after it: no empty line appears that nobody typed. A block
// that begins with fillers (a version with no lines) can be edited too.
TEST_F(ThreeWayTest, BlockEditorSeesTheLinesOfAPaddedBlock)
{
    Start("a\nb\nc\nd\ne\n", "a\nB\nc\nD1\ne\n", "a\nb\nc\nD2a\nD2b\ne\n");
    AnswerEditor([](TLxDiffEditorForm &editor) {
        QTest::keyClick(editor.Memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor.Memo, "!");
    });
    DoubleClick(3, 3);
    EXPECT_EQ(editorText, "D1");
    EXPECT_EQ(Merged(), (QStringList{"a", "B", "c", "D1!", "e"}));
    EXPECT_EQ(Status(), "Conflicts: 0 of 1 unresolved");
    ASSERT_TRUE(Run(A().actUndo));

    // REMOTE deleted c: the merge holds a filler there, and a line can be typed into it.
    Start("a\nb\nc\nd\n", "a\nb\nc\nd\n", "a\nb\nd\n");
    EXPECT_EQ(Merged(), (QStringList{"a", "b", "d"}));
    AnswerEditor([](TLxDiffEditorForm &editor) { QTest::keyClicks(editor.Memo, "C"); });
    View(3)->setFocus();
    ASSERT_TRUE(Run(A().actNextDiff));
    ASSERT_EQ(View(3)->FocusStart(), 2);
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(editorText, "");
    EXPECT_EQ(Merged(), (QStringList{"a", "b", "C", "d"}));
}

// A conflict narrowed to two, with the lines both versions share between them: three
// blocks side by side, each one difference and one step of its own.
TEST_F(ThreeWayTest, NeighbouringBlocksStayApart)
{
    Start("a\nm\nz\n", "a\nL1\nc1\nc2\nc3\nc4\nL2\nz\n", "a\nR1\nc1\nc2\nc3\nc4\nR2\nz\n");
    EXPECT_EQ(Status(), "Conflicts: 2 of 2 unresolved");
    // a | L1 / R1 | c1 .. c4 (both alike) | L2 / R2 | z
    View(2)->setFocus();
    for (int start : {1, 3, 7}) {
        ASSERT_TRUE(Run(A().actNextDiff));
        EXPECT_EQ(View(2)->FocusStart(), start);
    }
    ASSERT_TRUE(Run(A().actMergeFocusedText)); // REMOTE's version of the second conflict
    EXPECT_EQ(Merged(), (QStringList{"a", "L1", "c1", "c2", "c3", "c4", "R2", "z"}));
    EXPECT_EQ(Status(), "Conflicts: 1 of 2 unresolved");
}

// What will be saved, seen: the merged pane numbers its rows as the merged file, and the
// status bar's position agrees; a key per version takes the current conflict wherever the
// keyboard is, the conflict then looks resolved by what took it; the next-unresolved keys
// pass resolved ones; the panes and the title name the merge; a base pane shows the base
// beside the merged text; a plain comparison gets its names back.
TEST_F(ThreeWayTest, WhatWillBeSavedIsSeenAndTakenByOneKey)
{
    // REMOTE adds two lines at the top; conflicts at c and at g, far enough apart that git
    // keeps them two.
    Start("a\nb\nc\nd\ne\nf\nf\nf\ng\nh\n", "a\nb\nC1\nd\ne\nf\nf\nf\nG1\nh\n",
          "r1\nr2\na\nb\nC2\nd\ne\nf\nf\nf\nG2\nh\n");
    ASSERT_EQ(form->MergeDocument().Conflicts().size(), 2u);
    const TThreeWayBlock first = form->MergeDocument().Conflicts()[0];
    const TThreeWayBlock second = form->MergeDocument().Conflicts()[1];
    EXPECT_EQ(form->windowTitle(), "local.txt (three-way merge) - Dravlin");
    EXPECT_TRUE(form->pnlCaptionLeft->FormatText().startsWith("LOCAL, "));
    EXPECT_TRUE(form->pnlCaptionRight->FormatText().startsWith("REMOTE, "));

    // Row "d" stands for line 4 of LOCAL, but it is line 6 of the merged file.
    const int d = int(View(1)->Lines().Texts().indexOf("d"));
    View(3)->setFocus();
    Press(3, d);
    EXPECT_EQ(View(3)->CaretLine(), 6);
    EXPECT_TRUE(form->StatusBar1->PositionText().startsWith("Ln 6, Col "));
    EXPECT_EQ(View(3)->NumberedRowsBefore(d) + 1, 6); // as the gutter numbers it

    // From side 1, with no block chosen: F8 goes to the first conflict left, Ctrl+Alt+R
    // takes REMOTE's version of it.
    View(1)->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(View(3)->FocusStart(), first.Start);
    form->ActionListUpdate(); // as the idle pass between two keys does
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Status(), "Conflicts: 1 of 2 unresolved");
    EXPECT_EQ(View(3)->Lines().ColorIndex(first.Start), csThreeWayTookRemote);
    EXPECT_EQ(View(1)->Lines().ColorIndex(first.Start), csThreeWayConflict);
    EXPECT_NE(View(3)->GetColor(csThreeWayTookRemote), View(3)->GetColor(csThreeWayConflict));
    // The next one left, past the resolved one from anywhere; then BASE's version of it.
    View(3)->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(View(3)->FocusStart(), second.Start);
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(View(3)->FocusStart(), second.Start); // the only one left
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Status(), "Conflicts: 0 of 2 unresolved");
    EXPECT_EQ(View(3)->Lines().ColorIndex(second.Start), csThreeWayTookBase);
    EXPECT_EQ(Lines(3),
              (QStringList{"r1", "r2", "a", "b", "C2", "d", "e", "f", "f", "f", "g", "h"}));
    // Undone, the conflict is open again and looks it.
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_EQ(View(3)->Lines().ColorIndex(second.Start), csThreeWayConflict);
    ASSERT_TRUE(Run(A().actRedo));

    // The base pane: beside the merged text, row for row, scrolled with it.
    TDiffControl *pane = form->DiffControlBasePane;
    EXPECT_TRUE(pane->isHidden());
    QTest::keyClick(form.get(), Qt::Key_F7);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(View(3)->isVisible());
    EXPECT_EQ(pane->Lines().Count(), View(3)->Lines().Count());
    EXPECT_EQ(MergedText(pane->Lines()),
              (QStringList{"a", "b", "c", "d", "e", "f", "f", "f", "g", "h"}));
    View(3)->SetTopVisibleLine(3);
    EXPECT_EQ(pane->TopVisibleLine(), View(3)->TopVisibleLine());
    // Painted as the base in the merge view's place is: every row colour alike.
    for (int colour = 1; colour < 16; ++colour)
        EXPECT_EQ(pane->GetColor(colour), form->DiffControlBase->GetColor(colour)) << colour;
    EXPECT_EQ(pane->font(), form->DiffControlBase->font());
    // Tab goes on from the merged text to the pane beside it, as a reader moves.
    View(3)->setFocus();
    QTest::keyClick(View(3), Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), pane);
    QTest::keyClick(form.get(), Qt::Key_F7);
    EXPECT_TRUE(pane->isHidden());

    // Saving writes what is on screen.
    const QString merged = dir.filePath("merged.txt");
    form->OutputFileName = merged;
    form->ShowMergeCoding();
    EXPECT_EQ(form->lblMergeFormat->text(),
              "Merged text, saved as UTF-8, LF to " + LxDisplayPath(merged));
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(merged), "r1\nr2\na\nb\nC2\nd\ne\nf\nf\nf\ng\nh\n");

    // A plain comparison: the names go back to a plain window's.
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_EQ(form->windowTitle(), "Dravlin");
    EXPECT_FALSE(form->pnlCaptionLeft->FormatText().startsWith("LOCAL"));
}

// The three-way start shows the merge's own lines in the sides: neither file is read again
// and nothing is compared two-way; a two-way command afterwards compares the sides first.
TEST_F(ThreeWayTest, TheStartReadsNoFileAgain)
{
    int reads = 0;
    const auto read = form->ReadSide;
    form->ReadSide = [&](const QString &Path, TTextFormat &Format, std::stop_token Stop) {
        ++reads;
        return read(Path, Format, Stop);
    };
    Start("a\nb\nc\n", "a\nL\nc\n", "a\nR\nc\n");
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(form->Lines1.ToStringList(), (QStringList{"a", "L", "c"}));
    EXPECT_EQ(form->FileName(2), remotePath);
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "LOCAL, UTF-8, LF");
    EXPECT_EQ(Status(), "Conflicts: 1 of 1 unresolved");
    // Merge mode from side 2 is a two-way merge of the sides, compared for it.
    ASSERT_TRUE(Run(A().actMergeFromFile2));
    EXPECT_FALSE(form->MergeDocument().ThreeWay());
    EXPECT_EQ(Merged(), (QStringList{"a", "R", "c"}));
    EXPECT_EQ(reads, 0);
}

// Typing in the real merged pane: a click puts the caret at the end of the conflict's line,
// typed characters and Enter edit it there, the sides gain a filler row for the new line,
// the gutter numbers it as the merged file's, Ctrl+Z takes the typing back, and the saved
// file is the text on screen.
TEST_F(ThreeWayTest, TypingInTheMergedPaneIsSaved)
{
    Start("a\nb\nc\n", "a\nL\nc\n", "a\nR\nc\n");
    const int conflict = form->MergeDocument().Conflicts()[0].Start;
    TDiffControl *merged = View(3);
    merged->setFocus();
    const int y = 2 + (conflict - merged->TopVisibleLine()) * merged->LineHeight() +
                  merged->LineHeight() / 2;
    QTest::mouseClick(merged->viewport(), Qt::LeftButton, {},
                      QPoint(merged->viewport()->width() - 5, y));
    EXPECT_EQ(merged->Selection().Caret, conflict);
    EXPECT_EQ(merged->Selection().Column, 1);
    QTest::keyClicks(merged, "ocal");
    QTest::keyClick(merged, Qt::Key_Return);
    QTest::keyClicks(merged, "more");
    EXPECT_EQ(Lines(3), (QStringList{"a", "Local", "more", "c"}));
    EXPECT_EQ(Status(), "Conflicts: 0 of 1 unresolved");
    EXPECT_EQ(View(1)->Lines().Count(), merged->Lines().Count());
    EXPECT_EQ(merged->CaretLine(), 3);
    EXPECT_TRUE(form->StatusBar1->PositionText().startsWith("Ln 3, Col 5"));

    QTest::keyClick(merged, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(3), (QStringList{"a", "Local", "", "c"}));
    form->ActionListUpdate(); // as the idle pass between two keys does
    QTest::keyClick(merged, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(merged, Qt::Key_Backspace);
    EXPECT_EQ(Lines(3), (QStringList{"a", "Local", "mor", "c"}));

    // Having typed, the arrows, Home and End move the caret as in an editor.
    QTest::keyClick(merged, Qt::Key_Home);
    QTest::keyClick(merged, Qt::Key_Left);
    EXPECT_EQ(merged->Selection().Caret, conflict);
    EXPECT_EQ(merged->Selection().Column, 5);
    QTest::keyClick(merged, Qt::Key_Up);
    QTest::keyClick(merged, Qt::Key_End);
    QTest::keyClick(merged, Qt::Key_Tab); // typed, once typing has begun here
    QTest::keyClick(merged, Qt::Key_Backspace);
    EXPECT_TRUE(merged->hasFocus());
    QTest::keyClicks(merged, "!");
    QTest::keyClick(merged, Qt::Key_Down);
    QTest::keyClick(merged, Qt::Key_Right);
    EXPECT_EQ(merged->Selection().Column, 3);
    QTest::keyClick(merged, Qt::Key_End);
    QTest::keyClick(merged, Qt::Key_Delete); // at the end of the line: the next one joins
    EXPECT_EQ(Lines(3), (QStringList{"a!", "Localmor", "c"}));

    const QString path = dir.filePath("merged.txt");
    form->OutputFileName = path;
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(path), "a!\nLocalmor\nc\n");
}

TEST_F(ThreeWayTest, TypedIntoTheMergedPaneSelectsCutsAndPastesCharacters)
{
    Start("a\nb\nc\n", "a\nL\nc\n", "a\nR\nc\n");
    const int conflict = form->MergeDocument().Conflicts()[0].Start;
    TDiffControl *merged = View(3);
    merged->setFocus();
    // Not yet typed into: Shift+Down selects whole rows, as in the sides.
    merged->SetCaret(0, 0);
    QTest::keyClick(merged, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(merged->Selection().Active);
    EXPECT_EQ(merged->SelectedText(), "a\nL");

    merged->SetCaret(conflict, 1);
    QTest::keyClicks(merged, "ocal");
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(merged, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(merged->SelectedText(), "cal");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(merged, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cal");

    // The selected characters alone are painted in the highlight, not the row past them.
    const auto pixel = [merged](int row, int column) {
        std::vector<int> offsets;
        EXPECT_TRUE(merged->GetCharOffsets(merged->Lines().Strings(row), offsets));
        const QImage image = merged->viewport()->grab().toImage();
        return image.pixelColor(merged->Geometry().TextLeft() + offsets[size_t(column)] + 1,
                                merged->Geometry().RowTop(row));
    };
    const QColor plain = pixel(conflict, 0);
    EXPECT_NE(pixel(conflict, 3), plain);
    EXPECT_EQ(merged->viewport()->grab().toImage().pixelColor(merged->viewport()->width() - 3,
                                                              merged->Geometry().RowTop(conflict)),
              plain);

    // Typing replaces the selection, one step of its own.
    QTest::keyClicks(merged, "k");
    EXPECT_EQ(Lines(3), (QStringList{"a", "Lok", "c"}));
    form->ActionListUpdate();
    QTest::keyClick(merged, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(3), (QStringList{"a", "Local", "c"}));

    // A mouse drag from the end of the first line to the start of the last, across lines.
    const auto at = [merged](int row, int column) {
        std::vector<int> offsets;
        EXPECT_TRUE(merged->GetCharOffsets(merged->Lines().Strings(row), offsets));
        return QPoint(merged->Geometry().TextLeft() + offsets[size_t(column)] + 1,
                      merged->Geometry().RowTop(row) + merged->LineHeight() / 2);
    };
    const int last = conflict + form->MergeDocument().Conflicts()[0].Length; // "c"
    QTest::mousePress(merged->viewport(), Qt::LeftButton, {}, at(0, 1));
    QMouseEvent move(QEvent::MouseMove, at(last, 0), merged->viewport()->mapToGlobal(at(last, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(merged->viewport(), &move);
    QTest::mouseRelease(merged->viewport(), Qt::LeftButton, {}, at(last, 0));
    EXPECT_EQ(merged->SelectedText(), "\nLocal\n");
    QTest::keyClick(merged, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\nLocal\n");
    EXPECT_EQ(Lines(3), (QStringList{"ac"}));
    EXPECT_EQ(View(1)->Lines().Count(), merged->Lines().Count());

    // Ctrl+V over a selection; Backspace removes one.
    clipboard = QGuiApplication::clipboard()->text();
    QTest::keyClick(merged, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(merged, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Lines(3), (QStringList{"", "Local", "c"}));
    // Shift+Up row by row, filler rows too, until the pasted lines are selected.
    for (int k = 0; k < 5 && merged->SelectedText() != "\nLocal\n"; ++k)
        QTest::keyClick(merged, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(merged, Qt::Key_Backspace);
    EXPECT_EQ(Lines(3), (QStringList{"c"}));
    // Each was one step: back to before the cut.
    for (int k = 0; k < 3; ++k) {
        form->ActionListUpdate();
        QTest::keyClick(merged, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(Lines(3), (QStringList{"a", "Local", "c"}));
    form->ActionListUpdate();
    QTest::keyClick(merged, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);

    const QString path = dir.filePath("merged.txt");
    form->OutputFileName = path;
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(path), "ac\n");
}
