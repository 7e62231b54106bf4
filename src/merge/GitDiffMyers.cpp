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
#include <cstddef>
#include <cstdint>
#include <memory>

namespace gitdiff
{

namespace
{

// Lines, diagonals and costs of the search, as wide as a pointer (as xdiff's longs): the
// loops index with them, and a narrower type would be widened again on every step.
using TPos = std::ptrdiff_t;

// XDL_HEUR_MIN_COST: below this cost the search never takes a shortcut.
constexpr TPos kHeuristicMinCost = 256;
// XDL_MAX_COST_MIN: the least cost at which the search gives up looking for the middle.
constexpr TPos kMaxCostMin = 256;
// XDL_SNAKE_CNT: a snake longer than this counts as a good one.
constexpr TPos kSnakeCount = 20;
// XDL_K_HEUR: how far along a diagonal must be, per unit of cost, to be taken as a split.
constexpr TPos kHeuristicFactor = 4;
// The backward front's value outside the box: above every line number.
constexpr TPos kLineMax = PTRDIFF_MAX;

// A box of the search: kept lines Off1 .. Lim1-1 against Off2 .. Lim2-1. NeedMin: this
// box must be searched without shortcuts.
struct TBox {
    TPos Off1, Lim1, Off2, Lim2;
    bool NeedMin;
};

// Where a box splits, and whether each half must be searched without shortcuts (a split
// on the middle snake keeps both halves minimal, a shortcut only the half it measured).
struct TSplitPoint {
    TPos I1 = 0, I2 = 0;
    bool MinLo = true, MinHi = true;
};

// One split under way: its box, the diagonals it may use (Dmin .. Dmax), the middle
// diagonals of the two fronts and the diagonals each front covers now.
struct TFronts {
    TPos Off1, Lim1, Off2, Lim2;
    TPos Dmin, Dmax, Fmid, Bmid;
    bool Odd;
    TPos Fmin, Fmax, Bmin, Bmax;
};

class TMyersSearch
{
public:
    TMyersSearch(const TKeptLines &Old, const TKeptLines &New)
        : fA(Old.Ids.data()), fB(New.Ids.data()), fN(TPos(Old.Ids.size())),
          fM(TPos(New.Ids.size()))
    {
        // One entry per diagonal -M-1 .. N+1 for each front, as xdiff sizes them. Left
        // uninitialised: a front writes every entry before it reads it.
        const TPos diagonals = fN + fM + 3;
        fFronts = std::make_unique_for_overwrite<TPos[]>(std::size_t(2 * diagonals + 2));
        fForward = fFronts.get() + fM + 1;
        fBackward = fFronts.get() + diagonals + fM + 1;
        fMaxCost = std::max<TPos>(TPos(BogoSqrt(diagonals)), kMaxCostMin);
    }

    // xdl_recs_cmp over all kept lines, marking the lines it finds changed.
    void Run(bool Minimal, TSpan Old, const TKeptLines &OldKept, TSpan New,
             const TKeptLines &NewKept);

private:
    TSplitPoint Split(const TBox &Box);
    bool GrowForward(TFronts &F, bool &GotSnake, TSplitPoint &At);
    bool GrowBackward(TFronts &F, bool &GotSnake, TSplitPoint &At);
    bool TakeGoodSnake(const TFronts &F, TPos Cost, TSplitPoint &At) const;
    TSplitPoint TakeFurthest(const TFronts &F) const;

    const uint32_t *fA, *fB;
    TPos fN, fM;
    std::unique_ptr<TPos[]> fFronts;
    TPos *fForward = nullptr, *fBackward = nullptr; // indexed by diagonal, may be negative
    TPos fMaxCost = kMaxCostMin;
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
            for (TPos k = box.Off2; k < box.Lim2; ++k)
                New.Changed[NewKept.At[std::size_t(k)]] = 1;
        } else if (box.Off2 == box.Lim2) {
            for (TPos k = box.Off1; k < box.Lim1; ++k)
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
    TFronts f{};
    f.Off1 = Box.Off1;
    f.Lim1 = Box.Lim1;
    f.Off2 = Box.Off2;
    f.Lim2 = Box.Lim2;
    f.Dmin = Box.Off1 - Box.Lim2;
    f.Dmax = Box.Lim1 - Box.Off2;
    f.Fmid = Box.Off1 - Box.Off2;
    f.Bmid = Box.Lim1 - Box.Lim2;
    f.Odd = ((f.Fmid - f.Bmid) & 1) != 0;
    f.Fmin = f.Fmax = f.Fmid;
    f.Bmin = f.Bmax = f.Bmid;
    fForward[f.Fmid] = f.Off1;
    fBackward[f.Bmid] = f.Lim1;

    TSplitPoint at;
    for (TPos cost = 1;; ++cost) {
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
// The bounds are copied into locals for the loop: as far as the compiler knows, a store
// into the front could change F, which would then be read again on every diagonal.
bool TMyersSearch::GrowForward(TFronts &F, bool &GotSnake, TSplitPoint &At)
{
    TPos *const kvdf = fForward;
    const TPos *const kvdb = fBackward;
    const uint32_t *const a = fA, *const b = fB;
    const TPos lim1 = F.Lim1, lim2 = F.Lim2;
    // A front at the box's edge turns inward, so its diagonals keep one parity; the
    // diagonal beyond each end holds a value that never wins.
    TPos fmin = F.Fmin, fmax = F.Fmax;
    if (fmin > F.Dmin)
        kvdf[--fmin - 1] = -1;
    else
        ++fmin;
    if (fmax < F.Dmax)
        kvdf[++fmax + 1] = -1;
    else
        --fmax;
    F.Fmin = fmin;
    F.Fmax = fmax;
    // The fronts can only meet here when their middles differ in parity.
    const TPos bmin = F.Odd ? F.Bmin : kLineMax, bmax = F.Bmax;
    bool snake = false;
    for (TPos d = fmax; d >= fmin; d -= 2) {
        TPos i1 = kvdf[d - 1] >= kvdf[d + 1] ? kvdf[d - 1] + 1 : kvdf[d + 1];
        const TPos from = i1;
        TPos i2 = i1 - d;
        while (i1 < lim1 && i2 < lim2 && a[i1] == b[i2])
            ++i1, ++i2;
        snake |= i1 - from > kSnakeCount;
        kvdf[d] = i1;
        if (bmin <= d && d <= bmax && kvdb[d] <= i1) {
            At = {i1, i2, true, true};
            return true;
        }
    }
    GotSnake |= snake;
    return false;
}

bool TMyersSearch::GrowBackward(TFronts &F, bool &GotSnake, TSplitPoint &At)
{
    TPos *const kvdb = fBackward;
    const TPos *const kvdf = fForward;
    const uint32_t *const a = fA, *const b = fB;
    const TPos off1 = F.Off1, off2 = F.Off2;
    TPos bmin = F.Bmin, bmax = F.Bmax;
    if (bmin > F.Dmin)
        kvdb[--bmin - 1] = kLineMax;
    else
        ++bmin;
    if (bmax < F.Dmax)
        kvdb[++bmax + 1] = kLineMax;
    else
        --bmax;
    F.Bmin = bmin;
    F.Bmax = bmax;
    const TPos fmin = F.Odd ? kLineMax : F.Fmin, fmax = F.Fmax;
    bool snake = false;
    for (TPos d = bmax; d >= bmin; d -= 2) {
        TPos i1 = kvdb[d - 1] < kvdb[d + 1] ? kvdb[d - 1] : kvdb[d + 1] - 1;
        const TPos from = i1;
        TPos i2 = i1 - d;
        while (i1 > off1 && i2 > off2 && a[i1 - 1] == b[i2 - 1])
            --i1, --i2;
        snake |= from - i1 > kSnakeCount;
        kvdb[d] = i1;
        if (fmin <= d && d <= fmax && i1 <= kvdf[d]) {
            At = {i1, i2, true, true};
            return true;
        }
    }
    GotSnake |= snake;
    return false;
}

// git's first shortcut: a diagonal far along its front that ends (forward) or starts
// (backward) in a snake of kSnakeCount lines. The forward front is tried first; within a
// front the best measure wins, the first found among equals (diagonals high to low).
bool TMyersSearch::TakeGoodSnake(const TFronts &F, TPos Cost, TSplitPoint &At) const
{
    TPos best = 0;
    for (TPos d = F.Fmax; d >= F.Fmin; d -= 2) {
        const TPos i1 = fForward[d], i2 = i1 - d;
        const TPos v = (i1 - F.Off1) + (i2 - F.Off2) - (d > F.Fmid ? d - F.Fmid : F.Fmid - d);
        if (v > kHeuristicFactor * Cost && v > best && F.Off1 + kSnakeCount <= i1 && i1 < F.Lim1 &&
            F.Off2 + kSnakeCount <= i2 && i2 < F.Lim2) {
            TPos k = 1;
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
    for (TPos d = F.Bmax; d >= F.Bmin; d -= 2) {
        const TPos i1 = fBackward[d], i2 = i1 - d;
        const TPos v = (F.Lim1 - i1) + (F.Lim2 - i2) - (d > F.Bmid ? d - F.Bmid : F.Bmid - d);
        if (v > kHeuristicFactor * Cost && v > best && F.Off1 < i1 && i1 <= F.Lim1 - kSnakeCount &&
            F.Off2 < i2 && i2 <= F.Lim2 - kSnakeCount) {
            TPos k = 0;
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
    TPos fbest = -1, fbest1 = -1;
    for (TPos d = F.Fmax; d >= F.Fmin; d -= 2) {
        TPos i1 = std::min(fForward[d], F.Lim1), i2 = i1 - d;
        if (F.Lim2 < i2)
            i1 = F.Lim2 + d, i2 = F.Lim2;
        if (fbest < i1 + i2) {
            fbest = i1 + i2;
            fbest1 = i1;
        }
    }
    TPos bbest = kLineMax, bbest1 = kLineMax;
    for (TPos d = F.Bmax; d >= F.Bmin; d -= 2) {
        TPos i1 = std::max(F.Off1, fBackward[d]), i2 = i1 - d;
        if (i2 < F.Off2)
            i1 = F.Off2 + d, i2 = F.Off2;
        if (i1 + i2 < bbest) {
            bbest = i1 + i2;
            bbest1 = i1;
        }
    }
    if ((F.Lim1 + F.Lim2) - bbest < fbest - (F.Off1 + F.Off2))
        return {fbest1, fbest - fbest1, true, false};
    return {bbest1, bbest - bbest1, false, true};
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
