// Internal to src/text: reading a whole file into memory, refusing anything that is not a
// regular file before it can block or stream forever.
#pragma once

#include <QByteArray>
#include <QString>

#include <stop_token>

// All bytes of the file FileName. Throws ELxReadError with "Cannot open file "%s". %s"
// when the path is missing, unreadable or not a regular file (folder, FIFO, device,
// socket), or when reading fails. When Stop is requested the read ends early with the bytes
// read so far.
QByteArray ReadFileBytes(const QString &FileName, std::stop_token Stop = {});

// The "Cannot open file" error for FileName with the given reason.
[[noreturn]] void ThrowCannotOpen(const QString &FileName, const QString &Reason);
