// What xdiff does between its search and its script (xdl_change_compact, xdiffi.c): a run
// of changed lines can often stand in several places ("b" added to "a b c" after the "b"
// or before it), and the search leaves it wherever it was found. git moves every run up as
// far as it goes, then down as far as it goes, taking in any run it touches on the way,
// until it stops growing; then, if on the way it could stand opposite a change of the
// other text, back up to the lowest such place, and else it stays at the bottom. It does
// this for the old text against the new one, then for the new one against the old one,
// and the script is read off the marks. The indent heuristic (which would choose among the
// places by indentation) is never on in a merge, so it is not here.
#include "GitDiffParts.h"

#include "LxAssert.h"

namespace gitdiff
{

namespace
{

// A run of changed lines Start .. End-1; where the text has no change at that point the
// run is empty and Start == End is the unchanged line below it. The runs of the two texts
// pair up in order, one to one, with the unchanged lines between them.
struct TGroup {
    int Start = 0, End = 0;
};

TGroup FirstGroup(TSpan T)
{
    TGroup g;
    while (T.Changed[g.End])
        ++g.End;
    return g;
}

bool NextGroup(TSpan T, TGroup &g)
{
    if (g.End == T.Count)
        return false;
    g.Start = g.End + 1;
    for (g.End = g.Start; T.Changed[g.End]; ++g.End) {
    }
    return true;
}

bool PreviousGroup(TSpan T, TGroup &g)
{
    if (g.Start == 0)
        return false;
    g.End = g.Start - 1;
    for (g.Start = g.End; T.Changed[g.Start - 1]; --g.Start) {
    }
    return true;
}

// The run moves one line down when the line below it equals its first line, and takes in
// a run it then touches.
bool SlideDown(TSpan T, TGroup &g)
{
    if (g.End >= T.Count || T.Ids[g.Start] != T.Ids[g.End])
        return false;
    T.Changed[g.Start++] = 0;
    T.Changed[g.End++] = 1;
    while (T.Changed[g.End])
        ++g.End;
    return true;
}

bool SlideUp(TSpan T, TGroup &g)
{
    if (g.Start <= 0 || T.Ids[g.Start - 1] != T.Ids[g.End - 1])
        return false;
    T.Changed[--g.Start] = 1;
    T.Changed[--g.End] = 0;
    while (T.Changed[g.Start - 1])
        --g.Start;
    return true;
}

} // namespace

// Each slide of a run of Text past an unchanged line passes the same unchanged line in
// Other, so Other's current run steps with it; LX_ASSERT always evaluates its condition,
// and a step that fails would mean the two texts' marks no longer pair up.
void CompactChanges(TSpan Text, TSpan Other)
{
    TGroup g = FirstGroup(Text), go = FirstGroup(Other);
    for (;;) {
        if (g.End != g.Start) {
            int size = 0, earliestEnd = 0, endBesideOther = -1;
            do {
                size = g.End - g.Start;
                endBesideOther = -1;
                while (SlideUp(Text, g))
                    LX_ASSERT(PreviousGroup(Other, go));
                earliestEnd = g.End;
                if (go.End > go.Start)
                    endBesideOther = g.End;
                while (SlideDown(Text, g)) {
                    LX_ASSERT(NextGroup(Other, go));
                    if (go.End > go.Start)
                        endBesideOther = g.End;
                }
            } while (size != g.End - g.Start);
            // At the bottom now; back up to the lowest place opposite a change of Other.
            if (g.End != earliestEnd && endBesideOther != -1) {
                while (go.End == go.Start) {
                    LX_ASSERT(SlideUp(Text, g));
                    LX_ASSERT(PreviousGroup(Other, go));
                }
            }
        }
        if (!NextGroup(Text, g))
            break;
        LX_ASSERT(NextGroup(Other, go));
    }
    LX_ASSERT(!NextGroup(Other, go));
}

std::vector<THunk> CollectHunks(TSpan Old, TSpan New)
{
    std::vector<THunk> hunks;
    int i1 = 0, i2 = 0;
    while (i1 < Old.Count || i2 < New.Count) {
        if (Old.Changed[i1] || New.Changed[i2]) {
            THunk h{i1, 0, i2, 0};
            while (Old.Changed[i1])
                ++i1;
            while (New.Changed[i2])
                ++i2;
            h.CountA = i1 - h.A;
            h.CountB = i2 - h.B;
            hunks.push_back(h);
        } else {
            // An unchanged line pairs with one of the other text: both texts hold as many.
            LX_ASSERT(i1 < Old.Count && i2 < New.Count);
            ++i1, ++i2;
        }
    }
    return hunks;
}

} // namespace gitdiff
