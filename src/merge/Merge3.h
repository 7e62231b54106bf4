// The merge of three texts: what BASE became in LOCAL and in REMOTE, put together by
// git's rules (its default merge level), as a list of regions that covers the merged text
// from top to bottom. Pure: line stores in, plain records out; no widgets, no files.
#pragma once

#include "LineStore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum TMergeText { mtBase = 0, mtLocal = 1, mtRemote = 2 };

// How conflicts are shown; the same names as git's merge.conflictStyle.
enum class TMergeStyle {
    Merge,  // LOCAL's and REMOTE's versions, each conflict narrowed to the lines that differ
    Diff3,  // also the base's lines; conflicts stay as found (no narrowing, no joining)
    Zdiff3, // also the base's lines; lines both versions begin or end with moved out
};

enum class TMergeRegionKind {
    Unchanged, // the same lines in all three texts
    Local,     // changed by LOCAL only: LOCAL's lines are taken
    Remote,    // changed by REMOTE only: REMOTE's lines are taken
    Both,      // changed the same way by both (or lines both versions of a conflict share)
    Conflict,  // changed differently by both: all three versions are kept
};

// One region: lines Start[t] .. Start[t]+Count[t]-1 of each text t (indexed by
// TMergeText). The merged text is, region by region, LOCAL's lines (Unchanged, Local,
// Both), REMOTE's (Remote) or a conflict. Lines a Both region owns only as part of a
// narrowed conflict have an empty base range (the base's lines stay with the conflict).
struct TMergeRegion {
    TMergeRegionKind Kind = TMergeRegionKind::Unchanged;
    std::array<int, 3> Start{};
    std::array<int, 3> Count{};

    friend bool operator==(const TMergeRegion &, const TMergeRegion &) = default;
};

// The three texts. A text whose last line has no line break gets FinalBreak false: git
// takes such a line for a different one than the same characters with a break, so the
// merge does too (an appended line then conflicts with a change at the end, as in git).
struct TMergeInput {
    std::array<TLineStore, 3> Lines;
    std::array<bool, 3> FinalBreak{true, true, true};
    // MergePrints of each text, for a caller that made them while reading (on a thread of
    // its own); MergeTexts makes those missing.
    std::array<std::shared_ptr<const uint32_t[]>, 3> Prints;
    // The base's line count when Lines[mtBase] is left empty; -1 when it holds the base.
    // The merge style never reads the base's lines, only their fingerprints, so a caller
    // that gives Prints[mtBase] may free the base before the search: a big base then costs
    // four bytes a line. Diff3 and Zdiff3 show the base and need its lines.
    qsizetype BaseCount = -1;

    qsizetype Count(int t) const
    {
        return t == mtBase && BaseCount >= 0 ? BaseCount : Lines[t].Count();
    }
};

// The fingerprints the merge searches with: HashLine of each line without options (so
// they are the window's own), the last line marked apart when it has no break. One more
// element than lines, so a text of no lines still gets an array.
std::shared_ptr<const uint32_t[]> MergePrints(const TLineStore &Lines, bool FinalBreak);

// The merged regions in order. Throws EDiffError when a text is beyond the engine's limit.
std::vector<TMergeRegion> MergeTexts(const TMergeInput &Input, TMergeStyle Style);

// How many regions are conflicts.
int ConflictCount(const std::vector<TMergeRegion> &Regions);
