// Lines back into the bytes of an encoding, the reverse of the reader: a line read from a
// file and encoded in that file's encoding gives the bytes it was read from.
#pragma once

#include "LineStore.h"
#include "TextFormat.h"

#include <QByteArray>

// The signature a file in Coding begins with (empty for none).
QByteArray SignatureBytes(TTextCoding Coding);
// The bytes of Break in Coding (LF for None).
QByteArray BreakBytes(TLineBreak Break, TTextCoding Coding);

// The most bytes Line can take in Coding.
qsizetype MaxEncodedSize(TLineView Line, TTextCoding Coding);
// Writes Line in Coding at Out, which has room for MaxEncodedSize; returns the end, or
// null when Coding cannot store a character of Line. Only Windows-1252 lacks some: it
// stores its own 251 characters and the five C1 controls that stand for its unassigned
// bytes. UTF-8: U+DC80-U+DCFF, the stand-ins for invalid bytes, become those bytes again;
// any other unpaired surrogate keeps the three bytes of the UTF-8 scheme, so no character
// is lost. UTF-16: every unit as it is.
char *EncodeLine(TLineView Line, TTextCoding Coding, char *Out);
// EncodeLine for the last line of a text that ends in a lone byte
// (TLineStore::EndsInLoneByte): in UTF-16 its last character, that byte's stand-in
// U+DC00 + byte, is written as the byte alone; in any other encoding as EncodeLine writes it.
char *EncodeLineEndingInLoneByte(TLineView Line, TTextCoding Coding, char *Out);
