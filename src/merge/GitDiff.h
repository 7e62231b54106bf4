// git's own two-way diff, as git 2.39.5 runs it inside a merge: the same lines changed and
// the same hunks, for each of its four algorithms, so that a merge built on it meets the
// conflicts git meets. Pure: class ids in, hunks out; no text, no I/O.
#pragma once

#include "Hunks.h"

#include <cstdint>
#include <vector>

// git's --diff-algorithm choices: myers (the default), minimal, patience and histogram.
// Never with the indent heuristic and never with a whitespace rule, as git merges.
enum class TDiffAlgorithm { Myers, Minimal, Patience, Histogram };

// The script git's xdiff builds from Old to New: its search (with its speed-ups, so not
// always a shortest script), then its sliding of every run of changed lines, hunk for hunk
// what `git diff --no-index -U0 --diff-algorithm=...` prints for two files holding these
// lines (without the common tail it cuts off first).
// Prerequisites: Old and New hold OldCount and NewCount class ids (either may be null when
// its count is 0), each below ClassCount, equal exactly when their lines are equal (a last
// line without its break is another line than the same line with one); OldCount +
// NewCount below 2^30.
// Throws EDiffError where git gives up: the histogram search when more than 64 distinct
// lines of one stretch of Old fall into one bucket of its table ("unable to generate
// diff").
std::vector<THunk> GitDiffHunks(const uint32_t *Old, int OldCount, const uint32_t *New,
                                int NewCount, uint32_t ClassCount, TDiffAlgorithm Algorithm);
