// The merged text is written with POSIX calls rather than QSaveFile: QSaveFile always
// replaces the file by a new one, which cuts hard links, takes the saver's owner and group,
// and turns a loop of symbolic links into a plain file.
#include "SaveFile.h"

#include "LxError.h"
#include "LxPath.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Linux gives up on a chain of links after 40 (MAXSYMLINKS); so do we.
constexpr int kMaxLinks = 40;

QString SystemText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

[[noreturn]] void CannotCreate(const QString &fileName, const QString &reason)
{
    throw ELxError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

[[noreturn]] void CannotWrite(const QString &fileName, int error)
{
    throw ELxError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, SystemText(error)));
}

[[noreturn]] void CannotFinish(const QString &fileName, int error)
{
    throw ELxError(QStringLiteral("Cannot write file \"%1\". %2. The file may now be incomplete")
                       .arg(fileName, SystemText(error)));
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Writes all of bytes at offset 0 on; returns 0 or the error number.
int WriteAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

constexpr char kTempPrefix[] = ".dravlin-save-";

// Temporaries of ours that a save killed at the wrong moment left behind. One that a save
// under way is writing is locked by it, so only unlocked ones, owned by this user, go.
void RemoveStaleTemporaries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// A new file beside the target, removed again unless it was renamed into place. Where the
// file system offers it, the file has no name until the text is complete and synced, so a
// save killed meanwhile leaves nothing behind; elsewhere it has one from the start, locked
// while it is written so that the next save can tell it from a stale one.
class TTempFile
{
public:
    TTempFile(const QString &fileName, const QByteArray &folder, mode_t mode) : fFolder(folder)
    {
        RemoveStaleTemporaries(folder);
#ifdef O_TMPFILE
        fFd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fFd >= 0)
            return;
#endif
        for (int attempt = 0; attempt < 100; ++attempt) {
            fPath = NewName();
            fFd = ::open(fPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fFd >= 0 || errno != EEXIST)
                break;
        }
        if (fFd < 0) {
            fPath.clear();
            CannotCreate(fileName, SystemText(errno));
        }
        ::flock(fFd, LOCK_EX | LOCK_NB);
    }
    ~TTempFile()
    {
        if (fFd >= 0)
            ::close(fFd);
        if (!fPath.isEmpty())
            ::unlink(fPath.constData());
    }
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;

    int Fd() const { return fFd; }
    // Gives an unnamed file its name (for the rename), while it is still open.
    int Name()
    {
        if (!fPath.isEmpty())
            return 0;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fFd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = NewName();
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                fPath = path;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }
    // Closes the file, reporting what the close found.
    int Close()
    {
        const int rc = ::close(fFd);
        fFd = -1;
        return rc == 0 ? 0 : errno;
    }
    int RenameTo(const QByteArray &target)
    {
        if (::rename(fPath.constData(), target.constData()) != 0)
            return errno;
        fPath.clear();
        return 0;
    }

private:
    QByteArray NewName() const
    {
        return fFolder + '/' + kTempPrefix +
               QByteArray::number(QRandomGenerator::global()->generate(), 16);
    }

    QByteArray fFolder;
    QByteArray fPath;
    int fFd = -1;
};

void SyncFolder(const QByteArray &folder)
{
    // Makes the rename itself durable; a folder that cannot be opened or synced (some
    // network file systems) leaves that to the system.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The text goes to a new file that replaces the target once complete. old is the target's
// status, or null when there is none. Returns false, with nothing changed, when the new
// file cannot be given the old one's owner and group.
bool WriteBeside(const QString &fileName, const QByteArray &target, const QByteArray &bytes,
                 const struct stat *old)
{
    const QByteArray folder = FolderOf(target);
    // A new file gets the usual mode less the umask; a replacement stays private until it
    // has the old file's bits, and it gets them before any text goes in.
    TTempFile temp(fileName, folder, old ? 0600 : 0666);
    if (old) {
        struct stat made{};
        if (::fstat(temp.Fd(), &made) != 0)
            CannotCreate(fileName, SystemText(errno));
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(temp.Fd(), old->st_uid, old->st_gid) != 0)
            return false;
        // After fchown, which clears the set-user and set-group bits.
        if (::fchmod(temp.Fd(), old->st_mode & 07777) != 0)
            CannotCreate(fileName, SystemText(errno));
    }
    if (const int error = WriteAll(temp.Fd(), bytes))
        CannotWrite(fileName, error);
    if (::fsync(temp.Fd()) != 0)
        CannotWrite(fileName, errno);
    if (const int error = temp.Name())
        CannotWrite(fileName, error);
    if (const int error = temp.Close())
        CannotWrite(fileName, error);
    if (const int error = temp.RenameTo(target))
        CannotWrite(fileName, error);
    SyncFolder(folder);
    return true;
}

// The text goes into the existing file, which keeps its inode and so its links.
void WriteInPlace(const QString &fileName, const QByteArray &target, const QByteArray &bytes)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        CannotWrite(fileName, errno);
    struct TCloser
    {
        int fd;
        ~TCloser() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        CannotCreate(fileName, SystemText(errno));
    // Reserving the room first finds a full disk or a size limit while the old text is
    // still whole. File systems without reservation say EOPNOTSUPP: then writing finds out.
    if (!bytes.isEmpty()) {
        const int error = ::posix_fallocate(fd, 0, bytes.size());
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)::ftruncate(fd, st.st_size); // a partial reservation may have grown the file
            CannotWrite(fileName, error);
        }
    }
    if (const int error = WriteAll(fd, bytes))
        CannotFinish(fileName, error);
    if (::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0)
        CannotFinish(fileName, errno);
    closer.fd = -1;
    if (::close(fd) != 0)
        CannotFinish(fileName, errno);
}

} // namespace

TSaveTarget ResolveSaveTarget(const QString &FileName)
{
    QByteArray path = LxPathToSystem(FileName);
    TSaveTarget result;
    for (int hops = 0;; ++hops) {
        struct stat st{};
        const bool found = ::lstat(path.constData(), &st) == 0;
        if (!found || !S_ISLNK(st.st_mode)) {
            result.Path = LxPathFromSystem(path);
            result.Exists = found;
            return result;
        }
        result.ThroughLink = true;
        if (hops == kMaxLinks)
            CannotCreate(FileName, SystemText(ELOOP));
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            CannotCreate(FileName, SystemText(errno));
        link.truncate(n);
        path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
    }
}

void SaveFileSafely(const QString &FileName, const QByteArray &Bytes)
{
    const TSaveTarget target = ResolveSaveTarget(FileName);
    const QByteArray path = LxPathToSystem(target.Path);
    if (!target.Exists) {
        WriteBeside(FileName, path, Bytes, nullptr);
        return;
    }
    struct stat st{};
    if (::stat(path.constData(), &st) != 0)
        CannotCreate(FileName, SystemText(errno));
    if (S_ISDIR(st.st_mode))
        CannotCreate(FileName, QStringLiteral("Filename refers to a directory."));
    // The text would take the place of a device or a pipe (as root even of /dev/null).
    if (!S_ISREG(st.st_mode))
        CannotCreate(FileName, QStringLiteral("It is not a regular file."));
    // A file we may not write stays untouched even where its folder would let us replace it.
    // It exists, so what fails is writing it, not creating it.
    if (::access(path.constData(), W_OK) != 0)
        CannotWrite(FileName, errno);
    const bool folderWritable = ::access(FolderOf(path).constData(), W_OK | X_OK) == 0;
    if (st.st_nlink == 1 && folderWritable && WriteBeside(FileName, path, Bytes, &st))
        return;
    WriteInPlace(FileName, path, Bytes);
}
