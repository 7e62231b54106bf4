/*
 * Turns the record of how a text was read into the wording shown beside it, and a kind of line
 * break into its characters. TextFormatName joins the names of the coding and of the breaks, and
 * works the counts of invalid bytes and the binary mark in around them. The functions keep no
 * state and depend only on their arguments.
 */
#include "TextFormat.h"

QString CodingName(TTextCoding Coding)
{
    switch (Coding) {
    case TTextCoding::Utf8: return QStringLiteral("UTF-8");
    case TTextCoding::Utf8Signed: return QStringLiteral("UTF-8 with signature");
    case TTextCoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case TTextCoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    case TTextCoding::Windows1252: return QStringLiteral("Windows-1252");
    case TTextCoding::Utf16LEPlain: return QStringLiteral("UTF-16 LE without signature");
    case TTextCoding::Utf16BEPlain: return QStringLiteral("UTF-16 BE without signature");
    }
    return QString();
}

QString LineBreaksName(const TTextFormat &Format)
{
    // Tested first, because FirstBreak still names one kind when the breaks are mixed.
    if (Format.MixedBreaks)
        return QStringLiteral("mixed line breaks");
    switch (Format.FirstBreak) {
    case TLineBreak::None: return QStringLiteral("no line break");
    case TLineBreak::LF: return QStringLiteral("LF");
    case TLineBreak::CRLF: return QStringLiteral("CR LF");
    case TLineBreak::CR: return QStringLiteral("CR");
    }
    return QString();
}

QString TextFormatName(const TTextFormat &Format)
{
    QString Name = CodingName(Format.Coding);
    if (Format.InvalidBytes == 1)
        Name += QStringLiteral(" with 1 invalid byte");
    else if (Format.InvalidBytes > 1)
        Name += QStringLiteral(" with %1 invalid bytes").arg(Format.InvalidBytes);
    // Prepended after the suffix is added, giving "binary file (NUL bytes), UTF-8 with 2 invalid
    // bytes, LF".
    if (Format.Binary)
        Name.prepend(QStringLiteral("binary file (NUL bytes), "));
    return Name + QStringLiteral(", ") + LineBreaksName(Format);
}

QString LineBreakChars(TLineBreak Break)
{
    switch (Break) {
    case TLineBreak::CRLF: return QStringLiteral("\r\n");
    case TLineBreak::CR: return QStringLiteral("\r");
    // None shares LF's result, so callers never get an empty break.
    case TLineBreak::None:
    case TLineBreak::LF: break;
    }
    return QStringLiteral("\n");
}
