/*
 * Writes pairs of generated texts with widened lines, and runs other programs as child processes
 * to measure their time and memory. The text half pushes each generated line through a fixed hash
 * that picks a trailing comment, so equal lines stay equal in both files. The process half has two
 * paths: one waits for the child to end and takes its figures from wait4 and a report file, the
 * other waits only for the first line on the child's stdout, then terminates it. Both return a
 * result whose flags stay unset when the start fails.
 */
#include "BenchChild.h"

#include "TextGen.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char kTime[] = "/usr/bin/time";

// FNV-1a: a fixed hash, so the same line gets the same comment on every machine.
uint32_t LineHash(const std::string &s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Injective on the generator's lines (the line itself stays a prefix, and the comment is
// a function of it), so widening keeps the pair's script.
std::string Widen(const std::string &line)
{
    static const char *const kNotes[] = {"keep", "checked", "see above", "fast path",
                                         "owner", "may be null", "cached", "hot",
                                         "rare", "validated", "legacy", "todo later",
                                         "bounds", "shared", "locked", "copied"};
    // Empty lines stay empty.
    if (line.empty())
        return line;
    const uint32_t h = LineHash(line);
    std::string out = "        " + line + "  // ";
    // Bits 0-3 choose the first note and bits 4-7 the second, so the mask 15 relies on exactly 16
    // entries. A hash ending in 0x2A gives index 10, then 2: "legacy, see above".
    out += kNotes[h & 15];
    out += ", ";
    out += kNotes[(h >> 4) & 15];
    return out;
}

bool Write(const std::string &path, const TextLines &lines)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string &line : lines) {
        const std::string wide = Widen(line);
        out.write(wide.data(), std::streamsize(wide.size()));
        out.put('\n');
    }
    return bool(out);
}

} // namespace

// The second file gets the changes made with seed + 1, and is not attempted if the first fails. A
// percent of 1 becomes the fraction 0.01.
bool WriteWidePair(int lines, double percent, const std::string &file1,
                   const std::string &file2, unsigned seed)
{
    const TextLines base = GenerateSource(lines, seed);
    return Write(file1, base) && Write(file2, ApplyChanges(base, percent / 100, seed + 1));
}

ChildRun RunChild(const std::vector<std::string> &argv)
{
    ChildRun run;
    // A child started from this process carries this process' peak into its own figure
    // (Linux keeps the larger peak across exec), so the peak comes from /usr/bin/time,
    // whose own child starts small.
    const bool timed = access(kTime, X_OK) == 0;
    char report[] = "/tmp/bench_child_XXXXXX";
    // On failure the child runs without the wrapper, and the peak from wait4 stands.
    const int reportFd = timed ? mkstemp(report) : -1;
    std::vector<std::string> full;
    if (reportFd >= 0)
        full = {kTime, "-f", "%M", "-o", report};
    full.insert(full.end(), argv.begin(), argv.end());
    // These pointers lead into the strings of full, which must stay unchanged until the spawn.
    std::vector<char *> args;
    for (const std::string &a : full)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return run;
    run.started = true;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child, where RUSAGE_CHILDREN would add up earlier runs too.
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.maxRssKb = usage.ru_maxrss;
    if (reportFd >= 0) {
        char text[64] = {};
        const ssize_t n = pread(reportFd, text, sizeof text - 1, 0);
        // The last line holds the figure; a "Command exited with non-zero status" line
        // may come first.
        if (n > 0) {
            std::string all(text, std::size_t(n));
            // Without this trim the last line would be empty. When no newline is left, rfind gives
            // npos, and npos + 1 wraps to 0, so the whole text is the figure.
            while (!all.empty() && all.back() == '\n')
                all.pop_back();
            run.maxRssKb = std::atol(all.substr(all.rfind('\n') + 1).c_str());
        }
        close(reportFd);
        unlink(report);
    }
    return run;
}

// Unlike RunChild, this does no PATH search, so argv[0] must be a path to the program. Home must
// already exist, since only its run folder is created here.
PaintedRun RunUntilPainted(const std::vector<std::string> &argv, const std::string &Home,
                           int TimeoutS)
{
    PaintedRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    std::vector<std::string> env;
    // The hook, the settings and the runtime folders are this run's own.
    const auto replaced = [](const std::string &entry) {
        for (const char *name : {"DRAVLIN_TEST_", "HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                 "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR="})
            if (entry.rfind(name, 0) == 0)
                return true;
        return false;
    };
    // Old entries are dropped before the new ones are added, because with duplicate names a lookup
    // may find the inherited value first.
    for (char **e = environ; *e; ++e)
        if (!replaced(*e))
            env.push_back(*e);
    if (!std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    const std::string runtime = Home + "/run";
    mkdir(runtime.c_str(), 0700);
    env.insert(env.end(),
               {"DRAVLIN_TEST_PAINTED=1", "HOME=" + Home, "XDG_CONFIG_HOME=" + Home + "/config",
                "XDG_DATA_HOME=" + Home + "/data", "XDG_CACHE_HOME=" + Home + "/cache",
                "XDG_RUNTIME_DIR=" + runtime});
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end open, read would never see end of file if the child quit without
    // printing.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    const auto deadline = start + std::chrono::seconds(TimeoutS);
    // The line may arrive in pieces, so each pass polls only for the time left until the one
    // deadline.
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, int(left)) <= 0)
            break;
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    // Reached after a timeout or end of file as well, so the child is reaped in each case. The
    // read end closes last, so output during shutdown raises no SIGPIPE.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    // "painted <CLOCK_MONOTONIC ns> <peak kB> <status text>"; steady_clock is that clock.
    long long paintedNs = 0;
    long peak = 0;
    int used = 0;
    // %n is not counted in the result, hence 2. For "painted 5000000 2048 Ready", used is 21,
    // where the status begins.
    if (std::sscanf(text.c_str(), "painted %lld %ld %n", &paintedNs, &peak, &used) < 2)
        return run;
    run.painted = true;
    run.toPaintedMs = double(paintedNs - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             start.time_since_epoch())
                                             .count()) /
                      1e6;
    run.peakKb = peak;
    run.status = text.substr(std::size_t(used), text.find('\n') - std::size_t(used));
    return run;
}
