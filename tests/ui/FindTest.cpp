// Finding your way in the window, driven through the real widgets: the find bar as you
// type, next and previous with their wrap notices, a bad regular expression, both sides,
// a long search dropped by Esc, "Go to Line...", the caret's place in the status bar, and
// copying selected rows past filler rows.
#include "FindBar.h"
#include "WaitFor.h"
#include "GotoLineDialog.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// The marks' colours as the view paints them.
const QRgb csMatch = qRgb(0xFF, 0xE4, 0x5C);
const QRgb csCurrent = qRgb(0xFF, 0x96, 0x32);

class FindTest : public WindowTest
{
protected:
    TFindBar &Bar() { return *form->FindBar; }
    void Type(const QString &Text) { QTest::keyClicks(Bar().edText, Text); }
    void Key(Qt::Key K, Qt::KeyboardModifiers M = {}) { QTest::keyClick(form.get(), K, M); }
    void WaitDone() { ASSERT_TRUE(WaitFor([&] { return !Bar().Busy(); })); }
    QString Where()
    {
        const TMatchPos M = Bar().Match();
        if (!M.IsValid())
            return "none";
        return QStringLiteral("side %1 row %2 col %3")
            .arg(Bar().MatchView() == form->DiffControl2 ? 2 : 1)
            .arg(M.Row)
            .arg(M.Start);
    }
    QPoint RowPoint(TDiffControl *V, int Row, int X = 5)
    {
        return QPoint(X, 2 + (Row - V->TopVisibleLine()) * V->LineHeight() + V->LineHeight() / 2);
    }
    void Click(TDiffControl *V, int Row, Qt::KeyboardModifiers M = {}, int X = 5)
    {
        QTest::mouseClick(V->viewport(), Qt::LeftButton, M, RowPoint(V, Row, X));
    }
    // How many pixels of colour C the row's band shows.
    int PixelsOf(TDiffControl *V, int Row, QRgb C)
    {
        const QImage Image = V->viewport()->grab().toImage();
        const int Top = RowPoint(V, Row).y() - V->LineHeight() / 2;
        int N = 0;
        for (int Y = std::max(Top, 0); Y < std::min(Top + V->LineHeight(), Image.height()); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                N += (Image.pixel(X, Y) & 0xFFFFFF) == (C & 0xFFFFFF);
        return N;
    }
    // Answers the next "Go to Line" dialog by typing Text and pressing OK; a dialog that
    // stays open is cancelled after its message was read.
    void Answer(const QString &Text)
    {
        shown = false;
        error.clear();
        form->ExecDialog = [this, Text](QDialog &D) {
            auto &Dialog = static_cast<TGotoLineDialog &>(D);
            shown = true;
            D.show();
            Dialog.edLine->setText(Text);
            QTest::mouseClick(Dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            if (D.isVisible()) {
                error = Dialog.lblError->isVisible() ? Dialog.lblError->text() : "(hidden)";
                QTest::mouseClick(Dialog.Buttons->button(QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            }
            return D.result();
        };
    }
    bool shown = false;
    QString error;

    void Compare(const QString &Text1, const QString &Text2)
    {
        Paste(1, Text1);
        Paste(2, Text2);
        ASSERT_TRUE(Run(A().actCompare));
    }
};

TEST_F(FindTest, TypingShowsTheNextMatchFromTheCaretAndMarksAllOnScreen)
{
    Compare("alpha\nbeta one\ngamma\nbeta two\ndelta",
            "alpha\nbeta one\nGAMMA\nbeta two\ndelta");
    Click(form->DiffControl1, 2);
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_TRUE(Bar().edText->hasFocus());

    Type("be");
    WaitDone();
    EXPECT_EQ(Where(), "side 1 row 3 col 0");
    EXPECT_EQ(Bar().CountText(), "2 of 2");
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 4, Col 1");
    EXPECT_GT(PixelsOf(form->DiffControl1, 3, csCurrent), 0);
    EXPECT_GT(PixelsOf(form->DiffControl1, 1, csMatch), 0);
    EXPECT_EQ(PixelsOf(form->DiffControl2, 1, csMatch), 0); // side 2 is not searched

    Type("x");
    WaitDone();
    EXPECT_EQ(Where(), "none");
    EXPECT_EQ(Bar().CountText(), "No matches");
    // Taking the letter back finds the same match again: the search starts where the
    // match was, not after it.
    QTest::keyClick(Bar().edText, Qt::Key_Backspace);
    WaitDone();
    EXPECT_EQ(Where(), "side 1 row 3 col 0");

    // Esc closes the bar, takes the marks away and gives the keyboard back to the view.
    QTest::keyClick(Bar().edText, Qt::Key_Escape);
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_TRUE(form->DiffControl1->hasFocus());
    EXPECT_EQ(PixelsOf(form->DiffControl1, 1, csMatch), 0);
    EXPECT_EQ(PixelsOf(form->DiffControl1, 3, csCurrent), 0);
}

TEST_F(FindTest, NextAndPreviousWrapRoundWithANotice)
{
    Paste(1, "x\nfoo\nx\nfoo\nx");
    form->DiffControl1->setFocus();
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    Type("foo");
    WaitDone();
    ASSERT_EQ(Where(), "side 1 row 1 col 0");
    ASSERT_EQ(Bar().CountText(), "1 of 2");

    const QString End = "Passed the end; continued from the top";
    const QString Start = "Passed the start; continued from the bottom";
    struct Step
    {
        const char *Name;
        Qt::Key K;
        Qt::KeyboardModifiers M;
        bool InBar; // the key goes to the bar's text, else it is a window shortcut
        int Row;
        QString Count;
        QString Message;
    } Steps[] = {
        {"F3", Qt::Key_F3, {}, false, 3, "2 of 2", ""},
        {"F3 past the end", Qt::Key_F3, {}, false, 1, "1 of 2", End},
        {"Shift+F3 past the start", Qt::Key_F3, Qt::ShiftModifier, false, 3, "2 of 2", Start},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, true, 1, "1 of 2", ""},
        {"Enter", Qt::Key_Return, {}, true, 3, "2 of 2", ""},
        {"Enter past the end", Qt::Key_Return, {}, true, 1, "1 of 2", End},
    };
    for (const Step &S : Steps) {
        SCOPED_TRACE(S.Name);
        if (S.InBar)
            QTest::keyClick(Bar().edText, S.K, S.M);
        else
            Key(S.K, S.M);
        WaitDone();
        EXPECT_EQ(Where(), QStringLiteral("side 1 row %1 col 0").arg(S.Row));
        EXPECT_EQ(Bar().CountText(), S.Count);
        EXPECT_EQ(Bar().MessageText(), S.Message);
    }

    // Once the caret is put elsewhere, the next match is the one after the caret.
    Click(form->DiffControl1, 2);
    Key(Qt::Key_F3, Qt::ShiftModifier);
    WaitDone();
    EXPECT_EQ(Where(), "side 1 row 1 col 0");

    // From a closed bar, F3 opens it on the next match from the caret.
    QTest::keyClick(Bar().edText, Qt::Key_Escape);
    Click(form->DiffControl1, 2);
    Key(Qt::Key_F3);
    WaitDone();
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_EQ(Where(), "side 1 row 3 col 0");
}

TEST_F(FindTest, SwitchesNarrowWhatMatches)
{
    Paste(1, "Foo foo food\nfoo_bar FOO");
    form->DiffControl1->setFocus();
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    struct Case
    {
        const char *Text;
        bool MatchCase, WholeWords, Regex;
        QString Count;
    } Cases[] = {
        {"foo", false, false, false, "1 of 5"},
        {"foo", true, false, false, "1 of 3"},
        {"foo", false, true, false, "1 of 3"},
        {"foo", true, true, false, "1 of 1"},
        {"fo+d", false, false, true, "1 of 1"},
        {"fo+d", false, false, false, "No matches"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Text);
        form->DiffControl1->SetCaret(0, 0);
        Bar().cbMatchCase->setChecked(C.MatchCase);
        Bar().cbWholeWords->setChecked(C.WholeWords);
        Bar().cbRegex->setChecked(C.Regex);
        Bar().edText->selectAll();
        Type(C.Text);
        WaitDone();
        EXPECT_EQ(Bar().CountText(), C.Count);
    }
}

TEST_F(FindTest, ABadRegularExpressionIsShownInTheBar)
{
    Paste(1, "fo(o\nfoo");
    form->DiffControl1->setFocus();
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(Bar().cbRegex, Qt::LeftButton);
    ASSERT_TRUE(Bar().cbRegex->isChecked());
    Bar().edText->setFocus();
    Type("fo(o");
    WaitDone();
    EXPECT_TRUE(Bar().MessageText().startsWith("Bad regular expression: missing closing "
                                               "parenthesis (at character 5)"))
        << Bar().MessageText().toStdString();
    EXPECT_EQ(Bar().CountText(), "");
    EXPECT_EQ(Where(), "none");
    Key(Qt::Key_F3); // nothing to find, nothing breaks
    QTest::keyClick(Bar().edText, Qt::Key_Return);
    EXPECT_EQ(Where(), "none");

    Type(")");
    WaitDone();
    EXPECT_EQ(Bar().MessageText(), "");
    EXPECT_EQ(Where(), "side 1 row 1 col 0");
    // As plain text the same characters are found as they stand.
    QTest::mouseClick(Bar().cbRegex, Qt::LeftButton);
    Bar().edText->selectAll();
    Type("fo(o");
    WaitDone();
    EXPECT_EQ(Bar().CountText(), "1 of 1");
}

TEST_F(FindTest, BothSidesGoRowByRowSide1First)
{
    Compare("same\nfoo 1\nend foo", "same\nfoo 2\nend foo");
    Click(form->DiffControl1, 0);
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    Type("foo");
    WaitDone();
    EXPECT_EQ(Bar().CountText(), "1 of 2"); // side 1 alone

    QTest::mouseClick(Bar().cbBothSides, Qt::LeftButton);
    WaitDone();
    EXPECT_EQ(Where(), "side 1 row 1 col 0");
    EXPECT_EQ(Bar().CountText(), "1 of 4");
    const char *Expected[] = {"side 2 row 1 col 0", "side 1 row 2 col 4", "side 2 row 2 col 4",
                              "side 1 row 1 col 0"};
    for (const char *E : Expected) {
        Key(Qt::Key_F3);
        WaitDone();
        EXPECT_EQ(Where(), E);
    }
    Key(Qt::Key_F3, Qt::ShiftModifier);
    WaitDone();
    ASSERT_EQ(Where(), "side 2 row 2 col 4");
    EXPECT_EQ(Bar().CountText(), "4 of 4");
    // The status bar follows the side of the match.
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 3, Col 5");
    EXPECT_GT(PixelsOf(form->DiffControl2, 2, csCurrent), 0);
    EXPECT_EQ(PixelsOf(form->DiffControl1, 2, csCurrent), 0);
    QTest::keyClick(Bar().edText, Qt::Key_Escape);
    EXPECT_TRUE(form->DiffControl2->hasFocus());
}

// A search over many rows runs in steps: the window takes the next key while it runs, and
// Esc or typing on drops it.
TEST_F(FindTest, ALongSearchRunsInStepsAndStopsAtEsc)
{
    QStringList Lines;
    for (int I = 0; I < 400000; ++I)
        Lines << QStringLiteral("row %1 of a long text, nothing to see here").arg(I);
    Lines << "needle 42";
    Paste(1, Lines.join('\n'));
    form->DiffControl1->setFocus();
    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(Bar().cbRegex, Qt::LeftButton);
    Bar().edText->setFocus();

    Type("needle \\d+");
    EXPECT_TRUE(Bar().Busy());
    QTest::keyClick(Bar().edText, Qt::Key_Escape);
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_FALSE(Bar().Busy());

    Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Bar().Busy()); // the text kept is searched again
    Bar().edText->selectAll();
    Type("nee"); // typing on starts over
    WaitDone();
    EXPECT_EQ(Where(), "side 1 row 400000 col 0");
    EXPECT_EQ(Bar().CountText(), "1 of 1");
}

TEST_F(FindTest, GoToLineGoesToALineOfTheFocusedSideOrSaysWhyNot)
{
    QStringList Side1, Side2;
    for (int I = 1; I <= 300; ++I) {
        Side1 << QStringLiteral("line %1").arg(I);
        if (I != 5)
            Side2 << QStringLiteral("line %1").arg(I);
        if (I == 200)
            Side2 << "inserted" << "inserted";
    }
    Compare(Side1.join('\n'), Side2.join('\n'));
    TDiffControl *V2 = form->DiffControl2;
    Click(V2, 0);

    // Side 2's line 250 is its own line, two rows below side 1's line 250.
    Answer("250");
    QTest::keyClick(V2, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(shown);
    EXPECT_EQ(error, "");
    EXPECT_EQ(V2->Lines().Strings(V2->Selection().Caret), "line 249");
    EXPECT_EQ(V2->Lines().LineNum(V2->Selection().Caret), 250);
    const int Row = V2->Selection().Caret;
    EXPECT_LE(V2->TopVisibleLine(), Row);
    EXPECT_LT(Row, V2->TopVisibleLine() + V2->VisibleLines());
    EXPECT_EQ(form->DiffControl1->TopVisibleLine(), V2->TopVisibleLine()); // side 1 follows
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 250, Col 1");

    struct Case
    {
        const char *Text;
        QString Error;
    } Cases[] = {
        {"302", "There is no line 302 here: the lines run from 1 to 301."},
        {"0", "There is no line 0 here: the lines run from 1 to 301."},
        {"twelve", "There is no line twelve here: the lines run from 1 to 301."},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Text);
        const int Top = V2->TopVisibleLine();
        Answer(C.Text);
        QTest::keyClick(V2, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(error, C.Error);
        EXPECT_EQ(V2->TopVisibleLine(), Top);
        EXPECT_EQ(V2->Selection().Caret, Row);
    }

    // Only Difference leaves most lines out: those are named, not gone to.
    ASSERT_TRUE(Run(A().actShowDiffOnly));
    form->DiffControl1->setFocus();
    Answer("100");
    QTest::keyClick(form->DiffControl1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(error, "Line 100 is not shown: Only Difference hides it.");
    Answer("5");
    QTest::keyClick(form->DiffControl1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(error, "");
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 5, Col 1");
}

TEST_F(FindTest, StatusBarShowsTheCaretsLineAndNoneOnAFiller)
{
    Compare("a\nb\nc", "a\nX\nY\nb\nc");
    TDiffControl *V1 = form->DiffControl1;
    // Side 1: a, filler, filler, b, c.
    Click(V1, 1);
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln \u2013");
    Click(V1, 3);
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 2, Col 1");
    Click(V1, 4, {}, 400); // right of the text: after its last character
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 3, Col 2");
    // The other side's caret shows as soon as it has the keyboard.
    form->DiffControl2->setFocus();
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 1, Col 1");
    Click(form->DiffControl2, 2);
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 3, Col 1");
}

// The merged text is the rows that hold a line, whichever side each came from.
TEST_F(FindTest, StatusBarCountsTheMergedTextsOwnLines)
{
    Compare("a\nX\nb\nc", "a\nb\nc");
    ASSERT_TRUE(Run(A().actMergeFromFile2)); // a, filler, b, c
    Click(form->DiffControl1, 1);
    ASSERT_TRUE(Run(A().actMergeFocusedText)); // a, X, b, c
    TDiffControl *M = form->DiffControlMerge;
    Click(M, 2);
    EXPECT_EQ(M->Lines().LineNum(2), 2); // b is side 2's line 2 ...
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 3, Col 1"); // ... and the merge's line 3
    Click(M, 0);
    Click(M, 3, Qt::ShiftModifier);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(M, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\nX\nb\nc");

    // Going to a line makes its block the current one, as a click does.
    Answer("2");
    QTest::keyClick(M, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(M->Selection().Caret, 1);
    EXPECT_EQ(M->FocusStart(), 1);
    EXPECT_EQ(M->FocusLength(), 1);
    EXPECT_EQ(form->StatusBar1->PositionText(), "Ln 2, Col 1");
}

TEST_F(FindTest, CopyTakesTheSidesLinesOfTheSelectionWithoutFillers)
{
    Compare("a\nb\nc", "a\nX\nY\nb\nc");
    TDiffControl *V1 = form->DiffControl1, *V2 = form->DiffControl2;
    QClipboard *Clipboard = QGuiApplication::clipboard();
    auto Copied = [&](TDiffControl *V) {
        Clipboard->clear();
        QTest::keyClick(V, Qt::Key_C, Qt::ControlModifier);
        return Clipboard->text();
    };

    // Shift+click from row 0 to row 3 of side 1: two fillers in between are left out.
    Click(V1, 0);
    Click(V1, 3, Qt::ShiftModifier);
    EXPECT_EQ(Copied(V1), "a\nb");
    // Keyboard on side 2: the same rows are all lines there.
    Click(V2, 0);
    for (int I = 0; I < 3; ++I)
        QTest::keyClick(V2, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Copied(V2), "a\nX\nY\nb");
    QTest::keyClick(V2, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Copied(V2), "a\nX\nY");
    QTest::keyClick(V2, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(Copied(V2), "a\nX\nY\nb\nc");
    // A drag from the last row up to a filler row.
    QTest::mousePress(V1->viewport(), Qt::LeftButton, {}, RowPoint(V1, 4));
    const QPoint To = RowPoint(V1, 2);
    QMouseEvent Move(QEvent::MouseMove, To, V1->viewport()->mapToGlobal(To), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(V1->viewport(), &Move);
    QTest::mouseRelease(V1->viewport(), Qt::LeftButton, {}, RowPoint(V1, 2));
    EXPECT_TRUE(V1->Selection().Active);
    EXPECT_EQ(Copied(V1), "b\nc");
    // A click ends the selection; the caret's line is copied alone.
    Click(V1, 3);
    EXPECT_FALSE(V1->Selection().Active);
    EXPECT_EQ(Copied(V1), "b");
    Click(V1, 1);
    EXPECT_EQ(Copied(V1), ""); // a filler is no line

    // The pane's context menu copies too; a right click inside the selection keeps it.
    Click(V2, 1);
    Click(V2, 3, Qt::ShiftModifier);
    Clipboard->clear();
    QStringList Items;
    QTimer::singleShot(0, [&] {
        auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(Menu);
        for (QAction *Item : Menu->actions()) {
            Items << Item->text();
            if (Item->text() == "Copy" && Item->isEnabled())
                Item->trigger();
        }
        Menu->close();
    });
    const QPoint At = RowPoint(V2, 2, 30);
    QTest::mousePress(V2->viewport(), Qt::RightButton, {}, At);
    QContextMenuEvent Menu(QContextMenuEvent::Mouse, At, V2->viewport()->mapToGlobal(At));
    QApplication::sendEvent(V2->viewport(), &Menu);
    QTest::mouseRelease(V2->viewport(), Qt::RightButton, {}, At);
    EXPECT_EQ(Items, QStringList({"Copy"}));
    EXPECT_EQ(Clipboard->text(), "X\nY\nb");
}

// Selecting rows leaves the focus block to the clicks and keys that always set it.
TEST_F(FindTest, SelectionLeavesTheFocusBlockAlone)
{
    Compare("a\nb\nc\nd", "a\nB\nc\nD");
    ASSERT_TRUE(Run(A().actMergeFromFile1));
    TDiffControl *V2 = form->DiffControl2;
    Click(V2, 1);
    ASSERT_EQ(V2->FocusStart(), 1);
    ASSERT_EQ(V2->FocusLength(), 1);
    QTest::keyClick(V2, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(V2, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(V2->FocusStart(), 1);
    EXPECT_TRUE(V2->Selection().Active);
    // The merge command takes the block, not the selection.
    ASSERT_TRUE(Run(A().actMergeFocusedText));
    EXPECT_EQ(form->DiffControlMerge->Lines().Strings(1), "B");
    EXPECT_EQ(form->DiffControlMerge->Lines().Strings(3), "d");
}

} // namespace
