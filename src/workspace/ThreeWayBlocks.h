// The blocks of a three-way merge's rows (see ThreeWayRows.h): who changed each, which
// conflicts the steps taken so far resolved, and the merged text written with git's
// markers around the conflicts left.
#pragma once

#include "Merge3.h"
#include "DiffLines.h"
#include "MergeHistory.h"
#include "MergeRows.h"

#include <QStringList>

#include <span>
#include <vector>

enum class TBlockOwner { Local, Remote, Both, Conflict };

// Rows Start .. Start+Length-1 of the side and merge views: one block of coloured rows,
// holding LocalLines of LOCAL's lines and RemoteLines of REMOTE's (the rest are fillers).
struct TThreeWayBlock {
    int Start = 0;
    int Length = 0;
    TBlockOwner Owner = TBlockOwner::Local;
    int LocalLines = 0;
    int RemoteLines = 0;

    friend bool operator==(const TThreeWayBlock &, const TThreeWayBlock &) = default;
};

// Whether each conflict block is resolved: some step in effect (a block taken over from a
// side, a block edited) rewrote rows of it.
std::vector<bool> ResolvedConflicts(const std::vector<TThreeWayBlock> &Conflicts,
                                    std::span<const TMergeStep> Steps);

// The merged text's rows with git's conflict markers around each conflict not resolved:
// "<<<<<<< LocalLabel", side 1's lines of the block, "=======", side 2's, ">>>>>>>
// RemoteLabel". Elsewhere the merge rows' lines, as MergedText gives them. Every row holds
// a line (no fillers); rows of lines share them with the rows they come from, numbers
// included, so MergedFileBytes writes each line of the start file with its own break and
// the markers as typed lines.
// Prerequisites: Side1, Side2 and Merge stand row for row; Resolved matches Conflicts.
TDiffLines MergeRowsWithMarkers(const TDiffLines &Side1, const TDiffLines &Side2,
                                const TDiffLines &Merge,
                                const std::vector<TThreeWayBlock> &Conflicts,
                                const std::vector<bool> &Resolved, const QString &LocalLabel,
                                const QString &RemoteLabel);

// The bytes of such rows, as MergedFileBytes writes merge rows for Target, except that a
// closing marker that ends the text ends with a line break (git's markers always do), even
// when the start file's last line had none. Throws as MergedFileBytes does.
QByteArray MergedBytesWithMarkers(const TDiffLines &Rows, const TMergeTarget &Target);
