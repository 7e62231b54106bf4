// libFuzzer target for the text reader: arbitrary bytes as a file's contents. The reader
// must never crash, its line-wise decoding must give exactly the lines of decoding the
// whole text first and splitting it, with the same verdict on invalid UTF-8, and the lines
// written back as they were read must give the very bytes (what an untouched merge saves).
#include "TextDecode.h"
#include "TextEncode.h"
#include "TextReader.h"
#include "WrittenBack.h"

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
        const std::optional<QByteArray> Back = WrittenBack(Store, Format);
        if (!Back)
            Mismatch("a line read cannot be written in its own encoding");
        if (*Back != Bytes)
            Mismatch("the lines written back differ from the bytes read");
    }
    return 0;
}
