// libFuzzer target for TDiff: arbitrary bytes become two short arrays of fingerprints over
// a small alphabet, so that equal lines, repeated lines and ties between equally short
// scripts are common. Every script must rebuild file 2 from file 1, keep the record
// invariants the display code relies on, and be as short as the longest common
// subsequence allows; a run cancelled from the pump hook must end with false and no
// records, and leave the engine fit for the next run. Any violation aborts, which
// libFuzzer reports as a crash.
#include "Diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using TLines = std::vector<uint32_t>;

// Both texts together stay small enough for the quadratic reference below.
constexpr std::size_t MaxLines = 2048;

[[noreturn]] void Violation(const char *What, const TChangeRec *Rec = nullptr)
{
    if (Rec)
        std::fprintf(stderr, "fuzz_engine: %s at record {kind %d, x %d, y %d, range %d}\n",
                     What, int(Rec->Kind), Rec->x, Rec->y, Rec->Range);
    else
        std::fprintf(stderr, "fuzz_engine: %s\n", What);
    std::abort();
}

// Byte 0 picks the alphabet (1 to 8 distinct lines) in its low bits, byte 1 where the rest
// splits into file 1 and file 2. Symbols are spread over the whole 32-bit range, as CRC-32s would be.
void Decode(const uint8_t *Data, std::size_t Size, TLines &A, TLines &B)
{
    const uint32_t Alphabet = 1 + (Data[0] & 7);
    const std::size_t Rest = std::min(Size - 2, MaxLines);
    const std::size_t Split = Rest == 0 ? 0 : Data[1] * (Rest + 1) / 256;
    for (std::size_t i = 0; i < Rest; ++i) {
        const uint32_t Line = (Data[2 + i] % Alphabet + 1) * 0x9E3779B1u;
        (i < Split ? A : B).push_back(Line);
    }
}

// Walks the script over file 1: lines outside records pair up in order and must be equal,
// records take file 2's lines exactly where that pairing has arrived.
void CheckApplies(const TLines &A, const TLines &B, const std::vector<TChangeRec> &Script)
{
    const int n = int(A.size()), m = int(B.size());
    int cx = 0, cy = 0, LastX = -1;
    auto PairUpTo = [&](int x, const TChangeRec *Rec) {
        for (; cx < x; ++cx, ++cy) {
            if (cy >= m || A[std::size_t(cx)] != B[std::size_t(cy)])
                Violation("unchanged lines do not pair up", Rec);
        }
    };
    for (const TChangeRec &Rec : Script) {
        if (Rec.Kind != ckAdd && Rec.Kind != ckDelete && Rec.Kind != ckModify)
            Violation("unknown kind", &Rec);
        if (Rec.x <= LastX)
            Violation("x not strictly ascending", &Rec);
        if (Rec.Range < 1)
            Violation("empty record", &Rec);
        if (Rec.x < cx)
            Violation("record overlaps the one before", &Rec);
        if (Rec.x > n)
            Violation("x past the end of file 1", &Rec);
        PairUpTo(Rec.x, &Rec);
        LastX = Rec.x;
        if (Rec.Kind == ckDelete && Rec.y != 0)
            Violation("delete with y other than 0", &Rec);
        if (Rec.Kind != ckDelete && Rec.y != cy)
            Violation("y does not follow the pairing", &Rec);
        if (Rec.Kind != ckAdd && Rec.x + Rec.Range > n)
            Violation("record past the end of file 1", &Rec);
        if (Rec.Kind != ckDelete && Rec.y + Rec.Range > m)
            Violation("record past the end of file 2", &Rec);
        if (Rec.Kind != ckAdd)
            cx += Rec.Range;
        if (Rec.Kind != ckDelete)
            cy += Rec.Range;
    }
    PairUpTo(n, nullptr);
    if (cy != m)
        Violation("file 2 has lines the script never reaches");
}

// A modify stands for one deletion and one insertion per line.
long ScriptCost(const std::vector<TChangeRec> &Script)
{
    long Cost = 0;
    for (const TChangeRec &Rec : Script)
        Cost += Rec.Kind == ckModify ? 2L * Rec.Range : Rec.Range;
    return Cost;
}

long MinimalCost(const TLines &A, const TLines &B)
{
    std::vector<int> Row(B.size() + 1, 0), Prev(B.size() + 1, 0);
    for (std::size_t i = 1; i <= A.size(); ++i) {
        for (std::size_t j = 1; j <= B.size(); ++j)
            Row[j] = A[i - 1] == B[j - 1] ? Prev[j - 1] + 1 : std::max(Prev[j], Row[j - 1]);
        std::swap(Row, Prev);
    }
    return long(A.size() + B.size()) - 2L * Prev[B.size()];
}

void CheckScript(const TDiff &Diff, const TLines &A, const TLines &B, long Minimal)
{
    const std::vector<TChangeRec> &Script = Diff.Changes();
    CheckApplies(A, B, Script);
    if (ScriptCost(Script) != Minimal) {
        std::fprintf(stderr, "fuzz_engine: script costs %ld, the minimum is %ld\n",
                     ScriptCost(Script), Minimal);
        std::abort();
    }
    if (Diff.ChangeCount() != int(Script.size()))
        Violation("ChangeCount differs from the list");
    for (int i = 0; i < Diff.ChangeCount(); ++i) {
        if (!(Diff.GetChanges(i) == Script[std::size_t(i)]))
            Violation("GetChanges differs from the list", &Script[std::size_t(i)]);
    }
}

bool Run(TDiff &Diff, const TLines &A, const TLines &B)
{
    // An empty text is still a present array; only a null one means "nothing to compare".
    static const uint32_t None = 0;
    return Diff.Execute(A.empty() ? &None : A.data(), B.empty() ? &None : B.data(),
                        int(A.size()), int(B.size()));
}

void RunAndCheck(TDiff &Diff, const TLines &A, const TLines &B, long Minimal)
{
    if (!Run(Diff, A, B))
        Violation("Execute returned false on present arrays");
    CheckScript(Diff, A, B, Minimal);
}

// Bit 7 of byte 0 cancels from the pump hook at the call its bits 3 to 6 name. A run may
// still finish first; if it does not, it must report false and leave no records.
void CancelAndCheck(TDiff &Diff, const TLines &A, const TLines &B, long Minimal,
                    uint8_t Control)
{
    const int CancelAt = 1 + ((Control >> 3) & 15);
    int Calls = 0;
    Diff.setPumpHook([&] {
        if (++Calls == CancelAt)
            Diff.Cancel();
    });
    if (Run(Diff, A, B)) {
        if (Calls >= CancelAt)
            Violation("a cancelled run reported success");
        CheckScript(Diff, A, B, Minimal);
    } else if (Diff.ChangeCount() != 0) {
        Violation("a cancelled run left records");
    }
    Diff.setPumpHook(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 2)
        return 0;
    TLines A, B;
    Decode(Data, Size, A, B);
    const long Minimal = MinimalCost(A, B);

    // One engine for both directions: a second run must not see anything of the first.
    TDiff Diff;
    Diff.setProgressInterval(-1);
    RunAndCheck(Diff, A, B, Minimal);
    RunAndCheck(Diff, B, A, Minimal);
    if (Data[0] & 0x80) {
        CancelAndCheck(Diff, A, B, Minimal, Data[0]);
        // The cancel belongs to that run only.
        RunAndCheck(Diff, A, B, Minimal);
    }

    try {
        Diff.GetChanges(Diff.ChangeCount());
        Violation("GetChanges past the end did not throw");
    } catch (const EDiffError &) {
    }
    return 0;
}
