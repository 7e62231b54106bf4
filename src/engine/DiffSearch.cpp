// The middle-snake search of E. W. Myers, "An O(ND) Difference Algorithm and Its
// Variations" (1986), linear-space form. Inside a region with top-left corner (x1, y1),
// x counts lines of file 1 and y lines of file 2; the point (x, y) lies on diagonal
// k = (x - x1) - (y - y1). Moving right deletes a line of file 1, moving down adds a line
// of file 2, moving diagonally passes an equal pair. D is the search iteration (edits per
// front); V (diagVecF, diagVecB) holds the furthest-reaching x of each front per diagonal.
// Ties are settled by a fixed order (forward before backward, ascending k, first overlap
// wins, left part scripted first) because the displayed alignment depends on it.
#include "Diff.h"

#include <QtGlobal>
#include <algorithm>

bool TDiff::PumpAndCheckCancel()
{
    if (fPumpHook)
        fPumpHook();
    CheckProgressTick();
    return fCancelled;
}

// Returns false only when cancelled; a false from a nested call is passed up at once.
bool TDiff::RecursiveDiff(int x1, int y1, int x2, int y2)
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
    diagVecF[0] = x1;
    diagVecB[delta] = x2;
    TSplit split{};
    for (int D = 1; D <= MaxD; ++D) {
        if (PumpAndCheckCancel())
            return false;
        bool found = ForwardPass(D, delta, x1, y1, x2, y2, split);
        if (!found) {
            found = BackwardPass(D, delta, x1, y1, x2, y2, split);
            if (found && D == 1) {
                AddToScript(x1, y1, x2, y2, TwoEditShape(x1, y1, x2, delta));
                return true;
            }
        }
        if (found) {
            Q_ASSERT_X(split.xe <= x2 && split.ye <= y2 && split.x >= x1 && split.y >= y1,
                       "TDiff::RecursiveDiff", "middle snake outside its region");
            return RecursiveDiff(x1, y1, split.x, split.y) &&
                   RecursiveDiff(split.xe, split.ye, x2, y2);
        }
    }
    // With MaxD at least the longer text, the fronts always meet before this.
    Q_ASSERT_X(false, "TDiff::RecursiveDiff", "search ended without a middle snake");
    return false;
}

// One forward step on diagonals -D, -D+2 .. D. An overlap can only be tested here when
// delta is odd (the backward front is then one iteration behind on the same parity).
bool TDiff::ForwardPass(int D, int delta, int x1, int y1, int x2, int y2, TSplit &split)
{
    const uint32_t *a1 = Array1;
    const uint32_t *a2 = Array2;
    int32_t *vf = diagVecF;
    const int32_t *vb = diagVecB;
    const bool odd = (delta & 1) != 0;
    int furthest = fForwardX;
    bool found = false;
    for (int k = -D; k <= D; k += 2) {
        // Step down from k+1 when it reached further than k-1, else right from k-1. As a
        // max it needs no branch on the data: the comparison is unpredictable.
        int x;
        if (k == -D)
            x = vf[k + 1];
        else if (k == D)
            x = vf[k - 1] + 1;
        else
            x = std::max(vf[k - 1] + 1, vf[k + 1]);
        int y = x - x1 + y1 - k;
        while (x < x2 && y < y2 && a1[x] == a2[y]) {
            ++x, ++y;
        }
        vf[k] = x;
        furthest = std::max(furthest, x);
        if (odd && k > delta - D && k < delta + D && x >= vb[k]) {
            split.xe = x;
            split.ye = y;
            while (x > x1 && y > y1 && a1[x - 1] == a2[y - 1]) {
                --x, --y;
            }
            split.x = x;
            split.y = y;
            found = true;
            break;
        }
    }
    fForwardX = furthest;
    return found;
}

// One backward step on diagonals delta-D .. delta+D, restricted to the vector's
// -MaxD .. MaxD; at its two ends the missing outer neighbour is never read. An overlap is
// tested here only when delta is even.
bool TDiff::BackwardPass(int D, int delta, int x1, int y1, int x2, int y2, TSplit &split)
{
    const uint32_t *a1 = Array1;
    const uint32_t *a2 = Array2;
    const int32_t *vf = diagVecF;
    int32_t *vb = diagVecB;
    const bool even = (delta & 1) == 0;
    const int maxD = MaxD;
    int kFirst = delta - D;
    if (kFirst < -maxD)
        kFirst += (-maxD - kFirst + 1) / 2 * 2; // first diagonal >= -MaxD, same parity
    const int kLast = std::min(delta + D, maxD);
    int least = fBackwardX;
    bool found = false;
    for (int k = kFirst; k <= kLast; k += 2) {
        // Step up from k-1 when k+1 reached less far back, else left from k+1; as a min,
        // branch-free like the forward step.
        int x;
        if (k == -maxD || k == delta - D)
            x = vb[k + 1] - 1;
        else if (k == maxD || k == delta + D)
            x = vb[k - 1];
        else
            x = std::min(vb[k - 1], vb[k + 1] - 1);
        int y = x - x1 + y1 - k;
        while (x > x1 && y > y1 && a1[x - 1] == a2[y - 1]) {
            --x, --y;
        }
        vb[k] = x;
        least = std::min(least, x);
        if (even && k >= -D && k <= D && vf[k] >= x) {
            split.x = x;
            split.y = y;
            while (x < x2 && y < y2 && a1[x] == a2[y]) {
                ++x, ++y;
            }
            split.xe = x;
            split.ye = y;
            found = true;
            break;
        }
    }
    fBackwardX = least;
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
