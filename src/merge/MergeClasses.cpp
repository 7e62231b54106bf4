// One open-addressing table over the fingerprints of all three texts. A slot holds a
// fingerprint and the class of the first line that had it; a line whose fingerprint
// matches a slot is compared with that class's first line, and only an equal line joins
// the class, so a collision costs one comparison and a probe further, never a wrong
// class. Equal lines are then compared once each (the price of being exact: one memcmp
// a line against the line that opened its class).
#include "MergeClasses.h"

#include "HashLine.h"

#include <bit>
#include <cstring>
#include <thread>

namespace
{

constexpr uint32_t kEmpty = UINT32_MAX;

struct TSlot {
    uint32_t Print = 0;
    uint32_t Class = kEmpty;
};

// A class's first line: its text in the top two bits, its index below.
struct TFirstLine {
    uint32_t Packed;
    TFirstLine(int t, int i) : Packed(uint32_t(t) << 30 | uint32_t(i)) {}
    int Text() const { return int(Packed >> 30); }
    int Line() const { return int(Packed & 0x3FFFFFFFu); }
};

// The break that ends line i as the merge compares it.
inline TLineBreak BreakOf(const TLineStore &Lines, bool FinalBreak, qsizetype i)
{
    if (i == Lines.Count() - 1 && !FinalBreak)
        return TLineBreak::None;
    const TLineBreak b = Lines.Break(i);
    return b == TLineBreak::None ? TLineBreak::LF : b;
}

inline TLineBreak BreakOf(const TMergeInput &Input, int t, qsizetype i)
{
    return BreakOf(Input.Lines[t], Input.FinalBreak[t], i);
}

inline bool SameLine(const TMergeInput &Input, int ta, int a, int tb, int b)
{
    const TLineView x = Input.Lines[ta].Line(a), y = Input.Lines[tb].Line(b);
    if (x.Size() != y.Size())
        return false;
    const bool same = !x.IsWide() && !y.IsWide()
                          ? std::memcmp(x.Data(), y.Data(), std::size_t(x.Size())) == 0
                          : x == y;
    return same && BreakOf(Input, ta, a) == BreakOf(Input, tb, b);
}

// A fingerprint of a line's bytes for texts held wholly one byte a character (the
// harness's, always): any function serves that gives equal lines equal values, as long as
// all three texts use the same one, and this one takes eight bytes a step where the CRC
// takes one.
uint32_t BytePrint(const char *p, std::size_t n)
{
    const auto load = [](const char *at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return uint64_t(word);
    };
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    const char *const end = p + n;
    for (; end - p > 8; p += 8) {
        h = (h ^ load(p, uint64_t())) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    // The last one to eight bytes in at most two loads that stay inside the line (they may
    // overlap what the loop took): a copy of a length known only now would be a call.
    const std::size_t rest = std::size_t(end - p);
    uint64_t w = 0;
    if (rest == 8)
        w = load(p, uint64_t());
    else if (rest >= 4)
        w = load(p, uint32_t()) | load(end - 4, uint32_t()) << 32;
    else if (rest > 0)
        w = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[rest / 2])) << 8 |
            uint64_t(uint8_t(end[-1])) << 16;
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return uint32_t(h);
}

uint32_t PrintOf(TLineView Line, TLineBreak Break)
{
    const uint32_t print = Line.Visit([](auto l) { return HashLine(l, false, false); });
    // The break is folded in by a fixed mark per kind, so the common LF costs nothing.
    switch (Break) {
    case TLineBreak::LF:
        return print;
    case TLineBreak::None:
        return print ^ 0x9E3779B9u;
    case TLineBreak::CRLF:
        return print ^ 0x7F4A7C15u;
    case TLineBreak::CR:
        return print ^ 0x94D049BBu;
    }
    return print;
}

// The fingerprint of each line a classification asks for. With Bytes (all three texts
// held one byte a character, no fingerprints given) the faster BytePrint serves.
class TPrints
{
public:
    explicit TPrints(const TMergeInput &Input) : fInput(Input)
    {
        for (int t = 0; t < 3; ++t)
            fBytes = fBytes && Input.Lines[t].AllNarrow() && !Input.Prints[t];
    }
    uint32_t operator()(int t, qsizetype i) const
    {
        if (const uint32_t *given = fInput.Prints[t].get(); given && !fBytes)
            return given[i];
        const TLineView line = fInput.Lines[t].Line(i);
        if (!fBytes)
            return PrintOf(line, BreakOf(fInput, t, i));
        const uint32_t print =
            BytePrint(static_cast<const char *>(line.Data()), std::size_t(line.Size()));
        return i == fInput.Lines[t].Count() - 1 && !fInput.FinalBreak[t] ? print ^ 0x9E3779B9u
                                                                         : print;
    }

private:
    const TMergeInput &fInput;
    bool fBytes = true;
};

class TClassTable
{
public:
    explicit TClassTable(const TMergeInput &Input) : fInput(Input)
    {
        qsizetype lines = 0;
        for (int t = 0; t < 3; ++t)
            lines += Input.Lines[t].Count();
        // Most lines of the two versions are the base's, so room for the base's lines and
        // a little for the changes is the common case's; the table grows when it is not.
        Resize(std::size_t(Input.Lines[mtBase].Count() * 10 / 7 + lines / 16 + 16));
        fFirst.reserve(std::size_t(Input.Lines[mtBase].Count() + lines / 32));
    }
    // The class's first line, when it is a line of the base.
    int BaseLineOf(uint32_t cls) const
    {
        return fFirst[cls].Text() == mtBase ? fFirst[cls].Line() : -1;
    }
    void Prefetch(uint32_t print) const { __builtin_prefetch(&fSlots[Home(print)]); }

    uint32_t ClassOf(int t, int i, uint32_t print)
    {
        for (std::size_t at = Home(print);; at = at + 1 == fSlots.size() ? 0 : at + 1) {
            TSlot &slot = fSlots[at];
            if (slot.Class == kEmpty)
                return Open(slot, t, i, print);
            if (slot.Print == print && Equal(fFirst[slot.Class], t, i))
                return slot.Class;
        }
    }
    uint32_t Count() const { return uint32_t(fFirst.size()); }

private:
    // The fingerprint's bits mixed, then scaled to the table's size (which need not be a
    // power of two, so it can be sized close to what it holds).
    std::size_t Home(uint32_t print) const
    {
        return std::size_t((uint64_t(print * 0x9E3779B1u) * fSlots.size()) >> 32);
    }
    bool Equal(TFirstLine first, int t, int i) const
    {
        return SameLine(fInput, first.Text(), first.Line(), t, i);
    }
    uint32_t Open(TSlot &slot, int t, int i, uint32_t print)
    {
        const uint32_t cls = Count();
        slot = TSlot{print, cls};
        fFirst.emplace_back(t, i);
        // At most 70 % full: probes stay short, and a table of a million classes fits 2^21
        // slots (16 MB) rather than twice that.
        if (10 * fFirst.size() > 7 * fSlots.size())
            Grow();
        return cls;
    }
    void Grow()
    {
        std::vector<TSlot> old = std::move(fSlots);
        Resize(2 * old.size());
        for (const TSlot &s : old) {
            if (s.Class == kEmpty)
                continue;
            std::size_t at = Home(s.Print);
            while (fSlots[at].Class != kEmpty)
                at = at + 1 == fSlots.size() ? 0 : at + 1;
            fSlots[at] = s;
        }
    }
    void Resize(std::size_t size) { fSlots.assign(size, TSlot{}); }

    const TMergeInput &fInput;
    std::vector<TSlot> fSlots;
    std::vector<TFirstLine> fFirst; // per class
};

void LetGo(const TMergeInput &Input, int t)
{
    if (Input.LetGo)
        Input.LetGo(t);
}

} // namespace

std::shared_ptr<const uint32_t[]> MergePrints(const TLineStore &Lines, bool FinalBreak)
{
    const qsizetype count = Lines.Count();
    std::shared_ptr<uint32_t[]> prints(new uint32_t[std::size_t(count) + 1]);
    for (qsizetype i = 0; i < count; ++i)
        prints[i] = PrintOf(Lines.Line(i), BreakOf(Lines, FinalBreak, i));
    return prints;
}

TMergeClasses ClassifyMergeLines(const TMergeInput &Input)
{
    const TPrints printOf(Input);
    TMergeClasses classes;
    TClassTable table(Input);
    // Every line of the base goes into the table. The slot a line will probe is fetched a
    // few lines ahead: the table outgrows the caches, and a miss per line is most of what
    // the table would cost.
    constexpr std::size_t kAhead = 16;
    std::vector<uint32_t> &base = classes.Of[mtBase];
    base.resize(std::size_t(Input.Count(mtBase)));
    {
        // Two halves at once.
        const std::size_t half = base.size() / 2;
        std::jthread second([&] {
            for (std::size_t i = half; i < base.size(); ++i)
                base[i] = printOf(mtBase, qsizetype(i));
        });
        for (std::size_t i = 0; i < half; ++i)
            base[i] = printOf(mtBase, qsizetype(i));
    }
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (i + kAhead < base.size())
            table.Prefetch(base[i + kAhead]);
        base[i] = table.ClassOf(mtBase, int(i), base[i]);
    }
    LetGo(Input, mtBase);
    // A version is mostly the base's lines in the base's order: each line is first
    // compared with the base line after the last one it matched, which needs neither a
    // fingerprint nor the table; only a line that is not that one is looked up, and the
    // comparisons go on after the base line its class began with.
    for (int t : {mtLocal, mtRemote}) {
        std::vector<uint32_t> &of = classes.Of[t];
        of.resize(std::size_t(Input.Count(t)));
        std::size_t next = 0;
        for (std::size_t i = 0; i < of.size(); ++i) {
            if (next < base.size() && SameLine(Input, t, int(i), mtBase, int(next))) {
                of[i] = base[next++];
                continue;
            }
            of[i] = table.ClassOf(t, int(i), printOf(t, qsizetype(i)));
            if (const int at = table.BaseLineOf(of[i]); at >= 0)
                next = std::size_t(at) + 1;
        }
        LetGo(Input, t);
        LetGo(Input, mtBase);
    }
    classes.Count = table.Count();
    return classes;
}
