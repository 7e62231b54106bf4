// What lets a long search skip the front points that lie on no shortest script
// (DiffSearch.cpp): a lower bound on the edits from a point to a region's far corner, from
// counts of the lines that can still be matched, and an upper bound on a region's shortest
// script, from a cheap script of it.
#include "Diff.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#define DRAVLIN_HARD_POPCOUNT 1
#endif

namespace
{

// Whether a text holds a fingerprint, as a bit table probed three times: it may say yes for
// one it does not hold (about 0.5 % of them at 16 bits a line), never no for one it holds.
// One probe at 16 bits a line says yes wrongly for 6 %, and every such line weakens the
// bound as if it could be matched.
class TPrintSet
{
public:
    TPrintSet(const uint32_t *lines, int count)
    {
        while (fBits < 31 && (int64_t(1) << fBits) < int64_t(count) * 16)
            ++fBits;
        fWords.assign(std::size_t(1) << (fBits - 6), 0);
        const uint32_t mask = uint32_t((uint64_t(1) << fBits) - 1);
        for (int i = 0; i < count; ++i) {
            uint32_t a, b;
            Probes(lines[i], a, b);
            for (int p = 0; p < 3; ++p, a += b)
                fWords[(a & mask) >> 6] |= uint64_t(1) << (a & 63);
        }
    }
    bool Holds(uint32_t v) const
    {
        const uint32_t mask = uint32_t((uint64_t(1) << fBits) - 1);
        uint32_t a, b;
        Probes(v, a, b);
        for (int p = 0; p < 3; ++p, a += b)
            if (!((fWords[(a & mask) >> 6] >> (a & 63)) & 1))
                return false;
        return true;
    }

private:
    static void Probes(uint32_t v, uint32_t &a, uint32_t &b)
    {
        a = uint32_t((uint64_t(v) * 0x9E3779B97F4A7C15u) >> 32);
        b = uint32_t((uint64_t(v) * 0xC2B2AE3D27D4EB4Fu) >> 32) | 1;
    }

    int fBits = 16;
    std::vector<uint64_t> fWords;
};

struct TSoftPop {
    int operator()(uint64_t v) const { return __builtin_popcountll(v); }
};

// The lines left to the far corner less twice the pairs they can still make, group by group.
template <typename Pop>
inline int Least(const TMatchCounts &c, int left1, int left2, const int *far1, const int *far2,
                 int x, int y, bool toEnd, Pop pop)
{
    int pairs = 0;
    for (int g = 0; g < TMatchCounts::GROUPS; ++g) {
        const int n1 = c.Count(0, g, x, pop), n2 = c.Count(1, g, y, pop);
        pairs +=
            toEnd ? std::min(far1[g] - n1, far2[g] - n2) : std::min(n1 - far1[g], n2 - far2[g]);
    }
    return left1 + left2 - 2 * pairs;
}

#ifdef DRAVLIN_HARD_POPCOUNT
// The same with the processor's popcount (the builtin becomes one instruction here).
__attribute__((target("popcnt"))) int LeastHard(const TMatchCounts &c, int left1, int left2,
                                                const int *far1, const int *far2, int x, int y,
                                                bool toEnd)
{
    const TMatchCounts::TBlock &b1 = c.side[0][std::size_t(x) >> 6];
    const TMatchCounts::TBlock &b2 = c.side[1][std::size_t(y) >> 6];
    const uint64_t below1 = (uint64_t(1) << (x & 63)) - 1, below2 = (uint64_t(1) << (y & 63)) - 1;
    int pairs = 0;
    for (int g = 0; g < TMatchCounts::GROUPS; ++g) {
        const int n1 = int(b1.base[g]) + __builtin_popcountll(b1.mask[g] & below1);
        const int n2 = int(b2.base[g]) + __builtin_popcountll(b2.mask[g] & below2);
        pairs +=
            toEnd ? std::min(far1[g] - n1, far2[g] - n2) : std::min(n1 - far1[g], n2 - far2[g]);
    }
    return left1 + left2 - 2 * pairs;
}
#endif

int LeastOf(const TMatchCounts &c, int left1, int left2, const int *far1, const int *far2, int x,
            int y, bool toEnd)
{
#ifdef DRAVLIN_HARD_POPCOUNT
    static const bool hard = __builtin_cpu_supports("popcnt");
    if (hard)
        return LeastHard(c, left1, left2, far1, far2, x, y, toEnd);
#endif
    return Least(c, left1, left2, far1, far2, x, y, toEnd, TSoftPop{});
}

} // namespace

int TMatchCounts::Count(int s, int g, int x) const
{
    return Count(s, g, x, TSoftPop{});
}

void TDiff::BuildMatchCounts(int n1, int n2)
{
    constexpr int G = TMatchCounts::GROUPS;
    // Which lines have an equal on the other side (or, rarely, seem to: such a line only
    // weakens the bound, counted as matchable).
    const TPrintSet in1(Array1, n1), in2(Array2, n2);

    // The most frequent lines (blank ones, lone braces) bound best in groups of their own;
    // they are found among a sample of file 1's lines.
    uint32_t heavy[G - 1];
    int heavyCount = 0;
    {
        std::unordered_map<uint32_t, int> seen;
        const int stride = std::max(1, n1 / 16384);
        for (int i = 0; i < n1; i += stride)
            if (in2.Holds(Array1[i]))
                ++seen[Array1[i]];
        std::vector<std::pair<int, uint32_t>> byCount;
        for (const auto &[print, count] : seen)
            if (count > 1)
                byCount.push_back({count, print});
        std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (; heavyCount < G - 1 && heavyCount < int(byCount.size()); ++heavyCount)
            heavy[heavyCount] = byCount[std::size_t(heavyCount)].second;
    }

    fCounts = std::make_unique<TMatchCounts>();
    auto build = [&](std::vector<TMatchCounts::TBlock> &blocks, const uint32_t *lines, int count,
                     const TPrintSet &other) {
        blocks.resize(std::size_t(count) / 64 + 1);
        uint32_t total[G] = {};
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            TMatchCounts::TBlock &block = blocks[b];
            std::copy_n(total, G, block.base);
            std::fill_n(block.mask, G, 0);
            const int from = int(b * 64), to = std::min(count, from + 64);
            for (int i = from; i < to; ++i) {
                const uint32_t line = lines[i];
                if (!other.Holds(line))
                    continue;
                int g = 0;
                while (g < heavyCount && heavy[g] != line)
                    ++g;
                if (g == heavyCount)
                    g = G - 1;
                block.mask[g] |= uint64_t(1) << (i - from);
                ++total[g];
            }
        }
    };
    build(fCounts->side[0], Array1, n1, in2);
    build(fCounts->side[1], Array2, n2, in1);
}

int TDiff::LeastToEnd(const TRegion &region, int x, int y) const
{
    if (x > region.x2 || y > region.y2)
        return std::numeric_limits<int>::max() / 4; // beyond the region: on no script
    return LeastOf(*fCounts, region.x2 - x, region.y2 - y, region.end1, region.end2, x, y, true);
}

int TDiff::LeastFromStart(const TRegion &region, int x, int y) const
{
    if (x < region.x1 || y < region.y1)
        return std::numeric_limits<int>::max() / 4;
    return LeastOf(*fCounts, x - region.x1, y - region.y1, region.start1, region.start2, x, y,
                   false);
}

// Lines that occur once in each text of the region pair up; the longest chain of such pairs
// in order on both sides is kept, and each gap between two of them, less the equal lines at
// either end, is bounded the same way in turn (lines repeated in the whole region may occur
// once in a gap), three deep, and a gap of at most kShortGap lines by its shortest script;
// what is left counts as edits. Any chain of equal pairs makes a
// script, so this is an upper bound whatever the table's collisions drop. One level alone
// came within 1.5 % of the shortest script on code edited in place but 15 % above it where
// the edits lie close together (several runs in one gap).
int TDiff::ScriptBound(int x1, int y1, int x2, int y2) const
{
    return ScriptBound(x1, y1, x2, y2, 0);
}

// The edits of the shortest script of a short region, by the greedy search forward alone.
int TDiff::ShortestScript(int x1, int y1, int x2, int y2) const
{
    const int n = x2 - x1, m = y2 - y1;
    int store[2 * kShortGap + 3];
    int *V = store + kShortGap + 1; // V[k]: furthest x on diagonal k = x - y
    V[1] = 0;
    for (int d = 0;; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = k == -d || (k != d && V[k - 1] < V[k + 1]) ? V[k + 1] : V[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && Array1[x1 + x] == Array2[y1 + y])
                ++x, ++y;
            V[k] = x;
            if (x >= n && y >= m)
                return d;
        }
    }
}

int TDiff::ScriptBound(int x1, int y1, int x2, int y2, int depth) const
{
    const int n = x2 - x1, m = y2 - y1;
    int bits = 4;
    while (bits < 30 && (1 << bits) < std::max(n, m) * (depth > 0 ? 2 : 1))
        ++bits;
    const int shift = 32 - bits;
    auto slot = [shift](uint32_t v) { return (v * 0x9E3779B1u) >> shift; };
    // Per slot: -1 empty, a line's index when one line of the text has it, -2 for more.
    std::vector<int> only1(std::size_t(1) << bits, -1), only2(std::size_t(1) << bits, -1);
    auto fill = [&](std::vector<int> &only, const uint32_t *lines, int from, int to) {
        for (int i = from; i < to; ++i) {
            int &s = only[slot(lines[i])];
            s = s == -1 ? i : -2;
        }
    };
    fill(only1, Array1, x1, x2);
    fill(only2, Array2, y1, y2);

    // Longest chain by patience: tails[l] the pair ending the best chain of l + 1 pairs
    // found so far, with the least y.
    struct TLink {
        int x, y, prev;
    };
    std::vector<TLink> links;
    std::vector<int> tails; // indices into links
    for (int i = x1; i < x2; ++i) {
        const uint32_t s = slot(Array1[i]);
        if (only1[s] != i || only2[s] < 0 || Array2[only2[s]] != Array1[i])
            continue;
        const int j = only2[s];
        const auto at = std::lower_bound(tails.begin(), tails.end(), j, [&](int t, int y) {
            return links[std::size_t(t)].y < y;
        });
        const int prev = at == tails.begin() ? -1 : *(at - 1);
        links.push_back({i, j, prev});
        if (at == tails.end())
            tails.push_back(int(links.size()) - 1);
        else
            *at = int(links.size()) - 1;
    }
    std::vector<int>().swap(only1);
    std::vector<int>().swap(only2);
    if (tails.empty())
        return n + m;

    // The gaps, from the last pair back.
    int edits = 0;
    int gx2 = x2, gy2 = y2;
    auto gap = [&](int ax, int ay, int bx, int by) {
        while (ax < bx && ay < by && Array1[ax] == Array2[ay])
            ++ax, ++ay;
        while (bx > ax && by > ay && Array1[bx - 1] == Array2[by - 1])
            --bx, --by;
        if (bx - ax > 0 && by - ay > 0 && (bx - ax) + (by - ay) <= kShortGap)
            edits += ShortestScript(ax, ay, bx, by);
        else if (depth < 2 && bx - ax >= 2 && by - ay >= 2)
            edits += ScriptBound(ax, ay, bx, by, depth + 1);
        else
            edits += (bx - ax) + (by - ay);
    };
    for (int t = tails.back(); t >= 0; t = links[std::size_t(t)].prev) {
        const TLink &l = links[std::size_t(t)];
        gap(l.x + 1, l.y + 1, gx2, gy2);
        gx2 = l.x;
        gy2 = l.y;
    }
    gap(x1, y1, gx2, gy2);
    return edits;
}
