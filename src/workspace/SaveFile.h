// Writing the merged text into the file the user chose. The file stays the same file: a
// symbolic link stays a link, hard links keep sharing the text, owner, group and permission
// bits stay. Where the system lets us, the text goes to a new file beside the old one first,
// so a failed write loses nothing.
#pragma once

#include <QByteArray>
#include <QString>

// Where a chosen path leads once the symbolic links of its last part are followed.
struct TSaveTarget
{
    QString Path;             // the file the text goes into
    bool Exists = false;      // something is there (a file, a folder, a device ...)
    bool ThroughLink = false; // the chosen path is a symbolic link
};

// Follows the links of FileName's last part to the final target. Throws ELxError with the
// system's reason when the links go round in a loop; then nothing may be written.
TSaveTarget ResolveSaveTarget(const QString &FileName);

// Writes Bytes as the whole content of FileName's final target:
// - a missing file is created beside its siblings under a temporary name and renamed into
//   place when complete;
// - an existing file with one link in a folder we may write is replaced the same way, the
//   new file taking over the old one's permission bits, owner and group;
// - otherwise (several hard links, a folder we may not write, an owner or group the system
//   will not let us give) the file is rewritten in place: room for the whole text is
//   reserved first, so a full disk is found before a byte changes.
// Throws ELxError naming FileName and the system's reason; an error raised after the old
// text began to change says so.
void SaveFileSafely(const QString &FileName, const QByteArray &Bytes);
