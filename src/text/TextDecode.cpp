// Signatures, the Windows-1252 table, and the whole-text decoding that the line-wise
// reader is checked against.
#include "TextDecode.h"

#include "TextReader.h"

#include <QStringDecoder>
#include <QtEndian>

#include <array>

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
    // A lone last byte cannot be a character; U+FFFD keeps it visible instead of letting
    // it vanish. Unpaired surrogates stay as they are: the text keeps every unit it had.
    if (LoneByte)
        Text[Units] = QChar::ReplacementCharacter;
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

QString DecodeBytes(QByteArrayView Bytes)
{
    qsizetype SignatureLength = 0;
    const TTextEncoding Encoding = DetectEncoding(Bytes, SignatureLength);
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
        End = DecodeWindows1252(Body, Text.data());
    }
    // Shrinking in place keeps the allocation: no copy of a big text.
    Text.truncate(End - Text.constData());
    return Text;
}
