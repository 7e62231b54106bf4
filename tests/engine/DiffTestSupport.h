// Shared helpers of the engine tests: letters as lines, and a checker that applies a
// script and verifies the invariants the display code relies on.
#pragma once

#include "Diff.h"

#include <string>
#include <vector>

// "a b c" -> one fingerprint per letter (its character code); "" -> no lines.
std::vector<uint32_t> Lines(const std::string &letters);

// Empty when the script turns a into b and keeps every invariant; otherwise what failed.
std::string CheckScript(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b,
                        const std::vector<TChangeRec> &script);

// Single-line insertions plus deletions the script stands for (a modify is one of each).
int ScriptCost(const std::vector<TChangeRec> &script);

// Least such cost, by dynamic programming over the longest common subsequence.
int MinimalCost(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b);

// Runs the engine and returns the script; fails the test when Execute returns false.
std::vector<TChangeRec> RunDiff(TDiff &diff, const std::vector<uint32_t> &a,
                            const std::vector<uint32_t> &b);
