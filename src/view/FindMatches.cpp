// Matching and the stepped walks of FindMatches.h. A plain text (the common case) is found
// with indexOf straight in the row's storage, Latin-1 or UTF-16, without copying it; whole
// words and regular expressions go through one QRegularExpression, so both modes agree on
// what a word character is (Unicode letters, digits and the underscore).
#include "FindMatches.h"

#include "DiffLines.h"

#include <algorithm>
#include <limits>

namespace {

// The clock is read after this many rows, or sooner once this many characters were
// searched: about 30 ns against a few microseconds of searching.
constexpr int csRowsPerClock = 64;
constexpr qsizetype csCharsPerClock = 1 << 16;

bool IsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == QLatin1Char('_');
}

template <typename TView>
bool IsWholeWord(TView Line, qsizetype Start, qsizetype End)
{
    return (Start == 0 || !IsWordChar(QChar(Line[Start - 1]))) &&
           (End >= Line.size() || !IsWordChar(QChar(Line[End])));
}

template <typename TView>
void FindText(TView Line, QStringView Needle, Qt::CaseSensitivity Cs, bool WholeWords,
              std::vector<TCharRange> &Out)
{
    const qsizetype Length = Needle.size();
    qsizetype From = 0;
    while (From + Length <= Line.size()) {
        const qsizetype At = Line.indexOf(Needle, From, Cs);
        if (At < 0)
            return;
        if (!WholeWords || IsWholeWord(Line, At, At + Length)) {
            Out.push_back({int(At), int(At + Length)});
            From = At + Length;
        } else {
            From = At + 1;
        }
    }
}

} // namespace

TFindPattern::TFindPattern(const TFindOptions &Options) : fOptions(Options)
{
    if (Options.Text.isEmpty())
        return;
    QRegularExpression::PatternOptions Flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!Options.MatchCase)
        Flags |= QRegularExpression::CaseInsensitiveOption;
    if (Options.RegularExpression) {
        // Checked alone first, so that an error points into what the user typed.
        const QRegularExpression Own(Options.Text, Flags);
        if (!Own.isValid()) {
            fError = QStringLiteral("%1 (at character %2)")
                         .arg(Own.errorString())
                         .arg(Own.patternErrorOffset() + 1);
            return;
        }
    } else if (!Options.WholeWords) {
        fPlain = true;
        fValid = true;
        return;
    }
    QString Pattern = Options.RegularExpression ? Options.Text
                                                : QRegularExpression::escape(Options.Text);
    if (Options.WholeWords)
        Pattern = QStringLiteral("(?<![\\w])(?:%1)(?![\\w])").arg(Pattern);
    fRegex = QRegularExpression(Pattern, Flags);
    fRegex.optimize();
    fValid = fRegex.isValid();
    if (!fValid)
        fError = fRegex.errorString();
}

void TFindPattern::PlainMatches(QStringView Line, std::vector<TCharRange> &Out) const
{
    FindText(Line, QStringView(fOptions.Text),
             fOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive, false, Out);
}

void TFindPattern::PlainMatches(QLatin1StringView Line, std::vector<TCharRange> &Out) const
{
    FindText(Line, QStringView(fOptions.Text),
             fOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive, false, Out);
}

void TFindPattern::Matches(QStringView Line, std::vector<TCharRange> &Out) const
{
    Out.clear();
    if (!fValid || Line.isEmpty())
        return;
    if (fPlain) {
        PlainMatches(Line, Out);
        return;
    }
    QRegularExpressionMatchIterator It = fRegex.globalMatch(Line);
    while (It.hasNext()) {
        const QRegularExpressionMatch M = It.next();
        // An empty match selects nothing: it is not a place to go to.
        if (M.capturedLength() > 0)
            Out.push_back({int(M.capturedStart()), int(M.capturedEnd())});
    }
}

void TFindPattern::Matches(TLineView Line, std::vector<TCharRange> &Out) const
{
    Out.clear();
    if (!fValid || Line.IsEmpty())
        return;
    if (Line.IsWide()) {
        Matches(Line.Wide(), Out);
        return;
    }
    if (fPlain) {
        PlainMatches(Line.Narrow(), Out);
        return;
    }
    const QString Wide = Line.Narrow().toString();
    Matches(QStringView(Wide), Out);
}

// --- Walks ------------------------------------------------------------------------------

TRowWalk::TRowWalk(TFindPatternPtr Pattern, std::vector<const TDiffLines *> Lists)
    : fPattern(std::move(Pattern)), fLists(std::move(Lists))
{
    for (const TDiffLines *Lines : fLists)
        fRows = std::max(fRows, Lines->Count());
}

bool TRowWalk::MatchesAt(qint64 Pos)
{
    const int Row = int(Pos / qint64(fLists.size()));
    const TDiffLines &Lines = *fLists[size_t(Pos % qint64(fLists.size()))];
    if (Row >= Lines.Count()) {
        fFound.clear();
        return false;
    }
    const TLineView Text = Lines.Text(Row);
    fCharsSinceClock += Text.Size();
    fPattern->Matches(Text, fFound);
    return true;
}

bool TRowWalk::TimeUp(TFindClock::time_point Deadline)
{
    if (++fRowsSinceClock < csRowsPerClock && fCharsSinceClock < csCharsPerClock)
        return false;
    fRowsSinceClock = 0;
    fCharsSinceClock = 0;
    return TFindClock::now() >= Deadline;
}

TFindScan::TFindScan(TFindPatternPtr Pattern, std::vector<const TDiffLines *> Lists,
                     TMatchPos From, bool Forward)
    : TRowWalk(std::move(Pattern), std::move(Lists)), fForward(Forward)
{
    if (!fPattern || !fPattern->IsValid() || Positions() == 0) {
        fState = NotFound;
        return;
    }
    const qint64 Row = std::clamp<qint64>(From.Row, 0, fRows - 1);
    const qint64 List = std::clamp<qint64>(From.List, 0, qint64(fLists.size()) - 1);
    fOrigin = Row * qint64(fLists.size()) + List;
    fOriginStart = std::max(From.Start, 0);
    fPos = fOrigin;
}

// Looks at position Pos for a match whose start is at least From and below Before: the
// first forward, the last backward.
bool TFindScan::Visit(qint64 Pos, int From, int Before)
{
    if (!MatchesAt(Pos))
        return false;
    auto Take = [&](const TCharRange &R) {
        fMatch = {int(Pos / qint64(fLists.size())), int(Pos % qint64(fLists.size())), R.Start,
                  R.End - R.Start};
        fState = Found;
        return true;
    };
    if (fForward) {
        for (const TCharRange &R : fFound)
            if (R.Start >= From && R.Start < Before)
                return Take(R);
    } else {
        for (auto It = fFound.rbegin(); It != fFound.rend(); ++It)
            if (It->Start >= From && It->Start < Before)
                return Take(*It);
    }
    return false;
}

TFindScan::TState TFindScan::Step(TFindClock::time_point Deadline)
{
    constexpr int Everywhere = std::numeric_limits<int>::max();
    const qint64 Last = Positions() - 1;
    while (fState == Running) {
        switch (fPhase) {
        case 0: // the origin's own row, on the near side of the origin
            fPhase = 1;
            if (fForward ? Visit(fOrigin, fOriginStart, Everywhere)
                         : Visit(fOrigin, 0, fOriginStart))
                return fState;
            fPos = fForward ? fOrigin + 1 : fOrigin - 1;
            break;
        case 1: // towards the end the search runs to
        case 2: // round from the other end back to the origin
            if (fPhase == 1 && (fForward ? fPos > Last : fPos < 0)) {
                fPhase = 2;
                fWrapped = true;
                fPos = fForward ? 0 : Last;
                break;
            }
            if (fPhase == 2 && fPos == fOrigin) {
                fPhase = 3;
                break;
            }
            if (Visit(fPos, 0, Everywhere))
                return fState;
            fPos += fForward ? 1 : -1;
            if (TimeUp(Deadline))
                return fState;
            break;
        default: // the origin's row again, on its far side
            fWrapped = true;
            if (!(fForward ? Visit(fOrigin, 0, fOriginStart)
                           : Visit(fOrigin, fOriginStart, Everywhere)))
                fState = NotFound;
            return fState;
        }
    }
    return fState;
}

TMatchCount::TMatchCount(TFindPatternPtr Pattern, std::vector<const TDiffLines *> Lists)
    : TRowWalk(std::move(Pattern), std::move(Lists))
{
    if (!fPattern || !fPattern->IsValid())
        fPos = Positions();
}

bool TMatchCount::Step(TFindClock::time_point Deadline)
{
    const qint64 End = Positions();
    while (fPos < End) {
        if (fPos % csChunk == 0)
            fChunkStarts.push_back(fTotal);
        MatchesAt(fPos);
        fTotal += qint64(fFound.size());
        ++fPos;
        if (TimeUp(Deadline))
            break;
    }
    return Done();
}

qint64 TMatchCount::Ordinal(const TMatchPos &Match)
{
    if (!Match.IsValid() || !fPattern || !fPattern->IsValid())
        return 0;
    const qint64 Pos = Match.Row * qint64(fLists.size()) + Match.List;
    if (Pos >= fPos)
        return 0;
    // From the running total at the chunk's start, the rows of the chunk up to the match.
    const qint64 Chunk = Pos / csChunk;
    qint64 Before = fChunkStarts[size_t(Chunk)];
    for (qint64 P = Chunk * csChunk; P < Pos; ++P) {
        MatchesAt(P);
        Before += qint64(fFound.size());
    }
    MatchesAt(Pos);
    for (const TCharRange &R : fFound) {
        if (R.Start >= Match.Start)
            break;
        ++Before;
    }
    return Before + 1;
}
