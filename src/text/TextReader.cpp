// File and clipboard text to line lists. File bytes are decoded straight into the strings
// of their lines, so a big file costs its bytes and its lines and nothing in between. The
// caller's list is replaced only when the new one is complete, so an error at any step
// leaves it as it was.
#include "TextReader.h"

#include "TextDecode.h"
#include "TextFile.h"
#include "TextSplit.h"

#include <new>

namespace
{

// The lines of a file's raw bytes, decoded straight from the bytes into each line.
QStringList LinesOfBytes(QByteArrayView Bytes)
{
    qsizetype SignatureLength = 0;
    const TTextEncoding Encoding = DetectEncoding(Bytes, SignatureLength);
    const QByteArrayView Body = Bytes.sliced(SignatureLength);
    switch (Encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        TUtf16ByteSource Source(Body, Encoding == TTextEncoding::Utf16BE);
        return SplitLines(Source);
    }
    case TTextEncoding::Utf8Signed:
    case TTextEncoding::Unsigned:
        break;
    }
    // Validity is decided over all bytes, those behind a NUL included, before any line is
    // built: a failed UTF-8 attempt costs one read-only pass, never a second set of lines.
    const bool ValidUtf8 = Body.isValidUtf8();
    if (!ValidUtf8 && Encoding == TTextEncoding::Utf8Signed)
        throw ELxReadError(NoMappingMessage());
    TByteSource Source(Body, !ValidUtf8);
    return SplitLines(Source);
}

} // namespace

void SetTextStr(QStringList &Lines, QStringView Text)
{
    TUtf16Source Source(Text);
    Lines = SplitLines(Source);
}

void LinesFromBytes(QStringList &Lines, const QByteArray &Bytes)
{
    Lines = LinesOfBytes(Bytes);
}

void LoadFromFile(QStringList &Lines, const QString &FileName)
{
    try {
        QStringList NewLines = LinesOfBytes(ReadFileBytes(FileName));
        Lines.swap(NewLines);
    } catch (const std::bad_alloc &) {
        ThrowCannotOpen(FileName, QStringLiteral("Not enough memory to read the file."));
    }
}
