// The fingerprint is taken over UTF-16LE bytes so that the same text gives the same value
// on every host; a little-endian host hashes a UTF-16 line's own buffer without a copy. A
// Latin-1 line is hashed as if widened (the zero high bytes folded into the CRC's tables),
// which gives the value of the whole widened line without making it; with an option on,
// it is widened and filtered in stack-sized pieces and the CRC chained across them.
#include "HashLine.h"

#include "LxCRC32.h"

#include <algorithm>
#include <bit>

namespace
{

// Units widened or filtered per CRC call: a line of up to this many costs one call, and
// the buffer stays on the stack.
constexpr qsizetype csChunk = 256;

uint32_t HashUnits(uint32_t crc, const char16_t *units, qsizetype count)
{
    if constexpr (std::endian::native == std::endian::little) {
        return CRC32Calc(crc, units, std::size_t(count) * 2);
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            const unsigned char le[2] = {static_cast<unsigned char>(units[i] & 0xFF),
                                         static_cast<unsigned char>(units[i] >> 8)};
            crc = CRC32Calc(crc, le, 2);
        }
        return crc;
    }
}

// One mechanism for both widths: the units are filtered (and widened) into a stack buffer,
// which is hashed whenever it fills.
template <typename TUnit>
uint32_t HashFiltered(const TUnit *src, qsizetype size, bool IgnoreCase, bool IgnoreBlanks)
{
    char16_t buffer[csChunk];
    uint32_t crc = 0;
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = char16_t(src[i]);
        if (IgnoreBlanks && HashLineBlank(c))
            continue;
        buffer[n++] = IgnoreCase ? HashLineLowerUnit(c) : c;
        if (n == csChunk) {
            crc = HashUnits(crc, buffer, n);
            n = 0;
        }
    }
    return HashUnits(crc, buffer, n);
}

} // namespace

char16_t HashLineLowerUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    if (QChar::isSurrogate(c))
        return c;
    return QChar(c).toLower().unicode();
}

uint32_t HashLine(QStringView Line, bool IgnoreCase, bool IgnoreBlanks)
{
    const char16_t *src = Line.utf16();
    if (!IgnoreCase && !IgnoreBlanks)
        return HashUnits(0, src, Line.size());
    return HashFiltered(src, Line.size(), IgnoreCase, IgnoreBlanks);
}

uint32_t HashLine(QLatin1StringView Line, bool IgnoreCase, bool IgnoreBlanks)
{
    const auto *src = reinterpret_cast<const unsigned char *>(Line.data());
    if (!IgnoreCase && !IgnoreBlanks)
        return ~DoCRC32CalcWidened(~0u, src, std::size_t(Line.size()));
    return HashFiltered(src, Line.size(), IgnoreCase, IgnoreBlanks);
}
