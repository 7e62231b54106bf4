// Internal to src/text: which encoding the raw bytes of a file are in, and how bytes
// become UTF-16. Kept apart from the file access so it can be fuzzed without a disk.
#pragma once

#include <QByteArrayView>
#include <QString>

enum class TTextEncoding { Utf8Signed, Utf16LE, Utf16BE, Unsigned };

// Which signature the bytes begin with and how many bytes it takes. A signature counts
// only when the bytes are at least as long as it.
TTextEncoding DetectEncoding(QByteArrayView Bytes, qsizetype &SignatureLength);

// For bytes without a signature: UTF-16 LE or BE when they are of even count and their NUL
// bytes fall as those of a UTF-16 text of mostly Latin characters do (nearly every other
// byte, always at the same place in a pair, never at the other), else Unsigned.
TTextEncoding DetectUtf16ByNuls(QByteArrayView Bytes);

// How bytes that are not valid UTF-8 are best read: Valid counts the sequences of more
// than one byte that are, Invalid the bytes outside any valid sequence.
struct TUtf8Tally {
    qsizetype Valid = 0;
    qsizetype Invalid = 0;
    // A text with a few stray bytes amid its UTF-8 is UTF-8; one without UTF-8 beyond
    // ASCII (or mostly not) was written in a code page.
    bool IsUtf8() const { return Valid >= Invalid; }
};
TUtf8Tally TallyUtf8(QByteArrayView Bytes);

// UTF-8 with every byte outside a valid sequence held as U+DC00 + byte, so that encoding
// the characters again gives the same bytes. Out must have room for Bytes.size()
// characters; returns the end of what was written.
QChar *DecodeUtf8Escaped(QByteArrayView Bytes, QChar *Out);
// The length of the valid UTF-8 sequence at P (1 to 4), or 0 when none starts there.
int Utf8SequenceLength(const unsigned char *P, const unsigned char *End);

// The message for invalid UTF-8 behind a UTF-8 signature.
QString NoMappingMessage();

// The whole of Bytes (signature included) as one text. The reader itself decodes line by
// line; this is the plain form it must agree with, for tests and the fuzzer. A UTF-8
// signature makes the decoding strict: an invalid or cut-off sequence throws
// ELxReadError. Without a signature the bytes are UTF-16 when their NUL bytes say so, UTF-8
// when they are valid UTF-8 or mostly so (TallyUtf8; the stray bytes escaped) and
// Windows-1252 otherwise, so that case never fails. UTF-16 with an odd byte count ends in
// U+DC00 + its lone last byte.
QString DecodeBytes(QByteArrayView Bytes);

// Windows-1252 byte for byte: 0x80-0x9F through the code page's table (its five unassigned
// bytes map to the C1 control of the same value, as Windows does), every other byte to the
// code point of the same value. Out must have room for Bytes.size() characters; returns
// the end of what was written.
QChar *DecodeWindows1252(QByteArrayView Bytes, QChar *Out);
