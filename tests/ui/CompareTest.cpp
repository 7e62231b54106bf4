// Loading, comparing, navigating: the comparison window as a person uses it.
#include "WindowFixture.h"
#include "WaitFor.h"

#include "Diff.h"
#include "PaintBox.h"

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

// Drives the comparison window through its actions and reads back what it shows: rows, status
// text, captions, history, scroll positions and message boxes. Texts come in by Open (a file
// through the dialog) or Paste, Run triggers an action and reports whether it could run, and Rows
// gives a side as "text|line number|colour index". Number 0 marks a row without a line number,
// either filler opposite a line of the other side or text not yet compared; colour 0 is unchanged,
// 1 added, 2 modified. The tests that act in the middle of a comparison hang a hook on the engine,
// which calls it while it searches, and count the calls to pick their moment.
TEST_F(WindowTest, CompareLaysOutBothSidesAndCounts)
{
    Open(1, WriteFile("a.txt", "a\nb\nc\nd\n"));
    Open(2, WriteFile("b.txt", "a\nx\nc\nd\ne\n"));
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_TRUE(form->FilesCompared());
    EXPECT_EQ(Rows(1), (QStringList{"a|1|0", "b|2|2", "c|3|0", "d|4|0", "|0|1"}));
    EXPECT_EQ(Rows(2), (QStringList{"a|1|0", "x|2|2", "c|3|0", "d|4|0", "e|5|1"}));
    EXPECT_EQ(Status(), "  Changes: 2 ");
    EXPECT_TRUE(form->pnlDisplay->isVisible());

    // Only differences: redisplayed at once, the status text stays.
    ASSERT_TRUE(Run(A().actShowDiffOnly));
    // The rows left keep the line numbers of the whole text (2 and 5), and the filler row stays so
    // that the two sides still match row for row.
    EXPECT_EQ(Rows(1), (QStringList{"b|2|2", "|0|1"}));
    EXPECT_EQ(Rows(2), (QStringList{"x|2|2", "e|5|1"}));
    EXPECT_EQ(Status(), "  Changes: 2 ");
}

TEST_F(WindowTest, IdenticalTextsAndIgnoredCase)
{
    Paste(1, "Hello\nworld");
    Paste(2, "hello\nworld");
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_EQ(Status(), "  Changes: 1 ");
    ASSERT_TRUE(Run(A().actIgnoreCase)); // compares again at once
    EXPECT_EQ(Status(), "  Changes: 0   (Case Ignored)");
    // Ignoring case changes what counts as equal, not what is shown: the sides keep their own
    // spelling, Hello and hello.
    EXPECT_EQ(Rows(1), (QStringList{"Hello|1|0", "world|2|0"}));
    EXPECT_EQ(Rows(2), (QStringList{"hello|1|0", "world|2|0"}));
    ASSERT_TRUE(Run(A().actShowDiffOnly));
    // No change is left to show, so the filter leaves both views without a row.
    EXPECT_TRUE(Rows(1).isEmpty());
    EXPECT_TRUE(Rows(2).isEmpty());
}

TEST_F(WindowTest, SwitchingOptionsWithoutComparisonOnlyFlipsTheMark)
{
    Paste(1, "a");
    Paste(2, "b");
    ASSERT_TRUE(Run(A().actIgnoreBlanks));
    EXPECT_TRUE(A().actIgnoreBlanks->isChecked());
    EXPECT_FALSE(form->FilesCompared());
    // The number 0 shows that no comparison has run: after one, this line would be numbered 1.
    EXPECT_EQ(Rows(1), QStringList{"a|0|0"});
}

TEST_F(WindowTest, OneSideEmptyEndsTheComparisonSilently)
{
    Paste(1, "a\nb");
    Paste(2, "a\nc");
    ASSERT_TRUE(Run(A().actCompare));
    // The store is replaced behind the view's back, so what side 1 shows afterwards is still the
    // outcome of the first comparison.
    form->Lines2 = TLineStore(); // a side that holds no line
    // Calls the handler itself instead of triggering the action, so whether the action is enabled
    // plays no part here.
    form->actCompareExecute();
    EXPECT_FALSE(form->FilesCompared());
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(form->pnlDisplay->isVisible());
    EXPECT_EQ(Rows(1).size(), 2);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(WindowTest, LoadingASideEndsTheComparisonAndLeavesTheOther)
{
    const QString a = WriteFile("a.txt", "a\nb\n");
    Open(1, a);
    Open(2, WriteFile("b.txt", "a\nc\nd\n"));
    ASSERT_TRUE(Run(A().actCompare));
    Open(1, a);
    EXPECT_FALSE(form->FilesCompared());
    EXPECT_FALSE(form->pnlDisplay->isVisible());
    EXPECT_EQ(Status(), "");
    // The reloaded side drops its numbers, its colours and the filler row that stood opposite d.
    // Side 2 is not laid out again and still shows the marks of the ended comparison.
    EXPECT_EQ(Rows(1), (QStringList{"a|0|0", "b|0|0"}));
    EXPECT_EQ(Rows(2), (QStringList{"a|1|0", "c|2|2", "d|3|1"}));
}

TEST_F(WindowTest, MissingFileFallsBackToItsBackupAndBack)
{
    const QString missing = dir.filePath("unit.pas");
    // The backup's name is the file's own with a tilde put before the extension: unit.pas becomes
    // unit.~pas.
    WriteFile("unit.~pas", "from backup\n");
    Open(1, missing);
    EXPECT_EQ(Rows(1), QStringList{"from backup|0|0"});
    EXPECT_EQ(form->pnlCaptionLeft->btnFileKind->text(), "Bak");
    // The name stays the path asked for; the button's "Bak" is what tells that the text came from
    // the backup.
    EXPECT_EQ(form->FileName(1), missing);

    // A later file without a backup is read itself.
    Open(1, WriteFile("plain.txt", "itself\n"));
    EXPECT_EQ(Rows(1), QStringList{"itself|0|0"});
    EXPECT_EQ(form->pnlCaptionLeft->btnFileKind->text(), "File");

    // Neither file nor backup: the error box, nothing else changes; the caption still names
    // the file whose text is shown.
    Open(1, dir.filePath("nothing.txt"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Error");
    EXPECT_EQ(dialogs.boxes[0].text, "Open File Failed.");
    EXPECT_EQ(Rows(1), QStringList{"itself|0|0"});
    EXPECT_EQ(form->FileName(1), dir.filePath("plain.txt"));
}

TEST_F(WindowTest, ReaderErrorsReachTheApplicationBox)
{
    const QString ok = WriteFile("ok.txt", "kept\n");
    Open(1, ok);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // \xBF would swallow the letter a. The byte 0xFF occurs nowhere in valid UTF-8, so the text
    // breaks the promise of its signature.
    const QString bad = WriteFile("bad.txt", QByteArray("\xEF\xBB\xBF" "a\xFF\n"));
    Open(1, bad);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // This failure comes under the application's title, unlike a missing file, whose box is titled
    // "Error".
    EXPECT_EQ(dialogs.boxes[0].title, "Dravlin");
    EXPECT_EQ(dialogs.boxes[0].text,
              "Cannot open file \"" + bad + "\". It is not valid UTF-8 after its UTF-8 signature.");
    EXPECT_EQ(Rows(1), QStringList{"kept|0|0"});
    // The caption names the text on screen, with how it was read.
    EXPECT_EQ(form->FileName(1), ok);
    EXPECT_EQ(form->pnlCaptionLeft->FormatText(), "UTF-8, LF");
}

TEST_F(WindowTest, HistoryKeepsEightAndIgnoresCase)
{
    for (int i = 0; i < 9; ++i)
        Open(1, WriteFile(QString("f%1.txt").arg(i), "x\n"));
    // Nine files f0 to f8 were opened and the newest stands first, so f0 is the one that fell out.
    ASSERT_EQ(form->History1.size(), 8);
    EXPECT_EQ(form->History1.first(), dir.filePath("f8.txt"));
    // Had the path been inserted again, the first entry would now be spelled F8.TXT.
    Open(1, WriteFile("F8.TXT", "x\n")); // another letter case: not inserted again
    EXPECT_EQ(form->History1.first(), dir.filePath("f8.txt"));
    EXPECT_TRUE(form->History2.isEmpty());

    form->UpdateHistoryMenu(1);
    const QList<QAction *> entries = form->pmHistory1->actions();
    ASSERT_EQ(entries.size(), 4 + 8);
    EXPECT_EQ(entries[0]->text(), "&Open File...");
    EXPECT_EQ(entries[1]->text(), "&Refresh Current File");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_EQ(entries[4]->text(), dir.filePath("f8.txt"));
    // An entry carries 200 plus its index in the history, so the 202 used below means index 2,
    // which is f6.txt after f8 and f7.
    EXPECT_EQ(entries[4]->data().toInt(), 200);

    // Choosing the third path loads it and leaves the order alone.
    const QStringList before = form->History1;
    form->OnHistoryClick(1, 202);
    EXPECT_EQ(form->FileName(1), before[2]);
    EXPECT_EQ(form->History1, before);

    form->UpdateHistoryMenu(2);
    // Side 2 has loaded nothing, so its menu has neither a refresh entry nor paths.
    ASSERT_EQ(form->pmHistory2->actions().size(), 3); // open and two invisible separators
    EXPECT_EQ(form->pmHistory2->actions()[0]->text(), "&Open File...");
}

TEST_F(WindowTest, SideTwosOpenDialogStartsOnTheFilterChosenInSideOnes)
{
    const QString a = WriteFile("a.cpp", "a\n"), b = WriteFile("b.cpp", "b\n");
    dialogs.filterAnswers.push_back(2); // "C++(...)" chosen in side 1's dialog
    Open(1, a);
    dialogs.filterAnswers.push_back(8); // side 2's own choice is not kept
    Open(2, b);
    Open(2, b);
    dialogs.openAnswers.push_back(QString()); // side 1: a choice cancelled is not kept
    dialogs.filterAnswers.push_back(5);
    Run(A().actOpen1);
    // Nothing queued may answer the last dialog, whose starting filter is what counts.
    dialogs.filterAnswers.clear();
    Open(2, b);
    QList<int> openedOn;
    for (const auto &ask : dialogs.openAsks)
        openedOn << ask.selectedFilter;
    // In order: side 1 before any choice (0), side 2 twice on side 1's 2 despite its own 8, side 1
    // again on 2, and side 2 still on 2 because the 5 went with a cancelled dialog.
    EXPECT_EQ(openedOn, (QList<int>{0, 2, 2, 2, 2}));

    // The entries are the captions as written, each followed by the patterns Qt matches.
    QStringList captions;
    // Cutting at the last bracket removes the appended patterns and leaves the brackets that
    // belong to the caption.
    for (const QString &entry : dialogs.openAsks[0].filter.split(";;"))
        captions << entry.left(entry.lastIndexOf('(')).trimmed();
    EXPECT_EQ(captions, (QStringList{"Any File(*.*)", "Pascal(*.pas;*.dpr;*.dfm;*.xfm)",
                                     "C++(*.c;*.cpp;*.h;*.hpp)", "c#(*.cs)", "Python(*.py)",
                                     "HTML(*.html;*.htm)", "CSS(*.css)", "JavaScript(*.js)",
                                     "Text(*.txt)"}));
}

TEST_F(WindowTest, DropTakesTheFirstWholePathOnly)
{
    // A path longer than 260 characters is taken whole.
    const QString deep = QString(60, 'd') + "/" + QString(60, 'e') + "/" + QString(60, 'f') +
                         "/" + QString(60, 'g') + "/";
    // Four folders of 60 characters with their slashes make 244, and first.txt adds 9; the
    // temporary folder's path brings the total past 260, which the assertion below makes sure of.
    ASSERT_TRUE(QDir(dir.path()).mkpath(deep));
    const QString first = WriteFile(deep + "first.txt", "first\n");
    ASSERT_GT(first.size(), 260);
    const QString second = WriteFile("second.txt", "second\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second),
                  QUrl::fromLocalFile(second)});
    // A scroll area receives its drag and drop events on the viewport, so they are sent there and
    // not to the view.
    QWidget *target = View(2)->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(form->FileName(2), first);
    EXPECT_EQ(Rows(2), QStringList{"first|0|0"});
    // A dropped file is loaded without entering the side's history, unlike one opened through the
    // dialog.
    EXPECT_TRUE(form->History2.isEmpty());
}

TEST_F(WindowTest, PasteKeepsNameAndComparisonState)
{
    Paste(1, "one\ntwo");
    EXPECT_EQ(form->FileName(1), "");
    EXPECT_EQ(Rows(1), (QStringList{"one|0|0", "two|0|0"}));

    const QString path = WriteFile("side2.txt", "file\n");
    Open(2, path);
    Paste(1, "one\nthree");
    ASSERT_TRUE(Run(A().actCompare));
    Paste(2, "pasted");
    EXPECT_EQ(form->FileName(2), path);
    // Pasting leaves the comparison standing, whereas loading a file ends it.
    EXPECT_TRUE(form->FilesCompared());
    form->DoOpenFile(2); // a reload replaces the pasted text with the file
    EXPECT_EQ(Rows(2), QStringList{"file|0|0"});
}

TEST_F(WindowTest, ScrollingStaysInStepAndClamps)
{
    QStringList a, b;
    for (int i = 0; i < 200; ++i)
        a << QString("line %1").arg(i);
    // Side 2 is 50 lines shorter; filler rows make up the difference, so both views have 200 rows
    // and the same last position.
    b = a.mid(0, 150);
    b[3] = "changed";
    Paste(1, a.join('\n'));
    Paste(2, b.join('\n'));
    ASSERT_TRUE(Run(A().actCompare));
    View(2)->SetTopVisibleLine(30);
    EXPECT_EQ(View(1)->TopVisibleLine(), 30);
    // Far beyond the end, the top row stops where the last page is full: 200 less the visible
    // lines.
    View(1)->SetTopVisibleLine(10000);
    EXPECT_EQ(View(1)->TopVisibleLine(), 200 - View(1)->VisibleLines());
    EXPECT_EQ(View(2)->TopVisibleLine(), View(1)->TopVisibleLine());
    View(1)->SetHorzScroll(25);
    // The vertical move comes after the horizontal one to show that it does not lose the offset of
    // 25.
    View(1)->SetTopVisibleLine(0);
    EXPECT_EQ(View(2)->HorzScroll(), 25);
}

TEST_F(WindowTest, BothViewsScrollToTheEndOfTheWidestRowOfEitherSide)
{
    const QString longRow = QString(3000, 'x') + "end";
    Paste(1, "short\nsame");
    Paste(2, longRow + "\nsame");
    ASSERT_TRUE(Run(A().actCompare));
    // Side 1 has no long row, yet it leads both views to the end of side 2's row.
    EXPECT_EQ(View(1)->HorzExtent(), View(2)->HorzExtent());
    // Dragged to the far end until the range stops growing: the side that paints the long
    // row finds its characters wider than the average and widens both ranges.
    QScrollBar *bar = View(1)->horizontalScrollBar();
    // Starting from -1, which no maximum equals, makes sure of one drag at least; the limit of
    // five ends the loop even if the range never settles.
    for (int before = -1, drags = 0; bar->maximum() != before && drags < 5; ++drags) {
        before = bar->maximum();
        View(1)->HScroll(TDiffControl::sbThumbPosition, bar->maximum());
        for (int side : {1, 2})
            View(side)->viewport()->grab();
    }
    EXPECT_GT(View(1)->HorzScroll() + View(1)->viewport()->width(),
              int(longRow.size()) * View(1)->AveCharWidth());
    EXPECT_EQ(View(2)->HorzScroll(), View(1)->HorzScroll());
    // One average character in from the right edge and 4 pixels down, a point on the top row. It
    // has to map to column 3003, just behind the row's last character.
    const QPoint end(View(2)->viewport()->width() - View(2)->AveCharWidth(), 4);
    EXPECT_EQ(View(2)->ClientPtToTextPoint(end).x(), longRow.size());

    // A new comparison of short texts takes the range and the offset back.
    Paste(2, "short\nother");
    ASSERT_TRUE(Run(A().actCompare));
    // Even five-character texts get a range of 256 average characters.
    EXPECT_EQ(View(1)->HorzExtent(), 256 * View(1)->AveCharWidth());
    EXPECT_LT(View(1)->HorzScroll(), View(1)->HorzExtent());
    EXPECT_EQ(View(2)->HorzScroll(), View(1)->HorzScroll());
}

// One drag of the thumb to the far right shows the end of a very long row at the right
// edge: neither short of it nor past it.
TEST_F(WindowTest, OneDragToTheFarRightShowsTheEndOfAVeryLongRow)
{
    // The piece is 13 characters long and repeated 17538 times, which with "end" makes a row of
    // 227997 characters.
    const QString longRow = QStringLiteral("var a=f(b,c);").repeated(228000 / 13) + "end";
    Paste(1, "short\nsame");
    Paste(2, longRow + "\nsame");
    ASSERT_TRUE(Run(A().actCompare));
    QScrollBar *bar = View(1)->horizontalScrollBar();
    View(1)->HScroll(TDiffControl::sbThumbPosition, bar->maximum());
    const int width = View(2)->viewport()->width(), ave = View(2)->AveCharWidth();
    auto columnAt = [&](int x) { return View(2)->ClientPtToTextPoint(QPoint(x, 4)).x(); };
    // Polled, since the views may need further events after the drag before they settle on the
    // exact place.
    EXPECT_TRUE(WaitFor([&] { return columnAt(width - ave) == longRow.size(); }))
        << columnAt(width - ave) << " of " << longRow.size();
    EXPECT_GE(columnAt(width - 4 * ave), longRow.size() - 6);
    EXPECT_EQ(View(1)->HorzScroll(), View(2)->HorzScroll());
}

TEST_F(WindowTest, StripClickAndMarker)
{
    QStringList a, b;
    for (int i = 0; i < 100; ++i)
        a << QString("l%1").arg(i);
    b = a;
    b[50] = "x";
    Paste(1, a.join('\n'));
    Paste(2, b.join('\n'));
    ASSERT_TRUE(Run(A().actCompare));
    form->pbFile->OnMouseDown(Qt::LeftButton, 0, 0);
    EXPECT_EQ(View(1)->TopVisibleLine(), 0);
    // The lowest pixel of the strip stands for the last row, yet the views stop at the last full
    // page.
    form->pbFile->OnMouseDown(Qt::LeftButton, 0, form->pbFile->height() - 1);
    EXPECT_EQ(View(1)->TopVisibleLine(), 100 - View(1)->VisibleLines());
    EXPECT_EQ(View(2)->TopVisibleLine(), View(1)->TopVisibleLine());

    // The strip shows the modified row at its scaled place.
    ASSERT_FALSE(form->FileBmp.isNull());
    EXPECT_EQ(form->FileBmp.height(), 1080);
    // With 100 rows on 1080 pixels a row takes 10.8, so row 50 covers 540 to about 550 and 545
    // lies inside it. Pixel 100 falls in row 9, which is unchanged and so white.
    EXPECT_EQ(QColor(form->FileBmp.pixel(0, 540 + 5)), View(1)->GetColor(2));
    EXPECT_EQ(QColor(form->FileBmp.pixel(0, 100)), QColor(Qt::white));
}

TEST_F(WindowTest, NextAndPreviousDifferenceFollowTheActiveView)
{
    QStringList a;
    for (int i = 0; i < 300; ++i)
        a << QString("l%1").arg(i);
    QStringList b = a;
    b[100] = "x";
    b[250] = "y";
    Paste(1, a.join('\n'));
    Paste(2, b.join('\n'));
    ASSERT_TRUE(Run(A().actCompare));
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        // Moving view 1 takes view 2 along, so the second round also starts from the top and not
        // from where the first ended.
        View(1)->SetTopVisibleLine(0);
        View(side)->setFocus();
        ASSERT_TRUE(Run(A().actNextDiff));
        // A difference is shown with three rows above it: row 100 puts row 97 at the top, row 250
        // puts 247 there.
        EXPECT_EQ(View(1)->TopVisibleLine(), 97);
        EXPECT_EQ(View(2)->TopVisibleLine(), 97);
        ASSERT_TRUE(Run(A().actNextDiff));
        EXPECT_EQ(View(1)->TopVisibleLine(), 247);
        ASSERT_TRUE(Run(A().actPrioDiff));
        EXPECT_EQ(View(2)->TopVisibleLine(), 97);
    }
}

TEST_F(WindowTest, AbortMidRunKeepsTheLastProgressText)
{
    QString a, b;
    SearchedPair(a, b);
    Paste(1, a);
    Paste(2, b);
    int pumps = 0;
    // Without a pause between progress texts, one has been written by the time the fifth pump
    // aborts the run.
    form->Diff->setProgressInterval(0);
    form->Diff->setPumpHook([&] {
        // Equality lets the block run once, although the hook may be called again before the
        // engine stops.
        if (++pumps == 5) {
            EXPECT_TRUE(form->Comparing());
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // Abort is the one command that runs now.
            EXPECT_FALSE(Run(A().actOpen1));
            EXPECT_FALSE(Run(A().actCompare));
            EXPECT_TRUE(Run(A().actCancel));
        }
    });
    // True here says that the action ran, not that the comparison was finished; FilesCompared
    // tells that.
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_FALSE(form->FilesCompared());
    EXPECT_TRUE(Status().startsWith("Approx. ")) << Status().toStdString();
    // A null override cursor means that the wait cursor was taken back on the aborted path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form->Comparing());
    EXPECT_TRUE(dialogs.openAsks.empty());
    EXPECT_EQ(Rows(1).size(), 4000); // the views keep what they showed
}

TEST_F(WindowTest, DropAndPasteWaitForTheRunningComparison)
{
    QString a, b;
    SearchedPair(a, b);
    Paste(1, a);
    Paste(2, b);
    const QString other = WriteFile("other.txt", "other\n");
    int pumps = 0;
    form->Diff->setPumpHook([&] {
        if (++pumps != 3)
            return;
        bool handled = false;
        // The drop handler is called directly while the engine searches; leaving handled false is
        // how it turns the file down.
        form->FileDrop(View(1), {other}, handled);
        EXPECT_FALSE(handled);
        clipboard = "pasted";
        EXPECT_FALSE(Run(A().actPaste2));
    });
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_TRUE(form->FilesCompared());
    EXPECT_EQ(form->FileName(1), "");
    // Had the paste gone through, side 2 would hold the single line "pasted".
    EXPECT_EQ(form->Lines2.Count(), 4000);
    EXPECT_EQ(Status(), "  Changes: 1 "); // one modify of all 4000 lines
}

TEST_F(WindowTest, ClosingDuringARunClosesWhenItReturns)
{
    QString a, b;
    SearchedPair(a, b);
    Paste(1, a);
    Paste(2, b);
    int pumps = 0;
    form->Diff->setPumpHook([&] {
        if (++pumps == 3)
            form->close();
    });
    ASSERT_TRUE(Run(A().actCompare));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->FilesCompared());
    // The options were stored once, when the run had returned.
    EXPECT_TRUE(registry->valueNames("Software\\Quillon\\Brevane\\Dravlin").contains("Width"));
}
