// libFuzzer target for the text reader: arbitrary bytes as a file's contents. The reader
// must never crash, its line-wise decoding must give exactly the lines of decoding the
// whole text first and splitting it, with the same verdict on invalid UTF-8, and the lines
// written back as they were read must give the very bytes (what an untouched merge saves).
#include "TextDecode.h"
#include "TextEncode.h"
#include "TextReader.h"

#include <cstdint>
#include <cstdlib>

namespace
{

[[noreturn]] void Mismatch(const char *What)
{
    qFatal("fuzz_reader: %s", What);
}

// Facts every line list must satisfy, whatever the bytes.
void CheckLines(const QStringList &Lines)
{
    for (const QString &Line : Lines) {
        for (QChar C : Line) {
            if (C == u'\r' || C == u'\n')
                Mismatch("a line holds a line break");
        }
    }
}

// The lines in the encoding they were read with, each with the break it had.
QByteArray WrittenBack(const TLineStore &Lines, const TTextFormat &Format)
{
    QByteArray Out = SignatureBytes(Format.Coding);
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        const TLineView Line = Lines.Line(i);
        QByteArray Bytes(MaxEncodedSize(Line, Format.Coding), Qt::Uninitialized);
        const bool Lone = i == Lines.Count() - 1 && Lines.EndsInLoneByte();
        const char *End = Lone ? EncodeLineEndingInLoneByte(Line, Format.Coding, Bytes.data())
                               : EncodeLine(Line, Format.Coding, Bytes.data());
        if (!End)
            Mismatch("a line read cannot be written in its own encoding");
        Out += Bytes.left(End - Bytes.constData());
        if (Lines.Break(i) != TLineBreak::None)
            Out += BreakBytes(Lines.Break(i), Format.Coding);
    }
    return Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size));
    QStringList Lines{QStringLiteral("kept")};
    bool Failed = false;
    try {
        LinesFromBytes(Lines, Bytes);
    } catch (const ELxReadError &) {
        Failed = true;
        if (Lines != QStringList{QStringLiteral("kept")})
            Mismatch("a failed read changed the list");
    }

    QStringList Reference;
    bool ReferenceFailed = false;
    try {
        SetTextStr(Reference, DecodeBytes(Bytes));
    } catch (const ELxReadError &) {
        ReferenceFailed = true;
    }
    if (Failed != ReferenceFailed)
        Mismatch("line-wise and whole-text decoding disagree on failure");
    if (!Failed) {
        if (Lines != Reference)
            Mismatch("line-wise and whole-text decoding give different lines");
        CheckLines(Lines);
        TLineStore Store;
        TTextFormat Format;
        LinesFromBytes(Store, Bytes, &Format);
        if (WrittenBack(Store, Format) != Bytes)
            Mismatch("the lines written back differ from the bytes read");
    }
    return 0;
}
