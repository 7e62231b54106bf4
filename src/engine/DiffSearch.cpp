// The middle-snake search of E. W. Myers, "An O(ND) Difference Algorithm and Its
// Variations" (1986), linear-space form. Inside a region with top-left corner (x1, y1),
// x counts lines of file 1 and y lines of file 2; the point (x, y) lies on diagonal
// k = (x - x1) - (y - y1). Moving right deletes a line of file 1, moving down adds a line
// of file 2, moving diagonally passes an equal pair. D is the search iteration (edits per
// front); V (diagVecF, diagVecB) holds the furthest-reaching x of each front per diagonal.
// Ties are settled by a fixed order (forward before backward, ascending k, first overlap
// wins, left part scripted first) because the displayed alignment depends on it.
//
// Only a box of each front is computed. A forward D-path to diagonal k makes
// r = (D + k) / 2 right and d = (D - k) / 2 down moves, and V[k] = x1 + r + s, s being the
// most equal pairs such a path can pass. The fronts walk past the region's edges (the
// textbook search does too), but past the right edge no pair is equal, so once r >= N
// the best s no longer depends on r: V[k] = V(r = N, same d) + (r - N). Likewise once
// d >= M, V[k] = V(same r, d = M). So the search computes only r <= N, d <= M (at most
// min(N, M) + 1 diagonals per iteration instead of D + 1) and reads the rest from the
// values its edges left behind, which stay untouched because the box moves on. The
// backward front is the mirror image (r left moves, d up moves from (x2, y2)). The fronts
// meet by iteration ceil((N + M) / 2), and until then every diagonal the overlap test
// looks at lies inside both boxes. So the results, ties included, and the progress
// fronts are those of computing every diagonal; the skipped ones only add to the fronts.
#include "Diff.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__GNUC__) && defined(__x86_64__)
#define DRAVLIN_WIDE_SEARCH 1
#include <immintrin.h>
// GCC 12's vector min and max start from an "undefined" register it then warns about.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace {

// What a skipped front point leaves in its entry: a forward step from it never wins the max
// against a live neighbour's, a backward one never the min, and neither meets a front.
constexpr int32_t kNoForward = std::numeric_limits<int32_t>::min() / 2;
constexpr int32_t kNoBackward = std::numeric_limits<int32_t>::max() / 2;

// The snakes of one pass over the diagonals of a region, in the form the inner loops want:
// on diagonal k, line y = x + yOff - k of file 2 is a2[x + yOff - k], so one index serves
// both arrays, and the region's edge in y becomes a bound on x (x < x1 + M + k forward,
// x > x1 + k backward): one compare of the index instead of two per step. Measured on the
// wholly different 20,000-line pair: 0.65 x the time of the two-index loop.
struct TDiagonals {
    const uint32_t *a1, *a2;
    int x1, x2, yOff, M;
    // wide: the runs go sixteen diagonals at a time (WideSearchAvailable). keep: as well,
    // each front point's two lines are kept beside it in l1, l2 (the pair its snake
    // stopped at: forward a1[x], a2[y], backward a1[x - 1], a2[y - 1]; anything where the
    // point lies on the region's edge), and a2 lies at2 lines after a1 in one array.
    bool wide, keep;
    int at2;
    const TDiagVector *l1, *l2;

    void KeepForward(int k, int x) const
    {
        const bool inside = x < ForwardEnd(k);
        (*l1)[k] = inside ? int32_t(a1[x]) : 0;
        (*l2)[k] = inside ? int32_t(a2[ptrdiff_t(x) + yOff - k]) : 0;
    }
    void KeepBackward(int k, int x) const
    {
        const bool inside = x > BackwardBegin(k);
        (*l1)[k] = inside ? int32_t(a1[x - 1]) : 0;
        (*l2)[k] = inside ? int32_t(a2[ptrdiff_t(x) - 1 + yOff - k]) : 0;
    }

    // Forward snake from x on diagonal k, up to (not including) x = end.
    int ForwardSnake(int k, int x, int end) const
    {
        const ptrdiff_t off = ptrdiff_t(yOff) - k;
        while (x < end && a1[x] == a2[x + off])
            ++x;
        return x;
    }
    // Backward snake from x on diagonal k, down to (not below) x = begin.
    int BackwardSnake(int k, int x, int begin) const
    {
        const ptrdiff_t off = ptrdiff_t(yOff) - k - 1;
        while (x > begin && a1[x - 1] == a2[x + off])
            --x;
        return x;
    }
    int ForwardEnd(int k) const { return std::min(x2, x1 + M + k); }
    int BackwardBegin(int k) const { return std::max(x1, x1 + k); }

    // Diagonals From, From + 2 .. To, each between two diagonals of the front: step down
    // from k + 1 when that reached further than k - 1, else right from k - 1 (a max: the
    // comparison is unpredictable, a branch on it would be mispredicted half the time).
    // With Test, stops at the first where the fronts overlap and returns it; else returns
    // the diagonal after To. Prerequisites: From and To have the same parity.
    template <bool Test>
    int ForwardRun(int From, int To, const TDiagVector &vf, const TDiagVector &vb,
                   int &furthest) const
    {
        if (From > To)
            return From;
        // Diagonal k + 1, read for k, is diagonal (k + 2) - 1 of the next step: it is read
        // once and carried. The neighbours k - 1, k + 1 are entries i, i + 1 of the other
        // parity's half.
        const int32_t *nb = vf.Row(From - 1);
        int32_t *own = vf.Row(From);
        const int32_t *other = vb.Row(From);
        int below = nb[0];
        int k = From;
        for (std::size_t i = 0; k <= To; k += 2, ++i) {
            const int above = nb[i + 1];
            const int x = ForwardSnake(k, std::max(below + 1, above), ForwardEnd(k));
            own[i] = x;
            if (keep)
                KeepForward(k, x);
            furthest = std::max(furthest, x);
            if (Test && x >= other[i])
                return k;
            below = above;
        }
        return k;
    }
    // A front's end: one neighbour only, so the start x is given.
    bool ForwardEnd(int k, int x, const TDiagVector &vf, const TDiagVector &vb, int &furthest,
                    bool Test) const
    {
        x = ForwardSnake(k, x, ForwardEnd(k));
        vf[k] = x;
        if (keep)
            KeepForward(k, x);
        furthest = std::max(furthest, x);
        return Test && x >= vb[k];
    }
    // The mirror image: up from k - 1 when k + 1 reached less far back, else left from
    // k + 1, as a min.
    template <bool Test>
    int BackwardRun(int From, int To, const TDiagVector &vb, const TDiagVector &vf,
                    int &least) const
    {
        if (From > To)
            return From;
        const int32_t *nb = vb.Row(From - 1);
        int32_t *own = vb.Row(From);
        const int32_t *other = vf.Row(From);
        int below = nb[0];
        int k = From;
        for (std::size_t i = 0; k <= To; k += 2, ++i) {
            const int above = nb[i + 1];
            const int x = BackwardSnake(k, std::min(below, above - 1), BackwardBegin(k));
            own[i] = x;
            if (keep)
                KeepBackward(k, x);
            least = std::min(least, x);
            if (Test && other[i] >= x)
                return k;
            below = above;
        }
        return k;
    }
    bool BackwardEnd(int k, int x, const TDiagVector &vb, const TDiagVector &vf, int &least,
                     bool Test) const
    {
        x = BackwardSnake(k, x, BackwardBegin(k));
        vb[k] = x;
        if (keep)
            KeepBackward(k, x);
        least = std::min(least, x);
        return Test && vf[k] >= x;
    }
#ifdef DRAVLIN_WIDE_SEARCH
    // The lanes of v folded by f (the reduce intrinsics draw false warnings from GCC 12).
    template <typename Fold> __attribute__((target("avx512f"))) static int Lanes(__m512i v, Fold f)
    {
        alignas(64) int32_t lane[16];
        _mm512_store_si512(lane, v);
        int r = lane[0];
        for (int j = 1; j < 16; ++j)
            r = f(r, lane[j]);
        return r;
    }
    // The same runs, sixteen diagonals at a time: the neighbours, the step and the first
    // compare of each snake in vector registers; the rare diagonal whose first pair is
    // equal goes on alone. A run that finds the overlap at diagonal j has also written the
    // diagonals after j in its block: the values they hold for this iteration, which
    // nothing reads once the fronts have met. Only diagonals up to j count for the front's
    // progress, as in the run above.
    // With Keep, a step reuses the line its neighbour's point stopped at (right from
    // k - 1: the same line of file 2; down from k + 1: the same line of file 1) and
    // fetches only the other, both texts' lines being one array. A neighbour whose point
    // lies on the region's edge kept no lines, but a step from it lands on the edge or
    // beyond, where no pair is compared, so those lines are never read.
    template <bool Test, bool Keep>
    __attribute__((target("avx512f"))) int ForwardRunWide(int From, int To, const TDiagVector &vf,
                                                          const TDiagVector &vb,
                                                          int &furthest) const
    {
        if (From > To)
            return From;
        const int32_t *nb = vf.Row(From - 1);
        int32_t *own = vf.Row(From);
        const int32_t *other = vb.Row(From);
        const int32_t *nb1 = Keep ? l1->Row(From - 1) : nullptr;
        const int32_t *nb2 = Keep ? l2->Row(From - 1) : nullptr;
        int32_t *own1 = Keep ? l1->Row(From) : nullptr;
        int32_t *own2 = Keep ? l2->Row(From) : nullptr;
        const int count = (To - From) / 2 + 1;
        const __m512i twice =
            _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i one = _mm512_set1_epi32(1);
        const __m512i right = _mm512_set1_epi32(x2);
        __m512i best = _mm512_set1_epi32(furthest);
        int i = 0;
        for (; i + 16 <= count; i += 16) {
            const int k0 = From + 2 * i;
            const __m512i k = _mm512_add_epi32(_mm512_set1_epi32(k0), twice);
            const __m512i below = _mm512_add_epi32(_mm512_loadu_si512(nb + i), one);
            const __m512i above = _mm512_loadu_si512(nb + i + 1);
            __m512i x = _mm512_max_epi32(below, above);
            const __m512i end =
                _mm512_min_epi32(right, _mm512_add_epi32(_mm512_set1_epi32(x1 + M), k));
            const __mmask16 live = _mm512_cmplt_epi32_mask(x, end);
            // A step right from k - 1 keeps its line of file 2 and meets a new one of
            // file 1; a step down from k + 1 keeps its line of file 1. Where both lead to
            // the same point both lines are known.
            const __mmask16 fromLeft = _mm512_cmpgt_epi32_mask(below, above);
            const __mmask16 fromAbove = _mm512_cmplt_epi32_mask(below, above);
            __m512i l1v, l2v;
            if constexpr (Keep) {
                l1v = _mm512_loadu_si512(nb1 + i + 1);
                l2v = _mm512_loadu_si512(nb2 + i);
            }
            if (live) {
                const __m512i y =
                    _mm512_sub_epi32(_mm512_add_epi32(x, _mm512_set1_epi32(yOff)), k);
                if constexpr (Keep) {
                    const __m512i at = _mm512_mask_blend_epi32(
                        fromAbove, x, _mm512_add_epi32(y, _mm512_set1_epi32(at2)));
                    const __m512i fetched = _mm512_mask_i32gather_epi32(
                        _mm512_setzero_si512(), live & (fromLeft | fromAbove), at, a1, 4);
                    l1v = _mm512_mask_blend_epi32(fromLeft, l1v, fetched);
                    l2v = _mm512_mask_blend_epi32(fromAbove, l2v, fetched);
                } else {
                    const __m512i none = _mm512_setzero_si512();
                    l1v = _mm512_mask_i32gather_epi32(none, live, x, a1, 4);
                    l2v = _mm512_mask_i32gather_epi32(none, live, y, a2, 4);
                }
                unsigned equal = _mm512_mask_cmpeq_epi32_mask(live, l1v, l2v);
                if (equal) {
                    alignas(64) int32_t xs[16], ls1[16], ls2[16];
                    _mm512_store_si512(xs, x);
                    if constexpr (Keep) {
                        _mm512_store_si512(ls1, l1v);
                        _mm512_store_si512(ls2, l2v);
                    }
                    for (; equal; equal &= equal - 1) {
                        const int j = __builtin_ctz(equal), kj = k0 + 2 * j;
                        const int e = ForwardEnd(kj), xj = ForwardSnake(kj, xs[j] + 1, e);
                        xs[j] = xj;
                        if constexpr (Keep) {
                            ls1[j] = xj < e ? int32_t(a1[xj]) : 0;
                            ls2[j] = xj < e ? int32_t(a2[ptrdiff_t(xj) + yOff - kj]) : 0;
                        }
                    }
                    x = _mm512_load_si512(xs);
                    if constexpr (Keep) {
                        l1v = _mm512_load_si512(ls1);
                        l2v = _mm512_load_si512(ls2);
                    }
                }
            }
            _mm512_storeu_si512(own + i, x);
            if constexpr (Keep) {
                _mm512_storeu_si512(own1 + i, l1v);
                _mm512_storeu_si512(own2 + i, l2v);
            }
            if (Test) {
                const unsigned met = _mm512_cmpge_epi32_mask(x, _mm512_loadu_si512(other + i));
                if (met) {
                    const int j = __builtin_ctz(met);
                    best = _mm512_mask_max_epi32(best, __mmask16((2u << j) - 1), best, x);
                    furthest = std::max(furthest,
                                        Lanes(best, [](int a, int b) { return std::max(a, b); }));
                    return k0 + 2 * j;
                }
            }
            best = _mm512_max_epi32(best, x);
        }
        furthest = std::max(furthest, Lanes(best, [](int a, int b) { return std::max(a, b); }));
        return ForwardRun<Test>(From + 2 * i, To, vf, vb, furthest);
    }
    template <bool Test, bool Keep>
    __attribute__((target("avx512f"))) int BackwardRunWide(int From, int To, const TDiagVector &vb,
                                                           const TDiagVector &vf, int &least) const
    {
        if (From > To)
            return From;
        const int32_t *nb = vb.Row(From - 1);
        int32_t *own = vb.Row(From);
        const int32_t *other = vf.Row(From);
        const int32_t *nb1 = Keep ? l1->Row(From - 1) : nullptr;
        const int32_t *nb2 = Keep ? l2->Row(From - 1) : nullptr;
        int32_t *own1 = Keep ? l1->Row(From) : nullptr;
        int32_t *own2 = Keep ? l2->Row(From) : nullptr;
        const int count = (To - From) / 2 + 1;
        const __m512i twice =
            _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i one = _mm512_set1_epi32(1);
        const __m512i left = _mm512_set1_epi32(x1);
        __m512i best = _mm512_set1_epi32(least);
        int i = 0;
        for (; i + 16 <= count; i += 16) {
            const int k0 = From + 2 * i;
            const __m512i k = _mm512_add_epi32(_mm512_set1_epi32(k0), twice);
            const __m512i below = _mm512_loadu_si512(nb + i);
            const __m512i above = _mm512_sub_epi32(_mm512_loadu_si512(nb + i + 1), one);
            __m512i x = _mm512_min_epi32(below, above);
            const __m512i begin = _mm512_max_epi32(left, _mm512_add_epi32(left, k));
            const __mmask16 live = _mm512_cmpgt_epi32_mask(x, begin);
            // A step up from k - 1 keeps its line of file 1 and meets a new one of file 2;
            // a step left from k + 1 keeps its line of file 2.
            const __mmask16 fromBelow = _mm512_cmplt_epi32_mask(below, above);
            const __mmask16 fromRight = _mm512_cmpgt_epi32_mask(below, above);
            __m512i l1v, l2v;
            if constexpr (Keep) {
                l1v = _mm512_loadu_si512(nb1 + i);
                l2v = _mm512_loadu_si512(nb2 + i + 1);
            }
            if (live) {
                const __m512i x0 = _mm512_sub_epi32(x, one);
                const __m512i y0 =
                    _mm512_sub_epi32(_mm512_add_epi32(x0, _mm512_set1_epi32(yOff)), k);
                if constexpr (Keep) {
                    const __m512i at = _mm512_mask_blend_epi32(
                        fromBelow, x0, _mm512_add_epi32(y0, _mm512_set1_epi32(at2)));
                    const __m512i fetched = _mm512_mask_i32gather_epi32(
                        _mm512_setzero_si512(), live & (fromBelow | fromRight), at, a1, 4);
                    l1v = _mm512_mask_blend_epi32(fromRight, l1v, fetched);
                    l2v = _mm512_mask_blend_epi32(fromBelow, l2v, fetched);
                } else {
                    const __m512i none = _mm512_setzero_si512();
                    l1v = _mm512_mask_i32gather_epi32(none, live, x0, a1, 4);
                    l2v = _mm512_mask_i32gather_epi32(none, live, y0, a2, 4);
                }
                unsigned equal = _mm512_mask_cmpeq_epi32_mask(live, l1v, l2v);
                if (equal) {
                    alignas(64) int32_t xs[16], ls1[16], ls2[16];
                    _mm512_store_si512(xs, x);
                    if constexpr (Keep) {
                        _mm512_store_si512(ls1, l1v);
                        _mm512_store_si512(ls2, l2v);
                    }
                    for (; equal; equal &= equal - 1) {
                        const int j = __builtin_ctz(equal), kj = k0 + 2 * j;
                        const int b = BackwardBegin(kj), xj = BackwardSnake(kj, xs[j] - 1, b);
                        xs[j] = xj;
                        if constexpr (Keep) {
                            ls1[j] = xj > b ? int32_t(a1[xj - 1]) : 0;
                            ls2[j] = xj > b ? int32_t(a2[ptrdiff_t(xj) - 1 + yOff - kj]) : 0;
                        }
                    }
                    x = _mm512_load_si512(xs);
                    if constexpr (Keep) {
                        l1v = _mm512_load_si512(ls1);
                        l2v = _mm512_load_si512(ls2);
                    }
                }
            }
            _mm512_storeu_si512(own + i, x);
            if constexpr (Keep) {
                _mm512_storeu_si512(own1 + i, l1v);
                _mm512_storeu_si512(own2 + i, l2v);
            }
            if (Test) {
                const unsigned met = _mm512_cmpge_epi32_mask(_mm512_loadu_si512(other + i), x);
                if (met) {
                    const int j = __builtin_ctz(met);
                    best = _mm512_mask_min_epi32(best, __mmask16((2u << j) - 1), best, x);
                    least =
                        std::min(least, Lanes(best, [](int a, int b) { return std::min(a, b); }));
                    return k0 + 2 * j;
                }
            }
            best = _mm512_min_epi32(best, x);
        }
        least = std::min(least, Lanes(best, [](int a, int b) { return std::min(a, b); }));
        return BackwardRun<Test>(From + 2 * i, To, vb, vf, least);
    }
#endif
    template <bool Test>
    int Forward(int From, int To, const TDiagVector &vf, const TDiagVector &vb,
                int &furthest) const
    {
#ifdef DRAVLIN_WIDE_SEARCH
        if (wide)
            return keep ? ForwardRunWide<Test, true>(From, To, vf, vb, furthest)
                        : ForwardRunWide<Test, false>(From, To, vf, vb, furthest);
#endif
        return ForwardRun<Test>(From, To, vf, vb, furthest);
    }
    template <bool Test>
    int Backward(int From, int To, const TDiagVector &vb, const TDiagVector &vf, int &least) const
    {
#ifdef DRAVLIN_WIDE_SEARCH
        if (wide)
            return keep ? BackwardRunWide<Test, true>(From, To, vb, vf, least)
                        : BackwardRunWide<Test, false>(From, To, vb, vf, least);
#endif
        return BackwardRun<Test>(From, To, vb, vf, least);
    }
};

} // namespace

bool TDiff::WideSearchAvailable()
{
#ifdef DRAVLIN_WIDE_SEARCH
    static const bool available = __builtin_cpu_supports("avx512f");
    return available;
#else
    return false;
#endif
}

bool TDiff::PumpAndCheckCancel()
{
    if (fPumpHook)
        fPumpHook();
    CheckProgressTick();
    return fCancelled;
}

// Returns false only when cancelled; a false from a nested call is passed up at once.
bool TDiff::RecursiveDiff(int x1, int y1, int x2, int y2, int edits)
{
    // Equal head first, then equal tail: the head wins a tie (a a a vs a a drops the last).
    const int n = std::min(x2 - x1, y2 - y1);
    int taken = 0;
    while (taken < n && Array1[x1] == Array2[y1]) {
        ++x1, ++y1, ++taken;
    }
    const int nTail = n - taken;
    taken = 0;
    while (taken < nTail && Array1[x2 - 1] == Array2[y2 - 1]) {
        --x2, --y2, ++taken;
    }
    if (x1 == x2) {
        AddToScript(x1, y1, x2, y2, skAddRange);
        return true;
    }
    if (y1 == y2) {
        AddToScript(x1, y1, x2, y2, skDelRange);
        return true;
    }

    // The head and tail were trimmed, so neither corner starts a snake.
    const int delta = (x2 - x1) - (y2 - y1);
    const bool odd = (delta & 1) != 0;
    // Where the region is long, points on no shortest script are skipped; should a front
    // ever lose all its points (a bound too low: not expected), the region is searched
    // again without skipping. Below a region that skipped, the counts are there and the
    // edit count is known, so shorter regions skip too (from 1,000 lines: regions of 1,000
    // to 10,000 lines made three quarters of the steps left on a 100,000-line prose pair
    // with 30 % changed).
    const int lines = (x2 - x1) + (y2 - y1);
    const bool mayPrune =
        fPruneFrom > 0 &&
        (lines >= fPruneFrom || (edits >= 0 && fCounts && lines >= std::min(fPruneFrom, 1000)));
    // A search of unknown length that does not look long at iteration kLookAt (LooksLong)
    // starts skipping once it has run about D * D >= 32 (N + M) steps, where the counts and
    // the cheap script (about as much as 16 diagonal steps a line) are likely to pay. With
    // skipping from iteration 1,024 on whatever the length, a 1,000,000-line pair with 1 %
    // changed (meeting at iteration 6,036) took 0.16 s instead of 0.12 s, and 108 MB
    // instead of 85 MB.
    const int pruneAt = fPruneAt > 0
                            ? fPruneAt
                            : std::max(1024, int(std::sqrt(32.0 * ((x2 - x1) + double(y2 - y1)))));
    for (bool prune = mayPrune;; prune = false) {
        int inTwoAt = fInTwoFrom;
        diagVecF[0] = x1;
        diagVecB[delta] = x2;
        TRegion region{x1,
                       y1,
                       x2,
                       y2,
                       x2 - x1,
                       y2 - y1,
                       delta,
                       0,
                       0,
                       0,
                       fKeepLines && (x2 - x1) + (y2 - y1) >= fKeepLinesFrom};
        region.edits = edits;
        if (region.keep) { // the pairs the two corners' points stop at
            lineF1[0] = int32_t(Array1[x1]);
            lineF2[0] = int32_t(Array2[y1]);
            lineB1[delta] = int32_t(Array1[x2 - 1]);
            lineB2[delta] = int32_t(Array2[y2 - 1]);
        }
        fLeftWindow.clear();
        TSplit split{};
        // Below the first region the edit count is known and the counts are there: skip from
        // the start. Elsewhere only a search that runs long pays for the counts.
        if (prune && edits >= 0 && fCounts)
            StartPruning(1, region);
        for (int D = 1; D <= MaxD; ++D) {
            if (prune && !region.prune &&
                (D == pruneAt || (fPruneAt == 0 && D == kLookAt && LooksLong(D, region))))
                StartPruning(D, region);
            // Beyond this the overlap test would reach diagonals outside the boxes.
            Q_ASSERT_X(2 * D <= region.N + region.M + 1, "TDiff::RecursiveDiff",
                       "the fronts did not meet in time");
            // (Not at iteration 1, whose meeting is scripted in one piece below.)
            if (D == inTwoAt && D > 1 && !fInTwoRefused) {
                // Two threads pause where the skipping is to start.
                TInTwo inTwo = TInTwo::NotStarted;
                // Narrow live stretches make short passes, which two threads spend waiting
                // for each other (prose, 100,000 lines, 10 % changed: the search 17 ms on
                // one thread, 16 to 58 ms on two, on a busy machine); looked at again later.
                const bool narrow = region.prune && LiveWidth(D, region) < fInTwoWidth;
                if (narrow)
                    inTwoAt += 1024;
                for (; !narrow;) {
                    const int until = prune && !region.prune && pruneAt > D ? pruneAt : 0;
                    inTwo = SearchInTwo(D, region, split, until);
                    if (inTwo != TInTwo::Paused)
                        break;
                    StartPruning(D, region);
                }
                switch (inTwo) {
                case TInTwo::Cancelled:
                    return false;
                case TInTwo::Met:
                    return RecursiveDiff(x1, y1, split.x, split.y, split.D) &&
                           RecursiveDiff(split.xe, split.ye, x2, y2, odd ? split.D - 1 : split.D);
                case TInTwo::Died:
                    break;
                case TInTwo::Alone:
                    fInTwoRefused = true;
                    break;
                case TInTwo::NotStarted:
                case TInTwo::Paused:
                    break;
                }
                if (region.diedF || region.diedB)
                    break;
            }
            if (PumpAndCheckCancel())
                return false;
            bool found = ForwardPass(D, region, split);
            if (!found && !region.diedF) {
                found = BackwardPass(D, region, split);
                if (found && D == 1) {
                    AddToScript(x1, y1, x2, y2, TwoEditShape(x1, y1, x2, delta));
                    return true;
                }
            }
            if (found) {
                Q_ASSERT_X(split.xe <= x2 && split.ye <= y2 && split.x >= x1 && split.y >= y1,
                           "TDiff::RecursiveDiff", "middle snake outside its region");
                // A forward meeting (odd delta) leaves D edits before the middle snake and
                // D - 1 after it; a backward one D and D.
                return RecursiveDiff(x1, y1, split.x, split.y, split.D) &&
                       RecursiveDiff(split.xe, split.ye, x2, y2, odd ? split.D - 1 : split.D);
            }
            if (region.diedF || region.diedB)
                break;
        }
        // With MaxD at least the longer text, the fronts always meet before this, unless a
        // front lost all its points to the skipping.
        Q_ASSERT_X(region.diedF || region.diedB, "TDiff::RecursiveDiff",
                   "search ended without a middle snake");
        if (!region.prune)
            return false;
    }
}

// The live diagonals of both fronts as of iteration D - 1.
int TDiff::LiveWidth(int D, const TRegion &region) const
{
    const int *f = region.liveF[(D - 1) & 1], *b = region.liveB[(D - 1) & 1];
    return (f[1] - f[0]) / 2 + (b[1] - b[0]) / 2 + 2;
}

// Whether the region's shortest script looks long enough for the skipping to pay, from how
// far its fronts got in D - 1 iterations each: together they covered P of the N + M lines
// (moves right, down and both along snakes), which on texts changed evenly throughout puts
// the script at about E = 2 (D - 1) (N + M) / P edits. The counts and the cheap script cost
// about as much as 16 steps a line, and skipping saves about half of the E * E / 4 steps
// left, so it pays by far where E is at least 16 sqrt(N + M): 22,600 edits for two texts of
// 1,000,000 lines (1 % changed there makes about 12,000).
bool TDiff::LooksLong(int D, const TRegion &region) const
{
    const int d = D - 1, N = region.N, M = region.M, delta = region.delta;
    int64_t forward = 0, backward = 0;
    for (int k = std::max(-d, d - 2 * M); k <= std::min(d, 2 * N - d); k += 2)
        forward = std::max<int64_t>(forward, 2 * int64_t(diagVecF[k] - region.x1) - k);
    for (int k = std::max(delta - d, d - N - M); k <= std::min(delta + d, N + M - d); k += 2)
        backward =
            std::max<int64_t>(backward, int64_t(N) + M - 2 * int64_t(diagVecB[k] - region.x1) + k);
    const int64_t lines = int64_t(N) + M;
    const int64_t covered = std::clamp<int64_t>(forward + backward, 1, lines);
    const double edits = 2.0 * d * double(lines) / double(covered);
    return edits * edits >= 256.0 * double(lines);
}

// From iteration D on, the region skips front points on no shortest script. Until now
// every diagonal of each front's box was computed, so those boxes are the live stretches.
void TDiff::StartPruning(int D, TRegion &region)
{
    if (!fCounts)
        BuildMatchCounts(fLines1, fLines2);
    region.prune = true;
    region.bound =
        region.edits >= 0 ? region.edits : ScriptBound(region.x1, region.y1, region.x2, region.y2);
    for (int g = 0; g < TMatchCounts::GROUPS; ++g) {
        region.start1[g] = fCounts->Count(0, g, region.x1);
        region.start2[g] = fCounts->Count(1, g, region.y1);
        region.end1[g] = fCounts->Count(0, g, region.x2);
        region.end2[g] = fCounts->Count(1, g, region.y2);
    }
    const int d = D - 1, N = region.N, M = region.M, delta = region.delta;
    region.liveF[d & 1][0] = std::max(-d, d - 2 * M);
    region.liveF[d & 1][1] = std::min(d, 2 * N - d);
    region.liveB[d & 1][0] = std::max(delta - d, d - N - M);
    region.liveB[d & 1][1] = std::min(delta + d, N + M - d);
}

// One forward step. The full front spans k = -D, -D+2 .. D; its box is lo .. hi. Below the
// box (d > M) a diagonal holds a value the front reached earlier, so it never raises
// fForwardX; above it (r > N) the values grow by one per iteration and their maximum is
// kept in region.rightBest. An overlap can only be tested here when delta is odd (the
// backward front is then one iteration behind on the same parity).
bool TDiff::ForwardPass(int D, TRegion &region, TSplit &split)
{
    const TDiagVector &vf = diagVecF;
    const TDiagVector &vb = diagVecB;
    const int x1 = region.x1, y1 = region.y1, x2 = region.x2;
    const int N = region.N, M = region.M, delta = region.delta;
    const bool odd = (delta & 1) != 0;

    // Skipping, the pass runs over the live stretch of iteration D - 1 and one diagonal
    // beside it on either side (each then has a live neighbour), and tests only where the
    // other front is live too.
    const int *live = region.liveF[(D - 1) & 1];
    const int *other = region.liveB[(D - 1) & 1];
    // The right edge (r = N) reached diagonal N - d in iteration N + d.
    if (D > N && (!region.prune || (N - (D - N - 1) >= live[0] && N - (D - N - 1) <= live[1]))) {
        const int d = D - N - 1;
        const int h = vf[N - d] - d;
        region.rightBest = region.rightCount == 0 ? h : std::max(region.rightBest, h);
        ++region.rightCount;
    }
    const int boxLo = std::max(-D, D - 2 * M);
    const int boxHi = std::min(D, 2 * N - D);
    const int lo = region.prune ? std::max(boxLo, live[0] - 1) : boxLo;
    const int hi = region.prune ? std::min(boxHi, live[1] + 1) : boxHi;
    const TDiagonals g{Array1,      Array2,      x1,   x2,      y1 - x1, M,
                       fWideSearch, region.keep, fAt2, &lineF1, &lineF2};
    int furthest = fForwardX;
    // The overlap can hold only for odd delta and delta - D < k < delta + D; these bounds
    // have the parity of the front's diagonals.
    int testLo = odd ? std::max(lo, delta - D + 1) : hi + 2;
    int testHi = odd ? std::min(hi, delta + D - 1) : hi;
    if (odd && region.prune) {
        testLo = std::max(testLo, other[0]);
        testHi = std::min(testHi, other[1]);
    }
    auto testable = [&](int k) { return k >= testLo && k <= testHi; };
    // The front's two ends have one neighbour each (down from k + 1 at k = -D, right from
    // k - 1 at k = D); the diagonals between run in three stretches, before, inside and
    // after the testable ones, so that no diagonal pays for a test it cannot pass.
    int k = lo;
    bool found = false;
    if (k == -D) {
        found = g.ForwardEnd(k, vf[k + 1], vf, vb, furthest, testable(k));
        k += found ? 0 : 2;
    }
    const int inner = hi == D ? D - 2 : hi; // last diagonal with two neighbours
    if (!found) {
        k = g.Forward<false>(k, std::min(inner, testLo - 2), vf, vb, furthest);
        const int end = std::min(inner, testHi);
        k = g.Forward<true>(k, end, vf, vb, furthest);
        found = k <= end;
    }
    if (!found) {
        k = g.Forward<false>(k, inner, vf, vb, furthest);
        // The run ends on the diagonal after the box, which is D itself when the box ends
        // at 2N - D = D - 2: that end lies past the right edge, and rightBest speaks for it.
        if (k == D && hi == D)
            found = g.ForwardEnd(k, vf[k - 1] + 1, vf, vb, furthest, testable(k));
    }
    if (found) {
        int x = vf[k], y = x + g.yOff - k;
        split.xe = x;
        split.ye = y;
        while (x > x1 && y > y1 && Array1[x - 1] == Array2[y - 1]) {
            --x, --y;
        }
        split.x = x;
        split.y = y;
        split.D = D;
    } else if (region.prune) {
        // Only the stretch's ends are cut: a point inside it that could be skipped still
        // gives a front the plain search's values wherever they lie on a shortest script.
        auto skip = [&](int k) {
            const int x = vf[k];
            return D + LeastToEnd(region, x, x + g.yOff - k) > region.bound;
        };
        int a = lo, b = hi;
        while (a <= b && skip(a))
            vf[a] = kNoForward, a += 2;
        while (b > a && skip(b))
            vf[b] = kNoForward, b -= 2;
        if (a > b) {
            region.diedF = true;
            return false;
        }
        if (a - 2 >= boxLo)
            vf[a - 2] = kNoForward;
        if (b + 2 <= boxHi)
            vf[b + 2] = kNoForward;
        region.liveF[D & 1][0] = a;
        region.liveF[D & 1][1] = b;
    }
    if (!found && region.rightCount > 0)
        furthest = std::max(furthest, region.rightBest + (D - N));
    fForwardX = furthest;
    return found;
}

// One backward step. The full front spans k = delta-D .. delta+D, restricted to the
// vector's -MaxD .. MaxD; its box is lo .. hi. Above the box (d > M) a diagonal holds a
// value the front reached earlier, so it never lowers fBackwardX; below it (r > N) the
// values fall by one per iteration, and the clip at -MaxD drops the oldest of them, so
// their minimum is a sliding-window minimum (fLeftWindow). These diagonals come first in
// the pass, so they count even when it finds the middle snake. An overlap is tested here
// only when delta is even.
bool TDiff::BackwardPass(int D, TRegion &region, TSplit &split)
{
    const TDiagVector &vf = diagVecF;
    const TDiagVector &vb = diagVecB;
    const int x1 = region.x1, y1 = region.y1, x2 = region.x2, y2 = region.y2;
    const int N = region.N, M = region.M, delta = region.delta;

    // Below the box, diagonal delta - D + 2d carries the value the left edge (r = N) left
    // on diagonal d - M in iteration N + d, less the D - N - d left moves made since. The
    // window holds the indices d by increasing key; the clip cuts off the smallest d.
    const int *live = region.liveB[(D - 1) & 1];
    const int *other = region.liveF[D & 1];
    auto leftKey = [&vb, M](int d) { return vb[d - M] + d; };
    if (D > N && (!region.prune || (D - N - 1 - M >= live[0] && D - N - 1 - M <= live[1]))) {
        const int d = D - N - 1;
        const int key = leftKey(d);
        while (fLeftWindow.size() > region.leftHead && leftKey(fLeftWindow.back()) >= key)
            fLeftWindow.pop_back();
        fLeftWindow.push_back(d);
    }
    int kFirst = delta - D;
    if (kFirst < -MaxD)
        kFirst += (-MaxD - kFirst + 1) / 2 * 2; // first diagonal >= -MaxD, same parity
    const int dFirst = (kFirst - delta + D) / 2;
    while (region.leftHead < fLeftWindow.size() && fLeftWindow[region.leftHead] < dFirst)
        ++region.leftHead;
    int least = BackwardX();
    if (region.leftHead < fLeftWindow.size())
        least = std::min(least, leftKey(fLeftWindow[region.leftHead]) - (D - N));

    const int boxLo = std::max(delta - D, D - N - M);
    const int boxHi = std::min(delta + D, N + M - D);
    const int lo = region.prune ? std::max(boxLo, live[0] - 1) : boxLo;
    const int hi = region.prune ? std::min(boxHi, live[1] + 1) : boxHi;
    const TDiagonals g{Array1,      Array2,      x1,   x2,      y1 - x1, M,
                       fWideSearch, region.keep, fAt2, &lineB1, &lineB2};
    // The overlap can hold only for even delta and -D <= k <= D.
    const bool even = (delta & 1) == 0;
    int testLo = even ? std::max(lo, -D) : hi + 2;
    int testHi = even ? std::min(hi, D) : hi;
    if (even && region.prune) {
        testLo = std::max(testLo, other[0]);
        testHi = std::min(testHi, other[1]);
    }
    auto testable = [&](int k) { return k >= testLo && k <= testHi; };
    // The ends have one neighbour each (left from k + 1 at k = delta - D, up from k - 1
    // at k = delta + D); the diagonals between run in three stretches as forward.
    int k = lo;
    bool found = false;
    if (k == delta - D) {
        found = g.BackwardEnd(k, vb[k + 1] - 1, vb, vf, least, testable(k));
        k += found ? 0 : 2;
    }
    const int inner = hi == delta + D ? hi - 2 : hi;
    if (!found) {
        k = g.Backward<false>(k, std::min(inner, testLo - 2), vb, vf, least);
        const int end = std::min(inner, testHi);
        k = g.Backward<true>(k, end, vb, vf, least);
        found = k <= end;
    }
    if (!found) {
        k = g.Backward<false>(k, inner, vb, vf, least);
        // As forward: when the box stops at N + M - D = delta + D - 2 the end lies outside
        // it (and outside the vector for the top region), and fLeftWindow speaks for it.
        if (k == delta + D && hi == delta + D)
            found = g.BackwardEnd(k, vb[k - 1], vb, vf, least, testable(k));
    }
    if (found) {
        int x = vb[k], y = x + g.yOff - k;
        split.x = x;
        split.y = y;
        while (x < x2 && y < y2 && Array1[x] == Array2[y]) {
            ++x, ++y;
        }
        split.xe = x;
        split.ye = y;
        split.D = D;
    } else if (region.prune) {
        auto skip = [&](int k) {
            const int x = vb[k];
            return D + LeastFromStart(region, x, x + g.yOff - k) > region.bound;
        };
        int a = lo, b = hi;
        while (a <= b && skip(a))
            vb[a] = kNoBackward, a += 2;
        while (b > a && skip(b))
            vb[b] = kNoBackward, b -= 2;
        if (a > b) {
            region.diedB = true;
            fBackwardX.store(least, std::memory_order_relaxed);
            return false;
        }
        if (a - 2 >= boxLo)
            vb[a - 2] = kNoBackward;
        if (b + 2 <= boxHi)
            vb[b + 2] = kNoBackward;
        region.liveB[D & 1][0] = a;
        region.liveB[D & 1][1] = b;
    }
    fBackwardX.store(least, std::memory_order_relaxed);
    return found;
}

// The region differs by exactly two single-line edits (found in iteration 1); it is
// written in one piece instead of being split further.
TScriptKind TDiff::TwoEditShape(int x1, int y1, int x2, int delta) const
{
    if (delta == 2)
        return skDelDiagDel;
    if (delta == -2)
        return skAddDiagAdd;
    if (x1 + 1 == x2)
        return skAddDel;
    // Does deleting line x1 first leave equal lines up to the end of the region?
    for (int j = 0; j <= x2 - x1 - 2; ++j) {
        if (Array1[x1 + 1 + j] != Array2[y1 + j])
            return skAddDiagDel;
    }
    return skDelDiagAdd;
}
