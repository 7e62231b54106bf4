// bench_merge_gen LINES PERCENT BASE LOCAL REMOTE [SEED]
// Writes a generated source-like text and two versions of it, each with about PERCENT % of
// its lines changed on its own (runs of 1 to 5 lines), for timing the three-way merge
// against git merge-file and diff3 on the same triple.
#include "TextGen.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 6 || argc > 7) {
        std::fputs("usage: bench_merge_gen LINES PERCENT BASE LOCAL REMOTE [SEED]\n", stderr);
        return 1;
    }
    const int lines = std::atoi(argv[1]);
    const double fraction = std::atof(argv[2]) / 100;
    const uint32_t seed = argc == 7 ? uint32_t(std::strtoul(argv[6], nullptr, 10)) : 1;
    const TextLines base = GenerateSource(lines, seed);
    // Seeds far apart: the two sides change different places, as two branches do.
    if (!WriteLines(argv[3], base) ||
        !WriteLines(argv[4], ApplyChanges(base, fraction, seed + 1)) ||
        !WriteLines(argv[5], ApplyChanges(base, fraction, seed + 1000003))) {
        std::perror("bench_merge_gen");
        return 2;
    }
    return 0;
}
