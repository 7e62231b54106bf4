// bench_engine_gen LINES PERCENT|different FILE1 FILE2 [SEED]
// Writes a generated source-like text and a changed copy, for timing dravlin-script
// against other tools on the same pair.
#include "TextGen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 5 || argc > 6) {
        std::fputs("usage: bench_engine_gen LINES PERCENT|different FILE1 FILE2 [SEED]\n",
                   stderr);
        return 1;
    }
    const int lines = std::atoi(argv[1]);
    const uint32_t seed = argc == 6 ? uint32_t(std::strtoul(argv[5], nullptr, 10)) : 1;
    const TextLines base = GenerateSource(lines, seed);
    const TextLines other = std::strcmp(argv[2], "different") == 0
                                ? WhollyDifferent(base)
                                : ApplyChanges(base, std::atof(argv[2]) / 100, seed + 1);
    if (!WriteLines(argv[3], base) || !WriteLines(argv[4], other)) {
        std::perror("bench_engine_gen");
        return 2;
    }
    return 0;
}
