// A file's bytes for a harness that only reads them: a regular file is mapped, not copied,
// so its bytes cost no fresh memory (on this kind of machine the first touch of fresh
// memory, not the reading, is what a big file costs) and can be given back as soon as
// they are not needed. Anything else (a pipe, /dev/null, a path that is no file) is read
// as the window reads it, with the window's errors.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class TMappedFile
{
public:
    TMappedFile() = default;
    ~TMappedFile() { Close(); }
    TMappedFile(const TMappedFile &) = delete;
    TMappedFile &operator=(const TMappedFile &) = delete;

    // Maps or reads FileName. Throws ELxReadError as the window's reader does.
    void Open(const QString &FileName);
    // The bytes; they share the mapping, so they must not outlive Release().
    const QByteArray &Bytes() const { return fBytes; }
    // Lets the mapped pages go from this process while the bytes stay readable: a page
    // read again comes back from the system's cache of the file. For a file whose bytes
    // are read again only here and there.
    void Evict();
    // Gives the bytes back; Bytes() is empty afterwards, Changed() still answers.
    void Release();
    // Whether the mapped file was written to since Open() (its size or modification time
    // moved): what was read from it may then be a mix of old and new bytes. A file that
    // was read, not mapped, is a copy and never changes.
    bool Changed() const;

    // From here on, a mapped file cut short while it is read ends the process with status
    // Status and a message, instead of a bus error.
    static void ExitOnTruncation(int Status);

private:
    void Close();

    QByteArray fBytes;
    void *fMap = nullptr;
    size_t fMapSize = 0;
    int fFd = -1; // kept open while mapped, to see whether the file changes
    off_t fSize = 0;
    long long fModifiedSec = 0, fModifiedNsec = 0;
};
