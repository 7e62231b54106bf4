// Which blocks of a two-way comparison of LOCAL (side 1) and REMOTE (side 2) the three-way
// merge decides: a block that only REMOTE changed is taken from side 2 at the start of the
// merge, one only LOCAL changed (or both alike) stays as side 1 has it, and a block that
// touches a conflict is left for the user.
#pragma once

#include "Merge3.h"
#include "MergeHistory.h"

#include <QStringList>

#include <span>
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

// Whether each conflict block is resolved: some step in effect (a block taken over from a
// side, a block edited) rewrote rows of it.
std::vector<bool> ResolvedConflicts(const std::vector<TThreeWayBlock> &Conflicts,
                                    std::span<const TMergeStep> Steps);

// The merged text's lines with git's conflict markers around each conflict not resolved:
// "<<<<<<< LocalLabel", side 1's lines of the block, "=======", side 2's, ">>>>>>>
// RemoteLabel". Elsewhere the merge rows' lines, as MergedText gives them.
// Prerequisites: Side1, Side2 and Merge stand row for row; Resolved matches Conflicts.
QStringList MergedLinesWithMarkers(const TDiffLines &Side1, const TDiffLines &Side2,
                                   const TDiffLines &Merge,
                                   const std::vector<TThreeWayBlock> &Conflicts,
                                   const std::vector<bool> &Resolved,
                                   const QString &LocalLabel, const QString &RemoteLabel);
