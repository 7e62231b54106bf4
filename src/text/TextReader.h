// How a file on disk or a clipboard text becomes lines. The lines are what the comparison
// sees, so the decoding and splitting rules here decide which lines are equal and which
// numbers the views show.
#pragma once

#include "LineStore.h"
#include "LxError.h"
#include "TextFormat.h"

#include <QString>
#include <QStringList>

#include <stop_token>

// Raised when a file cannot be read or decoded; message() is the text shown to the user.
class ELxReadError : public ELxError
{
public:
    using ELxError::ELxError;
};

// Replaces Lines with the lines of the file, and Format, when given, with how it was read.
// Throws ELxReadError ("Cannot open file ..." with the reason, such as invalid UTF-8 after a
// UTF-8 signature); on any failure Lines and Format are left exactly as they were. Safe
// to call from any thread. When Stop is requested the read ends early, leaving both as
// they were; the caller has then lost interest in them.
void LoadFromFile(TLineStore &Lines, const QString &FileName, TTextFormat *Format = nullptr,
                  std::stop_token Stop = {});
void LoadFromFile(QStringList &Lines, const QString &FileName, TTextFormat *Format = nullptr);

// Replaces Lines with the lines of Text (CR, LF, CR LF end a line; a NUL is a character).
void SetTextStr(TLineStore &Lines, QStringView Text);
void SetTextStr(QStringList &Lines, QStringView Text);

// Replaces Lines with the lines of a file's raw bytes, recognising the encoding from its
// first bytes: LoadFromFile without the disk. Lines of plain ASCII share Bytes' memory.
// Throws ELxReadError for invalid UTF-8 behind a UTF-8 signature; then Lines and Format
// are left as they were.
void LinesFromBytes(TLineStore &Lines, const QByteArray &Bytes, TTextFormat *Format = nullptr);
void LinesFromBytes(QStringList &Lines, const QByteArray &Bytes, TTextFormat *Format = nullptr);
