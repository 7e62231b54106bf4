// Each line is encoded once into one scratch buffer, after the signature for the first
// line, and hashed there; the break is a short run hashed after it.
#include "BytePrints.h"

#include "LxCRC32.h"
#include "TextEncode.h"

#include <algorithm>

TLineBytes::TLineBytes(const TLineStore &Lines, TTextCoding Coding)
    : fLines(Lines), fCoding(Coding), fSignature(SignatureBytes(Coding))
{
    for (TLineBreak b : {TLineBreak::LF, TLineBreak::CRLF, TLineBreak::CR})
        fBreaks[size_t(b)] = BreakBytes(b, Coding);
}

bool TLineBytes::Line(qsizetype Index, QByteArray &Out) const
{
    const TLineView line = fLines.Line(Index);
    const qsizetype before = Index == 0 ? fSignature.size() : 0;
    Out.resize(before + MaxEncodedSize(line, fCoding));
    if (before)
        std::copy_n(fSignature.constData(), before, Out.data());
    const bool lone = Index == fLines.Count() - 1 && fLines.EndsInLoneByte();
    char *const at = Out.data() + before;
    const char *end =
        lone ? EncodeLineEndingInLoneByte(line, fCoding, at) : EncodeLine(line, fCoding, at);
    if (!end)
        return false;
    Out.truncate(end - Out.constData());
    return true;
}

std::vector<uint32_t> BytePrints(const TLineStore &Lines, TTextCoding Coding,
                                 const uint32_t *TextPrints, bool IgnoreOptions)
{
    const TLineBytes bytes(Lines, Coding);
    const QByteArray signature = SignatureBytes(Coding);
    std::vector<uint32_t> prints(size_t(Lines.Count()));
    QByteArray scratch;
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        const QByteArray &after = bytes.Break(i);
        uint32_t crc;
        if (IgnoreOptions) {
            crc = CRC32Calc(0, &TextPrints[i], sizeof TextPrints[i]);
        } else if (bytes.Line(i, scratch)) {
            crc = CRC32Calc(0, scratch.constData(), size_t(scratch.size()));
        } else {
            // A line read from a file can always be written in its own encoding; a pasted
            // one (UTF-8) too. Should one not, its text stands in for its bytes.
            crc = i == 0 ? CRC32Calc(0, signature.constData(), size_t(signature.size())) : 0;
            crc = CRC32Calc(crc, &TextPrints[i], sizeof TextPrints[i]);
        }
        prints[size_t(i)] = CRC32Calc(crc, after.constData(), size_t(after.size()));
    }
    return prints;
}
