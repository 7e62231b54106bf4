// dravlin-script: compares two files as the window does (same reader, same fingerprints,
// same engine) and prints the change script, one record per line. Exit codes: 0 done,
// 1 usage, 2 a file could not be read or the texts cannot be compared.
#include "Diff.h"
#include "HashLine.h"
#include "TextReader.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    bool ignoreCase = false;
    bool ignoreBlanks = false;
    bool time = false;
    std::vector<const char *> files;
};

const char kUsage[] = "usage: dravlin-script [--ignore-case] [--ignore-blanks] [--time] "
                      "FILE1 FILE2\n";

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

class PhaseTimer
{
public:
    explicit PhaseTimer(bool enabled) : fEnabled(enabled) {}
    void Done(const char *phase)
    {
        const auto now = std::chrono::steady_clock::now();
        if (fEnabled) {
            const double ms = std::chrono::duration<double, std::milli>(now - fStart).count();
            std::fprintf(stderr, "%s: %.1f ms\n", phase, ms);
        }
        fStart = now;
    }

private:
    bool fEnabled;
    std::chrono::steady_clock::time_point fStart = std::chrono::steady_clock::now();
};

std::vector<uint32_t> Fingerprints(const QStringList &lines, const Options &opts)
{
    std::vector<uint32_t> prints(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        prints[std::size_t(i)] = HashLine(lines[i], opts.ignoreCase, opts.ignoreBlanks);
    return prints;
}

// An empty text is still a text: the engine takes a null array for "no text at all".
const uint32_t *Present(const std::vector<uint32_t> &prints)
{
    static const uint32_t none = 0;
    return prints.empty() ? &none : prints.data();
}

// A count past the engine's limit stays past it instead of wrapping, so Execute refuses it.
int LineCount(const std::vector<uint32_t> &prints)
{
    return int(std::min<std::size_t>(prints.size(), std::size_t(TDiff::MAX_LINES) + 1));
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
    Options opts;
    if (!ParseArgs(argc, argv, opts)) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    PhaseTimer timer(opts.time);
    QStringList lines1, lines2;
    std::vector<uint32_t> prints1, prints2;
    TDiff diff;
    try {
        LoadFromFile(lines1, QFile::decodeName(opts.files[0]));
        LoadFromFile(lines2, QFile::decodeName(opts.files[1]));
        timer.Done("read+decode+split");
        prints1 = Fingerprints(lines1, opts);
        prints2 = Fingerprints(lines2, opts);
        timer.Done("fingerprints");
        // Without a pump hook or a progress handler the run never reads the clock.
        diff.Execute(Present(prints1), Present(prints2), LineCount(prints1),
                     LineCount(prints2));
        timer.Done("diff");
    } catch (const ELxError &e) {
        PrintError(e);
        return 2;
    }
    PrintScript(diff.Changes());
    timer.Done("output");
    return 0;
}
