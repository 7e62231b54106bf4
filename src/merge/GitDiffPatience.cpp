// git's patience search (xdiff/xpatience.c, after Bram Cohen's patience diff): in a region
// of the two files, the lines that occur exactly once on each side are paired; the longest
// sequence of such pairs in the same order on both sides (found by patience sorting) is
// matched, each pair grown backward and forward over equal lines, and the regions between
// the pairs are searched the same way, since a line repeated in the whole region can be
// unique in a smaller one. A region with no line in common is all changed; a region with
// common lines but no unique pair is handed to the Myers search as two files of their own.
//
// Why the result equals git's: the pairs are taken in the order of their first line in the
// old region, as git's table lists them; the binary search for the longest sequence and
// its tie rules (an entry replaces the one with the first higher new line) are git's; the
// growing and the regions between pairs follow git's walk step by step. git's table is
// hashed on the class ids only to find an entry; nothing depends on where it lands, so the
// entries are looked up by class directly. Git recurses into each region between pairs
// during its walk; here the regions go onto an explicit stack in the same order. Each
// region only marks its own lines, so the marks are git's whatever the depth.
#include "GitDiffParts.h"

#include <algorithm>

namespace gitdiff
{

namespace
{

constexpr int kNone = -1;
// An entry's new line when its line occurs more than once on either side.
constexpr int kNotUnique = -2;

// Lines Line1 .. Line1+Count1-1 of the old text against Line2 .. Line2+Count2-1 of the new.
struct TRegion {
    int Line1, Count1, Line2, Count2;
};

// A line of the old region: the first line of its class there, and the one line of the
// new region with the same class (kNone: none yet; kNotUnique: more than one line on a
// side). Previous: the entry before it in the longest sequence ending in it.
struct TEntry {
    int Line1;
    int Line2;
    int Previous;
};

struct TPair {
    int Line1, Line2;
};

class TPatienceSearch
{
public:
    TPatienceSearch(TSpan Old, TSpan New, uint32_t ClassCount)
        : fOld(Old), fNew(New), fEntryOf(ClassCount, kNone), fCounts(ClassCount)
    {
    }

    void Run();

private:
    bool Same(int Line1, int Line2) const { return fOld.Ids[Line1] == fNew.Ids[Line2]; }
    void Search(const TRegion &R, std::vector<TRegion> &Pending);
    bool FillEntries(const TRegion &R);
    std::vector<TPair> LongestSequence();
    void Walk(const TRegion &R, const std::vector<TPair> &Pairs, std::vector<TRegion> &Gaps);
    void MarkAll(const TRegion &R);

    TSpan fOld, fNew;
    // Per class: its entry in fEntries while a region is filled, else kNone.
    std::vector<int> fEntryOf;
    // One per class of the old region, in the order of their first line.
    std::vector<TEntry> fEntries;
    TClassCounts fCounts;
};

void TPatienceSearch::Run()
{
    std::vector<TRegion> pending{{0, fOld.Count, 0, fNew.Count}};
    while (!pending.empty()) {
        const TRegion r = pending.back();
        pending.pop_back();
        Search(r, pending);
    }
}

void TPatienceSearch::MarkAll(const TRegion &R)
{
    for (int i = 0; i < R.Count1; ++i)
        fOld.Changed[R.Line1 + i] = 1;
    for (int i = 0; i < R.Count2; ++i)
        fNew.Changed[R.Line2 + i] = 1;
}

// patience_diff for one region: its regions between pairs go onto Pending, first one last.
void TPatienceSearch::Search(const TRegion &R, std::vector<TRegion> &Pending)
{
    if (R.Count1 == 0 || R.Count2 == 0 || !FillEntries(R)) {
        MarkAll(R);
        return;
    }
    const std::vector<TPair> pairs = LongestSequence();
    if (pairs.empty()) {
        MarkMyers(fOld.Sub(R.Line1, R.Count1), fNew.Sub(R.Line2, R.Count2), false, fCounts);
        return;
    }
    std::vector<TRegion> gaps;
    Walk(R, pairs, gaps);
    Pending.insert(Pending.end(), gaps.rbegin(), gaps.rend());
}

// fill_hashmap: the entries of the region; false when no line of the new region occurs in
// the old one.
bool TPatienceSearch::FillEntries(const TRegion &R)
{
    fEntries.clear();
    for (int i = R.Line1; i < R.Line1 + R.Count1; ++i) {
        int &entry = fEntryOf[fOld.Ids[i]];
        if (entry == kNone) {
            entry = int(fEntries.size());
            fEntries.push_back({i, kNone, kNone});
        } else {
            fEntries[std::size_t(entry)].Line2 = kNotUnique;
        }
    }
    bool common = false;
    for (int i = R.Line2; i < R.Line2 + R.Count2; ++i) {
        const int entry = fEntryOf[fNew.Ids[i]];
        if (entry == kNone)
            continue;
        common = true;
        int &line2 = fEntries[std::size_t(entry)].Line2;
        line2 = line2 == kNone ? i : kNotUnique;
    }
    for (const TEntry &e : fEntries)
        fEntryOf[fOld.Ids[e.Line1]] = kNone;
    return common;
}

// find_longest_common_sequence: patience sorting over the unique pairs in old order. Slot
// k of the piles holds the entry with the lowest new line that ends a sequence of k+1.
std::vector<TPair> TPatienceSearch::LongestSequence()
{
    std::vector<int> piles;
    for (int k = 0; k < int(fEntries.size()); ++k) {
        TEntry &e = fEntries[std::size_t(k)];
        if (e.Line2 < 0)
            continue;
        int left = -1, right = int(piles.size());
        while (left + 1 < right) {
            const int middle = left + (right - left) / 2;
            if (fEntries[std::size_t(piles[std::size_t(middle)])].Line2 > e.Line2)
                right = middle;
            else
                left = middle;
        }
        e.Previous = left < 0 ? kNone : piles[std::size_t(left)];
        if (left + 1 == int(piles.size()))
            piles.push_back(k);
        else
            piles[std::size_t(left + 1)] = k;
    }
    std::vector<TPair> pairs;
    for (int k = piles.empty() ? kNone : piles.back(); k != kNone;
         k = fEntries[std::size_t(k)].Previous)
        pairs.push_back({fEntries[std::size_t(k)].Line1, fEntries[std::size_t(k)].Line2});
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

// walk_common_sequence: each pair grown backward, the lines after the previous pair grown
// forward, and what lies between is a region of its own; runs of adjacent pairs are one.
void TPatienceSearch::Walk(const TRegion &R, const std::vector<TPair> &Pairs,
                           std::vector<TRegion> &Gaps)
{
    const int end1 = R.Line1 + R.Count1, end2 = R.Line2 + R.Count2;
    int line1 = R.Line1, line2 = R.Line2;
    for (std::size_t k = 0;; ++k) {
        int next1 = end1, next2 = end2;
        if (k < Pairs.size()) {
            next1 = Pairs[k].Line1;
            next2 = Pairs[k].Line2;
            while (next1 > line1 && next2 > line2 && Same(next1 - 1, next2 - 1))
                --next1, --next2;
        }
        while (line1 < next1 && line2 < next2 && Same(line1, line2))
            ++line1, ++line2;
        if (next1 > line1 || next2 > line2)
            Gaps.push_back({line1, next1 - line1, line2, next2 - line2});
        if (k == Pairs.size())
            return;
        while (k + 1 < Pairs.size() && Pairs[k + 1].Line1 == Pairs[k].Line1 + 1 &&
               Pairs[k + 1].Line2 == Pairs[k].Line2 + 1)
            ++k;
        line1 = Pairs[k].Line1 + 1;
        line2 = Pairs[k].Line2 + 1;
    }
}

} // namespace

void MarkPatience(TSpan Old, TSpan New, uint32_t ClassCount)
{
    TPatienceSearch(Old, New, ClassCount).Run();
}

} // namespace gitdiff
