// Whole-file reading. On Unix the type of the path is checked before it is opened, and it
// is opened non-blocking, so a FIFO without a writer, a device such as /dev/zero or a
// socket is refused at once instead of hanging the program or filling its memory.
// Unix has no share mode that keeps writers out while we read: the file is simply opened
// read-only.
#include "TextFile.h"

#include "LxHugePages.h"
#include "LxPath.h"
#include "TextReader.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

void ThrowCannotOpen(const QString &FileName, const QString &Reason)
{
    throw ELxReadError(QStringLiteral("Cannot open file \"%1\". %2").arg(LxDisplayPath(FileName), Reason));
}

#ifdef Q_OS_UNIX

namespace
{

QString NotRegularReason(mode_t Mode)
{
    if (S_ISDIR(Mode))
        return QStringLiteral("It is a folder, not a regular file.");
    if (S_ISFIFO(Mode))
        return QStringLiteral("It is a pipe, not a regular file.");
    if (S_ISSOCK(Mode))
        return QStringLiteral("It is a socket, not a regular file.");
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return QStringLiteral("It is a device, not a regular file.");
    return QStringLiteral("It is not a regular file.");
}

class TFdGuard
{
public:
    explicit TFdGuard(int Fd) : fFd(Fd) {}
    ~TFdGuard() { ::close(fFd); }
    TFdGuard(const TFdGuard &) = delete;
    TFdGuard &operator=(const TFdGuard &) = delete;

private:
    int fFd;
};

// read() that retries when a signal interrupts it.
ssize_t ReadSome(int Fd, char *Buffer, size_t Size)
{
    ssize_t n;
    do
        n = ::read(Fd, Buffer, Size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Reads until end of file, first into the room Bytes already has, then appending.
// Returns false with errno set on a read error.
bool ReadToEnd(int Fd, QByteArray &Bytes, std::stop_token Stop)
{
    // Big files go in steps, so that a reader whose result is no longer wanted stops soon.
    constexpr qsizetype csStep = 16 * 1024 * 1024;
    qsizetype Got = 0;
    while (Got < Bytes.size()) {
        if (Stop.stop_requested())
            return true;
        if (gReadStepHookForTests)
            gReadStepHookForTests();
        const qsizetype Want = std::min(csStep, Bytes.size() - Got);
        const ssize_t n = ReadSome(Fd, Bytes.data() + Got, size_t(Want));
        if (n < 0)
            return false;
        if (n == 0) {
            Bytes.truncate(Got);
            return true;
        }
        Got += n;
    }
    // Files under /proc report size 0, and a file may grow while we read: past the size
    // that fstat gave, keep reading until read() reports the end.
    char Chunk[16 * 1024];
    for (;;) {
        const ssize_t n = ReadSome(Fd, Chunk, sizeof Chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        Bytes.append(Chunk, n);
    }
}

// The most a pipe may give: a text that never ends stops here with an error.
constexpr qsizetype csMaxPipeBytes = qsizetype(1) << 30;

// Whether Native is a pipe a shell handed over (`<(command)`: /dev/fd/N), which has a
// writer or had one. A named FIFO may have none yet, and reading it would wait for one.
bool IsHandedPipe(const QByteArray &Native)
{
    char Target[64];
    const ssize_t n = ::readlink(Native.constData(), Target, sizeof Target - 1);
    return n > 0 && QByteArrayView(Target, n).startsWith("pipe:");
}

// Reads a pipe to its end, waiting for its writer, while the reader is wanted.
QByteArray ReadPipe(const QString &FileName, const QByteArray &Native, std::stop_token Stop)
{
    const int Fd = ::open(Native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        ThrowCannotOpen(FileName, qt_error_string(errno));
    TFdGuard Guard(Fd);
    QByteArray Bytes;
    char Chunk[64 * 1024];
    while (!Stop.stop_requested()) {
        pollfd P{Fd, POLLIN, 0};
        const int Ready = ::poll(&P, 1, 100);
        if (Ready < 0 && errno != EINTR)
            ThrowCannotOpen(FileName, qt_error_string(errno));
        if (Ready <= 0)
            continue;
        const ssize_t n = ReadSome(Fd, Chunk, sizeof Chunk);
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n < 0)
            ThrowCannotOpen(FileName, qt_error_string(errno));
        if (n == 0)
            break;
        if (Bytes.size() + n > csMaxPipeBytes)
            ThrowCannotOpen(FileName,
                            QStringLiteral("The pipe gave more than 1 GB without ending."));
        Bytes.append(Chunk, n);
    }
    return Bytes;
}

} // namespace

std::function<void()> gReadStepHookForTests;

namespace {

bool IsNullDevice(const struct stat &St)
{
    struct stat Null;
    return ::stat("/dev/null", &Null) == 0 && S_ISCHR(Null.st_mode) && Null.st_rdev == St.st_rdev;
}

} // namespace

QByteArray ReadFileBytes(const QString &FileName, std::stop_token Stop)
{
    const QByteArray Native = LxPathToSystem(FileName);
    // No file name holds a NUL; cutting the path there would read a different file.
    if (Native.contains('\0'))
        ThrowCannotOpen(FileName, qt_error_string(ENOENT));

    struct stat St;
    if (::stat(Native.constData(), &St) != 0)
        ThrowCannotOpen(FileName, qt_error_string(errno));
    // What git and shells hand over for "no file" and for a command's output. The null
    // device is known by its device number, so a link to it is "no file" too.
    if (S_ISCHR(St.st_mode) && IsNullDevice(St))
        return QByteArray();
    if (S_ISFIFO(St.st_mode) && IsHandedPipe(Native))
        return ReadPipe(FileName, Native, Stop);
    if (!S_ISREG(St.st_mode))
        ThrowCannotOpen(FileName, NotRegularReason(St.st_mode));

    // O_NONBLOCK: should the path have become a FIFO since stat(), open() must not wait
    // for a writer. It has no effect on reading a regular file.
    const int Fd = ::open(Native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        ThrowCannotOpen(FileName, qt_error_string(errno));
    TFdGuard Guard(Fd);
    if (::fstat(Fd, &St) != 0)
        ThrowCannotOpen(FileName, qt_error_string(errno));
    if (!S_ISREG(St.st_mode))
        ThrowCannotOpen(FileName, NotRegularReason(St.st_mode));

    // Sized once from fstat, so a file is read in one go into memory touched only once.
    QByteArray Bytes(qsizetype(St.st_size), Qt::Uninitialized);
    LxAdviseHugePages(Bytes.constData(), size_t(Bytes.size()));
    const qint64 SizeBefore = St.st_size;
    const timespec ModifiedBefore = St.st_mtim;
    if (!ReadToEnd(Fd, Bytes, Stop))
        ThrowCannotOpen(FileName, qt_error_string(errno));
    // A file written to while it was read would be taken as a text cut at some line, and a
    // merge could save that as if it were the file. Files that report no size (those under
    // /proc) are read to their end and cannot be checked this way.
    if (!Stop.stop_requested() && SizeBefore > 0) {
        const bool changed = ::fstat(Fd, &St) != 0 || St.st_size != SizeBefore ||
                             St.st_mtim.tv_sec != ModifiedBefore.tv_sec ||
                             St.st_mtim.tv_nsec != ModifiedBefore.tv_nsec ||
                             Bytes.size() != SizeBefore;
        if (changed)
            ThrowCannotOpen(FileName,
                            QStringLiteral("The file changed while it was read. Open it again."));
    }
    return Bytes;
}

#else

QByteArray ReadFileBytes(const QString &FileName, std::stop_token)
{
    const QFileInfo Info(FileName);
    if (Info.exists() && !Info.isFile())
        ThrowCannotOpen(FileName, QStringLiteral("It is not a regular file."));
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        ThrowCannotOpen(FileName, File.errorString());
    QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        ThrowCannotOpen(FileName, File.errorString());
    return Bytes;
}

#endif
