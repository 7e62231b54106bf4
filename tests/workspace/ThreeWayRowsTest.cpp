// The rows of a three-way merge laid out from its regions: four lists that stand row for
// row, one block per changed region, and both versions of a block taken in either order.
#include "MergeRows.h"
#include "RowsText.h"
#include "ThreeWayRows.h"

#include <gtest/gtest.h>

namespace {

struct Triple {
    TLineStore Base, Local, Remote;
    std::vector<TMergeRegion> Regions;
};

Triple Merge(const QStringList &base, const QStringList &local, const QStringList &remote)
{
    Triple t{TLineStore(base), TLineStore(local), TLineStore(remote), {}};
    TMergeInput input;
    input.Lines = {t.Base, t.Local, t.Remote};
    t.Regions = MergeTexts(input, TMergeStyle::Merge);
    return t;
}

TEST(ThreeWayRows, EachRegionIsOneBlockPaddedToItsLongestVersion)
{
    // b: LOCAL only; d: REMOTE deletes; f: both alike, the base longer; h: conflict.
    const Triple t = Merge({"a", "b", "c", "d", "e", "f1", "f2", "g", "h", "i"},
                           {"a", "B", "c", "d", "e", "F", "g", "H1", "i"},
                           {"a", "b", "c", "e", "F", "g", "H2a", "H2b", "i"});
    const TThreeWayRows rows = LayOutThreeWay(t.Base, t.Local, t.Remote, t.Regions);
    EXPECT_EQ(RowsText(rows.Local),
              (QStringList{"a|1|0", "B|2|4", "c|3|0", "d|4|5", "e|5|0", "F|6|6", "|0|6",
                           "g|7|0", "H1|8|7", "|0|7", "|0|7", "i|9|0"}));
    EXPECT_EQ(RowsText(rows.Remote),
              (QStringList{"a|1|0", "b|2|4", "c|3|0", "|0|5", "e|4|0", "F|5|6", "|0|6",
                           "g|6|0", "H2a|7|7", "H2b|8|7", "|0|7", "i|9|0"}));
    EXPECT_EQ(RowsText(rows.Base),
              (QStringList{"a|1|0", "b|2|4", "c|3|0", "d|4|5", "e|5|0", "f1|6|6", "f2|7|6",
                           "g|8|0", "h|9|7", "|0|7", "|0|7", "i|10|0"}));
    // git's merge, the conflict as LOCAL has it.
    EXPECT_EQ(MergedText(rows.Merge), (QStringList{"a", "B", "c", "e", "F", "g", "H1", "i"}));
    EXPECT_EQ(rows.Merge.Count(), 12);
    using O = TBlockOwner;
    const std::vector<TThreeWayBlock> blocks{{1, 1, O::Local, 1, 1},
                                             {3, 1, O::Remote, 1, 0},
                                             {5, 2, O::Both, 1, 1},
                                             {8, 3, O::Conflict, 1, 2}};
    EXPECT_EQ(rows.Blocks, blocks);
    EXPECT_FALSE(TakeBothFits(blocks[0]));
    EXPECT_TRUE(TakeBothFits(blocks[1]));
    EXPECT_TRUE(TakeBothFits(blocks[3]));
}

TEST(ThreeWayRows, TakeBothWritesEitherOrderAndKeepsTheRows)
{
    const Triple t = Merge({"a", "h", "i"}, {"a", "H1", "i"}, {"a", "H2a", "H2b", "i"});
    TThreeWayRows rows = LayOutThreeWay(t.Base, t.Local, t.Remote, t.Regions);
    ASSERT_EQ(rows.Blocks.size(), 1u);
    const TThreeWayBlock conflict = rows.Blocks[0];
    TakeBoth(rows.Local, rows.Remote, conflict, rows.Merge);
    EXPECT_EQ(RowsText(rows.Merge),
              (QStringList{"a|1|0", "H1|2|7", "H2a|2|7", "H2b|3|7", "i|3|0"}));
    TakeBoth(rows.Remote, rows.Local, conflict, rows.Merge);
    EXPECT_EQ(MergedText(rows.Merge), (QStringList{"a", "H2a", "H2b", "H1", "i"}));
    // The lines stay those of their texts, so saving knows them for the start file's own.
    EXPECT_TRUE(t.Local.IsLine(1, rows.Merge.Text(3)));

    // Rows of another comparison are refused before anything changes.
    TDiffLines other;
    other.AddLineInfo("x", 1, 0);
    EXPECT_THROW(TakeBoth(other, rows.Remote, conflict, rows.Merge), ELxError);
    EXPECT_EQ(MergedText(rows.Merge), (QStringList{"a", "H2a", "H2b", "H1", "i"}));
}

} // namespace
