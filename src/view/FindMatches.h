// Finding text in the rows of the views: a pattern compiled once from what the find bar
// holds, the matches of one row, and two walks over row lists that run in steps of a given
// length, so that a million rows never hold the event loop: the search for the next or
// previous match (wrapping at the ends) and the count of all matches.
//
// The matches of a row are the non-overlapping sequence a left-to-right search gives from
// the row's start, and empty matches do not count; every walk uses that one sequence, so a
// match's ordinal ("3 of 41") is the same whichever way it was reached. Filler rows are
// empty and never match. Rows that Only Difference leaves out are not in the lists, so a
// search passes over them as the view does.
#pragma once

#include "LineChanges.h" // TCharRange

#include <QRegularExpression>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

class TDiffLines;
class TLineView;

struct TFindOptions
{
    QString Text;
    bool MatchCase = false;
    bool WholeWords = false;
    bool RegularExpression = false;
};

class TFindPattern
{
public:
    explicit TFindPattern(const TFindOptions &Options);

    const TFindOptions &Options() const { return fOptions; }
    // False for an empty text and for a regular expression that does not compile.
    bool IsValid() const { return fValid; }
    // Why a regular expression does not compile; empty otherwise.
    QString ErrorText() const { return fError; }

    // The matches of Line, in order; appended to Out (which is cleared first).
    void Matches(TLineView Line, std::vector<TCharRange> &Out) const;
    void Matches(QStringView Line, std::vector<TCharRange> &Out) const;

private:
    void PlainMatches(QStringView Line, std::vector<TCharRange> &Out) const;
    void PlainMatches(QLatin1StringView Line, std::vector<TCharRange> &Out) const;

    TFindOptions fOptions;
    bool fValid = false;
    QString fError;
    QRegularExpression fRegex; // regular expressions and whole words
    bool fPlain = false;       // a text found with indexOf
};

using TFindPatternPtr = std::shared_ptr<const TFindPattern>;
using TFindClock = std::chrono::steady_clock;

// A match in the lists searched: List is the index of the row list (0 for side 1, 1 for
// side 2 when both sides are searched), Row its row, Start and Length in UTF-16 units.
// Matches are ordered by row, then list, then start: side 1 before side 2 on a row.
struct TMatchPos
{
    int Row = -1;
    int List = 0;
    int Start = 0;
    int Length = 0;
    bool IsValid() const { return Row >= 0; }
};

// Where a walk stands: a row of one list. Positions run row by row, the lists of one row
// in order.
class TRowWalk
{
public:
    // Lists must outlive the walk and keep their rows while it runs.
    TRowWalk(TFindPatternPtr Pattern, std::vector<const TDiffLines *> Lists);

protected:
    qint64 Positions() const { return fRows * qint64(fLists.size()); }
    // Matches of position Pos into fFound; false when the list has no such row.
    bool MatchesAt(qint64 Pos);
    // True when the clock has passed Deadline; asked often enough that a step overruns it
    // by about one row's search.
    bool TimeUp(TFindClock::time_point Deadline);

    TFindPatternPtr fPattern;
    std::vector<const TDiffLines *> fLists;
    int fRows = 0;
    std::vector<TCharRange> fFound;
    int fRowsSinceClock = 0;
    qsizetype fCharsSinceClock = 0;
};

// The next (or previous) match from a position, wrapping once round the ends.
class TFindScan : public TRowWalk
{
public:
    enum TState { Running, Found, NotFound };

    // Forward: the first match at or after From (row, list, start); backward: the last one
    // before it. From.Start may lie anywhere in the row.
    TFindScan(TFindPatternPtr Pattern, std::vector<const TDiffLines *> Lists, TMatchPos From,
              bool Forward);

    // Searches until a match is found, the walk has come round, or the deadline passed.
    TState Step(TFindClock::time_point Deadline);
    TState State() const { return fState; }
    TMatchPos Match() const { return fMatch; }
    // The match was found after passing the end (forward) or the start (backward).
    bool Wrapped() const { return fWrapped; }

private:
    bool Visit(qint64 Pos, int From, int Before);

    bool fForward;
    qint64 fOrigin = 0;
    int fOriginStart = 0;
    qint64 fPos = 0;
    int fPhase = 0; // 0 origin row, 1 towards the end, 2 from the other end, 3 origin again
    bool fWrapped = false;
    TState fState = Running;
    TMatchPos fMatch;
};

// The number of matches in all the rows, and the ordinal of one of them.
class TMatchCount : public TRowWalk
{
public:
    TMatchCount(TFindPatternPtr Pattern, std::vector<const TDiffLines *> Lists);

    // Counts on until the deadline; true once every row is counted.
    bool Step(TFindClock::time_point Deadline);
    bool Done() const { return fPos >= Positions(); }
    qint64 Total() const { return fTotal; }
    // 1-based ordinal of Match among all matches; 0 while the count has not reached it.
    qint64 Ordinal(const TMatchPos &Match);

private:
    // Positions per chunk of the running totals kept for Ordinal.
    static constexpr qint64 csChunk = 1024;

    qint64 fPos = 0;
    qint64 fTotal = 0;
    std::vector<qint64> fChunkStarts; // matches before each chunk
};
