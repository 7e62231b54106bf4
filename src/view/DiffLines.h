// The rows one difference view shows: each row is a text plus one packed 32-bit word that
// holds its colour index (how the row takes part in the comparison) and its line number
// in the text it came from. A row's text is a view: into a line store the list keeps
// alive (the lines of a side, never copied), or into a string the list owns (an edit).
#pragma once

#include "LineStore.h"
#include "LxError.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

// Bits 31..28 of a row's word: ColorIndex 0..15 (0 unchanged, 1 added, 2 modified,
// 3 deleted; 4..15 are stored and painted but never produced).
constexpr quint32 DIFF_COLOR_MASK = 0xF0000000u;
// Bits 27..0: LineNum, 1-based line number in the row's own text; 0 marks a filler line.
constexpr quint32 DIFF_NUM_MASK = 0x0FFFFFFFu;
constexpr int DIFF_COLOR_SHIFT = 28;

// Range error of the views and their row lists (bad colour index, bad row index on the
// packed-word accessors).
class EDiffControlError : public ELxError
{
public:
    EDiffControlError() : ELxError(QStringLiteral("DiffControl: Index is out of range.")) {}
};

// Bad row index on the plain list operations (text access, insert, delete).
class EDiffListError : public ELxError
{
public:
    explicit EDiffListError(int Index)
        : ELxError(QStringLiteral("List index out of bounds (%1)").arg(Index))
    {
    }
};

class TDiffLines
{
public:
    TDiffLines() = default;
    // Copies rows and words; the change handler stays with the original.
    TDiffLines(const TDiffLines &Other);
    // Same as Assign(Other): one change notification.
    TDiffLines &operator=(const TDiffLines &Other);

    // Change notification: called once after every change made outside an update
    // bracket, and once when the outermost bracket closes.
    std::function<void()> OnChange;

    int Count() const { return int(fTexts.size()); }
    bool IsEmpty() const { return fTexts.empty(); }
    // Capacity hint for bulk fills; no notification.
    void Reserve(int Rows);
    // Gives the list rows of its own where it shares them with another list (Assign and
    // copies share them), so that its first change copies no row; no notification.
    void Detach();

    // Row text as a string that shares the row's characters where it can: valid until the
    // list is cleared, reassigned or destroyed, so hold it no longer (Texts gives copies).
    // Repeated calls give the same characters (the same constData), also for a row held
    // one byte a character, which is widened once and kept. Characters that would draw as
    // nothing (C0 controls but the tab, DEL, U+2028, U+2029) are given as visible symbols
    // (U+2400 NUL and its kin, U+21B5, U+00B6), one for one. Prerequisites: 0 <= Index <
    // Count, else EDiffListError.
    QString Strings(int Index) const;
    // Row text as a view, valid until the list is cleared, reassigned or destroyed.
    // Prerequisites as Strings.
    TLineView Text(int Index) const;
    // Replaces the text; the row keeps its colour and number.
    void SetString(int Index, const QString &S);
    // Replaces the text with that of row SourceIndex of Source, sharing its line store
    // where it has one; the row keeps its colour and number.
    void SetText(int Index, const TDiffLines &Source, int SourceIndex);
    // Row texts Start .. Start+Length-1 as strings of their own (Length -1: to the end).
    QStringList Texts(int Start = 0, int Length = -1) const;
    // Rows Start .. Start+Length-1 with their words, as a list that shares their characters
    // with this one (no text is copied) and keeps them alive. Prerequisites: the rows exist,
    // else EDiffListError.
    TDiffLines Rows(int Start, int Length) const;
    // Gives rows Index .. Index+Length-1 the texts of rows SourceIndex .. of Source, sharing
    // the characters Source holds instead of copying them; with Words the packed words too,
    // else each row keeps its colour and takes the source row's number. One notification.
    // Prerequisites: both ranges exist, else EDiffListError before anything changes; Source
    // is another list.
    void SetRows(int Index, const TDiffLines &Source, int SourceIndex, int Length, bool Words);
    // Replaces the Count rows from Index by rows SourceIndex .. SourceIndex+Length-1 of
    // Source with their words, so the list grows or shrinks by Length - Count; the texts
    // are shared as SetRows shares them. One notification. Prerequisites: both ranges exist
    // (Index + Count <= this Count), else EDiffListError before anything changes; Source is
    // another list.
    void ReplaceRows(int Index, int Count, const TDiffLines &Source, int SourceIndex,
                     int Length);
    // Characters of the longest row: exact after a fill, Assign or Clear; it may stay above
    // the longest row once rows were shortened or deleted (kept cheap for big lists).
    qsizetype LongestLength() const { return fLongest; }
    // Whether a row of LongestLength characters is known without a search: true unless the
    // row last known to be the longest was replaced or deleted since.
    bool LongestKnown() const { return fLongestKnown; }
    // That row's text as Strings gives it. Prerequisites: LongestKnown().
    QString LongestString() const { return StringOf(fLongestText); }

    // Appends a row whose word is ClrIndex << 28 | LineNum; returns its index.
    // ClrIndex above 15 raises EDiffControlError before anything changes. LineNum is
    // stored as given (the caller keeps it within 28 bits).
    int AddLineInfo(const QString &S, quint32 LineNum, quint32 ClrIndex);
    // The same with line Line of Store as the text: the list keeps the store alive and
    // copies no character. Prerequisites: 0 <= Line < Store.Count().
    int AddLineInfo(const TLineStore &Store, qsizetype Line, quint32 LineNum, quint32 ClrIndex);
    // Inserts such a row before row Index (Index == Count appends).
    void InsertLineInfo(int Index, const QString &S, quint32 LineNum, quint32 ClrIndex);
    // Appends a plain row (word 0).
    int Add(const QString &S);
    void Delete(int Index);
    void Clear();

    // Packed-word accessors; a bad Index raises EDiffControlError.
    int GetClrIndex(int Index) const;
    void SetClrIndex(int Index, int NewClrIndex);
    int GetLineNum(int Index) const;
    void SetLineNum(int Index, quint32 NewLineNum);
    quint32 Word(int Index) const;
    void SetWord(int Index, quint32 Word);
    int ColorIndex(int Index) const { return GetClrIndex(Index); }
    int LineNum(int Index) const { return GetLineNum(Index); }

    // Replaces all rows by the other list's rows with their words.
    void Assign(const TDiffLines &Other);
    // Replaces all rows by a plain line list: every word 0.
    void Assign(const QStringList &Lines);
    void Assign(const TLineStore &Lines);

    // Nestable bracket; the outermost EndUpdate sends exactly one notification.
    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return fUpdateCount; }

private:
    void CheckRow(int Index) const;
    QString StringOf(const TLineView &Text) const;
    // A row now holds Text / no longer holds Text: the longest row follows.
    void Note(const TLineView &Text)
    {
        if (Text.Size() > fLongest || (!fLongestKnown && Text.Size() == fLongest)) {
            fLongest = Text.Size();
            fLongestText = Text;
            fLongestKnown = true;
        }
    }
    void Forget(const TLineView &Text)
    {
        if (fLongestKnown && Text.Data() == fLongestText.Data() &&
            Text.Size() == fLongestText.Size())
            fLongestKnown = false;
    }
    void CheckListIndex(int Index) const;
    void Changed();
    void ClearRows();
    // A view of a copy of S that the list keeps.
    TLineView Own(const QString &S);
    void Keep(const TLineStore &Store);
    // Keeps alive every character Source's views may point into.
    void KeepAllOf(const TDiffLines &Source);
    void KeepOwned(const QList<QString> &Owned);

    // Implicitly shared, so that copying a million rows (a merge starting from a side)
    // costs nothing until one of the copies changes.
    QList<TLineView> fTexts;
    QList<quint32> fWords; // parallel to fTexts
    // What the views point into: line stores, and the texts given as strings. Rows that
    // are deleted or replaced leave their text here until the list is cleared.
    QList<TLineStore> fStores;
    QList<QString> fOwned;
    // Lists of strings that rows taken from other lists point into (a snapshot of rows
    // put back, say), each kept once however often its rows come back.
    QList<QList<QString>> fKeptOwned;
    // Rows held one byte a character, widened for Strings: first character -> the row.
    // Rows shown with symbols for characters that draw as nothing are kept here as well.
    mutable QHash<const void *, QString> fWidened;
    // UTF-16 rows found to need no symbols: their first character.
    mutable QSet<const void *> fPlain;
    qsizetype fLongest = 0;
    TLineView fLongestText; // a row of fLongest characters, while fLongestKnown
    bool fLongestKnown = false;
    int fUpdateCount = 0;
};

// Scoped update bracket, so that an exception cannot leave the list muted.
class TDiffLinesUpdate
{
public:
    explicit TDiffLinesUpdate(TDiffLines &Lines) : fLines(Lines) { fLines.BeginUpdate(); }
    ~TDiffLinesUpdate() { fLines.EndUpdate(); }
    TDiffLinesUpdate(const TDiffLinesUpdate &) = delete;
    TDiffLinesUpdate &operator=(const TDiffLinesUpdate &) = delete;

private:
    TDiffLines &fLines;
};
