// Each line is encoded once into one scratch buffer and hashed there; the break and the
// signature are short runs hashed after and before it.
#include "BytePrints.h"

#include "LxCRC32.h"
#include "TextEncode.h"

#include <array>

std::vector<uint32_t> BytePrints(const TLineStore &Lines, TTextCoding Coding,
                                 const uint32_t *TextPrints, bool IgnoreOptions)
{
    std::array<QByteArray, 4> breaks;
    for (TLineBreak b : {TLineBreak::LF, TLineBreak::CRLF, TLineBreak::CR})
        breaks[size_t(b)] = BreakBytes(b, Coding);
    const QByteArray signature = SignatureBytes(Coding);
    std::vector<uint32_t> prints(size_t(Lines.Count()));
    QByteArray scratch;
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        const QByteArray &after = breaks[size_t(Lines.Break(i))];
        uint32_t crc;
        if (IgnoreOptions) {
            crc = CRC32Calc(0, &TextPrints[i], sizeof TextPrints[i]);
        } else {
            const TLineView line = Lines.Line(i);
            scratch.resize(MaxEncodedSize(line, Coding));
            const bool lone = i == Lines.Count() - 1 && Lines.EndsInLoneByte();
            const char *end = lone ? EncodeLineEndingInLoneByte(line, Coding, scratch.data())
                                   : EncodeLine(line, Coding, scratch.data());
            crc = i == 0 ? CRC32Calc(0, signature.constData(), size_t(signature.size())) : 0;
            // A line read from a file can always be written in its own encoding; a pasted
            // one (UTF-8) too. Should one not, its text stands in for its bytes.
            crc = end ? CRC32Calc(crc, scratch.constData(), size_t(end - scratch.constData()))
                      : CRC32Calc(crc, &TextPrints[i], sizeof TextPrints[i]);
        }
        prints[size_t(i)] = CRC32Calc(crc, after.constData(), size_t(after.size()));
    }
    return prints;
}
