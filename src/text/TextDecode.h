// Internal to src/text: which encoding the raw bytes of a file are in, and how bytes
// become UTF-16. Kept apart from the file access so it can be fuzzed without a disk.
#pragma once

#include <QByteArrayView>
#include <QString>

enum class TTextEncoding { Utf8Signed, Utf16LE, Utf16BE, Unsigned };

// Which signature the bytes begin with and how many bytes it takes. A signature counts
// only when the bytes are at least as long as it.
TTextEncoding DetectEncoding(QByteArrayView Bytes, qsizetype &SignatureLength);

// The message for invalid UTF-8 behind a UTF-8 signature.
QString NoMappingMessage();

// The whole of Bytes (signature included) as one text. The reader itself decodes line by
// line; this is the plain form it must agree with, for tests and the fuzzer. A UTF-8
// signature makes the decoding strict: an invalid or cut-off sequence throws
// ELxReadError. Without a signature the bytes are UTF-8 when they are valid UTF-8 and
// Windows-1252 otherwise, so that case never fails. UTF-16 with an odd byte count ends in
// U+FFFD for the lone last byte.
QString DecodeBytes(QByteArrayView Bytes);

// Windows-1252 byte for byte: 0x80-0x9F through the code page's table (its five unassigned
// bytes map to the C1 control of the same value, as Windows does), every other byte to the
// code point of the same value. Out must have room for Bytes.size() characters; returns
// the end of what was written.
QChar *DecodeWindows1252(QByteArrayView Bytes, QChar *Out);
