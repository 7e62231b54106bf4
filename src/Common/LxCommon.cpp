/*
 * Splits paths at their last separator, converts line lists to and from text, and reads integers
 * and character sets. The three path functions share one backward search, whose -1 for "no
 * separator" becomes a length or start of 0 once 1 is added. The integer reader changes its output
 * only on success.
 */
#include "LxCommon.h"

#include <cmath>
#include <limits>

namespace {

bool isDelimiter(QChar c, TLxPathStyle style)
{
    if (style == TLxPathStyle::Posix)
        return c == u'/';
    return c == u'\\' || c == u'/' || c == u':';
}

// Leaves out the drive colon, which ends a folder part but is never cut off it.
bool isPathDelim(QChar c, TLxPathStyle style)
{
    if (style == TLxPathStyle::Posix)
        return c == u'/';
    return c == u'\\' || c == u'/';
}

qsizetype lastDelimiter(const QString &fileName, TLxPathStyle style)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i)
        if (isDelimiter(fileName.at(i), style))
            return i;
    return -1;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString LxExtractFileName(const QString &FileName, TLxPathStyle Style)
{
    return FileName.mid(lastDelimiter(FileName, Style) + 1);
}

QString LxExtractFilePath(const QString &FileName, TLxPathStyle Style)
{
    return FileName.left(lastDelimiter(FileName, Style) + 1);
}

QString LxExtractFileDir(const QString &FileName, TLxPathStyle Style)
{
    qsizetype i = lastDelimiter(FileName, Style);
    // "/usr/bin" has its last separator at 4 and steps back to give "/usr"; "/x" stops at index 0
    // and keeps "/". In Windows style "C:\a" keeps its backslash because a colon precedes it.
    if (i > 0 && isPathDelim(FileName.at(i), Style) && !isDelimiter(FileName.at(i - 1), Style))
        --i;
    return FileName.left(i + 1);
}

QString LinesToStr(const QString &Lines)
{
    QString s = Lines;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
}

QString StrToLines(const QString &Str)
{
    QString s = Str;
    return s.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

QString LxStringsToText(const QStringList &Strings)
{
    QString text;
    for (const QString &line : Strings) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

QStringList LxTextToStrings(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && Text.at(i) != u'\r' && Text.at(i) != u'\n')
            ++i;
        lines.append(Text.mid(start, i - start));
        // CR and then LF are skipped in this order, so a CR LF pair counts as one break, while LF
        // CR counts as two and yields an empty line between.
        if (i < n && Text.at(i) == u'\r')
            ++i;
        if (i < n && Text.at(i) == u'\n')
            ++i;
        start = i;
    }
    return lines;
}

bool DoubleEqual(double D1, double D2)
{
    return std::fabs(D1 - D2) < 1e-8;
}

TLxCharSet LxCharSet(const QString &Chars)
{
    TLxCharSet set;
    // Characters above U+00FF are dropped, since bitset::set throws for a position past 255.
    for (const QChar c : Chars)
        if (c.unicode() <= 0xFF)
            set.set(c.unicode());
    return set;
}

bool CharInSet(QChar C, const TLxCharSet &CharSet)
{
    return C.unicode() <= 0xFF && CharSet.test(C.unicode());
}

bool LxTryStrToInt(const QString &Text, int32_t &Value)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    bool negative = false;
    if (i < n && (Text.at(i) == u'-' || Text.at(i) == u'+'))
        negative = Text.at(i++) == u'-';
    bool hex = false;
    if (i < n && Text.at(i) == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && Text.at(i) == u'0' && (Text.at(i + 1) == u'x' || Text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;
    uint64_t acc = 0;
    // Decimal allows 2147483648 here because the negative range reaches it; without a minus it is
    // refused after the loop. Checking at each digit also keeps the 64-bit sum from overflowing.
    const uint64_t limit = hex ? 0xFFFFFFFFull : 0x80000000ull;
    for (; i < n; ++i) {
        // isDigit also accepts digits of other scripts, hence the ASCII test.
        const int d = hex ? hexDigit(Text.at(i)) : (Text.at(i).isDigit() && Text.at(i).unicode() < 128
                                                         ? Text.at(i).unicode() - u'0'
                                                         : -1);
        if (d < 0)
            return false;
        acc = acc * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (acc > limit)
            return false;
    }
    if (!hex && !negative && acc > 0x7FFFFFFFull)
        return false;
    const uint32_t bits = static_cast<uint32_t>(acc);
    // Negating unsigned avoids signed overflow: "-2147483648" stays 0x80000000, the lowest
    // int32_t, and "$FFFFFFFF" becomes -1.
    Value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}
