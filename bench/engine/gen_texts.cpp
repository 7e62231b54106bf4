// bench_engine_gen LINES PERCENT|different FILE1 FILE2 [SEED [SHAPE]]
// Writes a generated source-like text and a changed copy, for timing dravlin-script
// against other tools on the same pair. SHAPE (TextGen.h) picks other pairs: prose lines
// instead of code, long runs instead of short, clustered changes instead of spread.
#include "TextGen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    ChangeShape shape;
    if (argc < 5 || argc > 7 || (argc == 7 && !ParseChangeShape(argv[6], shape))) {
        std::fputs("usage: bench_engine_gen LINES PERCENT|different FILE1 FILE2 [SEED [SHAPE]]\n"
                   "SHAPE: code|prose[-short|-long][-spread|-clustered]\n",
                   stderr);
        return 1;
    }
    const int lines = std::atoi(argv[1]);
    const uint32_t seed = argc >= 6 ? uint32_t(std::strtoul(argv[5], nullptr, 10)) : 1;
    const TextLines base = shape.prose ? GenerateProse(lines, seed) : GenerateSource(lines, seed);
    const TextLines other =
        std::strcmp(argv[2], "different") == 0
            ? WhollyDifferent(base)
            : ApplyChangesShaped(base, std::atof(argv[2]) / 100, seed + 1, shape);
    if (!WriteLines(argv[3], base) || !WriteLines(argv[4], other)) {
        std::perror("bench_engine_gen");
        return 2;
    }
    return 0;
}
