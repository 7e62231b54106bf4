// Changes within modified lines: which characters of a modified pair differ. The two side
// views hold the same colour index row for row, so a run of modified rows on one side faces
// a run of the same rows on the other, and row r of side 1 pairs with row r of side 2. The
// changed characters of a pair are those a shortest edit script between its two texts
// inserts or deletes, so as few characters as possible are marked.
#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class TDiff;
class TDiffLines;

// Half-open range of UTF-16 code units of a row's text.
struct TCharRange
{
    int Start = 0;
    int End = 0;

    friend bool operator==(const TCharRange &, const TCharRange &) = default;
};
using TCharRanges = std::vector<TCharRange>;

// Changed characters of the two texts of a pair, ascending and apart from each other.
struct TLineMatch
{
    TCharRanges Changed1;
    TCharRanges Changed2;
};

// Whether a pair whose texts have Common characters in common (of Length1 and Length2) is
// too different to be one line edited: less than half of the shorter text is kept. Such a
// pair is two lines, one replaced by the other, and gets no marks.
bool TooDifferent(int Common, int Length1, int Length2);

// Characters are compared as code points (a surrogate pair is one character), lower-cased
// per code unit with IgnoreCase and without spaces and tabs with IgnoreBlanks, as the line
// fingerprints see them; ignored blanks are never marked. A pair TooDifferent gets no
// marks; a changed combining mark marks its letter too. Engine: a search engine to reuse.
TLineMatch MatchWithinLine(const QString &Text1, const QString &Text2, bool IgnoreCase,
                           bool IgnoreBlanks, TDiff &Engine);

// The darker shade that changed characters are drawn on, made from the modified colour so
// that a colour the user picked is followed, and that Text (the row's) reads on and that
// stands apart from the row.
QColor ChangedCharsShade(const QColor &Modified, const QColor &Text = QColor(0, 0, 0));

// The matches of the modified pairs of two side views, made only for the rows that are
// painted and kept until the rows, the options or the switch change. Off when created.
class TLineChanges
{
public:
    // Longest text, in UTF-16 code units, whose pair is matched; longer pairs are drawn
    // without marks. The exact match of two unrelated texts grows with the square of their
    // length (about 4 ms at 1,000 characters, a
    // quarter of a second at 10,000), and a screen holds some
    // 40 rows, so this keeps the first paint of the worst screen near a tenth of a second
    // (bench_view_paint).
    static constexpr int MaxLength = 1000;

    // Rows1, Rows2: the rows of side 1 and side 2; they must outlive this object.
    TLineChanges(const TDiffLines &Rows1, const TDiffLines &Rows2);
    ~TLineChanges();
    TLineChanges(const TLineChanges &) = delete;
    TLineChanges &operator=(const TLineChanges &) = delete;

    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool Value);
    // The options the rows were compared with.
    void SetOptions(bool IgnoreCase, bool IgnoreBlanks);
    // Rows of either side were replaced or changed.
    void RowsChanged();
    // The views now show other lists (a merge's rows in place of their own); the same
    // lifetime rule holds for them.
    void SetRows(const TDiffLines &Rows1, const TDiffLines &Rows2);

    // Changed characters of row Row of side Side (1 or 2), matched now unless already
    // known. Null when off, when the row is not one of a modified pair, or when either text
    // of the pair is longer than MaxLength.
    const TCharRanges *Changed(int Side, int Row);
    // Pairs matched since the cache was last emptied.
    int CachedPairs() const { return int(fCache.size()); }

private:
    const TDiffLines *fRows1;
    const TDiffLines *fRows2;
    bool fEnabled = false;
    bool fIgnoreCase = false;
    bool fIgnoreBlanks = false;
    std::unique_ptr<TDiff> fEngine;
    // Row index -> match of that row's pair.
    std::unordered_map<int, TLineMatch> fCache;
};
