// Why the slide: a run of changed lines can often stand in several places ("b" inserted
// into "a b c" after the "b" or before it). The engine picks one of the shortest scripts,
// git's diff may pick another of the same length; a merge of two scripts turns that choice
// into different conflicts. Git settles it after its search by sliding every run of
// changed lines as far down as it goes and, when the run can line up with a change of the
// other text on the way, back up to the last such place. Doing the same after our search
// puts the runs where git puts them whenever both searches matched the same lines; the
// two-way engine's own output is never changed, the slide lives here only.
#include "Hunks.h"

#include "Diff.h"

#include "LxAssert.h"

namespace {

// One text's lines as the slide sees them: fingerprints and a changed flag per line, with
// an unchanged guard line before the first and after the last, so a scan for the end of a
// run needs no bounds check.
class TSlideText
{
public:
    TSlideText(const uint32_t *Prints, int Count)
        : fPrints(Prints), fCount(Count), fFlags(std::size_t(Count) + 2, 0)
    {
    }
    int Count() const { return fCount; }
    bool Changed(int i) const { return fFlags[std::size_t(i + 1)] != 0; }
    void SetChanged(int i, bool On) { fFlags[std::size_t(i + 1)] = On ? 1 : 0; }
    bool Same(int i, int j) const { return fPrints[i] == fPrints[j]; }

private:
    const uint32_t *fPrints;
    int fCount;
    std::vector<uint8_t> fFlags;
};

// A run of changed lines Start .. End-1 (empty where the text has none at that point).
// The runs of the two texts correspond one to one, in order, as the script pairs them.
struct TGroup {
    int Start = 0, End = 0;
};

TGroup FirstGroup(const TSlideText &T)
{
    TGroup g;
    while (T.Changed(g.End))
        ++g.End;
    return g;
}

bool NextGroup(const TSlideText &T, TGroup &g)
{
    if (g.End == T.Count())
        return false;
    g.Start = g.End + 1;
    for (g.End = g.Start; T.Changed(g.End); ++g.End) {
    }
    return true;
}

bool PreviousGroup(const TSlideText &T, TGroup &g)
{
    if (g.Start == 0)
        return false;
    g.End = g.Start - 1;
    for (g.Start = g.End; T.Changed(g.Start - 1); --g.Start) {
    }
    return true;
}

// The run moves one line down when the line after it equals its first line; it swallows a
// run it then touches.
bool SlideDown(TSlideText &T, TGroup &g)
{
    if (g.End >= T.Count() || !T.Same(g.Start, g.End))
        return false;
    T.SetChanged(g.Start++, false);
    T.SetChanged(g.End++, true);
    while (T.Changed(g.End))
        ++g.End;
    return true;
}

bool SlideUp(TSlideText &T, TGroup &g)
{
    if (g.Start <= 0 || !T.Same(g.Start - 1, g.End - 1))
        return false;
    T.SetChanged(--g.Start, true);
    T.SetChanged(--g.End, false);
    while (T.Changed(g.Start - 1))
        --g.Start;
    return true;
}

// Slides the runs of T; Other keeps its runs in step (an empty run of Other moves with
// each slide of T). The rule is git's (xdl_change_compact without the indent heuristic,
// which git's merge does not switch on): down as far as possible, merging runs met on the
// way; then, if some position lined the run up with a change of Other, back up to the last
// such position.
void SlideRuns(TSlideText &T, TSlideText &Other)
{
    TGroup g = FirstGroup(T), go = FirstGroup(Other);
    for (;;) {
        if (g.End != g.Start) {
            int earliestEnd = 0, endMatchingOther = -1, size = 0;
            do {
                size = g.End - g.Start;
                endMatchingOther = -1;
                while (SlideUp(T, g))
                    LX_ASSERT(PreviousGroup(Other, go));
                earliestEnd = g.End;
                if (go.End > go.Start)
                    endMatchingOther = g.End;
                while (SlideDown(T, g)) {
                    LX_ASSERT(NextGroup(Other, go));
                    if (go.End > go.Start)
                        endMatchingOther = g.End;
                }
            } while (size != g.End - g.Start);
            if (g.End != earliestEnd && endMatchingOther != -1) {
                while (go.End == go.Start) {
                    LX_ASSERT(SlideUp(T, g));
                    LX_ASSERT(PreviousGroup(Other, go));
                }
            }
        }
        if (!NextGroup(T, g))
            break;
        LX_ASSERT(NextGroup(Other, go));
    }
}

std::vector<THunk> HunksOfFlags(const TSlideText &Old, const TSlideText &New)
{
    std::vector<THunk> hunks;
    int i = 0, j = 0;
    while (i < Old.Count() || j < New.Count()) {
        if (!Old.Changed(i) && !New.Changed(j)) {
            ++i;
            ++j;
            continue;
        }
        THunk h{i, 0, j, 0};
        while (Old.Changed(i))
            ++i;
        while (New.Changed(j))
            ++j;
        h.CountA = i - h.A;
        h.CountB = j - h.B;
        hunks.push_back(h);
    }
    return hunks;
}

} // namespace

std::vector<THunk> DiffHunks(const uint32_t *Old, int OldCount, const uint32_t *New,
                             int NewCount)
{
    TDiff diff;
    diff.Execute(Old, New, OldCount, NewCount);
    TSlideText oldText(Old, OldCount), newText(New, NewCount);
    for (const TChangeRec &r : diff.Changes()) {
        for (int k = 0; k < r.Range; ++k) {
            if (r.Kind != ckAdd)
                oldText.SetChanged(r.x + k, true);
            if (r.Kind != ckDelete)
                newText.SetChanged(r.y + k, true);
        }
    }
    SlideRuns(oldText, newText);
    SlideRuns(newText, oldText);
    return HunksOfFlags(oldText, newText);
}
