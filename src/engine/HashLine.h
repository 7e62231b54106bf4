// Line fingerprints: the comparison sees a line only as this 32-bit value, so the two
// comparison options (ignore case, ignore blanks) are folded in here and nowhere else.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstdint>

// CRC-32 of the line's UTF-16LE bytes after the optional removal of TAB and SPACE and the
// optional per-code-unit lower-casing (QChar::toLower; surrogates stay as they are). An
// empty line, or with IgnoreBlanks one made only of tabs and spaces, gives 0.
uint32_t HashLine(QStringView Line, bool IgnoreCase, bool IgnoreBlanks);
// The same value for a line held one byte a character: each byte is the code unit of the
// same value.
uint32_t HashLine(QLatin1StringView Line, bool IgnoreCase, bool IgnoreBlanks);
inline uint32_t HashLine(const QString &Line, bool IgnoreCase, bool IgnoreBlanks)
{
    return HashLine(QStringView(Line), IgnoreCase, IgnoreBlanks);
}

// The folding HashLine applies to one code unit, for code that compares lines as HashLine
// sees them: IgnoreCase lower-cases a unit (QChar::toLower; surrogates stay as they are),
// IgnoreBlanks drops the units this answers true for.
char16_t HashLineLowerUnit(char16_t C);
inline bool HashLineBlank(char16_t C)
{
    return C == u'\t' || C == u' ';
}
