// File and clipboard text to line lists. The decoded text is built once and each line is
// copied out of it once; the caller's list is replaced only when the new one is complete,
// so an error at any step leaves it as it was.
#include "TextReader.h"

#include "TextDecode.h"
#include "TextFile.h"

#include <new>

namespace {

// Where the line that starts at P ends: the first CR, LF or NUL, or End.
const char16_t *FindLineEnd(const char16_t *P, const char16_t *End)
{
    // One compare rejects every character above CR, which is nearly all of them.
    constexpr unsigned csBreaks = (1u << u'\0') | (1u << u'\n') | (1u << u'\r');
    for (; P < End; ++P) {
        const char16_t C = *P;
        if (C <= u'\r' && (csBreaks >> C) & 1u)
            return P;
    }
    return End;
}

// CR, LF and CR LF end a line; LF CR ends a line and then an empty one. Everything from
// the first NUL on is ignored, and a break at the very end adds no empty last line.
QStringList SplitLines(QStringView Text)
{
    QStringList Lines;
    const char16_t *P = Text.utf16();
    const char16_t *const End = P + Text.size();
    while (P < End && *P != u'\0') {
        const char16_t *LineEnd = FindLineEnd(P, End);
        if (LineEnd == P)
            Lines.append(QString());
        else
            Lines.append(QString(reinterpret_cast<const QChar *>(P), LineEnd - P));
        P = LineEnd;
        if (P < End && *P == u'\r')
            ++P;
        if (P < End && *P == u'\n')
            ++P;
    }
    return Lines;
}

} // namespace

void SetTextStr(QStringList &Lines, QStringView Text)
{
    Lines = SplitLines(Text);
}

void LinesFromBytes(QStringList &Lines, const QByteArray &Bytes)
{
    Lines = SplitLines(DecodeBytes(Bytes));
}

void LoadFromFile(QStringList &Lines, const QString &FileName)
{
    try {
        QString Text;
        {
            // The raw bytes go before the lines are built, so at most two copies of the
            // file are held at a time.
            const QByteArray Bytes = ReadFileBytes(FileName);
            Text = DecodeBytes(Bytes);
        }
        QStringList NewLines = SplitLines(Text);
        Text = QString();
        Lines.swap(NewLines);
    } catch (const std::bad_alloc &) {
        ThrowCannotOpen(FileName, QStringLiteral("Not enough memory to read the file."));
    }
}
