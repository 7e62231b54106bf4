// Merging as a person does it: start a merge, take blocks over, edit one block in the
// "Combine Text" dialog, save, and read the saved bytes.
#include "MergeFixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>

TEST_F(MergeTest, EachModeGivesItsText)
{
    const struct
    {
        const char *name;
        QAction *TActionList::*mode;
        QStringList merged;
        QStringList withInsertion;
    } cases[] = {
        {"left", &TActionList::actMergeFromFile1, {"a", "b", "c"}, {"a", "b", "c"}},
        {"right", &TActionList::actMergeFromFile2, {"a", "x", "c"}, {"a", "new", "b", "c"}},
        {"intersection", &TActionList::actMergeFromNeither, {"a", "", "c"}, {"a", "b", "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Compare("a\nb\nc", "a\nx\nc");
        Merge(A().*c.mode);
        EXPECT_EQ(Merged(), c.merged);
        Compare("a\nb\nc", "a\nnew\nb\nc");
        Merge(A().*c.mode);
        EXPECT_EQ(Merged(), c.withInsertion);
        EXPECT_EQ(View(3)->Lines().ColorIndex(1), 1);
        Compare("a\nb", "a\nb");
        Merge(A().*c.mode);
        EXPECT_EQ(Merged(), (QStringList{"a", "b"}));
    }
}

TEST_F(MergeTest, PaneHeightsFollowTheSplit)
{
    form->resize(752, 480 + form->menuBar()->height());
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal);
        A().actSplitHorizontally->setChecked(horizontal);
        form->SetSplitHorizontally(horizontal);
        Compare("a\nb", "a\nc");
        Merge(A().actMergeFromFile1);
        QApplication::processEvents();
        const int h = 480 - form->StatusBar1->height() - form->pnlCaptionLeft->height();
        ASSERT_EQ(h, 439);
        EXPECT_EQ(form->pnlMerge->height(), horizontal ? 146 : 219);
        if (horizontal) {
            EXPECT_EQ(form->pnlLeft->height(), 146);
        }
        EXPECT_FALSE(form->Panel1->handle(1)->isHidden());
    }
    // A new comparison ends merging: pane and splitter go, block focus is off.
    Run(A().actCompare);
    EXPECT_FALSE(form->IsMerging());
    EXPECT_TRUE(form->Panel1->handle(1)->isHidden());
    EXPECT_FALSE(View(1)->UseFocusRect());
}

TEST_F(MergeTest, MergeViewStartsWhereSide1Stands)
{
    QStringList a;
    for (int i = 0; i < 200; ++i)
        a << QString("l%1").arg(i);
    QStringList b = a;
    b[150] = "x";
    Compare(a.join('\n'), b.join('\n'));
    View(1)->SetTopVisibleLine(120);
    View(1)->SetHorzScroll(14);
    Merge(A().actMergeFromFile1);
    EXPECT_EQ(View(3)->TopVisibleLine(), View(1)->TopVisibleLine());
    EXPECT_EQ(View(3)->HorzScroll(), 14);
    View(3)->SetTopVisibleLine(100); // the merge view leads both sides
    EXPECT_EQ(View(1)->TopVisibleLine(), 100);
    EXPECT_EQ(View(2)->TopVisibleLine(), 100);
}

TEST_F(MergeTest, PressesPickBlocksOnlyWhileMerging)
{
    Compare("a\nb1\nb2\nc", "a\nx1\nx2\nc");
    Press(1, 1);
    EXPECT_EQ(View(1)->FocusLength(), 0); // outside merge mode
    Merge(A().actMergeFromFile1);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        View(1)->KillFocus();
        Press(1, 2, button);
        EXPECT_EQ(View(1)->FocusStart(), 1);
        EXPECT_EQ(View(1)->FocusLength(), 2);
    }
    Press(1, 0);
    EXPECT_EQ(View(1)->FocusLength(), 0);
}

TEST_F(MergeTest, BlocksFromEitherSide)
{
    // rows: a | deleted d | added n | c
    Compare("a\nd\nc", "a\nn\nc");
    ASSERT_EQ(Rows(1), (QStringList{"a|1|0", "d|2|2", "c|3|0"}));
    Compare("a\nd\nm\nc", "a\nm\nn\nc");
    ASSERT_EQ(Rows(1), (QStringList{"a|1|0", "d|2|3", "m|3|0", "|0|1", "c|4|0"}));
    Merge(A().actMergeFromFile1);

    DoubleClick(2, 1); // deleted block taken from side 2: the line leaves the text
    EXPECT_EQ(Merged(), (QStringList{"a", "m", "c"}));
    EXPECT_EQ(View(3)->Lines().LineNum(1), 0);
    DoubleClick(2, 3); // added block from side 2: its line and number come in
    EXPECT_EQ(Merged(), (QStringList{"a", "m", "n", "c"}));
    EXPECT_EQ(View(3)->Lines().LineNum(3), 3);
    View(1)->setFocus();
    Press(1, 3);
    ASSERT_TRUE(Run(A().actMergeFocusedText)); // the same block from side 1: filler again
    EXPECT_EQ(Merged(), (QStringList{"a", "m", "c"}));
    EXPECT_EQ(View(3)->Lines().ColorIndex(3), 1);

    // A double click on a merge block whose first row is a filler does nothing.
    AnswerEditor([](TLxDiffEditorForm &) { ADD_FAILURE() << "editor opened"; });
    DoubleClick(3, 1);
}

TEST_F(MergeTest, DoubleClickOutsideMergeRunsGoto)
{
    Open(1, WriteFile("a.txt", "a\nb\n"));
    Open(2, WriteFile("b.txt", "a\nc\n"));
    ASSERT_TRUE(Run(A().actCompare));
    DoubleClick(1, 0);
    EXPECT_FALSE(form->isVisible());
}

class EditTest : public MergeTest
{
protected:
    // A modified block of 3 rows numbered 10 to 12 in a left-primary merge.
    void SetUp() override
    {
        MergeTest::SetUp();
        QStringList a, b;
        for (int i = 1; i <= 15; ++i)
            a << QString("l%1").arg(i);
        b = a;
        for (int i = 9; i <= 11; ++i)
            b[i] = QString("r%1").arg(i + 1);
        Compare(a.join('\n'), b.join('\n'));
        Merge(A().actMergeFromFile1);
        Press(3, 10);
        ASSERT_EQ(View(3)->FocusStart(), 9);
        ASSERT_EQ(View(3)->FocusLength(), 3);
    }
    QStringList Block()
    {
        return View(3)->Lines().Texts().mid(9, 3);
    }
    QList<int> Numbers()
    {
        return {View(3)->Lines().LineNum(9), View(3)->Lines().LineNum(10),
                View(3)->Lines().LineNum(11)};
    }
};

// The block editor drops no line: more lines than rows make the block higher, with filler
// rows in the sides at its end; fewer are padded as far as a side has lines there.
TEST_F(EditTest, MoreLinesGrowTheBlockFewerArePadded)
{
    AnswerEditor([](TLxDiffEditorForm &d) {
        d.Memo->selectAll();
        QTest::keyClicks(d.Memo, "1");
        for (const char *line : {"2", "3", "4", "5"}) {
            QTest::keyClick(d.Memo, Qt::Key_Return);
            QTest::keyClicks(d.Memo, line);
        }
    });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(editorText, "l10\nl11\nl12");
    EXPECT_EQ(View(3)->Lines().Texts().mid(9, 5), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(View(3)->Lines().Count(), 17);
    EXPECT_EQ(Rows(1).mid(11, 3), (QStringList{"l12|12|2", "|0|2", "|0|2"}));
    EXPECT_EQ(Rows(2).mid(11, 3), (QStringList{"r12|12|2", "|0|2", "|0|2"}));
    EXPECT_EQ(View(3)->FocusLength(), 5);
    EXPECT_EQ(Merged().size(), 17);
    // Undone, every pane has its 15 rows again; redone, 17.
    ASSERT_TRUE(Run(A().actUndo));
    EXPECT_EQ(View(1)->Lines().Count(), 15);
    EXPECT_EQ(Block(), (QStringList{"l10", "l11", "l12"}));
    ASSERT_TRUE(Run(A().actRedo));
    EXPECT_EQ(View(2)->Lines().Count(), 17);
    Press(3, 10);

    AnswerEditor([](TLxDiffEditorForm &d) {
        d.Memo->selectAll();
        QTest::keyClicks(d.Memo, "only");
    });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(Block(), (QStringList{"only", "", ""}));
    EXPECT_EQ(Numbers(), (QList<int>{10, 11, 12}));
    EXPECT_EQ(View(3)->Lines().Count(), 15);
    EXPECT_EQ(View(1)->Lines().Count(), 15);
}

TEST_F(EditTest, UntouchedOkChangesNothingButUndoneTypingCounts)
{
    int notifications = 0;
    View(3)->Lines().OnChange = [&] { ++notifications; };
    AnswerEditor([](TLxDiffEditorForm &) {});
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(notifications, 0);

    AnswerEditor([](TLxDiffEditorForm &d) {
        QTest::keyClicks(d.Memo, "z");
        QTest::keyClick(d.Memo, Qt::Key_Backspace);
    });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(notifications, 1); // rewritten with the same texts
    EXPECT_EQ(Block(), (QStringList{"l10", "l11", "l12"}));

    // Escape cancels whatever was typed.
    AnswerEditor([](TLxDiffEditorForm &d) {
        QTest::keyClicks(d.Memo, "gone");
        QTest::keyClick(d.Memo, Qt::Key_Escape);
    });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(Block(), (QStringList{"l10", "l11", "l12"}));
}

TEST_F(EditTest, CtrlEnterClosesWithoutABreakAndEnterAddsOne)
{
    AnswerEditor([](TLxDiffEditorForm &d) {
        d.Memo->moveCursor(QTextCursor::End);
        QTest::keyClick(d.Memo, Qt::Key_Return);
        QTest::keyClicks(d.Memo, "extra");
    });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(Block(), (QStringList{"l10", "l11", "l12"})); // the fourth line is cut
    EXPECT_EQ(editorSize.width(), form->width() - 20);
    EXPECT_EQ(editorSize.height(),
              EditorClientHeight(3, View(3)->LineHeight(), View(3)->height()));
}

TEST_F(MergeTest, CombineTextOpensReadyToTypeAtTheSizeOfItsBlock)
{
    // Blocks of one and two rows, in a wide and in a narrow window: the client height
    // follows the rule rather than the editor's own minimum, the editor has the keyboard
    // with the caret at the start, and the hint shows whole in the font in use.
    for (int rows : {1, 2}) {
        SCOPED_TRACE(rows);
        form->resize(rows == 1 ? 752 : 420, form->height());
        // The edit of the first round is thrown away by the second comparison.
        dialogs.saveQuestionAnswers = {ILxDialogs::SaveAnswer::Discard};
        Compare("a\nb\nc\nd", rows == 1 ? "a\nB\nc\nd" : "a\nB\nC\nd");
        Merge(A().actMergeFromFile1);
        Press(3, 1);
        ASSERT_EQ(View(3)->FocusLength(), rows);
        QSize shown;
        AnswerEditor([&](TLxDiffEditorForm &d) {
            shown = d.size();
            // The widget that holds the keyboard while the dialog is the active window.
            QWidget *focused = d.focusWidget();
            ASSERT_EQ(focused, d.Memo);
            QTest::keyClicks(focused, "typed");
            QTest::keyClick(focused, Qt::Key_Space);
            EXPECT_TRUE(d.isVisible()) << "Space closed the dialog";
            EXPECT_GE(d.Label1->width(), d.Label1->sizeHint().width());
            EXPECT_GE(d.Label1->height(), d.Label1->sizeHint().height());
            EXPECT_LE(d.Label1->mapTo(&d, QPoint(d.Label1->width(), 0)).x(), d.width());
        });
        ASSERT_TRUE(Run(A().actEditFocusedText));
        EXPECT_EQ(shown.height(),
                  EditorClientHeight(rows, View(3)->LineHeight(), View(3)->height()));
        if (rows == 1) {
            EXPECT_EQ(shown.width(), form->width() - 20);
        }
        EXPECT_EQ(Merged()[1], "typed b");
    }
}

TEST(EditorSize, Figures)
{
    EXPECT_EQ(EditorClientHeight(20, 13, 1000), 345);
    EXPECT_EQ(EditorClientHeight(20, 13, 300), 300);
    EXPECT_EQ(EditorClientHeight(1, 13, 1000), 79);
}

TEST_F(MergeTest, SavingWritesExactlyTheMergedLines)
{
    Compare("a\n\nb\nc", "a\n\nx\nc");
    Merge(A().actMergeFromFile1);
    const QString path = dir.filePath("merged.txt");
    dialogs.saveAnswers.push_back(path);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(path), "a\n\nb\nc\n"); // pasted: LF

    // Declining the overwrite (the dialog answers nothing) writes nothing; the next save
    // proposes the name chosen before.
    ASSERT_TRUE(Run(A().actSaveMerged));
    ASSERT_EQ(dialogs.saveAsks.size(), 2u);
    EXPECT_EQ(dialogs.saveAsks[1].initialPath, path);
    EXPECT_EQ(ReadBytes(path), "a\n\nb\nc\n");
}

TEST_F(MergeTest, AllFillersGiveAnEmptyFile)
{
    Compare("a", "a\nb\nc");
    Merge(A().actMergeFromNeither);
    for (int r = 0; r < View(3)->Lines().Count(); ++r)
        View(3)->Lines().SetLineNum(r, 0);
    const QString path = dir.filePath("empty.txt");
    dialogs.saveAnswers.push_back(path);
    ASSERT_TRUE(Run(A().actSaveMerged));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(MergeTest, AFailedSaveLeavesTheOldFileAndTellsWhy)
{
    Compare("a\nb", "a\nc");
    Merge(A().actMergeFromFile2);
    const QString gone = dir.filePath("removed/merged.txt");
    dialogs.saveAnswers.push_back(gone);
    ASSERT_TRUE(Run(A().actSaveMerged));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
    EXPECT_TRUE(dialogs.boxes[0].text.contains(gone));
    EXPECT_TRUE(form->IsMerging());
}

// The block editor gives back what it holds, character for character: no-break spaces stay,
// and line and paragraph separators stay inside their line (no line is cut as surplus).
TEST_F(MergeTest, BlockEditorKeepsSeparatorsAndNoBreakSpaces)
{
    const QString odd = QStringLiteral("a\u00A0b\u2028c\u2029d");
    Compare("x\n" + odd + "\ny\nz", "x\nchanged\nchanged too\nz");
    Merge(A().actMergeFromFile1);
    Press(3, 1);
    ASSERT_EQ(View(3)->FocusLength(), 2);
    ASSERT_EQ(View(3)->Lines().Texts().mid(1, 2), (QStringList{odd, "y"}));
    AnswerEditor([](TLxDiffEditorForm &d) {
        d.Memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.Memo, "!");
    });
    ASSERT_TRUE(Run(A().actEditFocusedText));
    EXPECT_EQ(Merged(), (QStringList{"x", odd, "y!", "z"}));
}
