// git's Myers search (xdl_recs_cmp and xdl_split in xdiffi.c), on the lines its
// preparation keeps (GitDiffPrepare.cpp). E. W. Myers, "An O(ND) Difference Algorithm and
// Its Variations" (1986): x is a line of the old file, y of the new one, a diagonal
// k = x - y, d (the cost here) the number of edits; the forward front V[k] holds the
// furthest x reached from the box's top-left corner, the backward one the smallest x
// reached from its bottom-right corner. Where the fronts meet, on the middle snake, the
// box splits in two and each half is searched the same way.
//
// Why the result equals git's: every step is git's own, in git's order. The same fronts
// grow by the same rules (at a box edge a front shrinks on that side, so the diagonals it
// covers keep one parity), the same first meeting point is taken, and git's speed-ups cut
// the search where git cuts it:
// - once the cost passes 256 and a front has just run along a snake of more than 20
//   lines, a diagonal that is far along (more than 4 times the cost, less its distance
//   from the middle diagonal) and ends in 20 matched lines is taken as the split;
// - once the cost reaches max(bogosqrt(kept lines of both files + 3), 256), the front
//   that got furthest ends the search at its furthest point.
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

// A box of the search: kept lines XBegin .. XEnd-1 against YBegin .. YEnd-1. NeedMin: this
// box must be searched without shortcuts.
struct TBox {
    TPos XBegin, XEnd, YBegin, YEnd;
    bool NeedMin;
};

// Where a box splits, and whether each half must be searched without shortcuts (a split
// on the middle snake keeps both halves minimal, a shortcut only the half it measured).
struct TSplitPoint {
    TPos X = 0, Y = 0;
    bool MinimalBefore = true, MinimalAfter = true;
};

// One split under way: its box, the diagonals it may use (KMin .. KMax), the middle
// diagonals of the two fronts and the diagonals each front covers now.
struct TFronts {
    TPos XBegin, XEnd, YBegin, YEnd;
    TPos KMin, KMax, ForwardMid, BackwardMid;
    bool Odd;
    TPos ForwardLo, ForwardHi, BackwardLo, BackwardHi;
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
        while (box.XBegin < box.XEnd && box.YBegin < box.YEnd && fA[box.XBegin] == fB[box.YBegin])
            ++box.XBegin, ++box.YBegin;
        while (box.XBegin < box.XEnd && box.YBegin < box.YEnd &&
               fA[box.XEnd - 1] == fB[box.YEnd - 1])
            --box.XEnd, --box.YEnd;
        if (box.XBegin == box.XEnd) {
            for (TPos i = box.YBegin; i < box.YEnd; ++i)
                New.Changed[NewKept.At[std::size_t(i)]] = 1;
        } else if (box.YBegin == box.YEnd) {
            for (TPos i = box.XBegin; i < box.XEnd; ++i)
                Old.Changed[OldKept.At[std::size_t(i)]] = 1;
        } else {
            const TSplitPoint at = Split(box);
            pending.push_back({at.X, box.XEnd, at.Y, box.YEnd, at.MinimalAfter});
            pending.push_back({box.XBegin, at.X, box.YBegin, at.Y, at.MinimalBefore});
        }
    }
}

TSplitPoint TMyersSearch::Split(const TBox &Box)
{
    TFronts f{};
    f.XBegin = Box.XBegin;
    f.XEnd = Box.XEnd;
    f.YBegin = Box.YBegin;
    f.YEnd = Box.YEnd;
    f.KMin = Box.XBegin - Box.YEnd;
    f.KMax = Box.XEnd - Box.YBegin;
    f.ForwardMid = Box.XBegin - Box.YBegin;
    f.BackwardMid = Box.XEnd - Box.YEnd;
    f.Odd = ((f.ForwardMid - f.BackwardMid) & 1) != 0;
    f.ForwardLo = f.ForwardHi = f.ForwardMid;
    f.BackwardLo = f.BackwardHi = f.BackwardMid;
    fForward[f.ForwardMid] = f.XBegin;
    fBackward[f.BackwardMid] = f.XEnd;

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
    TPos *const forward = fForward;
    const TPos *const backward = fBackward;
    const uint32_t *const a = fA, *const b = fB;
    const TPos xEnd = F.XEnd, yEnd = F.YEnd;
    // A front at the box's edge turns inward, so its diagonals keep one parity; the
    // diagonal beyond each end holds a value that never wins.
    TPos lo = F.ForwardLo, hi = F.ForwardHi;
    if (lo > F.KMin)
        forward[--lo - 1] = -1;
    else
        ++lo;
    if (hi < F.KMax)
        forward[++hi + 1] = -1;
    else
        --hi;
    F.ForwardLo = lo;
    F.ForwardHi = hi;
    // The fronts can only meet here when their middles differ in parity.
    const TPos meetLo = F.Odd ? F.BackwardLo : kLineMax, meetHi = F.BackwardHi;
    bool snake = false;
    for (TPos k = hi; k >= lo; k -= 2) {
        TPos x = forward[k - 1] >= forward[k + 1] ? forward[k - 1] + 1 : forward[k + 1];
        const TPos from = x;
        TPos y = x - k;
        while (x < xEnd && y < yEnd && a[x] == b[y])
            ++x, ++y;
        snake |= x - from > kSnakeCount;
        forward[k] = x;
        if (meetLo <= k && k <= meetHi && backward[k] <= x) {
            At = {x, y, true, true};
            return true;
        }
    }
    GotSnake |= snake;
    return false;
}

bool TMyersSearch::GrowBackward(TFronts &F, bool &GotSnake, TSplitPoint &At)
{
    TPos *const backward = fBackward;
    const TPos *const forward = fForward;
    const uint32_t *const a = fA, *const b = fB;
    const TPos xBegin = F.XBegin, yBegin = F.YBegin;
    TPos lo = F.BackwardLo, hi = F.BackwardHi;
    if (lo > F.KMin)
        backward[--lo - 1] = kLineMax;
    else
        ++lo;
    if (hi < F.KMax)
        backward[++hi + 1] = kLineMax;
    else
        --hi;
    F.BackwardLo = lo;
    F.BackwardHi = hi;
    const TPos meetLo = F.Odd ? kLineMax : F.ForwardLo, meetHi = F.ForwardHi;
    bool snake = false;
    for (TPos k = hi; k >= lo; k -= 2) {
        TPos x = backward[k - 1] < backward[k + 1] ? backward[k - 1] : backward[k + 1] - 1;
        const TPos from = x;
        TPos y = x - k;
        while (x > xBegin && y > yBegin && a[x - 1] == b[y - 1])
            --x, --y;
        snake |= from - x > kSnakeCount;
        backward[k] = x;
        if (meetLo <= k && k <= meetHi && x <= forward[k]) {
            At = {x, y, true, true};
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
    for (TPos k = F.ForwardHi; k >= F.ForwardLo; k -= 2) {
        const TPos x = fForward[k], y = x - k;
        const TPos v = (x - F.XBegin) + (y - F.YBegin) -
                       (k > F.ForwardMid ? k - F.ForwardMid : F.ForwardMid - k);
        if (v > kHeuristicFactor * Cost && v > best && F.XBegin + kSnakeCount <= x && x < F.XEnd &&
            F.YBegin + kSnakeCount <= y && y < F.YEnd) {
            TPos n = 1;
            while (n <= kSnakeCount && fA[x - n] == fB[y - n])
                ++n;
            if (n > kSnakeCount) {
                best = v;
                At.X = x;
                At.Y = y;
            }
        }
    }
    if (best > 0) {
        At.MinimalBefore = true;
        At.MinimalAfter = false;
        return true;
    }
    for (TPos k = F.BackwardHi; k >= F.BackwardLo; k -= 2) {
        const TPos x = fBackward[k], y = x - k;
        const TPos v = (F.XEnd - x) + (F.YEnd - y) -
                       (k > F.BackwardMid ? k - F.BackwardMid : F.BackwardMid - k);
        if (v > kHeuristicFactor * Cost && v > best && F.XBegin < x && x <= F.XEnd - kSnakeCount &&
            F.YBegin < y && y <= F.YEnd - kSnakeCount) {
            TPos n = 0;
            while (n < kSnakeCount && fA[x + n] == fB[y + n])
                ++n;
            if (n == kSnakeCount) {
                best = v;
                At.X = x;
                At.Y = y;
            }
        }
    }
    if (best > 0) {
        At.MinimalBefore = false;
        At.MinimalAfter = true;
        return true;
    }
    return false;
}

// git's last resort: the point that got furthest (by x + y, clipped to the box) on either
// front; the backward front wins a tie.
TSplitPoint TMyersSearch::TakeFurthest(const TFronts &F) const
{
    TPos bestForward = -1, bestForwardX = -1;
    for (TPos k = F.ForwardHi; k >= F.ForwardLo; k -= 2) {
        TPos x = std::min(fForward[k], F.XEnd), y = x - k;
        if (F.YEnd < y)
            x = F.YEnd + k, y = F.YEnd;
        if (bestForward < x + y) {
            bestForward = x + y;
            bestForwardX = x;
        }
    }
    TPos bestBackward = kLineMax, bestBackwardX = kLineMax;
    for (TPos k = F.BackwardHi; k >= F.BackwardLo; k -= 2) {
        TPos x = std::max(F.XBegin, fBackward[k]), y = x - k;
        if (y < F.YBegin)
            x = F.YBegin + k, y = F.YBegin;
        if (x + y < bestBackward) {
            bestBackward = x + y;
            bestBackwardX = x;
        }
    }
    if ((F.XEnd + F.YEnd) - bestBackward < bestForward - (F.XBegin + F.YBegin))
        return {bestForwardX, bestForward - bestForwardX, true, false};
    return {bestBackwardX, bestBackward - bestBackwardX, false, true};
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
