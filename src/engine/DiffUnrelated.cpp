// Texts that share no line. The search on such a pair costs O((N + M) * min(N, M)) and finds
// nothing to match, yet every one of its choices is fixed: no snake ever starts, so the
// fronts it computes, the iteration at which they meet and the diagonal it splits on depend
// on N and M alone. This file computes those choices directly, so the script is the one
// the search writes (ties included), in O(N + M).
//
// Without snakes a forward D-path to diagonal k makes exactly r = (D + k) / 2 right moves,
// so V_f[k] = x1 + (D + k) / 2; a backward one makes (D + delta - k) / 2 left moves, so
// V_b[k] = x2 - (D + delta - k) / 2 (inside the boxes the search computes). The overlap
// test V_f[k] >= V_b[k] then reads D >= (N + M + 1) / 2 (forward, odd delta, against the
// backward front of iteration D - 1) or D >= (N + M) / 2 (backward, even delta), whatever
// k is: the fronts meet at the first such D, on the first diagonal the pass tests, the
// lowest of its test range. The region splits there with an empty middle snake, and its
// parts, again sharing no line, split the same way. tests/engine checks this against the
// search for every size up to 60 x 60 and for random larger ones.
#include "Diff.h"
#include "PrintBits.h"

#include <algorithm>
#include <vector>

namespace {

struct TLine {
    uint32_t print;
    int at;
};

} // namespace

bool TDiff::FewEqualPairs(int n1, int n2, std::size_t limit, std::vector<TPair> &pairs) const
{
    pairs.clear();
    // Both texts go in line by line, each line looked up among the other text's lines so
    // far: a pair (i, j) is found by step max(i, j), so related texts, which share lines
    // near their starts, are told apart within a few lines; only texts that share next to
    // nothing are read whole. The lookup is a bit table, 16 bits or more per line, so it
    // also counts a few lines that share only a bit: up to twice as many as expected are
    // let through; more means the texts are related (or, rarely, a search that was not
    // needed: the script is the same).
    const int n = std::max(n1, n2);
    int bits = 16;
    while (bits < 30 && (int64_t(1) << bits) < int64_t(n) * 16)
        ++bits;
    TPrintBits seen1(bits), seen2(bits);
    std::size_t hits = 0;
    for (int i = 0; i < n; ++i) {
        if (i < n1) {
            hits += seen2.Test(Array1[i]);
            seen1.Set(Array1[i]);
        }
        if (i < n2) {
            hits += seen1.Test(Array2[i]);
            seen2.Set(Array2[i]);
        }
        if (hits > limit && hits > limit + 32 + std::size_t((int64_t(i) * i * 4) >> bits))
            return false;
    }
    // The lines with a bit in the other text, and among them the true pairs.
    std::vector<TLine> maybe2;
    for (int j = 0; j < n2; ++j)
        if (seen1.Test(Array2[j]))
            maybe2.push_back({Array2[j], j});
    std::sort(maybe2.begin(), maybe2.end(), [](const TLine &a, const TLine &b) {
        return a.print != b.print ? a.print < b.print : a.at < b.at;
    });
    for (int i = 0; i < n1; ++i) {
        if (!seen2.Test(Array1[i]))
            continue;
        auto j = std::lower_bound(maybe2.begin(), maybe2.end(), Array1[i],
                                  [](const TLine &l, uint32_t v) { return l.print < v; });
        for (; j != maybe2.end() && j->print == Array1[i]; ++j) {
            if (pairs.size() == limit)
                return false;
            pairs.push_back({i, j->at});
        }
    }
    return true; // found in order of file 1's line, then file 2's
}

bool TDiff::PaceIterations(int count, int x1, int x2)
{
    // Unwatched, there is nothing to pace.
    if (!fPumpHook && !(fOnProgress && fHpfcEnabled && fProgressInterval >= 0))
        return true;
    for (int D = 1; D <= count; ++D) {
        if (PumpAndCheckCancel())
            return false;
        // The fronts' furthest reach without a snake (a snake would only add to it).
        fForwardX = std::max(fForwardX, x1 + D);
        fBackwardX.store(std::min(BackwardX(), x2 - D), std::memory_order_relaxed);
    }
    return true;
}

bool TDiff::ScriptUnrelated(int x1, int y1, int x2, int y2)
{
    // Regions in the order the search scripts them: left part first.
    struct TBox {
        int x1, y1, x2, y2;
    };
    std::vector<TBox> pending{{x1, y1, x2, y2}};
    while (!pending.empty()) {
        const TBox b = pending.back();
        pending.pop_back();
        const int N = b.x2 - b.x1, M = b.y2 - b.y1, delta = N - M;
        if (N == 0) {
            AddToScript(b.x1, b.y1, b.x2, b.y2, skAddRange);
            continue;
        }
        if (M == 0) {
            AddToScript(b.x1, b.y1, b.x2, b.y2, skDelRange);
            continue;
        }
        if (N == 1 && M == 1) { // met in iteration 1: the two-edit shape
            if (!PaceIterations(1, b.x1, b.x2))
                return false;
            AddToScript(b.x1, b.y1, b.x2, b.y2, TwoEditShape(b.x1, b.y1, b.x2, delta));
            continue;
        }
        if (!PaceIterations((N + M + 1) / 2, b.x1, b.x2))
            return false;
        int x, k;
        if ((delta & 1) != 0) {
            const int D = (N + M + 1) / 2;
            const int lo = std::max(-D, D - 2 * M);
            k = std::max(lo, delta - D + 1);
            x = b.x1 + (D + k) / 2;
        } else {
            const int D = (N + M) / 2;
            const int lo = std::max(delta - D, D - N - M);
            k = std::max(lo, -D);
            x = b.x2 - (D + delta - k) / 2;
        }
        const int y = x + (b.y1 - b.x1) - k;
        pending.push_back({x, y, b.x2, b.y2});
        pending.push_back({b.x1, b.y1, x, y});
    }
    return true;
}
