// The overview strip's geometry: bars, marker and clicks.
#include "DiffLines.h"
#include "Overview.h"

#include <gtest/gtest.h>

TEST(Overview, BarsScaleToTheScreen)
{
    TDiffLines rows;
    for (int i = 0; i < 540; ++i)
        rows.AddLineInfo("", 0, (i >= 10 && i <= 12) ? 2 : (i == 270 ? 1 : (i == 271 ? 3 : 0)));
    const auto bars = StripBars(rows, 1080);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].Top, 20);
    EXPECT_EQ(bars[0].Bottom, 26);
    EXPECT_EQ(bars[0].ColorIndex, 2);
    EXPECT_EQ(bars[1].Top, 540); // row 270; an adjacent run of another colour is its own bar
    EXPECT_EQ(bars[2].ColorIndex, 3);

}

TEST(Overview, EveryChangedRunLeavesAMark)
{
    // A single changed row among 100,000, and a run at the very end: both edges truncate to
    // the same pixel row, yet each run gets that row.
    TDiffLines many;
    for (int i = 0; i < 100000; ++i)
        many.AddLineInfo("", 0, i == 50000 ? 2 : (i == 99999 ? 3 : 0));
    const auto bars = StripBars(many, 1080);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].Top, 540);
    EXPECT_EQ(bars[0].Bottom, 541);
    EXPECT_EQ(bars[1].Top, 1079);
    EXPECT_EQ(bars[1].Bottom, 1080);
}

TEST(Overview, MarkerAndClick)
{
    EXPECT_EQ(MarkerY(40, 20, 100, 400), 200);
    // A text shorter than the view: the marker marks the middle of the text, inside the
    // column however few rows there are.
    EXPECT_EQ(MarkerY(0, 30, 5, 400), 160);
    EXPECT_EQ(MarkerY(0, 30, 1, 400), 0);
    EXPECT_LT(MarkerY(0, 30, 2, 400), 400);
    EXPECT_EQ(StripClickRow(100, 399, 400), 98);
    EXPECT_EQ(StripClickRow(100, 0, 400), 0);
}
