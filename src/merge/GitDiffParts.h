// Internal to the git diff (GitDiff*.cpp): the stages of git's xdiff as separate steps.
// Each search marks changed lines; the slide and the hunk list read the marks, as xdiff
// keeps its searches apart from xdl_change_compact and xdl_build_script.
#pragma once

#include "Hunks.h"

#include <cstdint>
#include <vector>

namespace gitdiff
{

// A text, or a stretch of its lines, as the searches see it: the class id of each line
// (numbered densely from 0 for the call) and its changed flag, 0-based. Over a whole text
// Changed[-1] and Changed[Count] exist and stay 0, guard lines that end every scan for
// the end of a run of changed lines.
struct TSpan {
    const uint32_t *Ids = nullptr;
    uint8_t *Changed = nullptr;
    int Count = 0;

    TSpan Sub(int From, int N) const { return {Ids + From, Changed + From, N}; }
};

// Occurrences of each class in the two files of one Myers run, as xdiff's classifier
// counts them for its discard rules. Zero between runs, so a fallback on a few lines costs
// as little as the lines, not as much as the table. The rules only ask whether a count
// reaches a limit of at most 1024, so a count stops at the largest value its type holds:
// two bytes a class instead of four, for each of two tables as long as the classes.
struct TClassCounts {
    explicit TClassCounts(uint32_t ClassCount) : InOld(ClassCount, 0), InNew(ClassCount, 0) {}

    static void Add(uint16_t &Count) { Count += Count != UINT16_MAX; }

    std::vector<uint16_t> InOld, InNew;
};

// git's integer stand-in for a square root (xdl_bogosqrt): the power of two whose square
// is the first one above N (1 for 0).
int64_t BogoSqrt(int64_t N);

// The lines of one file that the Myers search looks at after xdiff's preparation: their
// ids, and where each stands in its span.
struct TKeptLines {
    std::vector<uint32_t> Ids;
    std::vector<int> At;
};

// xdl_trim_ends and xdl_cleanup_records on two files holding exactly these lines: the
// common head and tail are left out, lines git discards are marked changed, and the rest
// is returned in order.
void PrepareMyers(TSpan Old, TSpan New, TClassCounts &Counts, TKeptLines &OldKept,
                  TKeptLines &NewKept);

// Marks the changed lines of Old and New as xdl_do_diff does for two files holding
// exactly these lines, with the Myers search (Minimal: XDF_NEED_MINIMAL).
// Prerequisites: no line of the two spans is marked yet.
void MarkMyers(TSpan Old, TSpan New, bool Minimal, TClassCounts &Counts);

// The same for git's patience and histogram searches. ClassCount bounds the ids.
void MarkPatience(TSpan Old, TSpan New, uint32_t ClassCount);
// Throws EDiffError where git's histogram gives up (see GitDiff.h).
void MarkHistogram(TSpan Old, TSpan New, uint32_t ClassCount);

// xdl_change_compact(Text, Other) without the indent heuristic: every run of changed lines
// of Text slid up and down as far as it goes, then to its last place beside a change of
// Other, or as far down as it goes.
// Prerequisites: both whole texts with their guards, marked so that they hold as many
// unchanged lines each.
void CompactChanges(TSpan Text, TSpan Other);

// The hunks the marks of the two whole texts stand for (xdl_build_script).
std::vector<THunk> CollectHunks(TSpan Old, TSpan New);

} // namespace gitdiff
