// Small helpers shared by every module: file-name parts with the platform's separators,
// the one-value encoding of line lists, the float tolerance of the settings store and
// Latin-1 character sets.
#pragma once

#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>

// Which characters separate the parts of a path. Posix: only "/". Windows: "\", "/" and the
// drive delimiter ":".
enum class TLxPathStyle { Posix, Windows };

#ifdef Q_OS_WIN
constexpr TLxPathStyle kLxNativePathStyle = TLxPathStyle::Windows;
#else
constexpr TLxPathStyle kLxNativePathStyle = TLxPathStyle::Posix;
#endif

// The text after the last separator (the whole text when it has none).
QString LxExtractFileName(const QString &FileName, TLxPathStyle Style = kLxNativePathStyle);
// The text up to and including the last separator (empty when it has none).
QString LxExtractFilePath(const QString &FileName, TLxPathStyle Style = kLxNativePathStyle);
// The folder part without its final separator, except where that separator follows another
// separator or a drive, so that "/" and "C:\" keep theirs.
QString LxExtractFileDir(const QString &FileName, TLxPathStyle Style = kLxNativePathStyle);

// Every CR LF pair to the two characters backslash and n, and back.
QString LinesToStr(const QString &Lines);
QString StrToLines(const QString &Str);

// A list's text: every line followed by CR LF.
QString LxStringsToText(const QStringList &Strings);
// Splits a text at CR LF, CR or LF; a break at the very end starts no further line.
QStringList LxTextToStrings(const QString &Text);

// True when the two values differ by less than 1e-8.
bool DoubleEqual(double D1, double D2);

// A set of characters U+0000..U+00FF.
using TLxCharSet = std::bitset<256>;
TLxCharSet LxCharSet(const QString &Chars);
// True when C is at most U+00FF and in the set.
bool CharInSet(QChar C, const TLxCharSet &CharSet);

// An integer in its text form: optional sign, then decimal digits, or hexadecimal ones after
// "$" or "0x". No blanks. Hexadecimal texts of up to 32 bits wrap into the signed range.
bool LxTryStrToInt(const QString &Text, int32_t &Value);
