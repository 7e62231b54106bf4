// memchr finds the next LF many bytes at a time (the C library uses the widest vector
// instructions the processor has), so cutting a text costs little more than one pass
// over it.
#include "ByteLines.h"

#include <cstring>

TLineStore LinesOfBytes(const QByteArray &Bytes)
{
    TLineStoreBuilder builder;
    const char *const begin = Bytes.constData();
    const qsizetype size = Bytes.size();
    // A source-like text has lines of a few dozen bytes; reserving for that saves the
    // index from growing a dozen times on a big file.
    builder.Reserve(size / 32 + 1);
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
