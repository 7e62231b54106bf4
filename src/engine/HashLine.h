// Line fingerprints: the comparison sees a line only as this 32-bit value, so the two
// comparison options (ignore case, ignore blanks) are folded in here and nowhere else.
#pragma once

#include <QString>
#include <cstdint>

// CRC-32 of the line's UTF-16LE bytes after the optional removal of TAB and SPACE and the
// optional per-code-unit lower-casing (QChar::toLower; surrogates stay as they are). An
// empty line, or with IgnoreBlanks one made only of tabs and spaces, gives 0.
uint32_t HashLine(const QString &Line, bool IgnoreCase, bool IgnoreBlanks);
