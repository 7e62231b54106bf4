// Internal to src/merge: the lines of the three texts as class numbers, equal exactly when
// two lines are equal. A fingerprint only finds the candidates; the lines themselves
// decide, so two different lines whose fingerprints collide never pass for one another
// and a change cannot hide behind such a pair.
#pragma once

#include "Merge3.h"

#include <array>
#include <cstdint>
#include <vector>

struct TMergeClasses {
    // One class per line of each text (indexed by TMergeText); classes are numbered from 0
    // in the order they first appear (base, then LOCAL, then REMOTE).
    std::array<std::vector<uint32_t>, 3> Of;
    uint32_t Count = 0;

    bool Same(int ta, int a, int tb, int b) const { return Of[ta][a] == Of[tb][b]; }
};

// Two lines are equal when their characters and the breaks that end them are: a line's
// break is part of it, as it is of the bytes git merges (a CR LF line against the same
// line ended by LF is a change), and a last line without a break is another line than the
// same characters with one.
TMergeClasses ClassifyMergeLines(const TMergeInput &Input);
