// Faults of the file system a test can bring about without a second disk or a second
// account: a size limit that makes writes fail as a full disk does, and work done as the
// unprivileged user "nobody" (only a root process can become it).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// While it lives, no file of this process may grow beyond limit bytes: writes past it fail
// with EFBIG, as they fail with ENOSPC on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &fOld);
        fOldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit r = fOld;
        r.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fOld);
        signal(SIGXFSZ, fOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit fOld{};
    sighandler_t fOldHandler;
};

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// The ids of "nobody" and its group.
inline uid_t NobodyUid()
{
    const passwd *p = getpwnam("nobody");
    return p ? p->pw_uid : 65534;
}
inline gid_t NobodyGid()
{
    const passwd *p = getpwnam("nobody");
    return p ? p->pw_gid : 65534;
}

// Runs work in a child process that has become "nobody" (no supplementary groups) and
// returns the text work returned, or a text starting with "child:" when the child failed.
// Prerequisites: RunningAsRoot(); work calls no GoogleTest assertion.
inline QString AsNobody(const std::function<QString()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "child: no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray out = "child: cannot become nobody";
        if (setgroups(0, nullptr) == 0 && setgid(NobodyGid()) == 0 && setuid(NobodyUid()) == 0)
            out = work().toUtf8();
        (void)!::write(fds[1], out.constData(), size_t(out.size()));
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray in;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status))
        return "child: did not finish";
    return QString::fromUtf8(in);
}
