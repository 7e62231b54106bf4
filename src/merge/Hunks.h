// Internal to src/merge: a two-way script in the shape a merge needs (hunks: runs of
// changed lines on either side between matched lines), as git's diff hands it to its merge.
#pragma once

// Lines A .. A+CountA-1 of the old text replaced by lines B .. B+CountB-1 of the new one;
// 0-based. Hunks stand in ascending order with at least one matched line between two.
struct THunk {
    int A = 0, CountA = 0;
    int B = 0, CountB = 0;

    friend bool operator==(const THunk &, const THunk &) = default;
};
