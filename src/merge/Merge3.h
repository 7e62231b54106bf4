// The merge of three texts: what BASE became in LOCAL and in REMOTE, put together by
// git's rules (its default merge level), as a list of regions that covers the merged text
// from top to bottom. Pure: line stores in, plain records out; no widgets, no files.
#pragma once

#include "GitDiff.h"
#include "LineStore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TMergeText { mtBase = 0, mtLocal = 1, mtRemote = 2 };

// How conflicts are shown; the same names as git's merge.conflictStyle.
enum class TMergeStyle {
    Merge,  // LOCAL's and REMOTE's versions, each conflict narrowed to the lines that differ
    Diff3,  // also the base's lines; conflicts stay as found (no narrowing, no joining)
    Zdiff3, // also the base's lines; lines both versions begin or end with moved out
};

// How near conflicts are joined: git's two levels that narrow conflicts.
enum class TMergeLevel {
    Zealous,      // conflicts at most three merged lines apart are one (git merge)
    ZealousAlnum, // also conflicts apart only by lines without a letter or digit (merge-file)
};

struct TMergeOptions {
    TMergeStyle Style = TMergeStyle::Merge;
    // The two-way diffs from the base, and the one that narrows a conflict.
    TDiffAlgorithm Algorithm = TDiffAlgorithm::Myers;
    TMergeLevel Level = TMergeLevel::ZealousAlnum;
};

// What `git merge-file` does by default, in Style.
inline TMergeOptions MergeFileOptions(TMergeStyle Style)
{
    return TMergeOptions{Style, TDiffAlgorithm::Myers, TMergeLevel::ZealousAlnum};
}
// What `git merge` does with a file's contents (its merge-ort strategy hard-codes the
// histogram diff and merges at the zealous level), so the window shows the conflicts git
// left for `git mergetool`.
inline TMergeOptions GitMergeOptions(TMergeStyle Style)
{
    return TMergeOptions{Style, TDiffAlgorithm::Histogram, TMergeLevel::Zealous};
}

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

// The three texts. Two lines are the same when their characters and their breaks are: a
// line's break is part of it, as in the bytes git merges (LOCAL's CR LF against REMOTE's
// LF is a change), and a text whose last line has no break gets FinalBreak false, so that
// line is another one than the same characters with a break (an appended line then
// conflicts with a change at the end, as in git).
struct TMergeInput {
    std::array<TLineStore, 3> Lines;
    std::array<bool, 3> FinalBreak{true, true, true};
    // MergePrints of each text, for a caller that made them while reading (on a thread of
    // its own); MergeTexts makes those missing. They only find the candidates: lines are
    // equal only when their characters are.
    std::array<std::shared_ptr<const uint32_t[]>, 3> Prints;
    // Called with a text whose lines the merge is done reading for now (it may read a few
    // again later): a caller that maps its files can let the pages go, so that of three
    // big files only two are ever in memory at once.
    std::function<void(int Text)> LetGo;

    qsizetype Count(int t) const { return Lines[t].Count(); }
};

// The fingerprints the merge finds equal lines by: HashLine of each line without options,
// marked by the line's break (apart when the last line has none). One more element than
// lines, so a text of no lines still gets an array.
std::shared_ptr<const uint32_t[]> MergePrints(const TLineStore &Lines, bool FinalBreak);

// The merged regions in order. Throws EDiffError when a text is beyond the diff's limit.
std::vector<TMergeRegion> MergeTexts(const TMergeInput &Input, const TMergeOptions &Options);
// The window's merge: as git merge merges (GitMergeOptions).
inline std::vector<TMergeRegion> MergeTexts(const TMergeInput &Input, TMergeStyle Style)
{
    return MergeTexts(Input, GitMergeOptions(Style));
}

// How many regions are conflicts.
int ConflictCount(const std::vector<TMergeRegion> &Regions);
