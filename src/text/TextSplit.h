// Internal to src/text: cutting a text into lines. One splitter serves every source; a
// source says what its units are and where a line's characters go in the store, so a
// file's bytes are split where they lie and no decoded copy of the whole file is made.
#pragma once

#include "LineStore.h"
#include "TextFormat.h"

#include <QStringDecoder>

QChar *DecodeWindows1252(QByteArrayView Bytes, QChar *Out);

// CR, LF and NUL are the characters that end a line; one compare rejects every character
// above CR, which is nearly all of them.
template <typename TUnit> constexpr bool IsLineEnd(TUnit C)
{
    constexpr unsigned csBreaks = (1u << 0) | (1u << 10) | (1u << 13);
    return C <= 13 && (csBreaks >> C) & 1u;
}

// Text already in UTF-16; the store takes the string over, every line viewing into it.
class TUtf16Source
{
public:
    explicit TUtf16Source(QString Text) : fText(std::move(Text)) {}
    qsizetype Size() const { return fText.size(); }
    char16_t Unit(qsizetype i) const { return fText.constData()[i].unicode(); }
    qsizetype FindLineEnd(qsizetype i) const
    {
        const char16_t *Data = reinterpret_cast<const char16_t *>(fText.constData());
        while (i < fText.size() && !IsLineEnd(Data[i]))
            ++i;
        return i;
    }
    void AddLine(TLineStoreBuilder &Builder, qsizetype Begin, qsizetype End)
    {
        Builder.AddWide(Begin, End - Begin);
    }
    TLineStore Finish(TLineStoreBuilder &Builder)
    {
        Builder.Wide() = std::move(fText);
        return Builder.Finish();
    }

private:
    QString fText;
};

// Bytes known to be valid UTF-8, or Windows-1252. In both, CR, LF and NUL are single bytes
// of the same value, and in UTF-8 no byte of a longer sequence is below 0x80, so the lines
// can be found in the bytes before decoding them. A line of plain ASCII (or, in
// Windows-1252, of no byte 0x80-0x9F) is Latin-1 as it stands: the store keeps the bytes
// themselves for it. The other lines are decoded, once all are found, into one UTF-16
// buffer sized for them.
class TByteSource
{
public:
    // Prerequisites: Bytes[Begin ..] is valid UTF-8 unless Cp1252 is set.
    TByteSource(const QByteArray &Bytes, qsizetype Begin, bool Cp1252)
        : fBytes(Bytes), fData(reinterpret_cast<const unsigned char *>(Bytes.constData())),
          fSize(Bytes.size()), fBegin(Begin), fCp1252(Cp1252)
    {
    }
    qsizetype Size() const { return fSize - fBegin; }
    char16_t Unit(qsizetype i) const { return fData[fBegin + i]; }
    // Also notes whether the line holds a byte of 0x80 or above.
    qsizetype FindLineEnd(qsizetype i)
    {
        const unsigned char *P = fData + fBegin + i;
        const unsigned char *const End = fData + fSize;
        unsigned char Or = 0;
        while (P < End && !IsLineEnd(*P))
            Or |= *P++;
        fHigh = (Or & 0x80) != 0;
        return P - (fData + fBegin);
    }
    void AddLine(TLineStoreBuilder &Builder, qsizetype Begin, qsizetype End)
    {
        const qsizetype Start = fBegin + Begin, Length = End - Begin;
        if (!fHigh || (fCp1252 && IsLatin1In1252(Start, Length))) {
            Builder.AddNarrow(Start, Length);
            fNarrowLines = true;
        } else {
            // Noted as a byte range for now; Finish decodes it.
            Builder.AddWide(Start, Length);
            fWideBytes += Length;
        }
    }
    TLineStore Finish(TLineStoreBuilder &Builder)
    {
        if (fWideBytes > 0)
            DecodeWideLines(Builder);
        // A text without a line of Latin-1 keeps none of its bytes.
        if (fNarrowLines)
            Builder.Narrow() = fBytes;
        return Builder.Finish();
    }

private:
    // Windows-1252 agrees with Latin-1 on every byte but 0x80-0x9F.
    bool IsLatin1In1252(qsizetype Start, qsizetype Length) const
    {
        for (qsizetype i = Start; i < Start + Length; ++i)
            if (fData[i] >= 0x80 && fData[i] <= 0x9F)
                return false;
        return true;
    }
    void DecodeWideLines(TLineStoreBuilder &Builder)
    {
        // Windows-1252 yields one UTF-16 unit per byte, UTF-8 at most that many.
        QString &Wide = Builder.Wide();
        Wide = QString(fWideBytes, Qt::Uninitialized);
        QChar *const Base = Wide.data();
        QChar *Out = Base;
        // A signature at the start of a line is text: keep it as U+FEFF.
        QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                       QStringDecoder::Flag::ConvertInitialBom);
        for (qsizetype Line = 0; Line < Builder.Count(); ++Line) {
            if (!Builder.IsWide(Line))
                continue;
            const QByteArrayView Bytes(fData + Builder.Start(Line), Builder.Length(Line));
            QChar *const LineStart = Out;
            Out = fCp1252 ? DecodeWindows1252(Bytes, Out) : Utf8.appendToBuffer(Out, Bytes);
            Builder.MoveToWide(Line, LineStart - Base, Out - LineStart);
        }
        Wide.truncate(Out - Base);
    }

    QByteArray fBytes;
    const unsigned char *fData;
    qsizetype fSize;
    qsizetype fBegin;
    bool fCp1252;
    bool fHigh = false;
    bool fNarrowLines = false;
    qsizetype fWideBytes = 0;
};

// The breaks met while splitting: the first one, and whether another kind followed.
struct TBreakTally
{
    TLineBreak First = TLineBreak::None;
    bool Mixed = false;
    void Add(TLineBreak Break)
    {
        if (First == TLineBreak::None)
            First = Break;
        else if (Break != First)
            Mixed = true;
    }
};

// CR, LF and CR LF end a line; LF CR ends a line and then an empty one. Everything from
// the first NUL on is ignored, and a break at the very end adds no empty last line.
// Breaks, when given, tallies the break behind every line.
template <typename TSource>
TLineStore SplitLines(TSource &Source, TBreakTally *Breaks = nullptr)
{
    TLineStoreBuilder Builder;
    const qsizetype Size = Source.Size();
    // Room for lines of 8 units on average, so that texts of longer lines (nearly all)
    // never move their index while it grows; room never used is never touched.
    Builder.Reserve(Size / 8 + 1);
    qsizetype P = 0;
    while (P < Size && Source.Unit(P) != u'\0') {
        const qsizetype LineEnd = Source.FindLineEnd(P);
        Source.AddLine(Builder, P, LineEnd);
        P = LineEnd;
        TLineBreak Break = TLineBreak::None;
        if (P < Size && Source.Unit(P) == u'\r') {
            ++P;
            Break = TLineBreak::CR;
        }
        if (P < Size && Source.Unit(P) == u'\n') {
            ++P;
            Break = Break == TLineBreak::CR ? TLineBreak::CRLF : TLineBreak::LF;
        }
        if (Breaks && Break != TLineBreak::None)
            Breaks->Add(Break);
    }
    return Source.Finish(Builder);
}
