// Which blocks of the LOCAL / REMOTE comparison the three-way merge takes from REMOTE, which
// it leaves as LOCAL has them, and which it leaves to the user.
#include "Diff.h"
#include "DiffLines.h"
#include "DisplayDiffs.h"
#include "HashLine.h"
#include "ThreeWayBlocks.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreeWayBlocks, OwnersFollowTheMergeRegions)
{
    const QStringList base{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    // b: LOCAL only; d: REMOTE only; f: both alike; h: conflict; j: REMOTE deletes.
    const QStringList local{"a", "B", "c", "d", "e", "F", "g", "H1", "i", "j", "k"};
    const QStringList remote{"a", "b", "c", "D", "e", "F", "g", "H2", "i", "k"};
    TMergeInput input;
    input.Lines = {TLineStore(base), TLineStore(local), TLineStore(remote)};
    const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);

    std::vector<uint32_t> p1, p2;
    for (const QString &s : local)
        p1.push_back(HashLine(s, false, false));
    for (const QString &s : remote)
        p2.push_back(HashLine(s, false, false));
    TDiff diff;
    ASSERT_TRUE(diff.Execute(p1.data(), p2.data(), int(p1.size()), int(p2.size())));
    TDiffLines side1, side2;
    DisplayDiffs(diff, input.Lines[mtLocal], input.Lines[mtRemote], false, side1, side2);

    using O = TBlockOwner;
    const std::vector<TThreeWayBlock> expected{
        {1, 1, O::Local}, {3, 1, O::Remote}, {7, 1, O::Conflict}, {9, 1, O::Remote}};
    EXPECT_EQ(ThreeWayBlocks(side1, side2, regions), expected);
}

} // namespace
