// Lines of equal fingerprint are compared, so that every value both sides hold is known to
// stand for one text, or else is split. Side 1's values go into a table (value -> its first
// line), each later line of side 1 with a value compared with that first line; a line of
// side 2 is compared with the line of side 1 that faces it where the texts run alike (its
// value at the offset of the last line whose value side 1 holds once), else looked up and
// compared with its value's first line. Lines are all equal when each is equal to one found
// equal before it, and a line that faces its equal lies next to the ones compared a moment
// ago, so similar texts cost two passes over their lines and one table look-up a line of
// side 1. Only values that both sides hold matter, since the engine pairs a line of side 1
// only with one of side 2: a value of one side alone is left as it is, whatever lines share
// it. The lines of the values found are grouped by their texts (or bytes), so every
// distinct one is named once whatever its lines' number; two texts of a million lines share
// some values by chance, so this runs on them too, at the cost of a few passes over the
// values.
//
// Side 1's table is what costs most: a cache miss a look-up and, for a million lines, some
// megabytes of fresh memory. Its entries hold only a line, it is no bigger than it must be,
// its slots are fetched some lines ahead, and from 100,000 lines on two threads share the
// work: side 1 by value (a table each), side 2 by halves.
#include "ExactPrints.h"

#include "BytePrints.h"
#include "Diff.h"
#include "LxHugePages.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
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
// Lines between fetching a slot and using it: enough for the fetch to arrive from memory,
// few enough for the fetched slots to stay in the first-level cache.
constexpr qsizetype csAhead = 16;

// HashLine's per-unit lower-casing, which the comparison follows to the unit: the two must
// call the same lines equal.
char16_t LowerUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    if (QChar::isSurrogate(c))
        return c;
    return QChar(c).toLower().unicode();
}

bool IsBlank(char16_t c)
{
    return c == u'\t' || c == u' ';
}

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
            while (i < SizeA && IsBlank(A[i]))
                ++i;
            while (j < SizeB && IsBlank(B[j]))
                ++j;
        }
        if (i == SizeA || j == SizeB)
            return i == SizeA && j == SizeB;
        const char16_t a = A[i++], b = B[j++];
        if (a != b && (!IgnoreCase || LowerUnit(a) != LowerUnit(b)))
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
            if (IgnoreBlanks && IsBlank(c))
                continue;
            if (IgnoreCase)
                c = LowerUnit(c);
            Out.append(char(c & 0xFF)).append(char(c >> 8));
        }
    });
}

// An entry of side 1's table: the first line with the value, + 1 (0: an empty slot), in
// csLine bits; the flags above them.
constexpr uint32_t csLine = (uint32_t(1) << 29) - 1;
constexpr uint32_t csRepeated = uint32_t(1) << 29; // side 1 holds the value more than once
constexpr uint32_t csDiffers = uint32_t(1) << 30;  // lines whose texts differ share the value
constexpr uint32_t csOnBoth = uint32_t(1) << 31;   // side 2 holds the value too

qsizetype FirstOf(uint32_t Entry)
{
    return qsizetype(Entry & csLine) - 1;
}

// An odd multiplier drawn per run. Fingerprints can be chosen by whoever writes the lines:
// with a known multiplier they could all be made to land in one run of slots or on one
// thread.
uint32_t DrawMultiplier()
{
    return QRandomGenerator::global()->generate() | 1;
}

// Side 1's values (of one part), each with its first line: open addressing with linear
// probing, at most two thirds full. An entry holds only the line, whose value side 1's
// array gives, and the table is no bigger than it must be (its size need not be a power
// of two: the slot is the value times the multiplier, scaled), since the first touches of
// a fresh table's pages cost as much as the look-ups.
class TFirstLines
{
public:
    // Prerequisites: the part holds at most Count lines.
    TFirstLines(const uint32_t *P1, qsizetype Count)
        : fP1(P1), fMultiplier(DrawMultiplier()),
          fSize(uint32_t(std::max<qsizetype>(16, Count * 3 / 2)))
    {
        // Zeroed by the system as each page is first touched, in 2 MB pages where it can.
        const std::size_t bytes = std::size_t(fSize) * sizeof(uint32_t);
        fEntries.reset(static_cast<uint32_t *>(std::calloc(bytes, 1)));
        if (!fEntries)
            throw std::bad_alloc();
        LxAdviseHugePages(fEntries.get(), bytes);
    }

    // Print's entry, or the empty one where it would go.
    uint32_t &Slot(uint32_t Print) { return fEntries[Find(Print)]; }
    uint32_t Entry(uint32_t Print) const { return fEntries[Find(Print)]; }
    bool Holds(uint32_t Print) const { return Entry(Print) != 0; }
    void Fetch(uint32_t Print) const { __builtin_prefetch(&fEntries[Home(Print)], 1); }

private:
    uint32_t Home(uint32_t Print) const
    {
        return uint32_t((uint64_t(Print * fMultiplier) * fSize) >> 32);
    }
    uint32_t Find(uint32_t Print) const
    {
        uint32_t s = Home(Print);
        while (fEntries[s] != 0 && fP1[FirstOf(fEntries[s])] != Print)
            s = s + 1 == fSize ? 0 : s + 1;
        return s;
    }

    struct TFree {
        void operator()(uint32_t *p) const { std::free(p); }
    };
    const uint32_t *fP1;
    uint32_t fMultiplier;
    uint32_t fSize;
    std::unique_ptr<uint32_t[], TFree> fEntries;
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

// Which of the threads takes a value.
struct TParts {
    int Count = 1;
    uint32_t Multiplier = DrawMultiplier();
    int Of(uint32_t Print) const { return Count == 1 ? 0 : int((Print * Multiplier) >> 31); }
};

// Side 1's values, a table a part.
struct TPartTables {
    TParts Parts;
    std::optional<TFirstLines> Tables[2];
    bool Holds(uint32_t Print) const { return Tables[Parts.Of(Print)]->Holds(Print); }
    // Print's entry (0 when side 1 has no line with it).
    uint32_t Entry(uint32_t Print) const { return Tables[Parts.Of(Print)]->Entry(Print); }
    void Fetch(uint32_t Print) const { Tables[Parts.Of(Print)]->Fetch(Print); }
};

// Count values that no line of either side holds. Candidates step through all 2^32 values
// (an odd step), those of side 1 are skipped by its tables, and those of side 2 are struck
// out by one pass over its values per batch: two texts hold at most 2^29 values, so most
// candidates are free and one batch is enough.
std::vector<uint32_t> FreeValues(std::size_t Count, const TPartTables &Side1, const uint32_t *P2,
                                 qsizetype N2)
{
    std::vector<uint32_t> free;
    uint32_t next = 0x2545F491u; // anywhere: each candidate is checked
    while (free.size() < Count) {
        const std::size_t want = (Count - free.size()) * 2 + 16;
        TFewValues batch; // 1: free so far, 0: taken
        std::vector<uint32_t> order;
        while (order.size() < want) {
            const uint32_t c = next;
            next += 0x9E3779B9u;
            if (Side1.Holds(c))
                continue;
            batch.Set(c, 1);
            order.push_back(c);
        }
        for (qsizetype j = 0; j < N2; ++j)
            if (int *taken = batch.Find(P2[j]))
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
                                    qsizetype N2, const TPartTables &Side1,
                                    const std::vector<uint32_t> &Suspects, const TKeyFunc &Key)
{
    struct TValue {
        bool Kept = false;    // a group has kept the value
        bool OnSide2 = false; // a line of side 2 has it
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
            value.OnSide2 = value.OnSide2 || Side == 2;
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
    // A value of side 1 alone keeps its lines as they are.
    std::vector<TGroup *> needFree;
    for (TGroup &g : groups)
        if (!g.Keeps && values[std::size_t(g.Value)].OnSide2)
            needFree.push_back(&g);
    const std::vector<uint32_t> free = FreeValues(needFree.size(), Side1, P2, N2);
    for (std::size_t k = 0; k < needFree.size(); ++k)
        needFree[k]->NewValue = free[k];
    std::vector<TPrintChange> changes;
    for (const TLine &l : lines)
        if (const TGroup &g = groups[l.Group]; !g.Keeps && values[std::size_t(g.Value)].OnSide2)
            changes.push_back({l.Side, l.Index, g.NewValue});
    return changes;
}

// Fills side 1's table of one part; returns its values that lines of different texts share.
// TIdentity has Same(SideA, A, SideB, B), whether two lines of one value are the same line.
template <typename TIdentity>
std::vector<uint32_t> MarkSide1(const uint32_t *P1, qsizetype N1, const TParts &Parts, int Part,
                                TFirstLines &Side1, TIdentity &Id)
{
    std::vector<uint32_t> differ;
    for (qsizetype i = 0; i < N1; ++i) {
        if (i + csAhead < N1 && Parts.Of(P1[i + csAhead]) == Part)
            Side1.Fetch(P1[i + csAhead]);
        if (Parts.Of(P1[i]) != Part)
            continue;
        uint32_t &e = Side1.Slot(P1[i]);
        if (e == 0) {
            e = uint32_t(i + 1);
            continue;
        }
        e |= csRepeated;
        if (!(e & csDiffers) && !Id.Same(1, FirstOf(e), 1, i)) {
            e |= csDiffers;
            differ.push_back(P1[i]);
        }
    }
    return differ;
}

// Lines From .. To - 1 of side 2 against side 1's lines; returns the values whose side 2
// line differs from side 1's (a value more than once when several do).
template <typename TIdentity>
std::vector<uint32_t> CheckSide2(const uint32_t *P1, qsizetype N1, const uint32_t *P2,
                                 qsizetype From, qsizetype To, const TPartTables &Side1,
                                 TIdentity &Id)
{
    std::vector<uint32_t> differ;
    qsizetype offset = 0; // line j of side 2 faces line j + offset of side 1
    bool faced = false;   // the line before faced its equal
    for (qsizetype j = From; j < To; ++j) {
        // Where the texts run alike no line is looked up, so none is fetched.
        if (!faced && j + csAhead < To)
            Side1.Fetch(P2[j + csAhead]);
        const qsizetype facing = j + offset;
        faced = facing >= 0 && facing < N1 && P1[facing] == P2[j];
        if (faced) {
            // Side 1's lines of the value are all one text unless the value is among those
            // found to differ there, which are looked at again anyway.
            if (!Id.Same(1, facing, 2, j))
                differ.push_back(P2[j]);
            continue;
        }
        const uint32_t e = Side1.Entry(P2[j]);
        if (e == 0 || (e & csDiffers))
            continue;
        if (!(e & csRepeated))
            offset = FirstOf(e) - j;
        if (!Id.Same(1, FirstOf(e), 2, j))
            differ.push_back(P2[j]);
    }
    return differ;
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

// TIdentity: as for MarkSide1, and Key(Side, Line, Out), which appends bytes equal exactly
// for the same lines. Each thread works with a copy of Id.
template <typename TIdentity>
std::vector<TPrintChange> Resolve(const uint32_t *P1, qsizetype N1, const uint32_t *P2,
                                  qsizetype N2, TIdentity &Id)
{
    // Nothing to pair, or more lines than the engine takes (it refuses them).
    if (N1 == 0 || N2 == 0 || N1 > TDiff::MAX_LINES || N2 > TDiff::MAX_LINES)
        return {};
    TPartTables side1;
    const int threads = N1 + N2 >= csParallelFrom ? 2 : 1;
    side1.Parts.Count = threads;
    qsizetype counts[2] = {N1, 0};
    if (threads == 2) {
        counts[0] = 0;
        for (qsizetype i = 0; i < N1; ++i)
            counts[0] += side1.Parts.Of(P1[i]) == 0;
        counts[1] = N1 - counts[0];
    }
    std::vector<uint32_t> differ[4];
    RunParts(threads, Id, [&](int Part, TIdentity &PartId) {
        side1.Tables[Part].emplace(P1, counts[Part]);
        differ[Part] = MarkSide1(P1, N1, side1.Parts, Part, *side1.Tables[Part], PartId);
    });
    RunParts(threads, Id, [&](int Half, TIdentity &HalfId) {
        differ[2 + Half] =
            CheckSide2(P1, N1, P2, N2 * Half / threads, N2 * (Half + 1) / threads, side1, HalfId);
    });
    std::vector<uint32_t> suspects;
    for (const std::vector<uint32_t> &values : differ)
        suspects.insert(suspects.end(), values.begin(), values.end());
    if (suspects.empty())
        return {};
    return TellApart(
        P1, N1, P2, N2, side1, suspects,
        [&Id](int Side, qsizetype Line, QByteArray &Out) { Id.Key(Side, Line, Out); });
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
    void Fetch(int Side, qsizetype Line) const
    {
        __builtin_prefetch(fLines[Side - 1]->Line(Line).Data());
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
    void Fetch(int, qsizetype) const {}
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
