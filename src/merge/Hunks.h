// Internal to src/merge: a two-way script in the shape a merge needs (hunks: runs of
// changed lines on either side between matched lines), with its changes slid into the
// same places git's diff puts them, so that two texts merge into the conflicts git shows.
#pragma once

#include <cstdint>
#include <vector>

// Lines A .. A+CountA-1 of the old text replaced by lines B .. B+CountB-1 of the new one;
// 0-based. Hunks stand in ascending order with at least one matched line between two.
struct THunk {
    int A = 0, CountA = 0;
    int B = 0, CountB = 0;

    friend bool operator==(const THunk &, const THunk &) = default;
};

// The script from Old to New: the engine's shortest edit script, then every run of changed
// lines slid as git's diff slides it (see Hunks.cpp). Throws EDiffError for texts beyond
// the engine's limit.
// Prerequisites: both arrays non-null (also for a text of no lines).
std::vector<THunk> DiffHunks(const uint32_t *Old, int OldCount, const uint32_t *New,
                             int NewCount);
