// Internal to src/text: cutting a text into lines. One splitter serves every source; a
// source says what its units are and builds one line's string, so file bytes are decoded
// straight into the strings of their lines and no decoded copy of the whole file is made.
#pragma once

#include "TextFormat.h"

#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>

QChar *DecodeWindows1252(QByteArrayView Bytes, QChar *Out);

// CR, LF and NUL are the characters that end a line; one compare rejects every character
// above CR, which is nearly all of them.
template <typename TUnit> constexpr bool IsLineEnd(TUnit C)
{
    constexpr unsigned csBreaks = (1u << 0) | (1u << 10) | (1u << 13);
    return C <= 13 && (csBreaks >> C) & 1u;
}

// Text already in UTF-16.
class TUtf16Source
{
public:
    explicit TUtf16Source(QStringView Text) : fData(Text.utf16()), fSize(Text.size()) {}
    qsizetype Size() const { return fSize; }
    char16_t Unit(qsizetype i) const { return fData[i]; }
    qsizetype FindLineEnd(qsizetype i) const
    {
        while (i < fSize && !IsLineEnd(fData[i]))
            ++i;
        return i;
    }
    QString Line(qsizetype Begin, qsizetype End) const
    {
        return QString(reinterpret_cast<const QChar *>(fData + Begin), End - Begin);
    }

private:
    const char16_t *fData;
    qsizetype fSize;
};

// Bytes known to be valid UTF-8, or Windows-1252. In both, CR, LF and NUL are single bytes
// of the same value, and in UTF-8 no byte of a longer sequence is below 0x80, so the lines
// can be found in the bytes before decoding them.
class TByteSource
{
public:
    // Prerequisites: Bytes is valid UTF-8 unless Cp1252 is set.
    TByteSource(QByteArrayView Bytes, bool Cp1252)
        : fData(reinterpret_cast<const unsigned char *>(Bytes.data())), fSize(Bytes.size()),
          fCp1252(Cp1252),
          // A signature at the start of a line is text: keep it as U+FEFF.
          fUtf8(QStringDecoder::Utf8,
                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
    {
    }
    qsizetype Size() const { return fSize; }
    char16_t Unit(qsizetype i) const { return fData[i]; }
    qsizetype FindLineEnd(qsizetype i) const
    {
        while (i < fSize && !IsLineEnd(fData[i]))
            ++i;
        return i;
    }
    QString Line(qsizetype Begin, qsizetype End)
    {
        const QByteArrayView Bytes(fData + Begin, End - Begin);
        // Windows-1252 yields one UTF-16 unit per byte, UTF-8 at most that many.
        if (fCp1252) {
            QString Text(Bytes.size(), Qt::Uninitialized);
            DecodeWindows1252(Bytes, Text.data());
            return Text;
        }
        QString Text(qMax(Bytes.size(), fUtf8.requiredSpace(Bytes.size())), Qt::Uninitialized);
        const QChar *Out = fUtf8.appendToBuffer(Text.data(), Bytes);
        Text.truncate(Out - Text.constData());
        return Text;
    }

private:
    const unsigned char *fData;
    qsizetype fSize;
    bool fCp1252;
    QStringDecoder fUtf8;
};

// UTF-16 bytes in either byte order. A lone last byte of an odd byte count is one more
// unit, U+FFFD, so it shows instead of vanishing.
class TUtf16ByteSource
{
public:
    TUtf16ByteSource(QByteArrayView Bytes, bool BigEndian)
        : fData(Bytes.data()), fUnits(Bytes.size() / 2), fLoneByte(Bytes.size() % 2 != 0),
          fBigEndian(BigEndian)
    {
    }
    qsizetype Size() const { return fUnits + (fLoneByte ? 1 : 0); }
    char16_t Unit(qsizetype i) const
    {
        if (i == fUnits)
            return char16_t(QChar::ReplacementCharacter);
        return fBigEndian ? qFromBigEndian<char16_t>(fData + 2 * i)
                          : qFromLittleEndian<char16_t>(fData + 2 * i);
    }
    qsizetype FindLineEnd(qsizetype i) const
    {
        while (i < fUnits && !IsLineEnd(Unit(i)))
            ++i;
        return i == fUnits ? Size() : i;
    }
    QString Line(qsizetype Begin, qsizetype End) const
    {
        QString Text(End - Begin, Qt::Uninitialized);
        const qsizetype Whole = qMin(End, fUnits) - Begin;
        if (fBigEndian)
            qFromBigEndian<char16_t>(fData + 2 * Begin, Whole, Text.data());
        else
            qFromLittleEndian<char16_t>(fData + 2 * Begin, Whole, Text.data());
        if (End > fUnits)
            Text[Whole] = QChar::ReplacementCharacter;
        return Text;
    }

private:
    const char *fData;
    qsizetype fUnits;
    bool fLoneByte;
    bool fBigEndian;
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
QStringList SplitLines(TSource &Source, TBreakTally *Breaks = nullptr)
{
    QStringList Lines;
    const qsizetype Size = Source.Size();
    qsizetype P = 0;
    while (P < Size && Source.Unit(P) != u'\0') {
        const qsizetype LineEnd = Source.FindLineEnd(P);
        Lines.append(LineEnd == P ? QString() : Source.Line(P, LineEnd));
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
    return Lines;
}
