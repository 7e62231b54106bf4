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

#include <algorithm>
#include <vector>

namespace {

// A set of fingerprints by open addressing, grown as it fills (related texts stop after a
// few lines, so they never pay for a table of their size); 0 marks an empty slot, so
// fingerprint 0 is kept apart.
class TPrintSet
{
public:
    void Insert(uint32_t v)
    {
        if (v == 0) {
            fHasZero = true;
            return;
        }
        if ((fCount + 1) * 2 > fTable.size())
            Grow();
        if (Place(v))
            ++fCount;
    }
    bool Contains(uint32_t v) const
    {
        if (v == 0)
            return fHasZero;
        if (fTable.empty())
            return false;
        for (std::size_t s = SlotOf(v); fTable[s] != 0; s = (s + 1) & fMask)
            if (fTable[s] == v)
                return true;
        return false;
    }

private:
    std::size_t SlotOf(uint32_t v) const { return std::size_t(v * 0x9E3779B1u) & fMask; }
    // True when v was not there yet.
    bool Place(uint32_t v)
    {
        std::size_t s = SlotOf(v);
        while (fTable[s] != 0) {
            if (fTable[s] == v)
                return false;
            s = (s + 1) & fMask;
        }
        fTable[s] = v;
        return true;
    }
    void Grow()
    {
        std::vector<uint32_t> old(std::max<std::size_t>(64, fTable.size() * 2), 0);
        old.swap(fTable);
        fMask = fTable.size() - 1;
        for (uint32_t v : old)
            if (v != 0)
                Place(v);
    }

    std::vector<uint32_t> fTable;
    std::size_t fMask = 0;
    std::size_t fCount = 0;
    bool fHasZero = false;
};

} // namespace

bool TDiff::SharesNoLine(int n1, int n2) const
{
    if (n1 == 0 || n2 == 0)
        return true;
    // Both texts go in line by line, each line looked up among the other text's lines so
    // far: a pair (i, j) is found by step max(i, j), so related texts, which share lines
    // near their starts, cost next to nothing here; only unrelated ones are read whole.
    TPrintSet seen1, seen2;
    for (int i = 0; i < std::max(n1, n2); ++i) {
        if (i < n1) {
            if (seen2.Contains(Array1[i]))
                return false;
            seen1.Insert(Array1[i]);
        }
        if (i < n2) {
            if (seen1.Contains(Array2[i]))
                return false;
            seen2.Insert(Array2[i]);
        }
    }
    return true;
}

void TDiff::ScriptUnrelated(int x1, int y1, int x2, int y2)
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
            AddToScript(b.x1, b.y1, b.x2, b.y2, TwoEditShape(b.x1, b.y1, b.x2, delta));
            continue;
        }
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
}
