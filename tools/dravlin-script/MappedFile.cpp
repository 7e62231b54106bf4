// Mapping instead of reading: no copy and no fresh memory for the bytes, and the page
// cache's pages are shared with every other reader of the file. The price is that a file
// cut short by another program turns reads past its new end into a bus error; the
// harness catches that signal and ends with an error, and a file changed in place is
// found by its modification time after the merge.
#include "MappedFile.h"

#include "LxPath.h"
#include "TextFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

int gTruncationStatus = 255;

void OnBusError(int)
{
    static const char message[] = "dravlin-script: a file was cut short while it was read\n";
    const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    ::_exit(gTruncationStatus);
}

bool SameTime(const timespec &a, long long sec, long long nsec)
{
    return a.tv_sec == sec && a.tv_nsec == nsec;
}

} // namespace

void TMappedFile::Open(const QString &FileName)
{
    Close();
    const QByteArray native = LxPathToSystem(FileName);
    struct stat st;
    // O_NONBLOCK: a FIFO must not wait for a writer here; it is read below as a pipe.
    const int fd =
        native.contains('\0') ? -1 : ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            fFd = fd;
            // The bytes are read front to back, each once.
            ::madvise(map, size_t(st.st_size), MADV_SEQUENTIAL);
            fMap = map;
            fMapSize = size_t(st.st_size);
            fSize = st.st_size;
            fModifiedSec = st.st_mtim.tv_sec;
            fModifiedNsec = st.st_mtim.tv_nsec;
            fBytes = QByteArray::fromRawData(static_cast<const char *>(map), qsizetype(fSize));
            return;
        }
    }
    if (fd >= 0)
        ::close(fd);
    // Whatever cannot be mapped is read, and refused, exactly as the window would.
    fBytes = ReadFileBytes(FileName);
}

void TMappedFile::Evict()
{
    // A private mapping never written to refills from the file.
    if (fMap)
        ::madvise(fMap, fMapSize, MADV_DONTNEED);
}

void TMappedFile::Release()
{
    fBytes = QByteArray();
    if (fMap)
        ::munmap(fMap, fMapSize);
    fMap = nullptr;
    fMapSize = 0;
}

void TMappedFile::Close()
{
    Release();
    if (fFd >= 0)
        ::close(fFd);
    fFd = -1;
}

bool TMappedFile::Changed() const
{
    if (fFd < 0)
        return false;
    struct stat st;
    return ::fstat(fFd, &st) != 0 || st.st_size != fSize ||
           !SameTime(st.st_mtim, fModifiedSec, fModifiedNsec);
}

void TMappedFile::ExitOnTruncation(int Status)
{
    gTruncationStatus = Status;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnBusError;
    ::sigaction(SIGBUS, &action, nullptr);
}
