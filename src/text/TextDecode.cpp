// Signatures, the Windows-1252 table, and the whole-text decoding that the line-wise
// reader is checked against.
#include "TextDecode.h"

#include "TextReader.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

// The message Windows gives for an invalid sequence in strict UTF-8 decoding; users of
// the program know it from there.
const char *const csNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";

// Windows-1252 for 0x80-0x9F. 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned in the code
// page; Windows maps them to the C1 controls of the same value, so no byte is ever lost.
constexpr std::array<char16_t, 32> cs1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// All 256 bytes, so the hot loop is one lookup per byte without a branch.
constexpr std::array<char16_t, 256> Make1252Table()
{
    std::array<char16_t, 256> Table{};
    for (int b = 0; b < 256; ++b)
        Table[b] = (b >= 0x80 && b <= 0x9F) ? cs1252High[b - 0x80] : char16_t(b);
    return Table;
}
constexpr std::array<char16_t, 256> cs1252 = Make1252Table();

struct TSignature {
    const char *Bytes;
    qsizetype Length;
    TTextEncoding Encoding;
};

// Tried in this order; FF FE wins over a UTF-32 reading of FF FE 00 00 on purpose.
constexpr TSignature csSignatures[] = {
    {"\xEF\xBB\xBF", 3, TTextEncoding::Utf8Signed},
    {"\xFF\xFE", 2, TTextEncoding::Utf16LE},
    {"\xFE\xFF", 2, TTextEncoding::Utf16BE},
};

// A UTF-8 decoder that reports every invalid sequence.
QStringDecoder MakeStrictUtf8Decoder()
{
    // Stateless: a sequence cut off at the very end is an error, not state kept for a next
    // call. ConvertInitialBom: a second signature behind the first stays as U+FEFF, since
    // it is part of the text.
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
}

QString DecodeUtf16(QByteArrayView Bytes, bool BigEndian)
{
    const qsizetype Units = Bytes.size() / 2;
    const bool LoneByte = Bytes.size() % 2 != 0;
    QString Text(Units + (LoneByte ? 1 : 0), Qt::Uninitialized);
    if (BigEndian)
        qFromBigEndian<char16_t>(Bytes.data(), Units, Text.data());
    else
        qFromLittleEndian<char16_t>(Bytes.data(), Units, Text.data());
    // A lone last byte cannot be a character: it is held as U+DC00 + byte, as invalid
    // UTF-8 bytes are, so that it shows and goes back into the file as the byte it was.
    // Unpaired surrogates stay as they are: the text keeps every unit it had.
    if (LoneByte)
        Text[Units] = QChar(char16_t(0xDC00 + static_cast<unsigned char>(Bytes.back())));
    return Text;
}

} // namespace

QString NoMappingMessage()
{
    return QString::fromLatin1(csNoMapping);
}

TTextEncoding DetectEncoding(QByteArrayView Bytes, qsizetype &SignatureLength)
{
    for (const TSignature &Sig : csSignatures) {
        if (Bytes.startsWith(QByteArrayView(Sig.Bytes, Sig.Length))) {
            SignatureLength = Sig.Length;
            return Sig.Encoding;
        }
    }
    SignatureLength = 0;
    return TTextEncoding::Unsigned;
}

QChar *DecodeWindows1252(QByteArrayView Bytes, QChar *Out)
{
    const auto *Src = reinterpret_cast<const unsigned char *>(Bytes.data());
    auto *Dst = reinterpret_cast<char16_t *>(Out);
    const qsizetype Count = Bytes.size();
    for (qsizetype i = 0; i < Count; ++i)
        Dst[i] = cs1252[Src[i]];
    return Out + Count;
}

TTextEncoding DetectUtf16ByNuls(QByteArrayView Bytes)
{
    // The start of the text tells: a UTF-16 text of Latin characters has a NUL in nearly
    // every pair from its first line on.
    // Without a signature, an odd byte count says the bytes are no UTF-16 text (a short
    // program file can show the pattern); they stay binary, and come back byte for byte.
    const qsizetype Size = std::min<qsizetype>(Bytes.size(), 64 * 1024) & ~qsizetype(1);
    if (Size < 2 || Bytes.size() % 2 != 0)
        return TTextEncoding::Unsigned;
    qsizetype Even = 0, Odd = 0;
    for (qsizetype i = 0; i < Size; i += 2) {
        Even += Bytes[i] == 0;
        Odd += Bytes[i + 1] == 0;
    }
    const qsizetype Pairs = Size / 2;
    // A few characters such as U+0100 put a NUL on the other side; binary files put them
    // on both alike.
    if (Odd >= 2 && Odd * 2 >= Pairs && Even * 4 <= Odd)
        return TTextEncoding::Utf16LE;
    if (Even >= 2 && Even * 2 >= Pairs && Odd * 4 <= Even)
        return TTextEncoding::Utf16BE;
    return TTextEncoding::Unsigned;
}

int Utf8SequenceLength(const unsigned char *P, const unsigned char *End)
{
    const unsigned B = P[0];
    if (B < 0x80)
        return 1;
    auto Cont = [&](qsizetype i, unsigned Lo = 0x80, unsigned Hi = 0xBF) {
        return P + i < End && P[i] >= Lo && P[i] <= Hi;
    };
    if (B >= 0xC2 && B <= 0xDF)
        return Cont(1) ? 2 : 0;
    if (B >= 0xE0 && B <= 0xEF) {
        // No overlong forms (E0 80-9F) and no surrogates (ED A0-BF).
        const unsigned Lo = B == 0xE0 ? 0xA0 : 0x80, Hi = B == 0xED ? 0x9F : 0xBF;
        return Cont(1, Lo, Hi) && Cont(2) ? 3 : 0;
    }
    if (B >= 0xF0 && B <= 0xF4) {
        // No overlong forms (F0 80-8F) and nothing above U+10FFFF (F4 90-BF).
        const unsigned Lo = B == 0xF0 ? 0x90 : 0x80, Hi = B == 0xF4 ? 0x8F : 0xBF;
        return Cont(1, Lo, Hi) && Cont(2) && Cont(3) ? 4 : 0;
    }
    return 0;
}

TUtf8Tally TallyUtf8(QByteArrayView Bytes)
{
    TUtf8Tally Tally;
    const auto *P = reinterpret_cast<const unsigned char *>(Bytes.data());
    const auto *const End = P + Bytes.size();
    while (P < End) {
        // Runs of ASCII, nearly all of a text, eight bytes at a time.
        while (End - P >= 8) {
            quint64 Word;
            std::memcpy(&Word, P, 8);
            if (Word & 0x8080808080808080u)
                break;
            P += 8;
        }
        if (P == End)
            break;
        if (*P < 0x80) {
            ++P;
            continue;
        }
        const int Length = Utf8SequenceLength(P, End);
        if (Length == 0) {
            ++Tally.Invalid;
            ++P;
        } else {
            ++Tally.Valid;
            P += Length;
        }
    }
    return Tally;
}

QChar *DecodeUtf8Escaped(QByteArrayView Bytes, QChar *Out)
{
    const auto *P = reinterpret_cast<const unsigned char *>(Bytes.data());
    const auto *const End = P + Bytes.size();
    auto *Dst = reinterpret_cast<char16_t *>(Out);
    while (P < End) {
        const unsigned B = *P;
        switch (B < 0x80 ? 1 : Utf8SequenceLength(P, End)) {
        case 0: *Dst++ = char16_t(0xDC00 + B); P += 1; break;
        case 1: *Dst++ = char16_t(B); P += 1; break;
        case 2: *Dst++ = char16_t(((B & 0x1F) << 6) | (P[1] & 0x3F)); P += 2; break;
        case 3:
            *Dst++ = char16_t(((B & 0x0F) << 12) | ((P[1] & 0x3F) << 6) | (P[2] & 0x3F));
            P += 3;
            break;
        default: {
            const char32_t C = ((B & 0x07) << 18) | ((P[1] & 0x3F) << 12) |
                               ((P[2] & 0x3F) << 6) | (P[3] & 0x3F);
            *Dst++ = QChar::highSurrogate(C);
            *Dst++ = QChar::lowSurrogate(C);
            P += 4;
        }
        }
    }
    return reinterpret_cast<QChar *>(Dst);
}

QString DecodeBytes(QByteArrayView Bytes)
{
    qsizetype SignatureLength = 0;
    TTextEncoding Encoding = DetectEncoding(Bytes, SignatureLength);
    if (Encoding == TTextEncoding::Unsigned)
        Encoding = DetectUtf16ByNuls(Bytes);
    const QByteArrayView Body = Bytes.sliced(SignatureLength);

    switch (Encoding) {
    case TTextEncoding::Utf16LE:
        return DecodeUtf16(Body, false);
    case TTextEncoding::Utf16BE:
        return DecodeUtf16(Body, true);
    case TTextEncoding::Utf8Signed:
    case TTextEncoding::Unsigned:
        break;
    }

    if (Body.isEmpty())
        return QString();

    // UTF-8 never yields more UTF-16 units than it has bytes, and Windows-1252 exactly one
    // per byte, so one buffer serves both attempts.
    QStringDecoder Decoder = MakeStrictUtf8Decoder();
    QString Text(qMax(Body.size(), Decoder.requiredSpace(Body.size())), Qt::Uninitialized);
    QChar *End = Decoder.appendToBuffer(Text.data(), Body);
    if (Decoder.hasError()) {
        if (Encoding == TTextEncoding::Utf8Signed)
            throw ELxReadError(NoMappingMessage());
        End = TallyUtf8(Body).IsUtf8() ? DecodeUtf8Escaped(Body, Text.data())
                                       : DecodeWindows1252(Body, Text.data());
    }
    // Shrinking in place keeps the allocation: no copy of a big text.
    Text.truncate(End - Text.constData());
    return Text;
}
