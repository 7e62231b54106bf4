// How a text was read: the encoding its bytes were decoded from and the line breaks that
// ended its lines. The lines themselves keep neither, so a side records this beside them,
// to show it and to write the merged text with the breaks of the file it starts from.
#pragma once

#include <QString>

// Utf16LE and Utf16BE carry a signature; the Plain forms were recognised by their NUL bytes.
enum class TTextCoding {
    Utf8,
    Utf8Signed,
    Utf16LE,
    Utf16BE,
    Windows1252,
    Utf16LEPlain,
    Utf16BEPlain
};

enum class TLineBreak { None, LF, CRLF, CR };

struct TTextFormat
{
    TTextCoding Coding = TTextCoding::Utf8;
    TLineBreak FirstBreak = TLineBreak::None; // None: the text has no line break
    bool MixedBreaks = false;                 // some break differs from the first one
    // UTF-8 bytes outside any valid sequence, or the lone last byte of a UTF-16 file of odd
    // length: each is held as the character U+DC00 + byte (0x80-0xFF give U+DC80-U+DCFF)
    // and written back as the byte it was.
    qsizetype InvalidBytes = 0;
    bool Binary = false; // holds NUL bytes (and is not UTF-16): most likely no text at all

    bool operator==(const TTextFormat &) const = default;
};

// "UTF-8", "UTF-8 with signature", "UTF-16 LE", "UTF-16 BE", "Windows-1252",
// "UTF-16 LE without signature", "UTF-16 BE without signature".
QString CodingName(TTextCoding Coding);
// "LF", "CR LF", "CR", "mixed line breaks", or "no line break".
QString LineBreaksName(const TTextFormat &Format);
// Both, as a side shows them next to its file name: "UTF-8, CR LF"; invalid bytes and
// NUL bytes are named first ("binary file (NUL bytes), Windows-1252, LF", "UTF-8 with 2
// invalid bytes, LF").
QString TextFormatName(const TTextFormat &Format);

// The characters of a break; LF for None.
QString LineBreakChars(TLineBreak Break);
