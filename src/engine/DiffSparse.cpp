// Texts that share only a few pairs of equal lines. The search on them costs about as much
// as on unrelated texts, O((N + M) * min(N, M)), though its every choice follows from the
// few pairs. This file computes those choices directly, so the script is the one the
// search writes (ties included), in O(N + M) plus a cost in the number of pairs only.
//
// Why it can. In a region with top-left corner (x1, y1), a forward D-path to diagonal k
// makes r = (D + k) / 2 right and d = (D - k) / 2 down moves, and the search's V_f[k] is
// x1 + r + s, s being the most equal pairs such a path can pass. A pair m = (a, b) ends a
// chain of at most L(m) pairs increasing in both lines; reached through such a chain it
// needs a - x1 - (L(m) - 1) right and b - y1 - (L(m) - 1) down moves, and a longer chain
// never needs more. So s = max L(m) over the pairs within those two budgets, 0 if none:
// for each pair, an interval of diagonals at a given D. The backward front is the mirror
// image, chains read from (x2, y2).
//
// The fronts meet, as they always do, at the first iteration D where a path of 2D - 1
// (odd delta, forward pass) or 2D (even delta, backward pass) edits exists, so at
// D = ceil(E / 2) for the region's least edit count E = N + M - 2 L, L the longest chain.
// The right and down moves of the two fronts then add up to N - L on every diagonal, so
// V_f[k] >= V_b[k] reads s_f(k) + s_b(k) >= L: the pass splits on the lowest diagonal of
// its test range where the two chains make up a longest one. That sum only grows where an
// interval starts, so the lowest such diagonal is the range's start or an interval's.
// tests/engine checks all this against the search.
#include "Diff.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace {

// One pair of a region in its two frames: from (x1, y1) and, mirrored, from (x2, y2).
struct TChained {
    int a, b;   // lines of file 1 and file 2
    int lf = 1; // longest chain ending here
    int lb = 1; // longest chain starting here
};

// The lowest diagonal of lo .. hi (all of one parity with the interval ends) where the
// best forward chain and the best backward chain add up to need; hi + 2 when none does.
template <typename FwdRange, typename BwdRange>
int FirstMeeting(const std::vector<TChained> &chained, int lo, int hi, int need, FwdRange fwd,
                 BwdRange bwd, int &sf, int &sb)
{
    std::vector<int> starts{lo};
    for (const TChained &c : chained) {
        const auto [fLo, fHi] = fwd(c);
        const auto [bLo, bHi] = bwd(c);
        if (fLo > lo && fLo <= hi && fLo <= fHi)
            starts.push_back(fLo);
        if (bLo > lo && bLo <= hi && bLo <= bHi)
            starts.push_back(bLo);
    }
    std::sort(starts.begin(), starts.end());
    for (int k : starts) {
        sf = sb = 0;
        for (const TChained &c : chained) {
            const auto [fLo, fHi] = fwd(c);
            if (k >= fLo && k <= fHi)
                sf = std::max(sf, c.lf);
            const auto [bLo, bHi] = bwd(c);
            if (k >= bLo && k <= bHi)
                sb = std::max(sb, c.lb);
        }
        if (sf + sb >= need)
            return k;
    }
    return hi + 2;
}

} // namespace

bool TDiff::ScriptSparse(int x1, int y1, int x2, int y2, const std::vector<TPair> &pairs)
{
    struct TBox {
        int x1, y1, x2, y2;
    };
    std::vector<TBox> pending{{x1, y1, x2, y2}};
    std::vector<TChained> chained;
    while (!pending.empty()) {
        TBox b = pending.back();
        pending.pop_back();
        // As the search does: equal head first, then equal tail.
        const int n = std::min(b.x2 - b.x1, b.y2 - b.y1);
        int taken = 0;
        while (taken < n && Array1[b.x1] == Array2[b.y1])
            ++b.x1, ++b.y1, ++taken;
        const int nTail = n - taken;
        taken = 0;
        while (taken < nTail && Array1[b.x2 - 1] == Array2[b.y2 - 1])
            --b.x2, --b.y2, ++taken;
        if (b.x1 == b.x2) {
            AddToScript(b.x1, b.y1, b.x2, b.y2, skAddRange);
            continue;
        }
        if (b.y1 == b.y2) {
            AddToScript(b.x1, b.y1, b.x2, b.y2, skDelRange);
            continue;
        }

        // The pairs inside; they come sorted by line of file 1, then of file 2.
        chained.clear();
        auto first = std::lower_bound(pairs.begin(), pairs.end(), b.x1,
                                      [](const TPair &p, int x) { return p.x < x; });
        for (auto p = first; p != pairs.end() && p->x < b.x2; ++p)
            if (p->y >= b.y1 && p->y < b.y2)
                chained.push_back({p->x, p->y});
        if (chained.empty()) {
            if (!ScriptUnrelated(b.x1, b.y1, b.x2, b.y2))
                return false;
            continue;
        }
        int L = 0;
        for (std::size_t i = 0; i < chained.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j)
                if (chained[j].a < chained[i].a && chained[j].b < chained[i].b)
                    chained[i].lf = std::max(chained[i].lf, chained[j].lf + 1);
            L = std::max(L, chained[i].lf);
        }
        for (std::size_t i = chained.size(); i-- > 0;)
            for (std::size_t j = i + 1; j < chained.size(); ++j)
                if (chained[j].a > chained[i].a && chained[j].b > chained[i].b)
                    chained[i].lb = std::max(chained[i].lb, chained[j].lb + 1);

        const int N = b.x2 - b.x1, M = b.y2 - b.y1, delta = N - M;
        const int least = N + M - 2 * L;
        const bool odd = (delta & 1) != 0;
        const int D = (least + 1) / 2; // the iteration the fronts meet in
        const int Db = least - D;      // the backward front's iteration at that test
        if (!PaceIterations(D, b.x1, b.x2))
            return false;
        if (!odd && D == 1) {
            AddToScript(b.x1, b.y1, b.x2, b.y2, TwoEditShape(b.x1, b.y1, b.x2, delta));
            continue;
        }
        const int lo = odd ? std::max(-D, delta - D + 1) : std::max(delta - D, -D);
        const int hi = odd ? std::min(D, delta + D - 1) : std::min(delta + D, D);
        // Diagonals where a pair's chain fits the budgets of each front.
        auto fwd = [&](const TChained &c) {
            const int r = c.a - b.x1 - (c.lf - 1), d = c.b - b.y1 - (c.lf - 1);
            return std::pair{2 * r - D, D - 2 * d};
        };
        auto bwd = [&](const TChained &c) {
            const int r = b.x2 - 1 - c.a - (c.lb - 1), d = b.y2 - 1 - c.b - (c.lb - 1);
            return std::pair{2 * d + delta - Db, Db + delta - 2 * r};
        };
        int sf = 0, sb = 0;
        const int k = FirstMeeting(chained, lo, hi, L, fwd, bwd, sf, sb);
        Q_ASSERT_X(k <= hi, "TDiff::ScriptSparse", "the fronts did not meet");
        if (k > hi) { // cannot happen; the search itself is the safe answer
            if (!RecursiveDiff(b.x1, b.y1, b.x2, b.y2))
                return false;
            continue;
        }

        TSplit split{};
        if (odd) {
            int x = b.x1 + (D + k) / 2 + sf, y = x - b.x1 + b.y1 - k;
            split.xe = x;
            split.ye = y;
            while (x > b.x1 && y > b.y1 && Array1[x - 1] == Array2[y - 1])
                --x, --y;
            split.x = x;
            split.y = y;
        } else {
            int x = b.x2 - (Db + delta - k) / 2 - sb, y = x - b.x1 + b.y1 - k;
            split.x = x;
            split.y = y;
            while (x < b.x2 && y < b.y2 && Array1[x] == Array2[y])
                ++x, ++y;
            split.xe = x;
            split.ye = y;
        }
        pending.push_back({split.xe, split.ye, b.x2, b.y2});
        pending.push_back({b.x1, b.y1, split.x, split.y});
    }
    return true;
}
