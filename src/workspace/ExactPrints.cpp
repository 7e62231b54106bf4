// Lines of equal fingerprint are compared, so that every value both sides hold is known to
// stand for one text, or else is split. The lines of a value are all equal when each one is
// equal to some line of the value that is linked, the same way, to the value's first line
// on side 1; so each line is compared with the nearest partner at hand, whose characters
// are likely still in the cache:
// - a line of side 1 with the last line of its value, if that came lately (a cache of
//   recent values: braces, blank lines, repeated statements);
// - a line of side 2 with the line of side 1 that faces it where the texts run alike (runs
//   of them at once), else with the last line of side 2 with its value, a line of side 1
//   with its value near the facing one, or one of a sample of side 1's values, which finds
//   the facing lines again behind a long run of inserted or deleted lines;
// - the lines left over (side 1's first lines of their values, mostly) with the first line
//   of side 1 that has their value, through tables split by value into parts small enough
//   for the second-level cache.
// Only values that both sides hold matter, since the engine pairs a line of side 1 only
// with one of side 2: a value of one side alone is left as it is, whatever lines share it.
// The values found to stand for different lines have their lines grouped by their texts (or
// bytes), so every distinct one is named once whatever its lines' number; two texts of a
// million lines share some values by chance, so this runs on them too, at the cost of a few
// passes over the values. From 100,000 lines on, each side is split in two stretches, one
// a thread, and the parts are shared between the two.
#include "ExactPrints.h"

#include "BytePrints.h"
#include "Diff.h"
#include "HashLine.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <thread>

namespace {

// From this many lines (both sides) two threads share the work: starting one costs tens
// of microseconds.
constexpr qsizetype csParallelFrom = 100'000;
// Lines of side 1 looked at either way for a partner of a line of side 2 that faces none:
// the runs of lines inserted or deleted in an edited text are mostly shorter.
constexpr qsizetype csNear = 32;
// Lines facing their equals compared at once at most: some kilobytes, which stay in the
// first-level cache.
constexpr qsizetype csRun = 256;
// Lines of side 1 left over to a part: its table (8 bytes a slot, at most half full) stays
// in the second-level cache.
constexpr qsizetype csPartLines = 32 * 1024;

// Calls F with the line's code units (char16_t or Latin-1 bytes) and their count.
template <typename TFunc> decltype(auto) VisitUnits(TLineView Line, TFunc &&F)
{
    if (Line.IsWide())
        return F(Line.Wide().utf16(), Line.Size());
    return F(reinterpret_cast<const unsigned char *>(Line.Narrow().data()), Line.Size());
}

template <typename TA, typename TB>
bool SameUnits(const TA *A, qsizetype SizeA, const TB *B, qsizetype SizeB, bool IgnoreCase,
               bool IgnoreBlanks)
{
    qsizetype i = 0, j = 0;
    for (;;) {
        if (IgnoreBlanks) {
            while (i < SizeA && HashLineBlank(A[i]))
                ++i;
            while (j < SizeB && HashLineBlank(B[j]))
                ++j;
        }
        if (i == SizeA || j == SizeB)
            return i == SizeA && j == SizeB;
        const char16_t a = A[i++], b = B[j++];
        if (a != b && (!IgnoreCase || HashLineLowerUnit(a) != HashLineLowerUnit(b)))
            return false;
    }
}

// Whether Size bytes at A and at B are equal. A line is some tens of bytes, for which a
// call of memcmp costs as much as the comparing.
bool SameBytes(const char *A, const char *B, qsizetype Size)
{
    for (; Size >= 8; A += 8, B += 8, Size -= 8) {
        uint64_t a, b;
        std::memcpy(&a, A, 8);
        std::memcpy(&b, B, 8);
        if (a != b)
            return false;
    }
    for (; Size > 0; ++A, ++B, --Size)
        if (*A != *B)
            return false;
    return true;
}

// Appends the folded line's code units, two bytes each.
void AppendFolded(TLineView Line, bool IgnoreCase, bool IgnoreBlanks, QByteArray &Out)
{
    VisitUnits(Line, [&](const auto *Units, qsizetype Size) {
        for (qsizetype i = 0; i < Size; ++i) {
            char16_t c = Units[i];
            if (IgnoreBlanks && HashLineBlank(c))
                continue;
            if (IgnoreCase)
                c = HashLineLowerUnit(c);
            Out.append(char(c & 0xFF)).append(char(c >> 8));
        }
    });
}

// An odd multiplier drawn per run. Fingerprints can be chosen by whoever writes the lines:
// with a known multiplier they could all be made to land in one run of slots or one part.
uint32_t DrawMultiplier()
{
    return QRandomGenerator::global()->generate() | 1;
}

// The last line seen with a value, for values seen lately: a direct-mapped cache that stays
// in the second-level cache. A value pushed out by another is merely forgotten.
class TRecentLines
{
public:
    TRecentLines() : fSlots(std::size_t(1) << csBits), fMultiplier(DrawMultiplier()) {}
    // The line last seen with Print (-1: none lately); Line is the last one from now on.
    qsizetype Swap(uint32_t Print, qsizetype Line)
    {
        TSlot &s = fSlots[(Print * fMultiplier) >> (32 - csBits)];
        const qsizetype last = s.Line != 0 && s.Print == Print ? qsizetype(s.Line) - 1 : -1;
        s = {Print, uint32_t(Line + 1)};
        return last;
    }

private:
    static constexpr int csBits = 13; // 64 KB
    struct TSlot {
        uint32_t Print;
        uint32_t Line; // + 1; 0: empty
    };
    std::vector<TSlot> fSlots;
    uint32_t fMultiplier;
};

// Values of one part with the first line of side 1 that has each: open addressing with
// linear probing, at most half full. A part is small enough for its table to stay in the
// second-level cache.
class TFirstLines
{
public:
    constexpr static uint32_t csDiffers = uint32_t(1) << 31; // the value's lines differ

    TFirstLines() : fMultiplier(DrawMultiplier()) {}
    // Empties the table for at most Count values. Its memory is kept from part to part: the
    // first touches of fresh pages would cost more than the look-ups.
    void Reset(qsizetype Count)
    {
        fBits = std::max(4, int(std::bit_width(std::size_t(Count))) + 1);
        const std::size_t size = std::size_t(1) << fBits;
        if (fSlots.size() < size)
            fSlots.resize(size);
        std::fill_n(fSlots.begin(), size, TSlot{});
    }
    // Print's entry: a line + 1, with csDiffers; 0 for a value not entered, which becomes
    // entered once the entry is set.
    uint32_t &Slot(uint32_t Print)
    {
        TSlot &s = fSlots[Find(Print)];
        s.Print = Print;
        return s.Entry;
    }
    uint32_t Entry(uint32_t Print) const { return fSlots[Find(Print)].Entry; }

private:
    std::size_t Find(uint32_t Print) const
    {
        const uint32_t mask = (uint32_t(1) << fBits) - 1;
        uint32_t s = (Print * fMultiplier) >> (32 - fBits);
        while (fSlots[s].Entry != 0 && fSlots[s].Print != Print)
            s = (s + 1) & mask;
        return s;
    }

    struct TSlot {
        uint32_t Print;
        uint32_t Entry;
    };
    uint32_t fMultiplier;
    int fBits = 0;
    std::vector<TSlot> fSlots;
};

// A split of values into parts.
struct TValueParts {
    int Count = 1;
    uint32_t Multiplier = DrawMultiplier();
    int Of(uint32_t Print) const
    {
        return int((uint64_t(Print * Multiplier) * uint32_t(Count)) >> 32);
    }
};

// A few values (those that lines share, or candidates for new ones), each with a number,
// asked about by every line: a bit per 2^16 hashed values, which stays in the first-level
// cache, answers most of the asking.
class TFewValues
{
public:
    TFewValues() : fBits(csWords, 0), fMultiplier(DrawMultiplier()) {}
    void Set(uint32_t Print, int Number)
    {
        const uint32_t h = Hash(Print);
        fBits[h >> 6] |= uint64_t(1) << (h & 63);
        fNumbers.insert(Print, Number);
    }
    // Print's number, or null when not kept.
    int *Find(uint32_t Print)
    {
        const uint32_t h = Hash(Print);
        if (!((fBits[h >> 6] >> (h & 63)) & 1))
            return nullptr;
        const auto it = fNumbers.find(Print);
        return it != fNumbers.end() ? &*it : nullptr;
    }

private:
    static constexpr std::size_t csWords = (std::size_t(1) << 16) / 64;
    uint32_t Hash(uint32_t Print) const { return (Print * fMultiplier) >> 16; }

    std::vector<uint64_t> fBits;
    uint32_t fMultiplier;
    QHash<uint32_t, int> fNumbers;
};

// Count values that no line of either side holds. Candidates step through all 2^32 values
// (an odd step) and those the sides hold are struck out by one pass over their values per
// batch: two texts hold at most 2^29 values, so most candidates are free and one batch is
// enough.
std::vector<uint32_t> FreeValues(std::size_t Count, const uint32_t *P1, qsizetype N1,
                                 const uint32_t *P2, qsizetype N2)
{
    std::vector<uint32_t> free;
    uint32_t next = 0x2545F491u; // anywhere: each candidate is checked
    while (free.size() < Count) {
        const std::size_t want = (Count - free.size()) * 2 + 16;
        TFewValues batch; // 1: free so far, 0: taken
        std::vector<uint32_t> order;
        for (; order.size() < want; next += 0x9E3779B9u) {
            batch.Set(next, 1);
            order.push_back(next);
        }
        for (const auto &[p, n] : {std::pair{P1, N1}, std::pair{P2, N2}})
            for (qsizetype i = 0; i < n; ++i)
                if (int *taken = batch.Find(p[i]))
                    *taken = 0;
        for (uint32_t c : order)
            if (free.size() < Count && *batch.Find(c) == 1)
                free.push_back(c);
    }
    return free;
}

using TKeyFunc = std::function<void(int Side, qsizetype Line, QByteArray &Out)>;

// Gives every distinct line of the Suspects (values that may stand for different lines; one
// may come more than once) that both sides hold a value of its own, all but the first one
// of each value. Key appends what makes a line the line it is.
std::vector<TPrintChange> TellApart(const uint32_t *P1, qsizetype N1, const uint32_t *P2,
                                    qsizetype N2, const std::vector<uint32_t> &Suspects,
                                    const TKeyFunc &Key)
{
    struct TValue {
        bool Kept = false;   // a group has kept the value
        bool OnSide[2] = {}; // a line of side 1, of side 2 has it
    };
    std::vector<TValue> values;
    TFewValues suspects; // value -> its index in values
    for (uint32_t v : Suspects)
        if (!suspects.Find(v)) {
            suspects.Set(v, int(values.size()));
            values.emplace_back();
        }
    struct TGroup {
        int Value;
        bool Keeps; // the value's first group: its lines keep the value
        uint32_t NewValue = 0;
    };
    struct TLine {
        int Side;
        qsizetype Index;
        std::size_t Group;
    };
    std::vector<TGroup> groups;
    std::vector<TLine> lines;
    QHash<QByteArray, std::size_t> groupOf; // the value's four bytes + Key -> group
    QByteArray key;
    const auto group = [&](int Side, const uint32_t *P, qsizetype N) {
        for (qsizetype i = 0; i < N; ++i) {
            const int *v = suspects.Find(P[i]);
            if (!v)
                continue;
            TValue &value = values[std::size_t(*v)];
            value.OnSide[Side - 1] = true;
            key.resize(sizeof P[i]);
            std::memcpy(key.data(), &P[i], sizeof P[i]);
            Key(Side, i, key);
            auto it = groupOf.constFind(key);
            if (it == groupOf.cend()) {
                it = groupOf.insert(key, groups.size());
                groups.push_back({*v, !value.Kept});
                value.Kept = true;
            }
            lines.push_back({Side, i, *it});
        }
    };
    group(1, P1, N1);
    group(2, P2, N2);
    // A value of one side alone keeps its lines as they are.
    const auto changes = [&](const TGroup &g) {
        const TValue &v = values[std::size_t(g.Value)];
        return !g.Keeps && v.OnSide[0] && v.OnSide[1];
    };
    std::vector<TGroup *> needFree;
    for (TGroup &g : groups)
        if (changes(g))
            needFree.push_back(&g);
    const std::vector<uint32_t> free = FreeValues(needFree.size(), P1, N1, P2, N2);
    for (std::size_t k = 0; k < needFree.size(); ++k)
        needFree[k]->NewValue = free[k];
    std::vector<TPrintChange> out;
    for (const TLine &l : lines)
        if (changes(groups[l.Group]))
            out.push_back({l.Side, l.Index, groups[l.Group].NewValue});
    return out;
}

// Some lines of side 1 by value: the first line of each value whose hash falls in one of
// 64 buckets. A line of side 2 that faces no equal nearby finds its line there, one in 64
// of them, so that the facing lines are found again behind a run of inserted or deleted
// lines of any length.
class TSampledLines
{
public:
    // The table is made for twice the values expected, and values that find it full are
    // left out: a partner is looked for here, and another found where it is not.
    TSampledLines(const uint32_t *P1, qsizetype N1) : fMultiplier(DrawMultiplier())
    {
        qsizetype room = N1 / 32 + 16;
        fFirst.Reset(room);
        for (qsizetype i = 0; i < N1 && room > 0; ++i)
            if (Sampled(P1[i]))
                if (uint32_t &e = fFirst.Slot(P1[i]); e == 0) {
                    e = uint32_t(i + 1);
                    --room;
                }
    }
    // The first line of side 1 with Print when its value is sampled; else -1.
    qsizetype Find(uint32_t Print) const
    {
        return Sampled(Print) ? qsizetype(fFirst.Entry(Print)) - 1 : -1;
    }

private:
    bool Sampled(uint32_t Print) const { return (Print * fMultiplier) >> 26 == 0; }

    uint32_t fMultiplier;
    TFirstLines fFirst;
};

// A line and its value.
struct TValuedLine {
    uint32_t Print;
    uint32_t Line;
};

// The lines of one stretch of each side still to be compared through a table, sorted by
// part (and in order within a part): of side 1 those without a line of their value lately
// before them, of side 2 those without a partner found nearby. Part k's lines of side 1 are
// Sorted1[From1[k] .. From1[k + 1]), its lines of side 2 likewise.
struct TLeftOver {
    std::vector<uint32_t> Side1, Side2;
    std::vector<TValuedLine> Sorted1, Sorted2;
    std::vector<std::size_t> From1, From2;
};

// Sorts Lines, lines of a side with values P, by part, each with its value (so that a part
// reads them in order rather than reaching into P all over): a counting sort, which keeps
// their order within a part. Empties Lines.
void SortByPart(std::vector<uint32_t> &Lines, const uint32_t *P, const TValueParts &Parts,
                std::vector<TValuedLine> &Sorted, std::vector<std::size_t> &From)
{
    From.assign(std::size_t(Parts.Count) + 1, 0);
    for (uint32_t i : Lines)
        ++From[std::size_t(Parts.Of(P[i])) + 1];
    for (std::size_t k = 1; k < From.size(); ++k)
        From[k] += From[k - 1];
    std::vector<std::size_t> at(From.begin(), From.end() - 1);
    Sorted.resize(Lines.size());
    for (uint32_t i : Lines)
        Sorted[at[std::size_t(Parts.Of(P[i]))]++] = {P[i], i};
    Lines = {};
}

// Compares each line From .. To - 1 of side 1 with the last line of its value, when it came
// lately. TIdentity has Same(SideA, A, SideB, B), whether two lines of one value are the
// same line.
template <typename TIdentity>
void ChainSide1(const uint32_t *P1, qsizetype From, qsizetype To, TIdentity &Id,
                std::vector<uint32_t> &Differ, std::vector<uint32_t> &Left)
{
    TRecentLines recent;
    // Room for every line, so that the list is never copied: only the pages it fills are
    // ever touched.
    Left.reserve(std::size_t(To - From));
    for (qsizetype i = From; i < To; ++i) {
        const qsizetype last = recent.Swap(P1[i], i);
        if (last < 0)
            Left.push_back(uint32_t(i));
        else if (!Id.Same(1, last, 1, i))
            Differ.push_back(P1[i]);
    }
}

// The line of side 1 nearest to At, within csNear either way, whose value is Print; -1 when
// none is.
qsizetype NearLine(const uint32_t *P1, qsizetype N1, qsizetype At, uint32_t Print)
{
    for (qsizetype d = 1; d <= csNear; ++d) {
        if (At - d >= 0 && At - d < N1 && P1[At - d] == Print)
            return At - d;
        if (At + d >= 0 && At + d < N1 && P1[At + d] == Print)
            return At + d;
    }
    return -1;
}

// Compares each line From .. To - 1 of side 2 with a partner: the line of side 1 that faces
// it where the texts run alike (a run of such lines at once where the identity can), the
// last line of side 2 with its value when it came lately, or a line of side 1 with its
// value near the one that would face it or among the sampled ones (whose offset is taken
// on from then).
template <typename TIdentity>
void PartnerSide2(const uint32_t *P1, qsizetype N1, const uint32_t *P2, qsizetype From,
                  qsizetype To, const TSampledLines &Sampled, TIdentity &Id,
                  std::vector<uint32_t> &Differ, std::vector<uint32_t> &Left)
{
    TRecentLines recent;  // of the lines that faced no equal
    qsizetype offset = 0; // line j of side 2 faces line j + offset of side 1
    Left.reserve(std::size_t(To - From));
    for (qsizetype j = From; j < To; ++j) {
        const uint32_t p = P2[j];
        const qsizetype facing = j + offset;
        if (facing >= 0 && facing < N1 && P1[facing] == p) {
            qsizetype run = 1;
            while (run < csRun && j + run < To && facing + run < N1 &&
                   P1[facing + run] == P2[j + run])
                ++run;
            if (!Id.SameRun(facing, j, run))
                for (qsizetype k = 0; k < run; ++k)
                    if (!Id.Same(1, facing + k, 2, j + k))
                        Differ.push_back(P2[j + k]);
            j += run - 1;
            continue;
        }
        int side = 2;
        qsizetype partner = recent.Swap(p, j);
        if (partner < 0) {
            side = 1;
            partner = NearLine(P1, N1, facing, p);
            if (partner < 0)
                partner = Sampled.Find(p);
            if (partner < 0) {
                Left.push_back(uint32_t(j));
                continue;
            }
            offset = partner - j;
        }
        if (!Id.Same(side, partner, 2, j))
            Differ.push_back(p);
    }
}

// Compares the lines left over of part Part (of each stretch, in order) with the first line
// of side 1 that has their value.
template <typename TIdentity>
void CompareLeftOver(const std::vector<TLeftOver> &Left, int Part, TFirstLines &First,
                     TIdentity &Id, std::vector<uint32_t> &Differ)
{
    const std::size_t k = std::size_t(Part);
    std::size_t count = 0;
    for (const TLeftOver &l : Left)
        count += l.From1[k + 1] - l.From1[k];
    First.Reset(qsizetype(count));
    for (const TLeftOver &l : Left)
        for (std::size_t at = l.From1[k]; at < l.From1[k + 1]; ++at) {
            const auto [print, i] = l.Sorted1[at];
            uint32_t &e = First.Slot(print);
            if (e == 0) {
                e = i + 1;
            } else if (!(e & TFirstLines::csDiffers) &&
                       !Id.Same(1, qsizetype(e & ~TFirstLines::csDiffers) - 1, 1, i)) {
                e |= TFirstLines::csDiffers;
                Differ.push_back(print);
            }
        }
    for (const TLeftOver &l : Left)
        for (std::size_t at = l.From2[k]; at < l.From2[k + 1]; ++at) {
            const auto [print, j] = l.Sorted2[at];
            const uint32_t e = First.Entry(print);
            if (e == 0 || (e & TFirstLines::csDiffers))
                continue; // a value side 1 lacks, or already known
            if (!Id.Same(1, qsizetype(e) - 1, 2, j))
                Differ.push_back(print);
        }
}

// Runs Work(0, Id) and, when Count is 2, Work(1, a copy of Id) on a second thread.
template <typename TIdentity, typename TWork>
void RunParts(int Count, TIdentity &Id, const TWork &Work)
{
    if (Count == 1) {
        Work(0, Id);
        return;
    }
    std::exception_ptr failure;
    {
        TIdentity secondId = Id;
        std::jthread second([&] {
            try {
                Work(1, secondId);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        Work(0, Id);
    } // joined here, also when this thread threw
    if (failure)
        std::rethrow_exception(failure);
}

// TIdentity: as for ChainSide1, and Key(Side, Line, Out), which appends bytes equal exactly
// for the same lines. A second thread works with a copy of Id.
//
// Every line is compared with a partner of its value that is itself linked so to the
// value's first line on side 1 (a line of side 2 that faced no partner and whose value side
// 1 lacks excepted: its value does not matter), or, through the table, with that first line;
// so the lines of a value that both sides hold are all equal, or a comparison found two
// that differ.
template <typename TIdentity>
std::vector<TPrintChange> Resolve(const uint32_t *P1, qsizetype N1, const uint32_t *P2,
                                  qsizetype N2, TIdentity &Id)
{
    // Nothing to pair, or more lines than the engine takes (it refuses them).
    if (N1 == 0 || N2 == 0 || N1 > TDiff::MAX_LINES || N2 > TDiff::MAX_LINES)
        return {};
    // From 100,000 lines on, each side is split in two stretches, one a thread.
    const int threads = N1 + N2 >= csParallelFrom ? 2 : 1;
    TValueParts parts;
    parts.Count = int(N1 / threads / csPartLines + 1);
    TSampledLines sampled(P1, N1);
    std::vector<TLeftOver> left{std::size_t(threads)};
    std::vector<uint32_t> differ[4];
    RunParts(threads, Id, [&](int Half, TIdentity &HalfId) {
        TLeftOver &l = left[std::size_t(Half)];
        ChainSide1(P1, N1 * Half / threads, N1 * (Half + 1) / threads, HalfId, differ[Half],
                   l.Side1);
        SortByPart(l.Side1, P1, parts, l.Sorted1, l.From1);
        PartnerSide2(P1, N1, P2, N2 * Half / threads, N2 * (Half + 1) / threads, sampled, HalfId,
                     differ[Half], l.Side2);
        SortByPart(l.Side2, P2, parts, l.Sorted2, l.From2);
    });
    // The lines left over, part by part, each part's table in the second-level cache.
    RunParts(std::min(threads, parts.Count), Id, [&](int Half, TIdentity &HalfId) {
        TFirstLines first;
        for (int part = Half; part < parts.Count; part += threads)
            CompareLeftOver(left, part, first, HalfId, differ[2 + Half]);
    });
    std::vector<uint32_t> suspects;
    for (const std::vector<uint32_t> &values : differ)
        suspects.insert(suspects.end(), values.begin(), values.end());
    if (suspects.empty())
        return {};
    return TellApart(P1, N1, P2, N2, suspects, [&Id](int Side, qsizetype Line, QByteArray &Out) {
        Id.Key(Side, Line, Out);
    });
}

class TTextIdentity
{
public:
    TTextIdentity(const TLineStore &Lines1, const TLineStore &Lines2, bool IgnoreCase,
                  bool IgnoreBlanks)
        : fLines{&Lines1, &Lines2}, fIgnoreCase(IgnoreCase), fIgnoreBlanks(IgnoreBlanks)
    {
    }
    bool Same(int SideA, qsizetype A, int SideB, qsizetype B) const
    {
        const TLineView a = fLines[SideA - 1]->Line(A), b = fLines[SideB - 1]->Line(B);
        if (fIgnoreCase || fIgnoreBlanks)
            return SameFolded(a, b, fIgnoreCase, fIgnoreBlanks);
        // Nearly every line of a file is held one byte a character.
        if (a.Size() != b.Size())
            return false;
        if (!a.IsWide() && !b.IsWide())
            return SameBytes(static_cast<const char *>(a.Data()),
                             static_cast<const char *>(b.Data()), a.Size());
        return a == b;
    }
    // Whether lines I .. I + Count - 1 of side 1 are lines J .. J + Count - 1 of side 2, one
    // for one, told by one comparison of the bytes they lie in: when they are held one byte
    // a character, each at the same distance from the first in both, those bytes hold them
    // all. False also when that cannot be told so (Same tells then).
    bool SameRun(qsizetype I, qsizetype J, qsizetype Count) const
    {
        if (fIgnoreCase || fIgnoreBlanks)
            return false;
        const TLineView first1 = fLines[0]->Line(I), first2 = fLines[1]->Line(J);
        if (first1.IsWide() || first2.IsWide())
            return false;
        const char *base1 = static_cast<const char *>(first1.Data());
        const char *base2 = static_cast<const char *>(first2.Data());
        qsizetype end = 0;
        for (qsizetype k = 0; k < Count; ++k) {
            const TLineView a = fLines[0]->Line(I + k), b = fLines[1]->Line(J + k);
            if (a.IsWide() || b.IsWide() || a.Size() != b.Size())
                return false;
            // Narrow lines lie in one buffer a store, so the distance is defined.
            const qsizetype at = static_cast<const char *>(a.Data()) - base1;
            if (at < 0 || at != static_cast<const char *>(b.Data()) - base2)
                return false;
            end = std::max(end, at + a.Size());
        }
        return std::memcmp(base1, base2, std::size_t(end)) == 0;
    }
    void Key(int Side, qsizetype Line, QByteArray &Out) const
    {
        AppendFolded(fLines[Side - 1]->Line(Line), fIgnoreCase, fIgnoreBlanks, Out);
    }

private:
    const TLineStore *fLines[2];
    bool fIgnoreCase, fIgnoreBlanks;
};

// A line of BytePrints is what it hashes: its bytes and its break's (with an option: its
// folded text and its break's bytes).
class TByteIdentity
{
public:
    TByteIdentity(const TLineStore &Lines1, TTextCoding Coding1, const TLineStore &Lines2,
                  TTextCoding Coding2, bool IgnoreCase, bool IgnoreBlanks)
        : fLines{&Lines1, &Lines2}, fBytes{TLineBytes(Lines1, Coding1),
                                           TLineBytes(Lines2, Coding2)},
          fIgnoreCase(IgnoreCase), fIgnoreBlanks(IgnoreBlanks)
    {
    }
    bool Same(int SideA, qsizetype A, int SideB, qsizetype B)
    {
        fA.clear();
        Key(SideA, A, fA);
        fB.clear();
        Key(SideB, B, fB);
        return fA == fB;
    }
    bool SameRun(qsizetype, qsizetype, qsizetype) const { return false; }
    // A leading tag keeps the three kinds apart; where the break comes first, its length
    // before it keeps it apart from the text.
    void Key(int Side, qsizetype Line, QByteArray &Out)
    {
        const TLineBytes &bytes = fBytes[Side - 1];
        const QByteArray &after = bytes.Break(Line);
        const TLineView line = fLines[Side - 1]->Line(Line);
        if (fIgnoreCase || fIgnoreBlanks) {
            Out.append('o').append(char(after.size())).append(after);
            AppendFolded(line, fIgnoreCase, fIgnoreBlanks, Out);
        } else if (bytes.Line(Line, fScratch)) {
            // BytePrints hashes these bytes and the break's as one run.
            Out.append('b').append(fScratch).append(after);
        } else {
            // Its text stands in for its bytes, the signature kept with the first line.
            Out.append('t').append(char(after.size())).append(after).append(char(Line == 0));
            AppendFolded(line, false, false, Out);
        }
    }

private:
    const TLineStore *fLines[2];
    TLineBytes fBytes[2];
    bool fIgnoreCase, fIgnoreBlanks;
    QByteArray fA, fB, fScratch;
};

} // namespace

bool SameFolded(TLineView A, TLineView B, bool IgnoreCase, bool IgnoreBlanks)
{
    if (!IgnoreCase && !IgnoreBlanks)
        return A == B;
    if (!IgnoreBlanks && A.Size() != B.Size())
        return false;
    return VisitUnits(A, [&](const auto *a, qsizetype na) {
        return VisitUnits(B, [&](const auto *b, qsizetype nb) {
            return SameUnits(a, na, b, nb, IgnoreCase, IgnoreBlanks);
        });
    });
}

std::vector<TPrintChange> SharedPrintChanges(const TLineStore &Lines1, const uint32_t *Prints1,
                                             const TLineStore &Lines2, const uint32_t *Prints2,
                                             bool IgnoreCase, bool IgnoreBlanks)
{
    TTextIdentity id(Lines1, Lines2, IgnoreCase, IgnoreBlanks);
    return Resolve(Prints1, Lines1.Count(), Prints2, Lines2.Count(), id);
}

TEnginePrints ExactPrints(const TLineStore &Lines1, const uint32_t *Prints1,
                          const TLineStore &Lines2, const uint32_t *Prints2, bool IgnoreCase,
                          bool IgnoreBlanks)
{
    const std::vector<TPrintChange> changes =
        SharedPrintChanges(Lines1, Prints1, Lines2, Prints2, IgnoreCase, IgnoreBlanks);
    if (changes.empty())
        return TEnginePrints(Prints1, Prints2);
    std::vector<uint32_t> own[2] = {std::vector<uint32_t>(Prints1, Prints1 + Lines1.Count() + 1),
                                    std::vector<uint32_t>(Prints2, Prints2 + Lines2.Count() + 1)};
    for (const TPrintChange &c : changes)
        own[c.Side - 1][std::size_t(c.Line)] = c.Value;
    return TEnginePrints(std::move(own[0]), std::move(own[1]), qsizetype(changes.size()));
}

TEnginePrints ExactBytePrints(const TLineStore &Lines1, TTextCoding Coding1,
                              const uint32_t *TextPrints1, const TLineStore &Lines2,
                              TTextCoding Coding2, const uint32_t *TextPrints2, bool IgnoreCase,
                              bool IgnoreBlanks)
{
    const bool options = IgnoreCase || IgnoreBlanks;
    std::vector<uint32_t> own[2] = {BytePrints(Lines1, Coding1, TextPrints1, options),
                                    BytePrints(Lines2, Coding2, TextPrints2, options)};
    for (std::vector<uint32_t> &prints : own)
        prints.push_back(0); // an array also for a side of no lines
    TByteIdentity id(Lines1, Coding1, Lines2, Coding2, IgnoreCase, IgnoreBlanks);
    const std::vector<TPrintChange> changes =
        Resolve(own[0].data(), Lines1.Count(), own[1].data(), Lines2.Count(), id);
    for (const TPrintChange &c : changes)
        own[c.Side - 1][std::size_t(c.Line)] = c.Value;
    return TEnginePrints(std::move(own[0]), std::move(own[1]), qsizetype(changes.size()));
}
