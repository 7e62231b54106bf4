// How a text was read: the encoding its bytes were decoded from and the line breaks that
// ended its lines. The lines themselves keep neither, so a side records this beside them,
// to show it and to write the merged text with the breaks of the file it starts from.
#pragma once

#include <QString>

enum class TTextCoding { Utf8, Utf8Signed, Utf16LE, Utf16BE, Windows1252 };

enum class TLineBreak { None, LF, CRLF, CR };

struct TTextFormat
{
    TTextCoding Coding = TTextCoding::Utf8;
    TLineBreak FirstBreak = TLineBreak::None; // None: the text has no line break
    bool MixedBreaks = false;                 // some break differs from the first one

    bool operator==(const TTextFormat &) const = default;
};

// "UTF-8", "UTF-8 with signature", "UTF-16 LE", "UTF-16 BE", "Windows-1252".
QString CodingName(TTextCoding Coding);
// "LF", "CR LF", "CR", "mixed line breaks", or "no line break".
QString LineBreaksName(const TTextFormat &Format);
// Both, as a side shows them next to its file name: "UTF-8, CR LF".
QString TextFormatName(const TTextFormat &Format);

// The characters of a break; LF for None.
QString LineBreakChars(TLineBreak Break);
