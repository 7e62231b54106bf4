// The fingerprint is taken over UTF-16LE bytes so that the same text gives the same value
// on every host; a little-endian host hashes the string's own buffer without a copy.
#include "HashLine.h"

#include "LxCRC32.h"

#include <QVarLengthArray>
#include <bit>

namespace {

// Most lines are short: 256 code units on the stack avoid an allocation per line.
using LineBuffer = QVarLengthArray<char16_t, 256>;

char16_t LowerUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    if (QChar::isSurrogate(c))
        return c;
    return QChar(c).toLower().unicode();
}

uint32_t HashUnits(const char16_t *units, qsizetype count)
{
    if constexpr (std::endian::native == std::endian::little) {
        return CRC32Calc(0, units, std::size_t(count) * 2);
    } else {
        uint32_t crc = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const unsigned char le[2] = {static_cast<unsigned char>(units[i] & 0xFF),
                                         static_cast<unsigned char>(units[i] >> 8)};
            crc = CRC32Calc(crc, le, 2);
        }
        return crc;
    }
}

} // namespace

uint32_t HashLine(const QString &Line, bool IgnoreCase, bool IgnoreBlanks)
{
    // constData, not utf16(): utf16() copies a string that does not own its buffer.
    const auto *src = reinterpret_cast<const char16_t *>(Line.constData());
    const qsizetype size = Line.size();
    if (!IgnoreCase && !IgnoreBlanks)
        return HashUnits(src, size);

    LineBuffer copy(size);
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = src[i];
        if (IgnoreBlanks && (c == u'\t' || c == u' '))
            continue;
        copy[n++] = IgnoreCase ? LowerUnit(c) : c;
    }
    return HashUnits(copy.constData(), n);
}
