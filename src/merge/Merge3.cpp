// The rules of git's merge (xdiff/xmerge.c at its default level), each a step of its own:
// the two scripts BASE->LOCAL and BASE->REMOTE are walked together into changes of one
// side and conflicts, conflicts are narrowed (or, for zdiff3, trimmed), near conflicts are
// joined, and finally the merged text is cut into regions. Between the steps the changes
// are chunks in git's own shape, so each step reads like the rule it stands for.
#include "Merge3.h"

#include "Hunks.h"
#include "MergeClasses.h"

#include "Diff.h"
#include "LxAssert.h"

#include <memory>
#include <thread>

namespace {

enum class TChunkMode { Conflict, Local, Remote, Same, Narrowed };

// Lines i[t] .. i[t]+chg[t]-1 of each text. Chunks stand in ascending order; the lines
// between two chunks are unchanged or changed alike by both sides.
struct TChunk {
    TChunkMode Mode = TChunkMode::Conflict;
    std::array<int, 3> i{};
    std::array<int, 3> chg{};

    int End(int t) const { return i[t] + chg[t]; }
};

// The texts as the rules compare them: a class per line (equal exactly when the lines
// are) for the diffs and for every "same line" the rules ask about, the lines themselves
// only where letters and digits are counted.
class TMergeLines
{
public:
    TMergeLines(const TMergeInput &Input, TDiffAlgorithm Algorithm)
        : fInput(Input), fClasses(ClassifyMergeLines(Input)), fAlgorithm(Algorithm)
    {
    }
    int Count(int t) const { return int(fInput.Count(t)); }
    bool Same(int ta, int a, int tb, int b) const { return fClasses.Same(ta, a, tb, b); }
    // The diff of lines a .. a+na-1 of text ta with lines b .. b+nb-1 of text tb.
    std::vector<THunk> Diff(int ta, int a, int na, int tb, int b, int nb) const
    {
        return GitDiffHunks(fClasses.Of[ta].data() + a, na, fClasses.Of[tb].data() + b, nb,
                            fClasses.Count, fAlgorithm);
    }
    // Letters and digits as git counts them: ASCII only.
    bool HasAlnum(int t, int i) const
    {
        return fInput.Lines[t].Line(i).Visit([](auto line) {
            for (auto c : line) {
                const auto u = unsigned(QChar(c).unicode());
                if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
                    return true;
            }
            return false;
        });
    }

private:
    const TMergeInput &fInput;
    TMergeClasses fClasses;
    TDiffAlgorithm fAlgorithm;
};

// A change or conflict goes onto the list; one that overlaps or touches the last one in
// LOCAL or in REMOTE becomes part of it (and a conflict, when the two came from different
// sides), since no line of the merged text would stand between them.
void AppendChunk(std::vector<TChunk> &chunks, TChunkMode mode, std::array<int, 3> i,
                 std::array<int, 3> chg)
{
    if (!chunks.empty()) {
        TChunk &m = chunks.back();
        if (i[mtLocal] <= m.End(mtLocal) || i[mtRemote] <= m.End(mtRemote)) {
            if (mode != m.Mode)
                m.Mode = TChunkMode::Conflict;
            for (int t = 0; t < 3; ++t)
                m.chg[t] = i[t] + chg[t] - m.i[t];
            return;
        }
    }
    chunks.push_back(TChunk{mode, i, chg});
}

bool SameLines(const TMergeLines &lines, int localStart, int remoteStart, int count)
{
    for (int k = 0; k < count; ++k)
        if (!lines.Same(mtLocal, localStart + k, mtRemote, remoteStart + k))
            return false;
    return true;
}

// Step 1. The two scripts walked side by side in base order. A hunk that ends before the
// other side's next hunk begins (at least one unchanged base line between) is that side's
// change alone; hunks that overlap or touch conflict, unless both sides made the very same
// change, which is taken once (it goes to Same, the list of such changes, not onto the
// chunk list: git copies those lines as if unchanged).
std::vector<TChunk> CollectChanges(const std::vector<THunk> &h1, const std::vector<THunk> &h2,
                                   const TMergeLines &lines, std::vector<THunk> &Same)
{
    std::vector<TChunk> chunks;
    std::size_t k1 = 0, k2 = 0;
    while (k1 < h1.size() && k2 < h2.size()) {
        const THunk &x1 = h1[k1], &x2 = h2[k2];
        if (x1.A + x1.CountA < x2.A) {
            AppendChunk(chunks, TChunkMode::Local, {x1.A, x1.B, x2.B - x2.A + x1.A},
                        {x1.CountA, x1.CountB, x1.CountA});
            ++k1;
            continue;
        }
        if (x2.A + x2.CountA < x1.A) {
            AppendChunk(chunks, TChunkMode::Remote, {x2.A, x1.B - x1.A + x2.A, x2.B},
                        {x2.CountA, x2.CountA, x2.CountB});
            ++k2;
            continue;
        }
        if (x1.A == x2.A && x1.CountA == x2.CountA && x1.CountB == x2.CountB &&
            SameLines(lines, x1.B, x2.B, x1.CountB)) {
            Same.push_back(x1);
        } else {
            // The conflict spans both hunks, in each text.
            const int off = x1.A - x2.A;
            const int ffo = off + x1.CountA - x2.CountA;
            std::array<int, 3> i{x1.A, x1.B, x2.B};
            if (off > 0) {
                i[mtBase] -= off;
                i[mtLocal] -= off;
            } else {
                i[mtRemote] += off;
            }
            std::array<int, 3> chg{x1.A + x1.CountA - i[mtBase], x1.B + x1.CountB - i[mtLocal],
                                   x2.B + x2.CountB - i[mtRemote]};
            if (ffo < 0) {
                chg[mtBase] -= ffo;
                chg[mtLocal] -= ffo;
            } else {
                chg[mtRemote] += ffo;
            }
            AppendChunk(chunks, TChunkMode::Conflict, i, chg);
        }
        const int end1 = x1.A + x1.CountA, end2 = x2.A + x2.CountA;
        if (end1 >= end2)
            ++k2;
        if (end2 >= end1)
            ++k1;
    }
    const int nBase = lines.Count(mtBase);
    for (; k1 < h1.size(); ++k1) {
        const THunk &x1 = h1[k1];
        AppendChunk(chunks, TChunkMode::Local,
                    {x1.A, x1.B, x1.A + lines.Count(mtRemote) - nBase},
                    {x1.CountA, x1.CountB, x1.CountA});
    }
    for (; k2 < h2.size(); ++k2) {
        const THunk &x2 = h2[k2];
        AppendChunk(chunks, TChunkMode::Remote,
                    {x2.A, x2.A + lines.Count(mtLocal) - nBase, x2.B},
                    {x2.CountA, x2.CountA, x2.CountB});
    }
    return chunks;
}

// Lines LOCAL and REMOTE share inside a conflict: part of the merged text, no base lines.
void PushNarrowed(std::vector<TChunk> &out, int base, int local, int remote, int count)
{
    if (count > 0)
        out.push_back(TChunk{TChunkMode::Narrowed, {base, local, remote}, {0, count, count}});
}

// Step 2 (merge style). Two versions of a conflict often agree on most lines: a block
// edited on both sides mostly keeps its lines. The conflict is compared with itself
// (LOCAL's version against REMOTE's) and only the lines that differ stay conflicts, so the
// user judges those alone; the lines between become merged lines. Versions equal
// throughout are one change made by both. A conflict with one empty version has nothing to
// narrow. The base's lines stay with the first piece, so the pieces together still cover
// the base once.
std::vector<TChunk> NarrowConflicts(const std::vector<TChunk> &chunks, const TMergeLines &lines)
{
    std::vector<TChunk> out;
    out.reserve(chunks.size());
    for (const TChunk &m : chunks) {
        if (m.Mode != TChunkMode::Conflict || m.chg[mtLocal] == 0 || m.chg[mtRemote] == 0) {
            out.push_back(m);
            continue;
        }
        const std::vector<THunk> diff = lines.Diff(mtLocal, m.i[mtLocal], m.chg[mtLocal],
                                                   mtRemote, m.i[mtRemote], m.chg[mtRemote]);
        if (diff.empty()) {
            out.push_back(TChunk{TChunkMode::Same, m.i, m.chg});
            continue;
        }
        int local = 0, remote = 0; // within the conflict's versions
        int base = m.i[mtBase];
        for (const THunk &h : diff) {
            PushNarrowed(out, base, m.i[mtLocal] + local, m.i[mtRemote] + remote, h.A - local);
            const int baseCount = &h == &diff.front() ? m.chg[mtBase] : 0;
            out.push_back(TChunk{TChunkMode::Conflict,
                                 {base, m.i[mtLocal] + h.A, m.i[mtRemote] + h.B},
                                 {baseCount, h.CountA, h.CountB}});
            base += baseCount;
            local = h.A + h.CountA;
            remote = h.B + h.CountB;
        }
        PushNarrowed(out, base, m.i[mtLocal] + local, m.i[mtRemote] + remote,
                     m.chg[mtLocal] - local);
    }
    return out;
}

// Step 2 (zdiff3 style). The base is shown, and its lines cannot be split among pieces, so
// a conflict is only trimmed: lines both versions begin or end with go out of it.
std::vector<TChunk> TrimConflictEnds(const std::vector<TChunk> &chunks, const TMergeLines &lines)
{
    std::vector<TChunk> out;
    out.reserve(chunks.size());
    for (TChunk m : chunks) {
        if (m.Mode != TChunkMode::Conflict) {
            out.push_back(m);
            continue;
        }
        int head = 0, tail = 0;
        while (head < m.chg[mtLocal] && head < m.chg[mtRemote] &&
               lines.Same(mtLocal, m.i[mtLocal] + head, mtRemote, m.i[mtRemote] + head))
            ++head;
        while (head + tail < m.chg[mtLocal] && head + tail < m.chg[mtRemote] &&
               lines.Same(mtLocal, m.End(mtLocal) - 1 - tail, mtRemote,
                          m.End(mtRemote) - 1 - tail))
            ++tail;
        PushNarrowed(out, m.i[mtBase], m.i[mtLocal], m.i[mtRemote], head);
        for (int t : {mtLocal, mtRemote}) {
            m.i[t] += head;
            m.chg[t] -= head + tail;
        }
        out.push_back(m);
        PushNarrowed(out, m.End(mtBase), m.End(mtLocal), m.End(mtRemote), tail);
    }
    return out;
}

// Step 3 (merge style). Conflicts a few lines apart are better judged as one: the user
// reads them together anyway, and a resolution often spans both. Git joins two conflicts
// when at most three merged lines stand between them or, at merge-file's level, only lines
// without a letter or a digit (braces, blank lines), which carry no meaning of their own.
// Lines narrowed out of a conflict count as merged lines here; any other change between
// two conflicts keeps them apart.
std::vector<TChunk> JoinNearConflicts(const std::vector<TChunk> &chunks, const TMergeLines &lines,
                                      TMergeLevel level)
{
    std::vector<TChunk> out;
    out.reserve(chunks.size());
    std::size_t k = 0;
    while (k < chunks.size()) {
        TChunk m = chunks[k++];
        if (m.Mode == TChunkMode::Conflict) {
            for (;;) {
                std::size_t n = k;
                while (n < chunks.size() && chunks[n].Mode == TChunkMode::Narrowed)
                    ++n;
                if (n == chunks.size() || chunks[n].Mode != TChunkMode::Conflict)
                    break;
                const int begin = m.End(mtLocal), end = chunks[n].i[mtLocal];
                bool apart = end - begin > 3 && level == TMergeLevel::Zealous;
                for (int line = begin; line < end && !apart && end - begin > 3; ++line)
                    apart = lines.HasAlnum(mtLocal, line);
                if (apart)
                    break;
                for (int t = 0; t < 3; ++t)
                    m.chg[t] = chunks[n].End(t) - m.i[t];
                k = n + 1;
            }
        }
        out.push_back(m);
    }
    return out;
}

// Step 4. The chunks become regions; the lines between two chunks are split into
// unchanged runs and the changes both sides made alike.
class TRegionBuilder
{
public:
    TRegionBuilder(const std::vector<THunk> &Same) : fSame(Same) {}

    void Gap(std::array<int, 3> from, std::array<int, 3> to)
    {
        // Same changes taken into a joined conflict lie before the gap.
        while (fNext < fSame.size() && fSame[fNext].A < from[mtBase])
            ++fNext;
        while (fNext < fSame.size() &&
               (fSame[fNext].A < to[mtBase] ||
                (fSame[fNext].A == to[mtBase] && fSame[fNext].CountA == 0))) {
            const THunk &h = fSame[fNext++];
            const int run = h.A - from[mtBase];
            Push(TMergeRegionKind::Unchanged, from, {run, run, run});
            from = {h.A, from[mtLocal] + run, from[mtRemote] + run};
            Push(TMergeRegionKind::Both, from, {h.CountA, h.CountB, h.CountB});
            from = {h.A + h.CountA, from[mtLocal] + h.CountB, from[mtRemote] + h.CountB};
        }
        const int run = to[mtBase] - from[mtBase];
        LX_ASSERT(to[mtLocal] - from[mtLocal] == run && to[mtRemote] - from[mtRemote] == run);
        Push(TMergeRegionKind::Unchanged, from, {run, run, run});
    }
    void Push(TMergeRegionKind kind, std::array<int, 3> start, std::array<int, 3> count)
    {
        if (count[mtBase] + count[mtLocal] + count[mtRemote] > 0)
            fRegions.push_back(TMergeRegion{kind, start, count});
    }
    std::vector<TMergeRegion> Take() { return std::move(fRegions); }

private:
    const std::vector<THunk> &fSame;
    std::size_t fNext = 0;
    std::vector<TMergeRegion> fRegions;
};

TMergeRegionKind KindOf(TChunkMode mode)
{
    switch (mode) {
    case TChunkMode::Local:
        return TMergeRegionKind::Local;
    case TChunkMode::Remote:
        return TMergeRegionKind::Remote;
    case TChunkMode::Same:
    case TChunkMode::Narrowed:
        return TMergeRegionKind::Both;
    case TChunkMode::Conflict:
        break;
    }
    return TMergeRegionKind::Conflict;
}

std::vector<TMergeRegion> BuildRegions(const std::vector<TChunk> &chunks,
                                       const std::vector<THunk> &same, const TMergeLines &lines)
{
    TRegionBuilder builder(same);
    std::array<int, 3> at{};
    for (const TChunk &m : chunks) {
        builder.Gap(at, m.i);
        builder.Push(KindOf(m.Mode), m.i, m.chg);
        at = {m.End(mtBase), m.End(mtLocal), m.End(mtRemote)};
    }
    builder.Gap(at, {lines.Count(mtBase), lines.Count(mtLocal), lines.Count(mtRemote)});
    return builder.Take();
}

} // namespace

std::vector<TMergeRegion> MergeTexts(const TMergeInput &Input, const TMergeOptions &Options)
{
    for (int t = 0; t < 3; ++t)
        if (Input.Count(t) > TDiff::MAX_LINES)
            throw EDiffError(QStringLiteral("The texts are too long to compare: at most %1 lines "
                                            "per text.")
                                 .arg(TDiff::MAX_LINES));
    const TMergeLines lines(Input, Options.Algorithm);
    std::vector<THunk> h1, h2;
    {
        // The two scripts share nothing: the second runs on a thread of its own.
        std::jthread second([&] {
            h2 = lines.Diff(mtBase, 0, lines.Count(mtBase), mtRemote, 0, lines.Count(mtRemote));
        });
        h1 = lines.Diff(mtBase, 0, lines.Count(mtBase), mtLocal, 0, lines.Count(mtLocal));
    }
    std::vector<THunk> same;
    std::vector<TChunk> chunks = CollectChanges(h1, h2, lines, same);
    switch (Options.Style) {
    case TMergeStyle::Merge:
        chunks = JoinNearConflicts(NarrowConflicts(chunks, lines), lines, Options.Level);
        break;
    case TMergeStyle::Zdiff3:
        chunks = TrimConflictEnds(chunks, lines);
        break;
    case TMergeStyle::Diff3:
        break;
    }
    return BuildRegions(chunks, same, lines);
}

int ConflictCount(const std::vector<TMergeRegion> &Regions)
{
    int count = 0;
    for (const TMergeRegion &r : Regions)
        count += r.Kind == TMergeRegionKind::Conflict;
    return count;
}
