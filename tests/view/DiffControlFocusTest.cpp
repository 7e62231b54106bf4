// Focus block: the same-coloured run around a row, its moves with the Up and Down keys and
// with scrolling, and the steps to the next and previous difference.
#include "ViewTestUtil.h"

using namespace viewtest;

namespace {

struct TFocusView : TView
{
    explicit TFocusView(const std::vector<int> &Colours, int Visible = 10)
    {
        SetVisibleRows(Visible);
        Fill(Colours);
        View->SetUseFocusRect(true);
    }
    std::pair<int, int> Block() const { return {View->FocusStart(), View->FocusLength()}; }
};

using TBlock = std::pair<int, int>;

TEST(DiffControlFocus, BlockIsTheRunAroundTheRow)
{
    TFocusView T({0, 0, 2, 2, 2, 0, 1, 0});
    struct Case
    {
        int Row;
        TBlock Block;
    } Cases[] = {{3, {2, 3}}, {2, {2, 3}}, {4, {2, 3}}, {6, {6, 1}}, {0, {0, 2}},
                 {7, {7, 1}}, {8, {0, 0}}, {-1, {0, 0}}};
    for (const Case &C : Cases) {
        T.View->SetFocusStart(C.Row);
        EXPECT_EQ(T.Block(), C.Block) << C.Row;
    }

    TFocusView Adjacent({0, 1, 1, 3, 3, 0});
    Adjacent.View->SetFocusStart(2);
    EXPECT_EQ(Adjacent.Block(), TBlock(1, 2));
    Adjacent.View->SetFocusStart(3);
    EXPECT_EQ(Adjacent.Block(), TBlock(3, 2));
    Adjacent.View->KillFocus();
    EXPECT_EQ(Adjacent.Block(), TBlock(0, 0));

    // Blocks off: nothing is marked.
    Adjacent.View->SetUseFocusRect(false);
    Adjacent.View->SetFocusStart(3);
    EXPECT_EQ(Adjacent.Block(), TBlock(0, 0));
}

TEST(DiffControlFocus, UpAndDownStepBetweenDifferencesOnScreen)
{
    struct Case
    {
        const char *Name;
        int Visible;
        int Top;
        TBlock Before;
        Qt::Key Key;
        TBlock After;
        int TopAfter;
    } Cases[] = {
        {"down to the next block", 10, 0, {2, 3}, Qt::Key_Down, {6, 1}, 0},
        {"up to the previous block", 10, 0, {6, 1}, Qt::Key_Up, {2, 3}, 0},
        {"up with the top row at 2", 5, 2, {6, 1}, Qt::Key_Up, {2, 3}, 2},
        {"up with the top row at 3", 5, 3, {6, 1}, Qt::Key_Up, {2, 3}, 3},
        // The previous block lies wholly above the screen: the view scrolls instead.
        {"up with the top row at 5", 3, 5, {6, 1}, Qt::Key_Up, {6, 1}, 4},
        // No further block and the view cannot move: the block is picked again, from
        // the top since the view stands at row 0 too.
        {"down on the last block, all rows shown", 10, 0, {6, 1}, Qt::Key_Down, {2, 3}, 0},
        {"down on the last block at the bottom", 5, 3, {6, 1}, Qt::Key_Down, {6, 1}, 3},
        {"down past the screen scrolls", 3, 0, {2, 3}, Qt::Key_Down, {2, 3}, 1},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TFocusView T({0, 0, 2, 2, 2, 0, 1, 0}, C.Visible);
        T.View->SetTopVisibleLine(C.Top);
        ASSERT_EQ(T.View->TopVisibleLine(), C.Top);
        T.View->SetFocusStart(C.Before.first);
        ASSERT_EQ(T.Block(), C.Before);
        QTest::keyClick(T.View.get(), C.Key);
        EXPECT_EQ(T.Block(), C.After);
        EXPECT_EQ(T.View->TopVisibleLine(), C.TopAfter);
    }
}

TEST(DiffControlFocus, ScrollingAndEdgesRePickTheBlock)
{
    std::vector<int> Colours(100, 0);
    for (int Row : {2, 3, 30, 31, 45, 90})
        Colours[size_t(Row)] = 2;
    TFocusView T(Colours, 20);

    // Up at the top with no block takes the first difference on screen.
    QTest::keyClick(T.View.get(), Qt::Key_Up);
    EXPECT_EQ(T.Block(), TBlock(2, 2));
    // A page down leaves it behind: the first difference of the new screen.
    QTest::keyClick(T.View.get(), Qt::Key_PageDown);
    EXPECT_EQ(T.Block(), TBlock(30, 2));
    // Back up: searched from the bottom of the screen.
    T.View->SetTopVisibleLine(60);
    QTest::keyClick(T.View.get(), Qt::Key_PageUp);
    EXPECT_EQ(T.View->TopVisibleLine(), 40);
    EXPECT_EQ(T.Block(), TBlock(45, 1));
    // A screen without differences leaves no block.
    T.View->SetTopVisibleLine(55);
    EXPECT_EQ(T.Block(), TBlock(0, 0));
    // Down at the bottom takes the last difference on screen.
    QTest::keyClick(T.View.get(), Qt::Key_End);
    EXPECT_EQ(T.View->TopVisibleLine(), 80);
    T.View->KillFocus();
    QTest::keyClick(T.View.get(), Qt::Key_Down);
    EXPECT_EQ(T.Block(), TBlock(90, 1));

    // With blocks off, a request at an edge empties a block left from before.
    T.View->SetUseFocusRect(false);
    QTest::keyClick(T.View.get(), Qt::Key_Down);
    EXPECT_EQ(T.Block(), TBlock(0, 0));
}

TEST(DiffControlFocus, NewRowsThatNoLongerHoldTheBlockEmptyIt)
{
    TFocusView T({0, 0, 2, 2, 2, 0, 1, 0});
    T.View->SetFocusStart(6);
    T.View->Lines().SetString(6, QStringLiteral("edited"));
    EXPECT_EQ(T.Block(), TBlock(6, 1)) << "a text edit keeps the block";
    T.Fill({0, 1, 1});
    EXPECT_EQ(T.Block(), TBlock(0, 0));
    T.View->SetFocusStart(1);
    T.Fill({0, 1, 1, 1});
    EXPECT_EQ(T.Block(), TBlock(0, 0)) << "no longer a whole run";
}

TEST(DiffControlFocus, NextAndPreviousDifference)
{
    std::vector<int> Colours(100, 0);
    for (int Row : {2, 3, 40, 41, 42, 70})
        Colours[size_t(Row)] = 1;
    Colours[43] = 3; // an adjacent block of another colour

    struct Step
    {
        bool Next;
        bool Moved;
        int Top;
        TBlock Block;
    };
    struct Case
    {
        const char *Name;
        bool Blocks;
        std::vector<Step> Steps;
    } Cases[] = {
        {"blocks on",
         true,
         {{true, true, 0, {2, 2}},
          {true, true, 37, {40, 3}},
          {true, true, 40, {43, 1}},
          {true, true, 67, {70, 1}},
          {true, false, 67, {70, 1}},
          {false, true, 40, {43, 1}},
          {false, true, 37, {40, 3}},
          {false, true, 0, {2, 2}},
          {false, false, 0, {2, 2}}}},
        // From the top, the difference on the third row is the first one reached.
        {"blocks off: from the top row",
         false,
         {{true, true, 0, {0, 0}},
          {true, true, 37, {0, 0}},
          {true, true, 40, {0, 0}},
          {true, true, 67, {0, 0}},
          {true, false, 67, {0, 0}},
          {false, true, 40, {0, 0}},
          {false, true, 37, {0, 0}},
          {false, true, 0, {0, 0}},
          {false, false, 0, {0, 0}}}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TFocusView T(Colours, 20);
        T.View->SetUseFocusRect(C.Blocks);
        int Index = 0;
        for (const Step &S : C.Steps) {
            SCOPED_TRACE(Index++);
            EXPECT_EQ(S.Next ? T.View->GotoNextDiff() : T.View->GotoPrioDiff(), S.Moved);
            EXPECT_EQ(T.View->TopVisibleLine(), S.Top);
            EXPECT_EQ(T.Block(), S.Block);
        }
    }
}

// Differences on the first and the last line are reached by keys alone, with blocks (as
// a merge needs them) and without.
TEST(DiffControlFocus, FirstAndLastLineDifferencesAreReached)
{
    for (bool Blocks : {true, false}) {
        SCOPED_TRACE(Blocks);
        TFocusView T({2, 0, 0}, 20); // three lines, only the first changed
        T.View->SetUseFocusRect(Blocks);
        EXPECT_TRUE(T.View->GotoNextDiff());
        if (Blocks) {
            EXPECT_EQ(T.Block(), TBlock(0, 1));
        }
        EXPECT_EQ(T.View->CurrentRow(), 0);
    }
    TFocusView Last({0, 0, 1}, 20);
    Last.View->SetUseFocusRect(true);
    EXPECT_TRUE(Last.View->GotoPrioDiff());
    EXPECT_EQ(Last.Block(), TBlock(2, 1));
}

TEST(DiffControlFocus, StartRowsOutsideTheListEndNavigationQuietly)
{
    TFocusView Empty({});
    Empty.View->SetUseFocusRect(false);
    EXPECT_FALSE(Empty.View->GotoNextDiff());
    EXPECT_FALSE(Empty.View->GotoPrioDiff());
    Empty.View->SetUseFocusRect(true);
    EXPECT_FALSE(Empty.View->GotoNextDiff());
    EXPECT_FALSE(Empty.View->GotoPrioDiff());
    QTest::keyClick(Empty.View.get(), Qt::Key_Up);
    QTest::keyClick(Empty.View.get(), Qt::Key_Down);
    EXPECT_EQ(Empty.Block(), TBlock(0, 0));

    // Blocks off, two whole rows on screen at the end: the start row (top + 3) is past
    // the last row.
    std::vector<int> Colours(10, 0);
    Colours[1] = 2;
    TFocusView Short(Colours, 2);
    Short.View->SetUseFocusRect(false);
    Short.View->SetTopVisibleLine(8);
    EXPECT_FALSE(Short.View->GotoPrioDiff());
    EXPECT_EQ(Short.View->TopVisibleLine(), 8);
}

} // namespace
