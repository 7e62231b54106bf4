// git's Myers search (xdl_recs_cmp and xdl_split in xdiffi.c), on the lines its
// preparation keeps (GitDiffPrepare.cpp). E. W. Myers, "An O(ND) Difference Algorithm and
// Its Variations" (1986): x is a line of the old file, y of the new one, a diagonal
// k = x - y, d the number of edits; the forward front V[k] holds the furthest x reached
// from the box's top-left corner, the backward one the smallest x reached from its
// bottom-right corner. Where the fronts meet, on the middle snake, the box splits in two
// and each half is searched the same way.
//
// Why the result equals git's: every step is git's own, in git's order. The same fronts
// grow by the same rules (at a box edge a front shrinks on that side, so the diagonals it
// covers keep one parity), the same first meeting point is taken, and git's speed-ups cut
// the search where git cuts it:
// - once the cost passes 256 and a front has just run along a snake of more than 20
//   lines, a diagonal that is far along (more than 4 times the cost, less its distance
//   from the middle diagonal) and ends in 20 matched lines is taken as the split;
// - once the cost reaches max(bogosqrt(lines + 3), 256) the front that got furthest ends
//   the search at its furthest point.
// So the script is not always a shortest one, and it is exactly the one git prints. With
// Minimal neither speed-up applies. Git recurses into the two halves; here an explicit
// stack holds the boxes still to search, popped in git's order (the first half first), so
// no input can exhaust the call stack.
#include "GitDiffParts.h"

#include <algorithm>
#include <climits>

namespace gitdiff
{

namespace
{

// XDL_HEUR_MIN_COST: below this cost the search never takes a shortcut.
constexpr int kHeuristicMinCost = 256;
// XDL_MAX_COST_MIN: the least cost at which the search gives up looking for the middle.
constexpr int kMaxCostMin = 256;
// XDL_SNAKE_CNT: a snake longer than this counts as a good one.
constexpr int kSnakeCount = 20;
// XDL_K_HEUR: how far along a diagonal must be, per unit of cost, to be taken as a split.
constexpr int kHeuristicFactor = 4;
// The backward front's value outside the box: above every line number.
constexpr int kLineMax = INT_MAX;

// A box of the search: kept lines Off1 .. Lim1-1 against Off2 .. Lim2-1. NeedMin: this
// box must be searched without shortcuts.
struct TBox {
    int Off1, Lim1, Off2, Lim2;
    bool NeedMin;
};

// Where a box splits, and whether each half must be searched without shortcuts (a split
// on the middle snake keeps both halves minimal, a shortcut only the half it measured).
struct TSplitPoint {
    int I1 = 0, I2 = 0;
    bool MinLo = true, MinHi = true;
};

// One split under way: its box, the diagonals it may use (Dmin .. Dmax), the middle
// diagonals of the two fronts and the diagonals each front covers now.
struct TFronts {
    int Off1, Lim1, Off2, Lim2;
    int Dmin, Dmax, Fmid, Bmid;
    bool Odd;
    int Fmin, Fmax, Bmin, Bmax;
};

class TMyersSearch
{
public:
    TMyersSearch(const TKeptLines &Old, const TKeptLines &New)
        : fA(Old.Ids.data()), fB(New.Ids.data()), fN(int(Old.Ids.size())), fM(int(New.Ids.size()))
    {
        // One entry per diagonal -M-1 .. N+1 for each front, as xdiff sizes them.
        const int diagonals = fN + fM + 3;
        fFronts.assign(2 * std::size_t(diagonals) + 2, 0);
        fForward = fFronts.data() + fM + 1;
        fBackward = fFronts.data() + diagonals + fM + 1;
        fMaxCost = int(std::max<int64_t>(BogoSqrt(diagonals), kMaxCostMin));
    }

    // xdl_recs_cmp over all kept lines, marking the lines it finds changed.
    void Run(bool Minimal, TSpan Old, const TKeptLines &OldKept, TSpan New,
             const TKeptLines &NewKept);

private:
    TSplitPoint Split(const TBox &Box);
    bool GrowForward(TFronts &F, bool &GotSnake, TSplitPoint &At);
    bool GrowBackward(TFronts &F, bool &GotSnake, TSplitPoint &At);
    bool TakeGoodSnake(const TFronts &F, int Cost, TSplitPoint &At) const;
    TSplitPoint TakeFurthest(const TFronts &F) const;

    const uint32_t *fA, *fB;
    int fN, fM;
    std::vector<int> fFronts;
    int *fForward = nullptr, *fBackward = nullptr; // indexed by diagonal, may be negative
    int fMaxCost = kMaxCostMin;
};

void TMyersSearch::Run(bool Minimal, TSpan Old, const TKeptLines &OldKept, TSpan New,
                       const TKeptLines &NewKept)
{
    std::vector<TBox> pending{{0, fN, 0, fM, Minimal}};
    while (!pending.empty()) {
        TBox box = pending.back();
        pending.pop_back();
        // The snakes at the two corners belong to no split.
        while (box.Off1 < box.Lim1 && box.Off2 < box.Lim2 && fA[box.Off1] == fB[box.Off2])
            ++box.Off1, ++box.Off2;
        while (box.Off1 < box.Lim1 && box.Off2 < box.Lim2 && fA[box.Lim1 - 1] == fB[box.Lim2 - 1])
            --box.Lim1, --box.Lim2;
        if (box.Off1 == box.Lim1) {
            for (int k = box.Off2; k < box.Lim2; ++k)
                New.Changed[NewKept.At[std::size_t(k)]] = 1;
        } else if (box.Off2 == box.Lim2) {
            for (int k = box.Off1; k < box.Lim1; ++k)
                Old.Changed[OldKept.At[std::size_t(k)]] = 1;
        } else {
            const TSplitPoint at = Split(box);
            pending.push_back({at.I1, box.Lim1, at.I2, box.Lim2, at.MinHi});
            pending.push_back({box.Off1, at.I1, box.Off2, at.I2, at.MinLo});
        }
    }
}

TSplitPoint TMyersSearch::Split(const TBox &Box)
{
    TFronts f{Box.Off1,
              Box.Lim1,
              Box.Off2,
              Box.Lim2,
              Box.Off1 - Box.Lim2,
              Box.Lim1 - Box.Off2,
              Box.Off1 - Box.Off2,
              Box.Lim1 - Box.Lim2,
              false,
              0,
              0,
              0,
              0};
    f.Odd = ((f.Fmid - f.Bmid) & 1) != 0;
    f.Fmin = f.Fmax = f.Fmid;
    f.Bmin = f.Bmax = f.Bmid;
    fForward[f.Fmid] = f.Off1;
    fBackward[f.Bmid] = f.Lim1;

    TSplitPoint at;
    for (int cost = 1;; ++cost) {
        bool gotSnake = false;
        if (GrowForward(f, gotSnake, at) || GrowBackward(f, gotSnake, at))
            return at;
        if (Box.NeedMin)
            continue;
        if (gotSnake && cost > kHeuristicMinCost && TakeGoodSnake(f, cost, at))
            return at;
        if (cost >= fMaxCost)
            return TakeFurthest(f);
    }
}

// One more edit for the forward front; true (and At) when it meets the backward front.
bool TMyersSearch::GrowForward(TFronts &F, bool &GotSnake, TSplitPoint &At)
{
    int *const kvdf = fForward;
    // A front at the box's edge turns inward, so its diagonals keep one parity; the
    // diagonal beyond each end holds a value that never wins.
    if (F.Fmin > F.Dmin)
        kvdf[--F.Fmin - 1] = -1;
    else
        ++F.Fmin;
    if (F.Fmax < F.Dmax)
        kvdf[++F.Fmax + 1] = -1;
    else
        --F.Fmax;
    for (int d = F.Fmax; d >= F.Fmin; d -= 2) {
        int i1 = kvdf[d - 1] >= kvdf[d + 1] ? kvdf[d - 1] + 1 : kvdf[d + 1];
        const int from = i1;
        int i2 = i1 - d;
        while (i1 < F.Lim1 && i2 < F.Lim2 && fA[i1] == fB[i2])
            ++i1, ++i2;
        if (i1 - from > kSnakeCount)
            GotSnake = true;
        kvdf[d] = i1;
        if (F.Odd && F.Bmin <= d && d <= F.Bmax && fBackward[d] <= i1) {
            At = {i1, i2, true, true};
            return true;
        }
    }
    return false;
}

bool TMyersSearch::GrowBackward(TFronts &F, bool &GotSnake, TSplitPoint &At)
{
    int *const kvdb = fBackward;
    if (F.Bmin > F.Dmin)
        kvdb[--F.Bmin - 1] = kLineMax;
    else
        ++F.Bmin;
    if (F.Bmax < F.Dmax)
        kvdb[++F.Bmax + 1] = kLineMax;
    else
        --F.Bmax;
    for (int d = F.Bmax; d >= F.Bmin; d -= 2) {
        int i1 = kvdb[d - 1] < kvdb[d + 1] ? kvdb[d - 1] : kvdb[d + 1] - 1;
        const int from = i1;
        int i2 = i1 - d;
        while (i1 > F.Off1 && i2 > F.Off2 && fA[i1 - 1] == fB[i2 - 1])
            --i1, --i2;
        if (from - i1 > kSnakeCount)
            GotSnake = true;
        kvdb[d] = i1;
        if (!F.Odd && F.Fmin <= d && d <= F.Fmax && i1 <= fForward[d]) {
            At = {i1, i2, true, true};
            return true;
        }
    }
    return false;
}

// git's first shortcut: a diagonal far along its front that ends (forward) or starts
// (backward) in a snake of kSnakeCount lines. The forward front is tried first; within a
// front the best measure wins, the first found among equals (diagonals high to low).
bool TMyersSearch::TakeGoodSnake(const TFronts &F, int Cost, TSplitPoint &At) const
{
    int64_t best = 0;
    for (int d = F.Fmax; d >= F.Fmin; d -= 2) {
        const int64_t off = d > F.Fmid ? d - F.Fmid : F.Fmid - d;
        const int i1 = fForward[d], i2 = i1 - d;
        const int64_t v = int64_t(i1 - F.Off1) + (i2 - F.Off2) - off;
        if (v > int64_t(kHeuristicFactor) * Cost && v > best && F.Off1 + kSnakeCount <= i1 &&
            i1 < F.Lim1 && F.Off2 + kSnakeCount <= i2 && i2 < F.Lim2) {
            int k = 1;
            while (k <= kSnakeCount && fA[i1 - k] == fB[i2 - k])
                ++k;
            if (k > kSnakeCount) {
                best = v;
                At.I1 = i1;
                At.I2 = i2;
            }
        }
    }
    if (best > 0) {
        At.MinLo = true;
        At.MinHi = false;
        return true;
    }
    for (int d = F.Bmax; d >= F.Bmin; d -= 2) {
        const int64_t off = d > F.Bmid ? d - F.Bmid : F.Bmid - d;
        const int i1 = fBackward[d], i2 = i1 - d;
        const int64_t v = int64_t(F.Lim1 - i1) + (F.Lim2 - i2) - off;
        if (v > int64_t(kHeuristicFactor) * Cost && v > best && F.Off1 < i1 &&
            i1 <= F.Lim1 - kSnakeCount && F.Off2 < i2 && i2 <= F.Lim2 - kSnakeCount) {
            int k = 0;
            while (k < kSnakeCount && fA[i1 + k] == fB[i2 + k])
                ++k;
            if (k == kSnakeCount) {
                best = v;
                At.I1 = i1;
                At.I2 = i2;
            }
        }
    }
    if (best > 0) {
        At.MinLo = false;
        At.MinHi = true;
        return true;
    }
    return false;
}

// git's last resort: the point that got furthest (by x + y, clipped to the box) on either
// front; the backward front wins a tie.
TSplitPoint TMyersSearch::TakeFurthest(const TFronts &F) const
{
    int64_t fbest = -1, fbest1 = -1;
    for (int d = F.Fmax; d >= F.Fmin; d -= 2) {
        int64_t i1 = std::min(fForward[d], F.Lim1), i2 = i1 - d;
        if (F.Lim2 < i2)
            i1 = int64_t(F.Lim2) + d, i2 = F.Lim2;
        if (fbest < i1 + i2) {
            fbest = i1 + i2;
            fbest1 = i1;
        }
    }
    int64_t bbest = INT64_MAX, bbest1 = INT64_MAX;
    for (int d = F.Bmax; d >= F.Bmin; d -= 2) {
        int64_t i1 = std::max(F.Off1, fBackward[d]), i2 = i1 - d;
        if (i2 < F.Off2)
            i1 = int64_t(F.Off2) + d, i2 = F.Off2;
        if (i1 + i2 < bbest) {
            bbest = i1 + i2;
            bbest1 = i1;
        }
    }
    if (int64_t(F.Lim1) + F.Lim2 - bbest < fbest - (int64_t(F.Off1) + F.Off2))
        return {int(fbest1), int(fbest - fbest1), true, false};
    return {int(bbest1), int(bbest - bbest1), false, true};
}

} // namespace

void MarkMyers(TSpan Old, TSpan New, bool Minimal, TClassCounts &Counts)
{
    TKeptLines oldKept, newKept;
    PrepareMyers(Old, New, Counts, oldKept, newKept);
    TMyersSearch search(oldKept, newKept);
    search.Run(Minimal, Old, oldKept, New, newKept);
}

} // namespace gitdiff
