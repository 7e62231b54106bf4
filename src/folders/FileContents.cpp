// Reading two files side by side. A piece of 64 KiB keeps the system calls few while a
// comparer's two buffers stay in the core's own cache, where the copy out of the system's
// cache and the compare after it are cheapest (256 KiB measured no faster on 1 GB trees);
// a difference near the start is found after one piece of each.
#include "FileContents.h"

#include "HashLine.h"
#include "LxPath.h"
#include "TextReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t cPieceSize = 64 * 1024;

class TFd
{
public:
    explicit TFd(int Fd) : fFd(Fd) {}
    ~TFd()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Get() const { return fFd; }

private:
    int fFd;
};

TContentOutcome Failed(int Side, int Error, const QString &Reason = {})
{
    TContentOutcome Outcome;
    Outcome.Result = TContentOutcome::Trouble;
    Outcome.Side = Side;
    Outcome.Error = Error;
    Outcome.Reason = Reason;
    return Outcome;
}

// Reads until Size bytes are in or the file ends; returns the count or -1 with errno set.
ssize_t ReadFull(int Fd, char *Into, std::size_t Size)
{
    std::size_t Done = 0;
    while (Done < Size) {
        const ssize_t Got = ::read(Fd, Into + Done, Size - Done);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (Got == 0)
            break;
        Done += std::size_t(Got);
    }
    return ssize_t(Done);
}

} // namespace

TContentOutcome CompareFileBytes(const QByteArray &Path1, const QByteArray &Path2,
                                 TContentBuffers &Buffers, const std::atomic<bool> &Abort,
                                 std::atomic<int64_t> &BytesRead)
{
    const QByteArray *Paths[2] = {&Path1, &Path2};
    int Fds[2] = {-1, -1};
    for (int s = 0; s < 2; ++s) {
        Fds[s] = ::open(Paths[s]->constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (Fds[s] < 0) {
            const int Error = errno;
            if (s == 1)
                ::close(Fds[0]);
            return Failed(s, Error);
        }
    }
    TFd Fd1(Fds[0]), Fd2(Fds[1]);
    for (int s = 0; s < 2; ++s) {
        struct stat St;
        if (::fstat(Fds[s], &St) != 0)
            return Failed(s, errno);
        if (!S_ISREG(St.st_mode))
            return Failed(s, 0, QStringLiteral("Changed during the comparison"));
    }
    for (std::vector<char> &Piece : Buffers.Piece)
        if (Piece.size() != cPieceSize)
            Piece.resize(cPieceSize);
    while (!Abort.load(std::memory_order_relaxed)) {
        ssize_t Got[2];
        for (int s = 0; s < 2; ++s) {
            Got[s] = ReadFull(Fds[s], Buffers.Piece[s].data(), cPieceSize);
            if (Got[s] < 0)
                return Failed(s, errno);
        }
        BytesRead.fetch_add(Got[0] + Got[1], std::memory_order_relaxed);
        if (Got[0] != Got[1] ||
            std::memcmp(Buffers.Piece[0].data(), Buffers.Piece[1].data(), std::size_t(Got[0]))) {
            TContentOutcome Outcome;
            Outcome.Result = TContentOutcome::Different;
            return Outcome;
        }
        if (Got[0] < ssize_t(cPieceSize))
            break;
    }
    return {};
}

namespace
{

// A line as the comparison's options see it, folded unit by unit as HashLine folds it.
QString Folded(const QString &Line, bool IgnoreCase, bool IgnoreBlanks)
{
    if (!IgnoreCase && !IgnoreBlanks)
        return Line;
    QString Out;
    Out.reserve(Line.size());
    for (QChar C : Line) {
        if (IgnoreBlanks && HashLineBlank(C.unicode()))
            continue;
        Out += IgnoreCase ? QChar(HashLineLowerUnit(C.unicode())) : C;
    }
    return Out;
}

} // namespace

bool SameText(const QByteArray &Path1, const QByteArray &Path2, bool IgnoreCase, bool IgnoreBlanks)
{
    QStringList Lines[2];
    try {
        LoadFromFile(Lines[0], LxPathFromSystem(Path1));
        LoadFromFile(Lines[1], LxPathFromSystem(Path2));
    } catch (const ELxError &) {
        // A text the window cannot read is no text it would call equal.
        return false;
    }
    if (Lines[0].size() != Lines[1].size())
        return false;
    // Lines are compared as texts, folded as the comparison folds them: equal fingerprints
    // alone would take two colliding lines for one.
    for (qsizetype i = 0; i < Lines[0].size(); ++i)
        if (Folded(Lines[0][i], IgnoreCase, IgnoreBlanks) !=
            Folded(Lines[1][i], IgnoreCase, IgnoreBlanks))
            return false;
    return true;
}
