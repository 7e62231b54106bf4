// memchr finds the next LF many bytes at a time (the C library uses the widest vector
// instructions the processor has), so cutting a text costs little more than one pass
// over it.
#include "ByteLines.h"

#include <algorithm>
#include <cstring>

TLineStore LinesOfBytes(const QByteArray &Bytes)
{
    TLineStoreBuilder builder;
    const char *const begin = Bytes.constData();
    const qsizetype size = Bytes.size();
    // The index is sized once from the lines of the first 64 KB, a little over, so that it
    // is neither copied while it grows nor twice as big as it needs (fresh memory costs
    // more than reading here).
    const qsizetype sample = std::min<qsizetype>(size, 64 * 1024);
    qsizetype sampleLines = 1;
    for (const char *p = begin;
         (p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(begin + sample - p))));
         ++p)
        ++sampleLines;
    builder.Reserve(qsizetype(double(size) * double(sampleLines) /
                              double(std::max<qsizetype>(sample, 1)) * 1.02) +
                    64);
    qsizetype at = 0;
    while (at < size) {
        const void *lf = std::memchr(begin + at, '\n', std::size_t(size - at));
        const qsizetype end = lf ? static_cast<const char *>(lf) - begin : size;
        builder.AddNarrow(at, end - at);
        at = end + 1;
    }
    builder.Narrow() = Bytes;
    const bool finalBreak = size == 0 || begin[size - 1] == '\n';
    builder.SetBreaks(size == 0 ? TLineBreak::None : TLineBreak::LF, finalBreak, {});
    return builder.Finish();
}
