// Generated inputs for the engine benchmarks: source-like text (braces, blank lines and
// common statements repeat, as they do in real code, so the search meets false matches),
// and second versions with a given share of lines changed in runs of 1 to 5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TextLines = std::vector<std::string>;

TextLines GenerateSource(int lineCount, uint32_t seed);

// Changes about `fraction` of the lines: runs of 1 to 5 lines, each run replaced, deleted or
// preceded by inserted lines (half, a quarter, a quarter).
TextLines ApplyChanges(const TextLines &base, double fraction, uint32_t seed);

// Same shape, but no line equal to any line of base.
TextLines WhollyDifferent(const TextLines &base);

// Writes the lines to path, each ended by LF; false when the file cannot be written.
bool WriteLines(const char *path, const TextLines &lines);
