// Laying out a three-way merge's rows (LOCAL, REMOTE, the merged text and the base, four
// lists of a row per line), the work the window adds to the merge itself when a three-way
// merge opens. Timed next to the merge of the same files, so drift of a shared machine
// hits both alike.
//
//   bench_threeway_rows BASE LOCAL REMOTE [RUNS]
//
// Files as bench_merge_gen writes them; RUNS defaults to 5. Prints the medians.
#include "TextReader.h"
#include "ThreeWayRows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double NowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_threeway_rows BASE LOCAL REMOTE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    TMergeInput input;
    for (int t : {mtBase, mtLocal, mtRemote})
        LoadFromFile(input.Lines[t], QString::fromLocal8Bit(argv[1 + t]));
    std::vector<double> merge, layout;
    int rows = 0;
    std::size_t blocks = 0;
    for (int run = 0; run < runs; ++run) {
        const double start = NowMs();
        const std::vector<TMergeRegion> regions = MergeTexts(input, TMergeStyle::Merge);
        const double merged = NowMs();
        const TThreeWayRows laid =
            LayOutThreeWay(input.Lines[mtBase], input.Lines[mtLocal], input.Lines[mtRemote],
                           regions);
        layout.push_back(NowMs() - merged);
        merge.push_back(merged - start);
        rows = laid.Merge.Count();
        blocks = laid.Blocks.size();
    }
    std::printf("rows %d, blocks %zu, runs %d\n", rows, blocks, runs);
    std::printf("merge (MergeTexts)       %8.1f ms\n", Median(merge));
    std::printf("layout (LayOutThreeWay)  %8.1f ms\n", Median(layout));
    return 0;
}
