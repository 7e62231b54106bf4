/*
 * Computes a shortest edit script between two sequences by divide and conquer. Execute resets the
 * state and calls RecursiveDiff, which trims equal ends and alternates ForwardPass and
 * BackwardPass until their paths overlap, then recurses on both sides of the matching run found
 * there. Ranges that need no more searching go through AddToScript to Add and Delete, which gather
 * single edits into pending records before they reach fChangeList. That gathering relies on edits
 * arriving in ascending order, so the left part is handled first.
 */
#include "ReferenceDiff.h"

#include <algorithm>
#include <stdexcept>

void ReferenceDiff::Execute(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    // An empty vector's data() may be null, so the pointer goes to a static zero instead; with a
    // length of zero it is not read.
    static const uint32_t none = 0;
    Array1 = a.empty() ? &none : a.data();
    Array2 = b.empty() ? &none : b.data();
    MaxD = int(std::max(a.size(), b.size()));
    fForwardX = 0;
    fBackwardX = int(a.size());
    fPumps.clear();
    fChangeList.clear();
    fLastAdd.reset();
    fLastDel.reset();
    fLastMod.reset();
    // Diagonals run from -MaxD to MaxD; vf and vb point at the middle slot so that negative
    // indexes work.
    fStoreF.assign(2 * std::size_t(MaxD) + 1, 0);
    fStoreB.assign(2 * std::size_t(MaxD) + 1, 0);
    vf = fStoreF.data() + MaxD;
    vb = fStoreB.data() + MaxD;
    RecursiveDiff(0, 0, int(a.size()), int(b.size()));
    PushAdd();
    PushDel();
    fPumps.push_back({fForwardX, fBackwardX});
}

void ReferenceDiff::RecursiveDiff(int x1, int y1, int x2, int y2)
{
    const int n = std::min(x2 - x1, y2 - y1);
    int taken = 0;
    while (taken < n && Array1[x1] == Array2[y1])
        ++x1, ++y1, ++taken;
    // The suffix may only use what the prefix left of the shorter range. For 1 1 against 1 the
    // prefix takes the single 1, nTail is 0, and the second 1 becomes a deletion.
    const int nTail = n - taken;
    taken = 0;
    while (taken < nTail && Array1[x2 - 1] == Array2[y2 - 1])
        --x2, --y2, ++taken;
    if (x1 == x2) {
        AddToScript(x1, y1, x2, y2, AddRange);
        return;
    }
    if (y1 == y2) {
        AddToScript(x1, y1, x2, y2, DelRange);
        return;
    }
    const int delta = (x2 - x1) - (y2 - y1);
    vf[0] = x1;
    vb[delta] = x2;
    Split split{};
    // Both ranges are non-empty and begin with different elements here, so zero edits are
    // impossible and D starts at 1.
    for (int D = 1; D <= MaxD; ++D) {
        fPumps.push_back({fForwardX, fBackwardX});
        bool found = ForwardPass(D, delta, x1, y1, x2, y2, split);
        if (!found) {
            found = BackwardPass(D, delta, x1, y1, x2, y2, split);
            if (found && D == 1) {
                AddToScript(x1, y1, x2, y2, TwoEditShape(x1, y1, x2, delta));
                return;
            }
        }
        if (found) {
            // The recursion overwrites vf and vb; only the local split is still needed after the
            // first call.
            RecursiveDiff(x1, y1, split.x, split.y);
            RecursiveDiff(split.xe, split.ye, x2, y2);
            return;
        }
    }
    throw std::logic_error("reference search ended without a middle snake");
}

bool ReferenceDiff::ForwardPass(int D, int delta, int x1, int y1, int x2, int y2,
                                Split &split)
{
    const bool odd = (delta & 1) != 0;
    bool found = false;
    for (int k = -D; k <= D; k += 2) {
        int x;
        // An insertion comes from k + 1 and keeps x, a deletion comes from k - 1 and adds one. The
        // larger stored x wins and a tie goes to the deletion; changing that can change the
        // script.
        if (k == -D || (k < D && vf[k - 1] < vf[k + 1]))
            x = vf[k + 1];
        else
            x = vf[k - 1] + 1;
        int y = x - x1 + y1 - k;
        while (x < x2 && y < y2 && Array1[x] == Array2[y])
            ++x, ++y;
        vf[k] = x;
        fForwardX = std::max(fForwardX, x);
        // The previous backward round filled only the diagonals strictly between delta - D and
        // delta + D; outside them vb may hold leftovers.
        if (odd && k > delta - D && k < delta + D && x >= vb[k]) {
            split.xe = x;
            split.ye = y;
            while (x > x1 && y > y1 && Array1[x - 1] == Array2[y - 1])
                --x, --y;
            split.x = x;
            split.y = y;
            found = true;
            break;
        }
    }
    return found;
}

bool ReferenceDiff::BackwardPass(int D, int delta, int x1, int y1, int x2, int y2,
                                 Split &split)
{
    const bool even = (delta & 1) == 0;
    for (int k = delta - D; k <= delta + D; k += 2) {
        // These diagonals are shifted by delta and can leave the array: lengths 5 and 2 give MaxD
        // 5 and delta 3, so D = 3 would reach k = 6.
        if (k < -MaxD)
            continue;
        if (k > MaxD)
            break;
        int x;
        if (k == -MaxD)
            x = vb[k + 1] - 1;
        else if (k == MaxD)
            x = vb[k - 1];
        else if (k == delta + D || (k > delta - D && vb[k + 1] > vb[k - 1]))
            x = vb[k - 1];
        else
            x = vb[k + 1] - 1;
        int y = x - x1 + y1 - k;
        while (x > x1 && y > y1 && Array1[x - 1] == Array2[y - 1])
            --x, --y;
        vb[k] = x;
        fBackwardX = std::min(fBackwardX, x);
        if (even && k >= -D && k <= D && vf[k] >= x) {
            split.x = x;
            split.y = y;
            while (x < x2 && y < y2 && Array1[x] == Array2[y])
                ++x, ++y;
            split.xe = x;
            split.ye = y;
            return true;
        }
    }
    return false;
}

ReferenceDiff::Kind ReferenceDiff::TwoEditShape(int x1, int y1, int x2, int delta) const
{
    if (delta == 2)
        return DelDiagDel;
    if (delta == -2)
        return AddDiagAdd;
    if (x1 + 1 == x2)
        return AddDel;
    // One deletion and one addition remain, and the order is open. For 1 2 3 against 2 3 4 the
    // shifted elements all match, so 1 is deleted first and 4 added last.
    for (int j = 0; j <= x2 - x1 - 2; ++j) {
        if (Array1[x1 + 1 + j] != Array2[y1 + j])
            return AddDiagDel;
    }
    return DelDiagAdd;
}

void ReferenceDiff::AddToScript(int x1, int y1, int x2, int y2, Kind kind)
{
    switch (kind) {
    case AddRange:
        for (int y = y1; y < y2; ++y)
            Add(x1, y);
        break;
    case DelRange:
        for (int x = x1; x < x2; ++x)
            Delete(x);
        break;
    case DelDiagDel:
        Delete(x1);
        Delete(x2 - 1);
        break;
    case AddDiagAdd:
        Add(x1, y1);
        Add(x2, y2 - 1);
        break;
    // Add must precede Delete: for a single differing pair both use the same x, and Delete then
    // turns them into one ckModify.
    case AddDel:
    case AddDiagDel:
        Add(x1, y1);
        Delete(x2 - 1);
        break;
    case DelDiagAdd:
        Delete(x1);
        Add(x2, y2 - 1);
        break;
    }
}

void ReferenceDiff::Add(int x, int y)
{
    if (fLastAdd) {
        if (fLastAdd->x == x && fLastAdd->y + fLastAdd->Range == y) {
            ++fLastAdd->Range;
        } else {
            PushAdd();
            fLastAdd = TChangeRec{ckAdd, x, y, 1};
        }
    } else if (fLastDel) {
        PushDel();
        fLastAdd = TChangeRec{ckAdd, x, y, 1};
    } else {
        fLastAdd = TChangeRec{ckAdd, x, y, 1};
    }
}

void ReferenceDiff::Delete(int x)
{
    if (fLastDel) {
        if (fLastDel->x + fLastDel->Range == x) {
            ++fLastDel->Range;
        } else {
            PushDel();
            fLastDel = TChangeRec{ckDelete, x, 0, 1};
        }
        return;
    }
    if (!fLastAdd) {
        fLastDel = TChangeRec{ckDelete, x, 0, 1};
        return;
    }
    if (fLastAdd->x != x) {
        PushAdd();
        fLastDel = TChangeRec{ckDelete, x, 0, 1};
        return;
    }
    // Add(3,5), Add(3,6), Delete(3), Delete(4) gives one ckModify at 3,5 with Range 2: the first
    // Delete moves the pending addition on to 4,6, where the second one meets it.
    if (fLastMod && fLastMod->x + fLastMod->Range == x) {
        ++fLastMod->Range;
    } else {
        Push(fLastMod);
        fLastMod = TChangeRec{ckModify, x, fLastAdd->y, 1};
    }
    if (fLastAdd->Range == 1) {
        fLastAdd.reset();
    } else {
        --fLastAdd->Range;
        ++fLastAdd->x;
        ++fLastAdd->y;
    }
}

void ReferenceDiff::Push(std::optional<TChangeRec> &pending)
{
    if (pending) {
        fChangeList.push_back(*pending);
        pending.reset();
    }
}

void ReferenceDiff::PushAdd()
{
    // A pending modification lies before the pending addition or deletion, so it is pushed first
    // to keep the list in order.
    Push(fLastMod);
    Push(fLastAdd);
}

void ReferenceDiff::PushDel()
{
    Push(fLastMod);
    Push(fLastDel);
}
