// Changes within lines in the real window: the switch in the Options menu, kept between
// runs, marks the changed characters of modified pairs in the side views only, matched
// with the options the comparison used.
#include "MergeFixture.h"

#include "LineChanges.h"

namespace {

// Pixel columns of a view's row, along its top pixel row, that show Colour.
std::vector<int> ColumnsOf(TDiffControl *View, int Row, const QColor &Colour)
{
    const QImage Img = View->viewport()->grab().toImage();
    const int Y = View->Geometry().RowTop(Row);
    std::vector<int> Columns;
    for (int X = 0; X < Img.width(); ++X)
        if (QColor(Img.pixel(X, Y)) == Colour)
            Columns.push_back(X);
    return Columns;
}

// The columns of characters From .. To-1 of Text as the view draws them.
std::vector<int> CellsOf(TDiffControl *View, const QString &Text, int From, int To)
{
    std::vector<int> Offsets;
    EXPECT_TRUE(View->GetCharOffsets(Text, Offsets));
    std::vector<int> Columns;
    for (int X = Offsets[size_t(From)]; X < Offsets[size_t(To)]; ++X)
        Columns.push_back(View->Geometry().TextLeft() + X);
    return Columns;
}

} // namespace

class WithinLines : public MergeTest
{
protected:
    QColor Shade() { return ChangedCharsShade(View(1)->GetColor(2)); }
};

TEST_F(WithinLines, SwitchMarksSideViewsOnlyAndIsKeptBetweenRuns)
{
    Compare("count = 1;\nsame", "count = 2;\nsame");
    EXPECT_FALSE(A().actWithinLines->isChecked());
    for (int v = 1; v <= 2; ++v)
        EXPECT_TRUE(ColumnsOf(View(v), 0, Shade()).empty()) << v;

    ASSERT_TRUE(Run(A().actWithinLines));
    EXPECT_EQ(ColumnsOf(View(1), 0, Shade()), CellsOf(View(1), "count = 1;", 8, 9));
    EXPECT_EQ(ColumnsOf(View(2), 0, Shade()), CellsOf(View(2), "count = 2;", 8, 9));
    Merge(A().actMergeFromFile1);
    EXPECT_TRUE(ColumnsOf(View(3), 0, Shade()).empty());

    // Stored at close, switched on at the next start.
    OpenWindow();
    EXPECT_TRUE(A().actWithinLines->isChecked());
    Compare("count = 1;", "count = 2;");
    EXPECT_EQ(ColumnsOf(View(1), 0, Shade()), CellsOf(View(1), "count = 1;", 8, 9));
    ASSERT_TRUE(Run(A().actWithinLines));
    EXPECT_TRUE(ColumnsOf(View(1), 0, Shade()).empty());
}

TEST_F(WithinLines, MatchFollowsTheComparisonsOptions)
{
    ASSERT_TRUE(Run(A().actWithinLines));
    Compare("Count = 1;", "count = 2;");
    EXPECT_EQ(ColumnsOf(View(2), 0, Shade()).size(),
              CellsOf(View(2), "count = 2;", 0, 1).size() +
                  CellsOf(View(2), "count = 2;", 8, 9).size());
    ASSERT_TRUE(Run(A().actIgnoreCase));
    EXPECT_EQ(ColumnsOf(View(2), 0, Shade()), CellsOf(View(2), "count = 2;", 8, 9));
}
