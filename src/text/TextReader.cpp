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

// Invalid UTF-8 behind a UTF-8 signature: said with the file's name where there is one.
class ENotUtf8AfterSignature : public ELxReadError
{
public:
    ENotUtf8AfterSignature() : ELxReadError(NoMappingMessage()) {}
};

// The lines of a file's raw bytes, and how they were read.
TLineStore LinesOfBytes(const QByteArray &Bytes, TTextFormat &Format)
{
    qsizetype SignatureLength = 0;
    const TTextEncoding Signed = DetectEncoding(Bytes, SignatureLength);
    const TTextEncoding Encoding =
        Signed == TTextEncoding::Unsigned ? DetectUtf16ByNuls(Bytes) : Signed;
    const bool Plain = Signed == TTextEncoding::Unsigned;
    TBreakTally Breaks;
    TLineStore Lines;
    Format = TTextFormat();
    switch (Encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool LoneByte = (Bytes.size() - SignatureLength) % 2 != 0;
        TUtf16Source Source(DecodeBytes(Bytes), LoneByte);
        Lines = SplitLines(Source, &Breaks);
        Format.InvalidBytes = LoneByte ? 1 : 0;
        const bool Big = Encoding == TTextEncoding::Utf16BE;
        Format.Coding = Plain ? (Big ? TTextCoding::Utf16BEPlain : TTextCoding::Utf16LEPlain)
                              : (Big ? TTextCoding::Utf16BE : TTextCoding::Utf16LE);
        break;
    }
    case TTextEncoding::Utf8Signed:
    case TTextEncoding::Unsigned: {
        // Validity is decided over all bytes before any line is built: a failed UTF-8
        // attempt costs one read-only pass, never a second set of lines.
        const QByteArrayView Body = QByteArrayView(Bytes).sliced(SignatureLength);
        const bool ValidUtf8 = Body.isValidUtf8();
        const bool Signed = Encoding == TTextEncoding::Utf8Signed;
        if (!ValidUtf8 && Signed)
            throw ENotUtf8AfterSignature();
        TUtf8Tally Tally;
        if (!ValidUtf8)
            Tally = TallyUtf8(Body);
        const TByteCoding Coding = ValidUtf8        ? TByteCoding::Utf8
                                   : Tally.IsUtf8() ? TByteCoding::Utf8Escaped
                                                    : TByteCoding::Cp1252;
        TByteSource Source(Bytes, SignatureLength, Coding);
        Lines = SplitLines(Source, &Breaks);
        Format.Coding = Signed                           ? TTextCoding::Utf8Signed
                        : Coding == TByteCoding::Cp1252 ? TTextCoding::Windows1252
                                                         : TTextCoding::Utf8;
        if (Coding == TByteCoding::Utf8Escaped)
            Format.InvalidBytes = Tally.Invalid;
        Format.Binary = Source.SawNul();
        break;
    }
    }
    Format.FirstBreak = Breaks.First;
    Format.MixedBreaks = Breaks.Mixed;
    return Lines;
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

void LinesFromBytes(TLineStore &Lines, const QByteArray &Bytes, TTextFormat *Format)
{
    TTextFormat Read;
    Lines = LinesOfBytes(Bytes, Read);
    if (Format)
        *Format = Read;
}

void LinesFromBytes(QStringList &Lines, const QByteArray &Bytes, TTextFormat *Format)
{
    TTextFormat Read;
    Lines = LinesOfBytes(Bytes, Read).ToStringList();
    if (Format)
        *Format = Read;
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

void LoadFromFile(TLineStore &Lines, const QString &FileName, TTextFormat *Format,
                  std::stop_token Stop)
{
    ReadOrThrow(FileName, [&] {
        const QByteArray Bytes = ReadFileBytes(FileName, Stop);
        if (Stop.stop_requested())
            return;
        TTextFormat Read;
        TLineStore NewLines;
        try {
            NewLines = LinesOfBytes(Bytes, Read);
        } catch (const ENotUtf8AfterSignature &) {
            ThrowCannotOpen(FileName,
                            QStringLiteral("It is not valid UTF-8 after its UTF-8 signature."));
        }
        if (Stop.stop_requested())
            return;
        Lines = std::move(NewLines);
        if (Format)
            *Format = Read;
    });
}

void LoadFromFile(QStringList &Lines, const QString &FileName, TTextFormat *Format)
{
    ReadOrThrow(FileName, [&] {
        TLineStore Store;
        TTextFormat Read;
        LoadFromFile(Store, FileName, &Read);
        QStringList NewLines = Store.ToStringList();
        Lines.swap(NewLines);
        if (Format)
            *Format = Read;
    });
}
