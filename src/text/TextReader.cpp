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

// The lines of a file's raw bytes, decoded straight from the bytes into each line, and
// how they were read.
QStringList LinesOfBytes(QByteArrayView Bytes, TTextFormat &Format)
{
    qsizetype SignatureLength = 0;
    const TTextEncoding Encoding = DetectEncoding(Bytes, SignatureLength);
    const QByteArrayView Body = Bytes.sliced(SignatureLength);
    TBreakTally Breaks;
    QStringList Lines;
    switch (Encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool BigEndian = Encoding == TTextEncoding::Utf16BE;
        TUtf16ByteSource Source(Body, BigEndian);
        Lines = SplitLines(Source, &Breaks);
        Format.Coding = BigEndian ? TTextCoding::Utf16BE : TTextCoding::Utf16LE;
        break;
    }
    case TTextEncoding::Utf8Signed:
    case TTextEncoding::Unsigned: {
        // Validity is decided over all bytes, those behind a NUL included, before any line
        // is built: a failed UTF-8 attempt costs one read-only pass, never a second set of
        // lines.
        const bool ValidUtf8 = Body.isValidUtf8();
        const bool Signed = Encoding == TTextEncoding::Utf8Signed;
        if (!ValidUtf8 && Signed)
            throw ELxReadError(NoMappingMessage());
        TByteSource Source(Body, !ValidUtf8);
        Lines = SplitLines(Source, &Breaks);
        Format.Coding = Signed      ? TTextCoding::Utf8Signed
                        : ValidUtf8 ? TTextCoding::Utf8
                                    : TTextCoding::Windows1252;
        break;
    }
    }
    Format.FirstBreak = Breaks.First;
    Format.MixedBreaks = Breaks.Mixed;
    return Lines;
}

} // namespace

void SetTextStr(QStringList &Lines, QStringView Text)
{
    TUtf16Source Source(Text);
    Lines = SplitLines(Source);
}

void LinesFromBytes(QStringList &Lines, const QByteArray &Bytes, TTextFormat *Format)
{
    TTextFormat Read;
    Lines = LinesOfBytes(Bytes, Read);
    if (Format)
        *Format = Read;
}

void LoadFromFile(QStringList &Lines, const QString &FileName, TTextFormat *Format)
{
    try {
        TTextFormat Read;
        QStringList NewLines = LinesOfBytes(ReadFileBytes(FileName), Read);
        Lines.swap(NewLines);
        if (Format)
            *Format = Read;
    } catch (const std::bad_alloc &) {
        ThrowCannotOpen(FileName, QStringLiteral("Not enough memory to read the file."));
    }
}
