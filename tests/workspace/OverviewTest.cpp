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

    TDiffLines many;
    for (int i = 0; i < 10000; ++i)
        many.AddLineInfo("", 0, i == 5000 ? 2 : 0);
    EXPECT_TRUE(StripBars(many, 1080).empty()); // both edges truncate to pixel row 540
}

TEST(Overview, MarkerAndClick)
{
    EXPECT_EQ(MarkerY(40, 20, 100, 400), 200);
    EXPECT_EQ(StripClickRow(100, 399, 400), 98);
    EXPECT_EQ(StripClickRow(100, 0, 400), 0);
}
