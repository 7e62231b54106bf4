// A line store written back in the encoding its text was read with, each line with the break
// it had, behind the signature: what an untouched merge saves, and so the very bytes read.
#pragma once

#include "LineStore.h"
#include "TextEncode.h"
#include "TextFormat.h"

#include <QByteArray>

#include <optional>

// Nothing when a line cannot be written in that encoding.
inline std::optional<QByteArray> WrittenBack(const TLineStore &Lines, const TTextFormat &Format)
{
    QByteArray out = SignatureBytes(Format.Coding);
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        const TLineView line = Lines.Line(i);
        QByteArray bytes(MaxEncodedSize(line, Format.Coding), Qt::Uninitialized);
        const bool lone = i == Lines.Count() - 1 && Lines.EndsInLoneByte();
        const char *end = lone ? EncodeLineEndingInLoneByte(line, Format.Coding, bytes.data())
                               : EncodeLine(line, Format.Coding, bytes.data());
        if (!end)
            return std::nullopt;
        out += bytes.left(end - bytes.constData());
        if (Lines.Break(i) != TLineBreak::None)
            out += BreakBytes(Lines.Break(i), Format.Coding);
    }
    return out;
}
