// git's histogram search (xdiff/xhistogram.c, after JGit's HistogramDiff): in a region of
// the two files, every line of the old side is counted; the new side is walked and each of
// its lines that occurs in the old region is grown into the longest run of matched lines
// around each of its occurrences. The run whose rarest line is rarest wins (a longer run
// among equally rare ones); its lines are matched, and the regions before and after it are
// searched the same way. A region with no common line is all changed; a region whose
// common lines all occur more than 64 times is handed to the Myers search as two files of
// their own.
//
// Why the result equals git's:
// - The counts, the order in which runs are tried and the rule that replaces the best run
//   so far are git's, including its quirks: a run is taken when it is longer or when its
//   rarest count is lower (git measures a run by end - begin, so a first run of one line
//   wins only by its count), and the count of a run is only lowered while it is above 1.
// - git keeps the old region's lines in a hash table of 2^bits chains (bits from the
//   region's size, xdl_hashbits) keyed on the class id, and gives up on the whole diff when
//   a chain would hold a 65th distinct line. The chains only decide that: the run search
//   only ever uses the chain entry of the line's own class. So the classes are looked up
//   directly, and only the number of distinct classes per chain is kept, to fail exactly
//   where git fails. The class ids must therefore be numbered as git numbers them: in
//   order of first appearance in the old file, then the new one (GitDiff.cpp does).
// - Git recurses into the region before the run and loops on the one after it; here an
//   explicit stack holds the regions in the same order, so no input exhausts the call
//   stack. Each region only marks its own lines, so the marks are git's in any order.
#include "GitDiffParts.h"

#include "Diff.h"

#include <algorithm>

namespace gitdiff
{

namespace
{

// git's limit on the distinct lines one chain of its table may hold, and on how often a
// line may occur for a run built on it to count (more often: the Myers search decides).
constexpr uint32_t kMaxChainLength = 64;
constexpr uint32_t kMaxCount = UINT32_MAX;
constexpr int kNone = -1;

// xdl_hashbits: the bits of the smallest power of two at least Size (1 at the least).
unsigned HashBits(unsigned Size)
{
    unsigned value = 1, bits = 0;
    while (value < Size && bits < 32) {
        value <<= 1;
        ++bits;
    }
    return bits != 0 ? bits : 1;
}

// XDL_HASHLONG on a class id: the chain of git's table that holds it.
std::size_t ChainOf(uint64_t Id, unsigned Bits)
{
    return std::size_t((Id + (Id >> Bits)) & ((uint64_t(1) << Bits) - 1));
}

// Lines First1 .. Last1 of the old text against First2 .. Last2 of the new one (inclusive,
// empty when Last < First).
struct TRegion {
    int First1 = 0, Last1 = -1, First2 = 0, Last2 = -1;
};

enum class TFound { None, Run, FallBack };

class THistogramSearch
{
public:
    THistogramSearch(TSpan Old, TSpan New, uint32_t ClassCount)
        : fOld(Old), fNew(New), fCount(ClassCount, 0), fFirst(ClassCount, kNone),
          fNext(std::size_t(Old.Count), kNone),
          fChainSize(std::size_t(1) << HashBits(unsigned(Old.Count)), 0), fCounts(ClassCount)
    {
    }

    void Run();

private:
    bool Same(int Line1, int Line2) const { return fOld.Ids[Line1] == fNew.Ids[Line2]; }
    uint32_t CountAt(int Line1) const { return fCount[fOld.Ids[Line1]]; }
    TFound FindRun(const TRegion &R, TRegion &Best);
    void CountOld(const TRegion &R, unsigned Bits);
    int TryRuns(const TRegion &R, int B, TRegion &Best);
    void MarkAll(const TRegion &R);

    TSpan fOld, fNew;
    // Per class: its occurrences in the old region (0: none) and the first of them.
    std::vector<uint32_t> fCount;
    std::vector<int> fFirst;
    // Per old line: the next line of its class in the region, or kNone.
    std::vector<int> fNext;
    // Per chain of git's table: the distinct classes it holds.
    std::vector<uint32_t> fChainSize;
    TClassCounts fCounts;
    // The rarest count of the best run so far (git starts above the limit), whether any
    // line of the new region occurs in the old one, and whether a run was taken.
    uint32_t fBestCount = 0;
    bool fHasCommon = false;
    bool fFound = false;
};

void THistogramSearch::Run()
{
    std::vector<TRegion> pending{{0, fOld.Count - 1, 0, fNew.Count - 1}};
    while (!pending.empty()) {
        const TRegion r = pending.back();
        pending.pop_back();
        if (r.Last1 < r.First1 || r.Last2 < r.First2) {
            MarkAll(r);
            continue;
        }
        TRegion run;
        switch (FindRun(r, run)) {
        case TFound::None:
            MarkAll(r);
            break;
        case TFound::FallBack:
            MarkMyers(fOld.Sub(r.First1, r.Last1 - r.First1 + 1),
                      fNew.Sub(r.First2, r.Last2 - r.First2 + 1), false, fCounts);
            break;
        case TFound::Run:
            pending.push_back({run.Last1 + 1, r.Last1, run.Last2 + 1, r.Last2});
            pending.push_back({r.First1, run.First1 - 1, r.First2, run.First2 - 1});
            break;
        }
    }
}

void THistogramSearch::MarkAll(const TRegion &R)
{
    for (int i = R.First1; i <= R.Last1; ++i)
        fOld.Changed[i] = 1;
    for (int i = R.First2; i <= R.Last2; ++i)
        fNew.Changed[i] = 1;
}

// find_lcs: the best run of the region, or none, or the verdict that the Myers search
// must decide.
TFound THistogramSearch::FindRun(const TRegion &R, TRegion &Best)
{
    const unsigned bits = HashBits(unsigned(R.Last1 - R.First1 + 1));
    CountOld(R, bits);
    // git starts from a zeroed run, which measures as long as a run of one line.
    Best = {0, 0, 0, 0};
    fBestCount = kMaxChainLength + 1;
    fHasCommon = false;
    fFound = false;
    for (int b = R.First2; b <= R.Last2;)
        b = TryRuns(R, b, Best);
    for (int i = R.First1; i <= R.Last1; ++i) {
        fCount[fOld.Ids[i]] = 0;
        fChainSize[ChainOf(fOld.Ids[i], bits)] = 0;
    }
    if (fHasCommon && fBestCount > kMaxChainLength)
        return TFound::FallBack;
    return fFound ? TFound::Run : TFound::None;
}

// scanA: the old region's lines counted from its end up, so that each class's first line
// and each line's next of the same class are at hand.
void THistogramSearch::CountOld(const TRegion &R, unsigned Bits)
{
    for (int i = R.Last1; i >= R.First1; --i) {
        const uint32_t id = fOld.Ids[i];
        if (fCount[id] != 0) {
            fNext[std::size_t(i)] = fFirst[id];
            fFirst[id] = i;
            fCount[id] = std::min(kMaxCount - 1, fCount[id]) + 1;
            continue;
        }
        uint32_t &chain = fChainSize[ChainOf(id, Bits)];
        if (chain == kMaxChainLength)
            throw EDiffError(QStringLiteral("git's histogram diff gives up on these texts: more "
                                            "than %1 distinct lines share a bucket")
                                 .arg(kMaxChainLength));
        ++chain;
        fFirst[id] = i;
        fCount[id] = 1;
        fNext[std::size_t(i)] = kNone;
    }
}

// try_lcs for new line B: every run through B and an occurrence of its class in the old
// region; returns the new line to try next (past the longest run found here).
int THistogramSearch::TryRuns(const TRegion &R, int B, TRegion &Best)
{
    int next = B + 1;
    const uint32_t id = fNew.Ids[B];
    const uint32_t count = fCount[id];
    if (count == 0)
        return next;
    fHasCommon = true;
    if (count > fBestCount)
        return next;
    for (int at = fFirst[id];;) {
        int nextAt = fNext[std::size_t(at)];
        TRegion run{at, at, B, B};
        uint32_t rarest = count;
        while (R.First1 < run.First1 && R.First2 < run.First2 &&
               Same(run.First1 - 1, run.First2 - 1)) {
            --run.First1, --run.First2;
            if (rarest > 1)
                rarest = std::min(rarest, CountAt(run.First1));
        }
        while (run.Last1 < R.Last1 && run.Last2 < R.Last2 && Same(run.Last1 + 1, run.Last2 + 1)) {
            ++run.Last1, ++run.Last2;
            if (rarest > 1)
                rarest = std::min(rarest, CountAt(run.Last1));
        }
        if (next <= run.Last2)
            next = run.Last2 + 1;
        if (Best.Last1 - Best.First1 < run.Last1 - run.First1 || rarest < fBestCount) {
            Best = run;
            fBestCount = rarest;
            fFound = true;
        }
        // The next occurrence of the line past this run.
        while (nextAt != kNone && nextAt <= run.Last1)
            nextAt = fNext[std::size_t(nextAt)];
        if (nextAt == kNone)
            return next;
        at = nextAt;
    }
}

} // namespace

void MarkHistogram(TSpan Old, TSpan New, uint32_t ClassCount)
{
    THistogramSearch(Old, New, ClassCount).Run();
}

} // namespace gitdiff
