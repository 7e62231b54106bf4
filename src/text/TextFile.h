// Internal to src/text: reading a whole file into memory, refusing anything that is not a
// regular file before it can block or stream forever.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stop_token>

// All bytes of the file FileName. Throws ELxReadError with "Cannot open file "%s". %s"
// when the path is missing, unreadable or not a regular file (folder, FIFO, device,
// socket), when reading fails, or when the file changed while it was read (its size or
// modification time moved, or fewer bytes came than it had). When Stop is requested the read ends early with the bytes
// read so far.
QByteArray ReadFileBytes(const QString &FileName, std::stop_token Stop = {});

// The "Cannot open file" error for FileName with the given reason.
[[noreturn]] void ThrowCannotOpen(const QString &FileName, const QString &Reason);

// Runs between the steps of a read, when set: tests change the file there, as another
// program may while a big file is read.
extern std::function<void()> gReadStepHookForTests;
