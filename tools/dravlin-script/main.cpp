// dravlin-script: compares two files as the window does (same reader, same fingerprints,
// told apart where different lines share one, same engine) and prints the change script,
// one record per line. Exit codes: 0 done, 1 usage, 2 a file could not be read, the texts
// cannot be compared or the script could not be written. `dravlin-script merge ...` merges
// three files instead (MergeCommand.h).
#include "Diff.h"
#include "ExactPrints.h"
#include "LxPath.h"
#include "FolderCommand.h"
#include "MergeCommand.h"
#include "HashLine.h"
#include "LxHugePages.h"
#include "TextReader.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    bool time = false;
    std::vector<const char *> files;
};

const char kUsage[] = "usage: dravlin-script [--ignore-case] [--ignore-blanks] [--time] "
                      "FILE1 FILE2\n"
                      "       dravlin-script merge [--diff3|--zdiff3] [-L LABEL]... "
                      "LOCAL BASE REMOTE\n";

bool ParseArgs(int argc, char **argv, Options &opts)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!optionsEnd && std::strcmp(arg, "--") == 0)
            optionsEnd = true;
        else if (!optionsEnd && std::strcmp(arg, "--ignore-case") == 0)
            opts.ignoreCase = true;
        else if (!optionsEnd && std::strcmp(arg, "--ignore-blanks") == 0)
            opts.ignoreBlanks = true;
        else if (!optionsEnd && std::strcmp(arg, "--time") == 0)
            opts.time = true;
        else if (!optionsEnd && arg[0] == '-' && arg[1] != '\0')
            return false;
        else
            opts.files.push_back(arg);
    }
    return opts.files.size() == 2;
}

// Time of each phase, printed to stderr at the end.
class PhaseTimer
{
public:
    enum Phase { Read, Exact, Diff, Output, PhaseCount };

    void Done(Phase phase)
    {
        const auto now = std::chrono::steady_clock::now();
        fTotals[phase] += std::chrono::duration<double, std::milli>(now - fStart).count();
        fStart = now;
    }
    void Print() const
    {
        static const char *const names[] = {"read+decode+split+fingerprints (both files at once)",
                                            "shared fingerprints told apart", "diff",
                                            "output"};
        for (int p = 0; p < PhaseCount; ++p)
            std::fprintf(stderr, "%s: %.1f ms\n", names[p], fTotals[p]);
    }

private:
    double fTotals[PhaseCount] = {};
    std::chrono::steady_clock::time_point fStart = std::chrono::steady_clock::now();
};

// One text as the window holds it, and its fingerprints.
struct Text {
    TLineStore lines;
    std::unique_ptr<uint32_t[]> prints;
};

void ReadAndHash(const char *file, const Options &opts, Text &text)
{
    LoadFromFile(text.lines, LxPathFromSystem(QByteArray(file)));
    const qsizetype count = text.lines.Count();
    // One more than needed: an empty text still gets an array, which the engine takes for
    // "a text of no lines" (a null array means no text at all).
    text.prints = std::make_unique_for_overwrite<uint32_t[]>(std::size_t(count) + 1);
    LxAdviseHugePages(text.prints.get(), std::size_t(count) * sizeof(uint32_t));
    for (qsizetype i = 0; i < count; ++i)
        text.prints[std::size_t(i)] = text.lines.Line(i).Visit(
            [&](auto line) { return HashLine(line, opts.ignoreCase, opts.ignoreBlanks); });
}

// Each file is read, split and fingerprinted on a thread of its own; the texts share
// nothing, so the two run at once on two cores.
void ReadBoth(const Options &opts, Text &text1, Text &text2)
{
    std::exception_ptr failure2;
    {
        std::jthread second([&] {
            try {
                ReadAndHash(opts.files[1], opts, text2);
            } catch (...) {
                failure2 = std::current_exception();
            }
        });
        ReadAndHash(opts.files[0], opts, text1);
    } // joined here, also when the first file failed
    if (failure2)
        std::rethrow_exception(failure2);
}

// A count past the engine's limit stays past it instead of wrapping, so Execute refuses it.
int LineCount(const Text &text)
{
    return int(std::min<qsizetype>(text.lines.Count(), qsizetype(TDiff::MAX_LINES) + 1));
}

void AppendNumber(std::string &out, int value)
{
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

void PrintScript(const std::vector<TChangeRec> &script)
{
    static const char *const kinds[] = {"add ", "delete ", "modify "};
    std::string out;
    out.reserve(script.size() * 24);
    for (const TChangeRec &r : script) {
        out += kinds[r.Kind];
        AppendNumber(out, r.x);
        out += ' ';
        AppendNumber(out, r.y);
        out += ' ';
        AppendNumber(out, r.Range);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void PrintError(const ELxError &e)
{
    std::fprintf(stderr, "dravlin-script: %s\n", e.what());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "merge") == 0) {
        const int status = RunMerge(argc - 1, argv + 1);
        std::fflush(stderr);
        std::_Exit(status);
    }
    if (IsFolderCommand(argc, argv))
        return RunFolders(argc, argv);
    Options opts;
    if (!ParseArgs(argc, argv, opts)) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    PhaseTimer timer;
    // Both texts stay in memory, as in the window.
    Text text1, text2;
    TDiff diff;
    try {
        ReadBoth(opts, text1, text2);
        timer.Done(PhaseTimer::Read);
        // The arrays are the harness's own: lines that share a value with a different line
        // get their new values in place.
        for (const TPrintChange &c :
             SharedPrintChanges(text1.lines, text1.prints.get(), text2.lines,
                                text2.prints.get(), opts.ignoreCase, opts.ignoreBlanks))
            (c.Side == 1 ? text1 : text2).prints[std::size_t(c.Line)] = c.Value;
        timer.Done(PhaseTimer::Exact);

        // Without a pump hook or a progress handler the run never reads the clock.
        diff.Execute(text1.prints.get(), text2.prints.get(), LineCount(text1),
                     LineCount(text2));
        timer.Done(PhaseTimer::Diff);
    } catch (const ELxError &e) {
        PrintError(e);
        return 2;
    }
    PrintScript(diff.Changes());
    timer.Done(PhaseTimer::Output);
    if (opts.time)
        timer.Print();
    // The process ends here: the system takes the memory back at once.
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written)
        std::perror("dravlin-script: cannot write the script");
    std::fflush(stderr);
    std::_Exit(written ? 0 : 2);
}
