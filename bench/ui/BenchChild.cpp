#include "BenchChild.h"

#include "TextGen.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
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
    if (line.empty())
        return line;
    const uint32_t h = LineHash(line);
    std::string out = "        " + line + "  // ";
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
    const int reportFd = timed ? mkstemp(report) : -1;
    std::vector<std::string> full;
    if (reportFd >= 0)
        full = {kTime, "-f", "%M", "-o", report};
    full.insert(full.end(), argv.begin(), argv.end());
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
            while (!all.empty() && all.back() == '\n')
                all.pop_back();
            run.maxRssKb = std::atol(all.substr(all.rfind('\n') + 1).c_str());
        }
        close(reportFd);
        unlink(report);
    }
    return run;
}
