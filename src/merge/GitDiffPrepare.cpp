// What xdiff does before its Myers search (xdl_prepare_env, xprepare.c): the common head
// and tail of the two files are cut off, then lines that cannot or should not be matched
// are marked changed and left out of the search. The search only sees the rest, so what it
// matches depends on exactly which lines go; every rule and constant here is git's:
// - a line whose class never occurs in the other file goes;
// - a line whose class occurs there at least min(bogosqrt(lines of its own file), 1024)
//   times is "many", and goes when it stands amid lines that go: the runs of "none" and
//   "many" lines just before and just after it (within 100 lines) must each hold a "none"
//   line, and their "many" lines (itself counted on each side) be under a quarter of all;
// - the occurrences are counted over the whole files, the rules applied between head and
//   tail only.
#include "GitDiffParts.h"

#include <algorithm>

namespace gitdiff
{

namespace
{

// The three ways git sees a line before its search (the values of xdiff's dis[]).
enum TMatchKind : uint8_t { mkNone = 0, mkSome = 1, mkMany = 2 };

// The window the "amid lines that go" scan looks at on each side of a line; git bounds it
// so that a file of nothing but repeated lines does not cost a scan to its ends per line.
constexpr int kScanWindow = 100;
// Above this many occurrences in the other file a line is always "many", whatever the size.
constexpr int64_t kMaxEqualLimit = 1024;
// A "many" line goes when fewer than one in this many lines of its runs are "many" too.
constexpr int64_t kKeepRun = 4;

// xdl_clean_mmatch: whether the "many" line at i (Kinds[i] == mkMany) goes, looking at
// Kinds[Start .. End] around it.
bool DiscardMany(const std::vector<uint8_t> &Kinds, int i, int Start, int End)
{
    Start = std::max(Start, i - kScanWindow);
    End = std::min(End, i + kScanWindow);
    int64_t noneBefore = 0, manyBefore = 1;
    for (int j = i - 1; j >= Start; --j) {
        if (Kinds[std::size_t(j)] == mkNone)
            ++noneBefore;
        else if (Kinds[std::size_t(j)] == mkMany)
            ++manyBefore;
        else
            break;
    }
    // A "many" line among "many" lines only stays: the run must hold a line that goes.
    if (noneBefore == 0)
        return false;
    int64_t noneAfter = 0, manyAfter = 1;
    for (int j = i + 1; j <= End; ++j) {
        if (Kinds[std::size_t(j)] == mkNone)
            ++noneAfter;
        else if (Kinds[std::size_t(j)] == mkMany)
            ++manyAfter;
        else
            break;
    }
    if (noneAfter == 0)
        return false;
    const int64_t none = noneBefore + noneAfter, many = manyBefore + manyAfter;
    return many * kKeepRun < many + none;
}

// Kinds of the lines Start .. End-1 of Text, from how often each class occurs in the other
// file (OtherCounts) against the limit for Text's size.
std::vector<uint8_t> MatchKinds(TSpan Text, int Start, int End,
                                const std::vector<uint16_t> &OtherCounts)
{
    const int64_t many = std::min(BogoSqrt(Text.Count), kMaxEqualLimit);
    std::vector<uint8_t> kinds(std::size_t(End - Start));
    for (int i = Start; i < End; ++i) {
        const int64_t n = OtherCounts[Text.Ids[i]];
        kinds[std::size_t(i - Start)] = n == 0 ? mkNone : n >= many ? mkMany : mkSome;
    }
    return kinds;
}

void KeepOrDiscard(TSpan Text, int Start, const std::vector<uint8_t> &Kinds, TKeptLines &Kept)
{
    const int count = int(Kinds.size());
    Kept.Ids.clear();
    Kept.At.clear();
    Kept.Ids.reserve(std::size_t(count));
    Kept.At.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const uint8_t kind = Kinds[std::size_t(k)];
        if (kind == mkSome || (kind == mkMany && !DiscardMany(Kinds, k, 0, count - 1))) {
            Kept.Ids.push_back(Text.Ids[Start + k]);
            Kept.At.push_back(Start + k);
        } else {
            Text.Changed[Start + k] = 1;
        }
    }
}

} // namespace

int64_t BogoSqrt(int64_t N)
{
    int64_t root = 1;
    for (; N > 0; N >>= 2)
        root <<= 1;
    return root;
}

void PrepareMyers(TSpan Old, TSpan New, TClassCounts &Counts, TKeptLines &OldKept,
                  TKeptLines &NewKept)
{
    // xdl_trim_ends: the head first, then the tail of what is left.
    const int shorter = std::min(Old.Count, New.Count);
    int head = 0;
    while (head < shorter && Old.Ids[head] == New.Ids[head])
        ++head;
    int tail = 0;
    while (tail < shorter - head && Old.Ids[Old.Count - 1 - tail] == New.Ids[New.Count - 1 - tail])
        ++tail;

    for (int i = 0; i < Old.Count; ++i)
        TClassCounts::Add(Counts.InOld[Old.Ids[i]]);
    for (int i = 0; i < New.Count; ++i)
        TClassCounts::Add(Counts.InNew[New.Ids[i]]);
    const std::vector<uint8_t> oldKinds = MatchKinds(Old, head, Old.Count - tail, Counts.InNew);
    const std::vector<uint8_t> newKinds = MatchKinds(New, head, New.Count - tail, Counts.InOld);
    for (int i = 0; i < Old.Count; ++i)
        Counts.InOld[Old.Ids[i]] = 0;
    for (int i = 0; i < New.Count; ++i)
        Counts.InNew[New.Ids[i]] = 0;

    KeepOrDiscard(Old, head, oldKinds, OldKept);
    KeepOrDiscard(New, head, newKinds, NewKept);
}

} // namespace gitdiff
