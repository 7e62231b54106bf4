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

// Prose-like text: paragraphs of 2 to 8 lines of words, a blank line between them, so
// that next to no line but the blank ones repeats.
TextLines GenerateProse(int lineCount, uint32_t seed);

// How a second version differs from the first, for texts other than the default pair.
struct ChangeShape {
    bool prose = false;     // new lines are prose lines (else statements)
    int minRun = 1;         // each run changes minRun .. maxRun lines
    int maxRun = 5;
    bool clustered = false; // the runs lie in a fifth of the text, in a few dense stretches
};
// Parses "code|prose[-short|-long][-spread|-clustered]" (short: runs of 1 to 5, long:
// 20 to 200); false when the name is not one of these.
bool ParseChangeShape(const char *name, ChangeShape &shape);
// As ApplyChanges, in the given shape. The default shape gives ApplyChanges' texts.
TextLines ApplyChangesShaped(const TextLines &base, double fraction, uint32_t seed,
                             const ChangeShape &shape);

// Same shape, but no line equal to any line of base.
TextLines WhollyDifferent(const TextLines &base);

// Writes the lines to path, each ended by LF; false when the file cannot be written.
bool WriteLines(const char *path, const TextLines &lines);
