// The within-line match runs the line engine over characters instead of line fingerprints:
// its search takes any arrays of 32-bit values, and a shortest edit script over characters
// is the exact minimal set of changed characters.
#include "LineChanges.h"

#include "Contrast.h"

#include "Diff.h"
#include "DiffLines.h"

#include <algorithm>

namespace {

// Rows of this colour index are modified rows.
constexpr int csModified = 2;
// The cache holds at most this many pairs (some hundred screens); scrolling through a huge
// run of modified rows starts it afresh rather than keeping every pair ever painted.
constexpr std::size_t csMaxCachedPairs = 10000;

// A text as the match sees it: one value per character, and the code units each covers.
struct TMatchChars
{
    std::vector<uint32_t> Values;
    std::vector<int> Starts;
    std::vector<int> Ends;
};

TMatchChars MatchChars(const QString &Text, bool IgnoreCase, bool IgnoreBlanks)
{
    TMatchChars C;
    const int Size = int(Text.size());
    C.Values.reserve(size_t(Size));
    C.Starts.reserve(size_t(Size));
    C.Ends.reserve(size_t(Size));
    for (int I = 0; I < Size;) {
        const char16_t U = Text[I].unicode();
        const int Start = I++;
        uint32_t Value = U;
        if (QChar::isHighSurrogate(U) && I < Size && Text[I].isLowSurrogate()) {
            Value = QChar::surrogateToUcs4(U, Text[I].unicode());
            ++I;
        } else if (IgnoreBlanks && (U == u' ' || U == u'\t')) {
            continue;
        } else if (IgnoreCase) {
            // Per code unit, as the line fingerprints fold case.
            Value = QChar(U).toLower().unicode();
        }
        C.Values.push_back(Value);
        C.Starts.push_back(Start);
        C.Ends.push_back(I);
    }
    return C;
}

// Marks characters From .. From+Count-1 and joins ranges whose code units touch. A
// combining mark takes the letter it sits on along (and a letter its marks), since a mark
// alone has no width of its own to be drawn on.
void Mark(const QString &Text, const TMatchChars &C, int From, int Count, TCharRanges &Ranges)
{
    for (int K = From; K < From + Count; ++K) {
        int Start = C.Starts[size_t(K)];
        int End = C.Ends[size_t(K)];
        while (Start > 0 && Text[Start].isMark())
            --Start;
        while (End < Text.size() && Text[End].isMark())
            ++End;
        if (!Ranges.empty() && Ranges.back().End >= Start) {
            Ranges.back().End = std::max(Ranges.back().End, End);
            continue;
        }
        Ranges.push_back({Start, End});
    }
}

} // namespace

bool TooDifferent(int Common, int Length1, int Length2)
{
    return 2 * Common < std::min(Length1, Length2);
}

TLineMatch MatchWithinLine(const QString &Text1, const QString &Text2, bool IgnoreCase,
                           bool IgnoreBlanks, TDiff &Engine)
{
    const TMatchChars A = MatchChars(Text1, IgnoreCase, IgnoreBlanks);
    const TMatchChars B = MatchChars(Text2, IgnoreCase, IgnoreBlanks);
    const int N = int(A.Values.size());
    const int M = int(B.Values.size());
    TLineMatch Match;
    // The engine takes no empty array; against nothing every character is changed.
    if (N == 0 || M == 0) {
        Mark(Text1, A, 0, N, Match.Changed1);
        Mark(Text2, B, 0, M, Match.Changed2);
        return Match;
    }
    Engine.setProgressInterval(-1);
    Engine.Execute(A.Values.data(), B.Values.data(), N, M);
    // Records stand in ascending x, and a record's y never falls behind the one before.
    int Removed = 0;
    for (const TChangeRec &Rec : Engine.Changes()) {
        if (Rec.Kind != ckAdd) {
            Mark(Text1, A, Rec.x, Rec.Range, Match.Changed1);
            Removed += Rec.Range;
        }
        if (Rec.Kind != ckDelete)
            Mark(Text2, B, Rec.y, Rec.Range, Match.Changed2);
    }
    Engine.ClearChanges();
    if (TooDifferent(N - Removed, N, M))
        return TLineMatch();
    return Match;
}

QColor ChangedCharsShade(const QColor &Modified, const QColor &Text)
{
    // A quarter darker, as far as the row's text still reads on it; a colour too dark to
    // darken visibly is lightened instead, so the marks never vanish. Rounded to the 8
    // bits a channel is painted with.
    const QColor Shade = Modified.value() < 64 ? Modified.lighter(250) : Modified.darker(135);
    return DistinctShade(Modified, Text, QColor(Shade.rgb()));
}

TLineChanges::TLineChanges(const TDiffLines &Rows1, const TDiffLines &Rows2)
    : fRows1(&Rows1), fRows2(&Rows2), fEngine(std::make_unique<TDiff>())
{
}

TLineChanges::~TLineChanges() = default;

void TLineChanges::SetEnabled(bool Value)
{
    fEnabled = Value;
    fCache.clear();
}

void TLineChanges::SetOptions(bool IgnoreCase, bool IgnoreBlanks)
{
    if (IgnoreCase == fIgnoreCase && IgnoreBlanks == fIgnoreBlanks)
        return;
    fIgnoreCase = IgnoreCase;
    fIgnoreBlanks = IgnoreBlanks;
    fCache.clear();
}

void TLineChanges::RowsChanged()
{
    fCache.clear();
}

void TLineChanges::SetRows(const TDiffLines &Rows1, const TDiffLines &Rows2)
{
    fRows1 = &Rows1;
    fRows2 = &Rows2;
    fCache.clear();
}

const TCharRanges *TLineChanges::Changed(int Side, int Row)
{
    if (!fEnabled || Row < 0 || Row >= fRows1->Count() || Row >= fRows2->Count())
        return nullptr;
    if (fRows1->ColorIndex(Row) != csModified || fRows2->ColorIndex(Row) != csModified)
        return nullptr;
    auto It = fCache.find(Row);
    if (It == fCache.end()) {
        const QString &Text1 = fRows1->Strings(Row);
        const QString &Text2 = fRows2->Strings(Row);
        if (Text1.size() > MaxLength || Text2.size() > MaxLength)
            return nullptr;
        if (fCache.size() >= csMaxCachedPairs)
            fCache.clear();
        It = fCache.emplace(Row, MatchWithinLine(Text1, Text2, fIgnoreCase, fIgnoreBlanks,
                                                 *fEngine))
                 .first;
    }
    return Side == 1 ? &It->second.Changed1 : &It->second.Changed2;
}
