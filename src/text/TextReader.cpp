// File and clipboard text to line stores. A file's bytes become the store: lines of plain
// ASCII are kept as the bytes they are, only the others are decoded, so a big file costs
// its bytes and a small index and nothing in between. The caller's store is replaced only
// when the new one is complete, so an error at any step leaves it as it was.
#include "TextReader.h"

#include "TextDecode.h"
#include "TextFile.h"
#include "TextSplit.h"

#include <new>

namespace
{

// The lines of a file's raw bytes.
TLineStore LinesOfBytes(const QByteArray &Bytes)
{
    qsizetype SignatureLength = 0;
    const TTextEncoding Encoding = DetectEncoding(Bytes, SignatureLength);
    switch (Encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        TUtf16Source Source(DecodeBytes(Bytes));
        return SplitLines(Source);
    }
    case TTextEncoding::Utf8Signed:
    case TTextEncoding::Unsigned:
        break;
    }
    // Validity is decided over all bytes, those behind a NUL included, before any line is
    // built: a failed UTF-8 attempt costs one read-only pass, never a second set of lines.
    const bool ValidUtf8 = QByteArrayView(Bytes).sliced(SignatureLength).isValidUtf8();
    if (!ValidUtf8 && Encoding == TTextEncoding::Utf8Signed)
        throw ELxReadError(NoMappingMessage());
    TByteSource Source(Bytes, SignatureLength, !ValidUtf8);
    return SplitLines(Source);
}

} // namespace

void SetTextStr(TLineStore &Lines, QStringView Text)
{
    TUtf16Source Source(Text.toString());
    Lines = SplitLines(Source);
}

void SetTextStr(QStringList &Lines, QStringView Text)
{
    TLineStore Store;
    SetTextStr(Store, Text);
    Lines = Store.ToStringList();
}

void LinesFromBytes(TLineStore &Lines, const QByteArray &Bytes)
{
    Lines = LinesOfBytes(Bytes);
}

void LinesFromBytes(QStringList &Lines, const QByteArray &Bytes)
{
    Lines = LinesOfBytes(Bytes).ToStringList();
}

namespace
{

// Running out of memory while reading is a read error like any other.
template <typename TRead> void ReadOrThrow(const QString &FileName, TRead &&Read)
{
    try {
        Read();
    } catch (const std::bad_alloc &) {
        ThrowCannotOpen(FileName, QStringLiteral("Not enough memory to read the file."));
    }
}

} // namespace

void LoadFromFile(TLineStore &Lines, const QString &FileName, std::stop_token Stop)
{
    ReadOrThrow(FileName, [&] {
        const QByteArray Bytes = ReadFileBytes(FileName, Stop);
        if (Stop.stop_requested())
            return;
        TLineStore NewLines = LinesOfBytes(Bytes);
        if (!Stop.stop_requested())
            Lines = std::move(NewLines);
    });
}

void LoadFromFile(QStringList &Lines, const QString &FileName)
{
    ReadOrThrow(FileName, [&] {
        TLineStore Store;
        LoadFromFile(Store, FileName);
        QStringList NewLines = Store.ToStringList();
        Lines.swap(NewLines);
    });
}
