// Which blocks of a two-way comparison of LOCAL (side 1) and REMOTE (side 2) the three-way
// merge decides: a block that only REMOTE changed is taken from side 2 at the start of the
// merge, one only LOCAL changed (or both alike) stays as side 1 has it, and a block that
// touches a conflict is left for the user.
#pragma once

#include "Merge3.h"

#include <vector>

class TDiffLines;

enum class TBlockOwner { Local, Remote, Conflict };

// Rows Start .. Start+Length-1 of both side views: one block of coloured rows.
struct TThreeWayBlock {
    int Start = 0;
    int Length = 0;
    TBlockOwner Owner = TBlockOwner::Local;

    friend bool operator==(const TThreeWayBlock &, const TThreeWayBlock &) = default;
};

// Every block of the side rows with its owner. A block whose lines lie partly in REMOTE's
// changes and partly elsewhere counts as a conflict: the merge never picks half a block.
// Prerequisites: Side1 and Side2 are the rows of one comparison of the LOCAL and REMOTE
// texts the regions were made from, with every line shown.
std::vector<TThreeWayBlock> ThreeWayBlocks(const TDiffLines &Side1, const TDiffLines &Side2,
                                           const std::vector<TMergeRegion> &Regions);
