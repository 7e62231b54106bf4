// dravlin-script merge [--diff3|--zdiff3] [--diff-algorithm=A] [--marker-size=N]
// [--as-git-merge] [-L LABEL]... LOCAL BASE REMOTE: the merge of three files printed to standard output
// exactly as `git merge-file -p` prints it, with the same exit status (the number of
// conflicts, at most 127; 255 when a file cannot be read or is binary, or changes while it
// is read), so scripts and git's own tests can use either. Git merges bytes, not text: a
// line ends at LF and nothing else, a CR is a byte of its line, and no byte is decoded or
// rewritten, so the files are cut into lines as bytes (LinesOfBytes) from a mapping of
// each (MappedFile.h). --as-git-merge merges as the window does, as `git merge` merges a
// file's contents (histogram diff, zealous level), so that can be checked against git too.
#include "MergeCommand.h"

#include "ByteLines.h"
#include "LxError.h"
#include "LxPath.h"
#include "MappedFile.h"
#include "Merge3.h"
#include "MergeMarkers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace {

const char kMergeUsage[] =
    "usage: dravlin-script merge [--diff3|--zdiff3] "
    "[--diff-algorithm=myers|minimal|patience|histogram] [--marker-size=N] [--as-git-merge] "
    "[-L LABEL [-L LABEL [-L LABEL]]] LOCAL BASE REMOTE\n";

// What git takes for a binary file: a NUL among the first 8,000 bytes, or a size beyond
// what its diff accepts (MAX_XDIFF_SIZE).
constexpr qsizetype kBinaryProbe = 8000;
constexpr qsizetype kMaxMergeSize = qsizetype(1024) * 1024 * 1023;

struct MergeOptions {
    TMergeOptions merge = MergeFileOptions(TMergeStyle::Merge);
    int markerSize = 7;
    std::vector<const char *> labels; // in the order given: LOCAL, BASE, REMOTE
    std::vector<const char *> files;  // LOCAL, BASE, REMOTE
};

bool ParseAlgorithm(const char *name, TDiffAlgorithm &algorithm)
{
    static const std::pair<const char *, TDiffAlgorithm> names[] = {
        {"myers", TDiffAlgorithm::Myers},
        {"default", TDiffAlgorithm::Myers},
        {"minimal", TDiffAlgorithm::Minimal},
        {"patience", TDiffAlgorithm::Patience},
        {"histogram", TDiffAlgorithm::Histogram},
    };
    for (const auto &[n, a] : names) {
        if (std::strcmp(name, n) == 0) {
            algorithm = a;
            return true;
        }
    }
    return false;
}

// The value of "--name=value" or "--name value"; null when Arg is not that option.
const char *OptionValue(const char *name, int argc, char **argv, int &i, bool &missing)
{
    const std::size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0)
        return nullptr;
    if (argv[i][n] == '=')
        return argv[i] + n + 1;
    if (argv[i][n] != '\0')
        return nullptr;
    if (i + 1 == argc) {
        missing = true;
        return nullptr;
    }
    return argv[++i];
}

bool ParseMergeArgs(int argc, char **argv, MergeOptions &opts)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        bool missing = false;
        if (optionsEnd || arg[0] != '-' || arg[1] == '\0') {
            opts.files.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            optionsEnd = true;
        } else if (std::strcmp(arg, "--diff3") == 0) {
            opts.merge.Style = TMergeStyle::Diff3;
        } else if (std::strcmp(arg, "--zdiff3") == 0) {
            opts.merge.Style = TMergeStyle::Zdiff3;
        } else if (std::strcmp(arg, "-p") == 0 || std::strcmp(arg, "--stdout") == 0 ||
                   std::strcmp(arg, "-q") == 0 || std::strcmp(arg, "--quiet") == 0) {
            // The merge always goes to standard output, and the harness never warns.
        } else if (std::strcmp(arg, "--as-git-merge") == 0) {
            opts.merge.Algorithm = GitMergeOptions(opts.merge.Style).Algorithm;
            opts.merge.Level = GitMergeOptions(opts.merge.Style).Level;
        } else if (std::strcmp(arg, "-L") == 0) {
            if (i + 1 == argc || opts.labels.size() == 3)
                return false;
            opts.labels.push_back(argv[++i]);
        } else if (const char *a = OptionValue("--diff-algorithm", argc, argv, i, missing)) {
            if (!ParseAlgorithm(a, opts.merge.Algorithm))
                return false;
        } else if (const char *m = OptionValue("--marker-size", argc, argv, i, missing)) {
            char *end = nullptr;
            const long size = std::strtol(m, &end, 10);
            if (*m == '\0' || *end != '\0' || size > 1000000 || size < -1000000)
                return false;
            opts.markerSize = int(size);
        } else {
            return false;
        }
        if (missing)
            return false;
    }
    return opts.files.size() == 3;
}

// Raised for a file that is read but cannot be merged.
class ENotText : public ELxError
{
public:
    using ELxError::ELxError;
};

bool IsBinary(const QByteArray &Bytes)
{
    return Bytes.size() > kMaxMergeSize ||
           std::memchr(Bytes.constData(), 0, std::size_t(std::min(Bytes.size(), kBinaryProbe)));
}

// One of the three files, cut into lines as git cuts it.
void ReadMergeFile(const char *Path, TMappedFile &File, TMergeInput &Input, int t)
{
    const QString name = LxPathFromSystem(QByteArray(Path));
    File.Open(name);
    const QByteArray &bytes = File.Bytes();
    if (IsBinary(bytes))
        throw ENotText(QStringLiteral("Cannot merge binary files: %1").arg(name));
    Input.Lines[t] = LinesOfBytes(bytes);
    Input.FinalBreak[t] = bytes.isEmpty() || bytes.endsWith('\n');
    // The pages come back from the system's cache of the file when the merge reads the
    // lines; meanwhile the next file is read. The base is read again first, at once.
    if (t != mtBase)
        File.Evict();
}

void ReadAll(const MergeOptions &opts, std::array<TMappedFile, 3> &files, TMergeInput &input)
{
    // Files in the order given on the command line: LOCAL, BASE, REMOTE.
    static constexpr TMergeText order[] = {mtLocal, mtBase, mtRemote};
    std::array<std::exception_ptr, 3> failures;
    const auto read = [&](int k) {
        try {
            ReadMergeFile(opts.files[std::size_t(k)], files[std::size_t(k)], input, order[k]);
        } catch (...) {
            failures[std::size_t(k)] = std::current_exception();
        }
    };
    {
        // The files share nothing: two are read at once, one a core.
        std::jthread second([&] {
            read(1);
            read(2);
        });
        read(0);
    }
    // The first file in command-line order that failed is the one reported, as git does.
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

int RunMerge(int argc, char **argv)
{
    MergeOptions opts;
    if (!ParseMergeArgs(argc, argv, opts)) {
        std::fputs(kMergeUsage, stderr);
        return 129;
    }
    TMergedForm form;
    form.Bytes = true;
    form.MarkerSize = opts.markerSize;
    static constexpr TMergeText order[] = {mtLocal, mtBase, mtRemote};
    for (std::size_t k = 0; k < 3; ++k)
        form.Labels[order[k]] = k < opts.labels.size() ? QByteArray(opts.labels[k])
                                                       : QByteArray(opts.files[k]);
    TMappedFile::ExitOnTruncation(255);
    std::array<TMappedFile, 3> files;
    TMergeInput input;
    std::vector<TMergeRegion> regions;
    // Each file's pages go once the merge has read its lines for now, so that only two of
    // the three are ever held at once.
    static constexpr int fileOf[] = {1, 0, 2}; // indexed by TMergeText
    input.LetGo = [&](int t) { files[std::size_t(fileOf[t])].Evict(); };
    try {
        ReadAll(opts, files, input);
        regions = MergeTexts(input, opts.merge);
    } catch (const ELxError &e) {
        std::fprintf(stderr, "dravlin-script: %s\n", qPrintable(e.message()));
        return 255;
    }
    // Written as it is made, so the merge is never held whole.
    bool written = true;
    WriteMergedText(input, regions, opts.merge.Style, form, [&](QByteArrayView piece) {
        written = written &&
                  std::fwrite(piece.data(), 1, std::size_t(piece.size()), stdout) ==
                      std::size_t(piece.size());
    });
    const int conflicts = ConflictCount(regions);
    if (!written || std::fflush(stdout) != 0) {
        std::perror("dravlin-script: cannot write the merge");
        return 255;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (files[k].Changed()) {
            std::fprintf(stderr, "dravlin-script: %s changed while it was read\n",
                         opts.files[k]);
            return 255;
        }
    }
    return std::min(conflicts, 127);
}
