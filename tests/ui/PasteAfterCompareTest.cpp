// A paste keeps the comparison on screen, but its script describes the texts as they
// were: the commands that would show or build on it compare again first, and nothing ever
// lays a script over texts it was not computed for.
#include "WindowFixture.h"

#include "MergeRows.h"
#include "PaintBox.h"

namespace {

QString Seq(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QString::number(i);
    return lines.join('\n') + '\n';
}

// Rows that belong to the texts as they are: as many on both sides, and every numbered
// row shows the line of its own text with that number.
void ExpectRowsFitTheTexts(const TDiffLines &left, const TDiffLines &right,
                           const QStringList &lines1, const QStringList &lines2)
{
    ASSERT_EQ(left.Count(), right.Count());
    for (const auto &[rows, lines] : {std::pair{&left, &lines1}, std::pair{&right, &lines2}}) {
        for (int r = 0; r < rows->Count(); ++r) {
            const int num = rows->LineNum(r);
            ASSERT_LE(num, lines->size()) << "row " << r;
            if (num > 0) {
                EXPECT_EQ(rows->Strings(r), lines->at(num - 1)) << "row " << r;
            }
        }
    }
}

} // namespace

class PasteAfterCompareTest : public WindowTest
{
protected:
    void CompareFiles(const QByteArray &text1, const QByteArray &text2)
    {
        Open(1, WriteFile("one.txt", text1));
        Open(2, WriteFile("two.txt", text2));
        ASSERT_TRUE(Run(A().actCompare));
    }
    void ExpectCurrentComparison()
    {
        EXPECT_TRUE(form->FilesCompared());
        ExpectRowsFitTheTexts(View(1)->Lines(), View(2)->Lines(), form->Lines1.ToStringList(),
                              form->Lines2.ToStringList());
        // What is shown is what F9 shows for these texts.
        const QStringList left = Rows(1), right = Rows(2);
        const QString status = Status();
        ASSERT_TRUE(Run(A().actCompare));
        EXPECT_EQ(Rows(1), left);
        EXPECT_EQ(Rows(2), right);
        EXPECT_EQ(Status(), status);
        EXPECT_TRUE(dialogs.boxes.empty());
    }
};

TEST_F(PasteAfterCompareTest, OnlyDifferencesComparesThePastedTextFirst)
{
    // A shorter text pasted, then a longer one: both used to read past the line lists.
    CompareFiles("a\nb\nc\n", "a\nx\nc\nd\n");
    Paste(1, "one\ntwo\n");
    ASSERT_TRUE(Run(A().actShowDiffOnly));
    EXPECT_TRUE(A().actShowDiffOnly->isChecked());
    ExpectCurrentComparison();

    Paste(1, Seq(1, 20));
    for (bool onlyDiff : {false, true}) {
        SCOPED_TRACE(onlyDiff);
        ASSERT_TRUE(Run(A().actShowDiffOnly));
        EXPECT_EQ(A().actShowDiffOnly->isChecked(), onlyDiff);
        ExpectCurrentComparison();
        EXPECT_EQ(Rows(1).size(), 20); // every line of 1..20 differs from a, x, c, d
    }

    // The run's recent files and options are stored when the window closes.
    OpenWindow();
    EXPECT_EQ(form->History1, QStringList{dir.filePath("one.txt")});
    EXPECT_TRUE(A().actShowDiffOnly->isChecked());
}

TEST_F(PasteAfterCompareTest, MergeModesAndNavigationCompareThePastedTextFirst)
{
    struct Case
    {
        const char *name;
        std::function<QAction *(TActionList &)> command;
    } cases[] = {
        {"top/left primary", [](TActionList &a) { return a.actMergeFromFile1; }},
        {"bottom/right primary", [](TActionList &a) { return a.actMergeFromFile2; }},
        {"next difference", [](TActionList &a) { return a.actNextDiff; }},
        {"previous difference", [](TActionList &a) { return a.actPrioDiff; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CompareFiles(Seq(1, 5).toUtf8(), "1\n2\nthree\n4\n5\n");
        Paste(2, Seq(1, 150).replace("\n120\n", "\nchanged\n"));
        ASSERT_TRUE(Run(c.command(A())));
        ExpectRowsFitTheTexts(View(1)->Lines(), View(2)->Lines(), form->Lines1.ToStringList(),
                              form->Lines2.ToStringList());
        EXPECT_TRUE(form->FilesCompared());
        EXPECT_TRUE(dialogs.boxes.empty());
        if (form->IsMerging()) {
            // The merge starts from the primary side's text as it is now.
            EXPECT_EQ(MergedText(View(3)->Lines()),
                      (c.command(A()) == A().actMergeFromFile1 ? form->Lines1 : form->Lines2)
                          .ToStringList());
            form->SetFilesCompared(false);
        }
    }
    // Next difference from the top moves to the change of the pasted text.
    ASSERT_TRUE(Run(A().actCompare));
    Paste(2, Seq(1, 150).replace("\n120\n", "\nchanged\n"));
    View(1)->setFocus();
    ASSERT_TRUE(Run(A().actNextDiff));
    EXPECT_EQ(View(1)->TopVisibleLine(), 5 - csDiffTopLines);
}

TEST_F(PasteAfterCompareTest, WhileMergingAPasteLeavesTheMergeAndItsRowsAlone)
{
    CompareFiles("a\nb\nc\nd\n", "a\nx\nc\nd\ne\n");
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    const QStringList merged = MergedText(View(3)->Lines());
    const QStringList side1 = Rows(1);
    Paste(2, Seq(1, 40));
    EXPECT_TRUE(form->IsMerging());

    // Navigation works on the rows on screen; no new comparison drops the merge.
    View(1)->setFocus();
    ASSERT_TRUE(Run(A().actNextDiff));
    EXPECT_TRUE(form->IsMerging());
    EXPECT_EQ(MergedText(View(3)->Lines()), merged);
    EXPECT_EQ(Rows(1), side1);

    // The pasted side shows plain rows: it offers no block to take over.
    View(2)->setFocus();
    QTest::keyClick(View(2), Qt::Key_Down);
    EXPECT_EQ(View(2)->FocusLength(), 0);
    EXPECT_FALSE(Run(A().actMergeFocusedText));
    // A block of the other side still stands row for row for the merge.
    View(1)->setFocus();
    View(1)->SetFocusStart(1);
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    EXPECT_EQ(MergedText(View(3)->Lines()), merged);

    // The strip and its marker work over the rows as they are.
    form->pbFile->OnMouseDown(Qt::LeftButton, 0, form->pbFile->height() - 1);
    form->pbPos->repaint();
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PasteAfterCompareTest, AScriptThatDoesNotFitTheTextsReachesTheErrorBox)
{
    CompareFiles("a\nb\nc\n", "a\nx\nc\n");
    const QStringList left = Rows(1);
    // Changed behind the window's back, as no command of the window can.
    form->Lines1 = TLineStore(QStringList{"only"});
    ASSERT_TRUE(Run(A().actShowDiffOnly));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
    EXPECT_EQ(dialogs.boxes[0].text,
              "The comparison does not fit the texts as they are now. Compare them again.");
    EXPECT_EQ(Rows(1), left);

    OpenWindow();
    EXPECT_EQ(form->History2, QStringList{dir.filePath("two.txt")});
}
