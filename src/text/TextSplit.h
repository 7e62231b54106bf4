// Internal to src/text: cutting a text into lines. One splitter serves every source; a
// source says what its units are and where a line's characters go in the store, so a
// file's bytes are split where they lie and no decoded copy of the whole file is made.
#pragma once

#include "LineStore.h"
#include "TextFormat.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

QChar *DecodeWindows1252(QByteArrayView Bytes, QChar *Out);
QChar *DecodeUtf8Escaped(QByteArrayView Bytes, QChar *Out);

// CR and LF end a line; NUL stops the search too, to be noted and passed over (a NUL is a
// character of its line, never the end of the text). One compare rejects every character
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
    // LoneLastByte: Text ends in the stand-in of a UTF-16 file's lone last byte.
    explicit TUtf16Source(QString Text, bool LoneLastByte = false)
        : fText(std::move(Text)), fLoneLastByte(LoneLastByte)
    {
    }
    qsizetype Size() const { return fText.size(); }
    char16_t Unit(qsizetype i) const { return fText.constData()[i].unicode(); }
    qsizetype FindLineEnd(qsizetype i) const
    {
        const char16_t *Data = reinterpret_cast<const char16_t *>(fText.constData());
        for (; i < fText.size(); ++i)
            if (IsLineEnd(Data[i]) && Data[i] != 0)
                break;
        return i;
    }
    void AddLine(TLineStoreBuilder &Builder, qsizetype Begin, qsizetype End)
    {
        Builder.AddWide(Begin, End - Begin);
    }
    TLineStore Finish(TLineStoreBuilder &Builder)
    {
        Builder.Wide() = std::move(fText);
        if (fLoneLastByte)
            Builder.SetLoneLastByte();
        return Builder.Finish();
    }

private:
    QString fText;
    bool fLoneLastByte;
};

// How a byte source turns the bytes of a line beyond ASCII into characters.
enum class TByteCoding {
    Utf8,        // valid UTF-8
    Utf8Escaped, // UTF-8 with invalid bytes, each held as U+DC00 + byte
    Cp1252
};

// Bytes in UTF-8 (valid or not) or Windows-1252. In both, CR, LF and NUL are single bytes
// of the same value, and in UTF-8 no byte of a longer sequence is below 0x80, so the lines
// can be found in the bytes before decoding them. A line of plain ASCII (or, in
// Windows-1252, of no byte 0x80-0x9F) is Latin-1 as it stands: the store keeps the bytes
// themselves for it. The other lines are decoded, once all are found, into one UTF-16
// buffer sized for them.
class TByteSource
{
public:
    // Prerequisites: Bytes[Begin ..] is valid UTF-8 when Coding is Utf8.
    TByteSource(const QByteArray &Bytes, qsizetype Begin, TByteCoding Coding)
        : fBytes(Bytes), fData(reinterpret_cast<const unsigned char *>(Bytes.constData())),
          fSize(Bytes.size()), fBegin(Begin), fCp1252(Coding == TByteCoding::Cp1252),
          fEscaped(Coding == TByteCoding::Utf8Escaped)
    {
    }
    // Whether a NUL byte was met.
    bool SawNul() const { return fNul; }
    qsizetype Size() const { return fSize - fBegin; }
    char16_t Unit(qsizetype i) const { return fData[fBegin + i]; }
    // Also notes whether the line holds a byte of 0x80 or above. The bytes are looked at
    // 64 at a time, as masks of their breaks and of their high bits: a line then costs a
    // bit search, not a test and a branch per byte.
    qsizetype FindLineEnd(qsizetype i)
    {
        qsizetype Pos = fBegin + i;
        quint64 High = 0;
        while (Pos < fSize) {
            const qsizetype Block = Pos & ~qsizetype(63);
            if (Block != fBlock)
                LoadBlock(Block);
            const int From = int(Pos - Block);
            const quint64 Breaks = fBreaks >> From; // bit 0: Pos
            if (Breaks != 0) {
                const int Length = std::countr_zero(Breaks); // below 64 - From
                High |= (fHighs >> From) & ((quint64(1) << Length) - 1);
                fHigh = High != 0;
                return Pos + Length - fBegin;
            }
            High |= fHighs >> From;
            Pos = Block + 64;
        }
        fHigh = High != 0;
        return fSize - fBegin;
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
    // The masks of bytes Block .. Block+63 (bit k: byte Block+k; none past the end): CR
    // and LF in fBreaks, bytes of 0x80 and above in fHighs. A NUL is noted, not a break.
    void LoadBlock(qsizetype Block)
    {
        const unsigned char *const P = fData + Block;
        const qsizetype Count = std::min<qsizetype>(64, fSize - Block);
        quint64 Breaks = 0, Highs = 0, Nuls = 0;
#ifdef __SSE2__
        if (Count == 64) {
            const __m128i Lf = _mm_set1_epi8('\n'), Cr = _mm_set1_epi8('\r');
            const __m128i Zero = _mm_setzero_si128();
            for (int k = 0; k < 4; ++k) {
                const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i *>(P) + k);
                const auto Mask = [](__m128i M) {
                    return quint64(unsigned(_mm_movemask_epi8(M)));
                };
                Breaks |= Mask(_mm_or_si128(_mm_cmpeq_epi8(X, Lf), _mm_cmpeq_epi8(X, Cr)))
                          << (16 * k);
                Nuls |= Mask(_mm_cmpeq_epi8(X, Zero));
                Highs |= Mask(X) << (16 * k);
            }
        } else
#endif
        {
            for (qsizetype k = 0; k < Count; ++k) {
                const unsigned char C = P[k];
                Breaks |= quint64(C == '\n' || C == '\r') << k;
                Nuls |= C == 0;
                Highs |= quint64(C >> 7) << k;
            }
        }
        fBlock = Block;
        fBreaks = Breaks;
        fHighs = Highs;
        fNul = fNul || Nuls != 0;
    }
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
            Out = fCp1252    ? DecodeWindows1252(Bytes, Out)
                  : fEscaped ? DecodeUtf8Escaped(Bytes, Out)
                             : Utf8.appendToBuffer(Out, Bytes);
            Builder.MoveToWide(Line, LineStart - Base, Out - LineStart);
        }
        Wide.truncate(Out - Base);
    }

    QByteArray fBytes;
    const unsigned char *fData;
    qsizetype fSize;
    qsizetype fBegin;
    bool fCp1252;
    bool fEscaped;
    bool fNul = false;
    bool fHigh = false;
    qsizetype fBlock = -1; // the block whose masks these are
    quint64 fBreaks = 0, fHighs = 0;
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

// CR, LF and CR LF end a line; LF CR ends a line and then an empty one. A break at the
// very end adds no empty last line. The store keeps the break behind every line; Breaks,
// when given, tallies them.
template <typename TSource>
TLineStore SplitLines(TSource &Source, TBreakTally *Breaks = nullptr)
{
    TLineStoreBuilder Builder;
    const qsizetype Size = Source.Size();
    // Room for lines of 8 units on average, so that texts of longer lines (nearly all)
    // never move their index while it grows; room never used is never touched.
    Builder.Reserve(Size / 8 + 1);
    TBreakTally Tally;
    // One break per line only once they differ: until then every line had the first.
    std::vector<quint8> PerLine;
    TLineBreak Last = TLineBreak::None;
    qsizetype P = 0;
    while (P < Size) {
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
        Last = Break;
        if (Break == TLineBreak::None)
            continue; // only the last line ends without a break
        Tally.Add(Break);
        if (Tally.Mixed && PerLine.empty())
            PerLine.assign(size_t(Builder.Count() - 1), quint8(Tally.First));
        if (!PerLine.empty())
            PerLine.push_back(quint8(Break));
    }
    if (!PerLine.empty() && qsizetype(PerLine.size()) < Builder.Count())
        PerLine.push_back(quint8(TLineBreak::None));
    Builder.SetBreaks(Tally.First, Last != TLineBreak::None, std::move(PerLine));
    if (Breaks)
        *Breaks = Tally;
    return Source.Finish(Builder);
}
