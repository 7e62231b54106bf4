// Encoding lines: UTF-8 straight from the line's own characters (runs of ASCII copied
// eight bytes at a time), UTF-16 unit by unit, Windows-1252 through the reader's table read
// backwards.
#include "TextEncode.h"

#include "TextDecode.h"

#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The length of the run of ASCII bytes from p, eight bytes at a time where it can.
qsizetype AsciiRun(const unsigned char *p, const unsigned char *end)
{
    // run only moves forward from p, so the result is 0 when the first byte is already 0x80 or
    // above, or when p equals end.
    const unsigned char *run = p;
    for (; end - run >= 8; run += 8) {
        // Copying into a local word keeps the read valid at any alignment.
        uint64_t word;
        std::memcpy(&word, run, 8);
        // The mask picks the top bit of each of the eight bytes, so the test gives the same answer
        // in either byte order.
        if (word & 0x8080808080808080u)
            break;
    }
    // Covers a tail shorter than eight bytes, and finds the exact byte inside the word that
    // stopped the loop above. Ten ASCII bytes take one word and two single steps.
    while (run < end && *run < 0x80)
        ++run;
    return run - p;
}

// A Latin-1 character of 0x80 or above always takes two bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then
// 0x80 | 0x29 = 0xA9.
char *Utf8Narrow(QLatin1StringView Text, char *Out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(Text.data());
    const auto *const end = p + Text.size();
    while (p < end) {
        // Runs of ASCII, the bulk of most texts, are copied as they are.
        const unsigned char *run = p + AsciiRun(p, end);
        std::memcpy(Out, p, size_t(run - p));
        Out += run - p;
        p = run;
        // The run stopped at the end or at a byte of 0x80 or above, so no ASCII byte can reach the
        // two-byte form.
        if (p < end) {
            *Out++ = char(0xC0 | (*p >> 6));
            *Out++ = char(0x80 | (*p & 0x3F));
            ++p;
        }
    }
    return Out;
}

char *Utf8Wide(QStringView Text, char *Out)
{
    const char16_t *p = Text.utf16();
    const char16_t *const end = p + Text.size();
    for (; p < end; ++p) {
        const char32_t u = *p;
        if (u < 0x80) {
            *Out++ = char(u);
        } else if (u < 0x800) {
            *Out++ = char(0xC0 | (u >> 6));
            *Out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), p[1]);
            // Steps over the low half of the pair. Without this, U+1F480 (D83D DC80) would give F0
            // 9F 92 80 and then a stray 0x80 for its second unit.
            ++p;
            *Out++ = char(0xF0 | (c >> 18));
            *Out++ = char(0x80 | ((c >> 12) & 0x3F));
            *Out++ = char(0x80 | ((c >> 6) & 0x3F));
            *Out++ = char(0x80 | (c & 0x3F));
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            *Out++ = char(u - 0xDC00); // an invalid byte of the file, as it was
        } else {
            *Out++ = char(0xE0 | (u >> 12));
            *Out++ = char(0x80 | ((u >> 6) & 0x3F));
            *Out++ = char(0x80 | (u & 0x3F));
        }
    }
    return Out;
}

// The characters of a line as UTF-16 units, whichever way it is held.
template <typename TFunc> void ForEachUnit(TLineView Line, TFunc &&F)
{
    if (Line.IsWide()) {
        for (QChar c : Line.Wide())
            F(c.unicode());
    } else {
        const QLatin1StringView Text = Line.Narrow();
        // The cast to unsigned char matters where char is signed: 0xE9 would otherwise widen to
        // 0xFFE9.
        for (qsizetype i = 0; i < Text.size(); ++i)
            F(char16_t(static_cast<unsigned char>(Text.data()[i])));
    }
}

char *Utf16(TLineView Line, bool BigEndian, char *Out)
{
    ForEachUnit(Line, [&](char16_t u) {
        if (BigEndian)
            qToBigEndian<char16_t>(u, Out);
        else
            qToLittleEndian<char16_t>(u, Out);
        Out += 2;
    });
    return Out;
}

// Windows-1252's characters for 0x80-0x9F, as the reader maps them.
const std::array<char16_t, 32> &High1252()
{
    // Built on the first call and then shared; C++ guarantees that a local static is initialised
    // once even when threads race to it.
    static const std::array<char16_t, 32> Table = [] {
        std::array<char16_t, 32> t{};
        char Bytes[32];
        for (int i = 0; i < 32; ++i)
            Bytes[i] = char(0x80 + i);
        DecodeWindows1252(QByteArrayView(Bytes, 32), reinterpret_cast<QChar *>(t.data()));
        return t;
    }();
    return Table;
}

// The byte for c, or -1 when Windows-1252 has none.
int Byte1252(char16_t c)
{
    // These characters have the same value in both sets. U+0080-U+009F must go through the table
    // instead, since Windows-1252 gives most of those bytes to other characters: U+20AC is found
    // at index 0 and becomes 0x80, while U+0080 is not found.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    const std::array<char16_t, 32> &High = High1252();
    for (int i = 0; i < 32; ++i)
        if (High[size_t(i)] == c)
            return 0x80 + i;
    return -1;
}

// Stops at the first character without a byte. What was written before it stays in the buffer, so
// on null the caller has to discard the output.
char *Cp1252Wide(QStringView Text, char *Out)
{
    for (QChar ch : Text) {
        const int b = Byte1252(ch.unicode());
        if (b < 0)
            return nullptr;
        *Out++ = char(b);
    }
    return Out;
}

bool IsUtf16(TTextCoding Coding)
{
    return Coding == TTextCoding::Utf16LE || Coding == TTextCoding::Utf16BE ||
           Coding == TTextCoding::Utf16LEPlain || Coding == TTextCoding::Utf16BEPlain;
}

bool IsBigEndian(TTextCoding Coding)
{
    return Coding == TTextCoding::Utf16BE || Coding == TTextCoding::Utf16BEPlain;
}

} // namespace

QByteArray SignatureBytes(TTextCoding Coding)
{
    switch (Coding) {
    case TTextCoding::Utf8Signed: return QByteArray("\xEF\xBB\xBF");
    case TTextCoding::Utf16LE: return QByteArray("\xFF\xFE");
    case TTextCoding::Utf16BE: return QByteArray("\xFE\xFF");
    // The Plain forms end up here as well, so a UTF-16 file that had no signature does not gain
    // one.
    default: return QByteArray();
    }
}

QByteArray BreakBytes(TLineBreak Break, TTextCoding Coding)
{
    const QString Chars = LineBreakChars(Break);
    // CR and LF take two bytes each in UTF-16 and one elsewhere, so twice the count is enough. CR
    // LF reserves four bytes, and in UTF-8 is cut to two.
    QByteArray Bytes(Chars.size() * 2, Qt::Uninitialized);
    // The subtraction needs a non-null end, which holds because every coding can store CR and LF.
    Bytes.truncate(EncodeLine(QStringView(Chars), Coding, Bytes.data()) - Bytes.constData());
    return Bytes;
}

// The writers do not check for room, so a buffer must be sized by this before EncodeLine runs.
// Raising the bytes a character can take in a writer means raising the factor here.
qsizetype MaxEncodedSize(TLineView Line, TTextCoding Coding)
{
    if (IsUtf16(Coding))
        return 2 * Line.Size();
    if (Coding == TTextCoding::Windows1252)
        return Line.Size();
    // Two bytes per Latin-1 character, three per UTF-16 unit (a pair takes four).
    return (Line.IsWide() ? 3 : 2) * Line.Size();
}

char *EncodeLine(TLineView Line, TTextCoding Coding, char *Out)
{
    if (IsUtf16(Coding)) {
        return Utf16(Line, IsBigEndian(Coding), Out);
    }
    if (Coding == TTextCoding::Windows1252) {
        if (!Line.IsWide()) {
            // Latin-1 is Windows-1252 but for 0x80-0x9F.
            const QLatin1StringView Text = Line.Narrow();
            const auto *p = reinterpret_cast<const unsigned char *>(Text.data());
            const auto *const end = p + Text.size();
            while (p < end) {
                const unsigned char *run = p + AsciiRun(p, end);
                // Bytes from 0xA0 up are the same in both sets, so they join the block copy.
                while (run < end && *run >= 0xA0)
                    ++run;
                std::memcpy(Out, p, size_t(run - p));
                Out += run - p;
                p = run;
                // The second scan may have stopped at an ASCII byte, as at the b in 0xE9 'b'; that
                // starts a new run.
                if (p < end && *p < 0x80)
                    continue;
                if (p < end) {
                    // Only 0x80-0x9F gets here, holding C1 controls: 0x81 is stored as itself,
                    // 0x80 makes the line fail.
                    const int b = Byte1252(*p++);
                    if (b < 0)
                        return nullptr;
                    *Out++ = char(b);
                }
            }
            return Out;
        }
        return Cp1252Wide(Line.Wide(), Out);
    }
    return Line.IsWide() ? Utf8Wide(Line.Wide(), Out) : Utf8Narrow(Line.Narrow(), Out);
}

// The result is one byte shorter than the plain UTF-16 form: three units give five bytes, so room
// for MaxEncodedSize still suffices.
char *EncodeLineEndingInLoneByte(TLineView Line, TTextCoding Coding, char *Out)
{
    const qsizetype Size = Line.Size();
    if (!IsUtf16(Coding) || !Line.IsWide() || Size == 0)
        return EncodeLine(Line, Coding, Out);
    const QStringView Wide = Line.Wide();
    const char16_t Last = Wide.back().unicode();
    // The range starts at 0xDC00, not 0xDC80 as in UTF-8, because a lone byte can have any value:
    // 0x41 is held as U+DC41.
    if (Last < 0xDC00 || Last > 0xDCFF)
        return EncodeLine(Line, Coding, Out);
    Out = Utf16(TLineView(Wide.first(Size - 1)), IsBigEndian(Coding), Out);
    *Out++ = char(Last - 0xDC00);
    return Out;
}
