// One text held once: its characters in one or two buffers and, per line, where the line
// lies in them. A million lines cost a few buffers instead of a million heap strings, and
// every reader of the text (rows of the views, merge rows, saving) sees a line only as a
// view, so none of them learns how the lines are held.
#pragma once

#include "TextFormat.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// A line's characters where their store keeps them: one byte a character (Latin-1) for a
// line that needs no more, UTF-16 otherwise. Valid while a store or list holding the line
// lives; it owns nothing.
class TLineView
{
public:
    constexpr TLineView() = default;
    TLineView(QStringView Wide)
        : fData(Wide.utf16()), fSizeAndWidth(quint64(Wide.size()) | csWideBit)
    {
    }
    TLineView(QLatin1StringView Narrow)
        : fData(Narrow.data()), fSizeAndWidth(quint64(Narrow.size()))
    {
    }

    qsizetype Size() const { return qsizetype(fSizeAndWidth & ~csWideBit); }
    bool IsEmpty() const { return Size() == 0; }
    // UTF-16 (true) or Latin-1 (false).
    bool IsWide() const { return (fSizeAndWidth & csWideBit) != 0; }
    // Prerequisites: IsWide().
    QStringView Wide() const { return {static_cast<const char16_t *>(fData), Size()}; }
    // Prerequisites: !IsWide().
    QLatin1StringView Narrow() const { return {static_cast<const char *>(fData), Size()}; }
    // Calls F with the line as QStringView or as QLatin1StringView.
    template <typename TFunc> decltype(auto) Visit(TFunc &&F) const
    {
        return IsWide() ? F(Wide()) : F(Narrow());
    }
    // A copy that owns its characters.
    QString ToString() const { return IsWide() ? Wide().toString() : Narrow().toString(); }
    const void *Data() const { return fData; }

    // Same characters, whatever the widths.
    friend bool operator==(TLineView A, TLineView B);

private:
    static constexpr quint64 csWideBit = quint64(1) << 63;
    const void *fData = nullptr;
    quint64 fSizeAndWidth = 0;
};

// The lines of one text, immutable once built. Copies share the characters (a copy costs a
// reference count), so a view of a line stays valid as long as any copy of its store lives.
class TLineStore
{
public:
    TLineStore() = default; // no lines
    // The lines given, copied into one store (tests and small texts).
    explicit TLineStore(const QStringList &Lines);

    qsizetype Count() const { return d ? qsizetype(d->Lengths.size()) : 0; }
    bool IsEmpty() const { return Count() == 0; }
    // Prerequisites: 0 <= Index < Count().
    TLineView Line(qsizetype Index) const
    {
        const quint64 Start = d->StartOf(Index);
        const qsizetype Length = d->Lengths[size_t(Index)];
        if (Start & csWideBit)
            return QStringView(d->Wide.constData() + (Start & ~csWideBit), Length);
        return QLatin1StringView(d->Narrow.constData() + Start, Length);
    }
    // The line break that ended line Index where the text was read (None: the text's last
    // line, when no break followed it). Lines of a list have LF.
    // Prerequisites: 0 <= Index < Count().
    TLineBreak Break(qsizetype Index) const
    {
        if (!d->Breaks.empty())
            return TLineBreak(d->Breaks[size_t(Index)]);
        return Index == Count() - 1 && !d->FinalBreak ? TLineBreak::None : d->FirstBreak;
    }
    // The first break of the text; None when it has none.
    TLineBreak FirstBreak() const { return d ? d->FirstBreak : TLineBreak::None; }
    // Whether the text's last character stands for a lone last byte of a UTF-16 file (as
    // U+DC00 + byte): a unit cut in half, which only that byte alone writes back.
    bool EndsInLoneByte() const { return d && d->LoneLastByte; }
    // Whether View is line Index itself (its very characters, not an equal copy).
    bool IsLine(qsizetype Index, TLineView View) const
    {
        if (Index < 0 || Index >= Count())
            return false;
        const TLineView Own = Line(Index);
        return Own.Data() == View.Data() && Own.Size() == View.Size() &&
               Own.IsWide() == View.IsWide();
    }
    // Whether every line is held one byte a character (none needed UTF-16).
    bool AllNarrow() const { return !d || d->Wide.isEmpty(); }
    // Bytes of memory that hold the characters (Latin-1 bytes plus two per UTF-16 unit).
    qsizetype ByteSize() const;

    // Whether View's characters lie in this store's buffers.
    bool Holds(TLineView View) const;
    // Whether both share the same characters (one is a copy of the other).
    bool SharesWith(const TLineStore &Other) const { return d == Other.d; }
    // Every line as its own string (tests, small texts).
    QStringList ToStringList() const;

private:
    friend class TLineStoreBuilder;
    static constexpr quint64 csWideBit = quint64(1) << 63;
    struct TData {
        QByteArray Narrow; // Latin-1 characters: a file's own bytes where they serve as such
        QString Wide;      // UTF-16 characters of the other lines
        // Per line: where it starts (the wide bit set: a unit index in Wide, else a byte
        // index in Narrow) and its length in characters. Starts take 4 bytes a line, bit 31
        // the wide bit, while every start is below 2^31; a text beyond that keeps them in
        // BigStarts instead, bit 63 the wide bit. A million lines thus index in 8 MB.
        std::vector<quint32> Starts;
        std::vector<quint64> BigStarts;
        std::vector<quint32> Lengths;
        // Breaks: when they differ, one per line; else every line has FirstBreak but the
        // last, which has it only when FinalBreak.
        std::vector<quint8> Breaks;
        TLineBreak FirstBreak = TLineBreak::None;
        bool FinalBreak = false;
        bool LoneLastByte = false;

        // Where line Index starts, the wide bit in bit 63.
        quint64 StartOf(qsizetype Index) const
        {
            if (BigStarts.empty()) {
                const quint32 Start = Starts[size_t(Index)];
                return quint64(Start & ~csWideBit32) | quint64(Start & csWideBit32) << 32;
            }
            return BigStarts[size_t(Index)];
        }
    };
    static constexpr quint32 csWideBit32 = quint32(1) << 31;
    std::shared_ptr<const TData> d;
};

// Fills a store line by line. Internal to the readers of src/text and to TLineStore itself.
class TLineStoreBuilder
{
public:
    TLineStoreBuilder() : fData(std::make_shared<TLineStore::TData>()) {}

    QByteArray &Narrow() { return fData->Narrow; }
    QString &Wide() { return fData->Wide; }
    void Reserve(qsizetype Lines);
    // A line of Length characters at byte Start of Narrow, or at unit Start of Wide. Throws
    // std::bad_alloc for a line longer than 2^32 - 1 characters (it would need more memory
    // than a reader gets anyway).
    void AddNarrow(qsizetype Start, qsizetype Length) { Add(quint64(Start), Length); }
    void AddWide(qsizetype Start, qsizetype Length)
    {
        Add(quint64(Start) | TLineStore::csWideBit, Length);
    }
    qsizetype Count() const { return qsizetype(fData->Lengths.size()); }
    bool IsWide(qsizetype Index) const
    {
        return (fData->StartOf(Index) & TLineStore::csWideBit) != 0;
    }
    qsizetype Start(qsizetype Index) const
    {
        return qsizetype(fData->StartOf(Index) & ~TLineStore::csWideBit);
    }
    qsizetype Length(qsizetype Index) const { return fData->Lengths[size_t(Index)]; }
    // The breaks behind the lines (see TLineStore::Break); PerLine empty unless they differ.
    void SetBreaks(TLineBreak First, bool FinalBreak, std::vector<quint8> PerLine)
    {
        fData->FirstBreak = First;
        fData->FinalBreak = FinalBreak;
        fData->Breaks = std::move(PerLine);
    }
    void SetLoneLastByte() { fData->LoneLastByte = true; }
    // Moves line Index (already added) to Length characters at unit Start of Wide.
    void MoveToWide(qsizetype Index, qsizetype Start, qsizetype Length);
    TLineStore Finish();

private:
    void Add(quint64 Start, qsizetype Length)
    {
        if (quint64(Length) > 0xFFFFFFFFu)
            throw std::bad_alloc();
        if (fData->BigStarts.empty() && (Start & ~TLineStore::csWideBit) < TLineStore::csWideBit32)
            fData->Starts.push_back(quint32(Start) |
                                    quint32((Start & TLineStore::csWideBit) >> 32));
        else
            SetStart(Count(), Start);
        fData->Lengths.push_back(quint32(Length));
    }
    // Start (wide bit in bit 63) of line Index, which is added or the next to be added.
    void SetStart(qsizetype Index, quint64 Start);
    std::shared_ptr<TLineStore::TData> fData;
};
