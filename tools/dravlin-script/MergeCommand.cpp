// dravlin-script merge [--diff3|--zdiff3] [-L LABEL]... LOCAL BASE REMOTE: the merge of
// three files printed to standard output the way `git merge-file -p` prints it, with the
// same exit status (the number of conflicts, at most 127; 255 when a file cannot be read
// or is not text, or changes while it is read), so scripts and git's own tests can use
// either. The files are decoded and split as the window reads them (from a mapping of
// each, see MappedFile.h) and the merge is written in UTF-8 with LOCAL's line breaks.
#include "MergeCommand.h"

#include "Diff.h"
#include "LxPath.h"
#include "Merge3.h"
#include "MappedFile.h"
#include "MergeMarkers.h"
#include "TextFile.h"
#include "TextReader.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace {

const char kMergeUsage[] =
    "usage: dravlin-script merge [--diff3|--zdiff3] [-L LABEL [-L LABEL [-L LABEL]]] "
    "LOCAL BASE REMOTE\n";

struct MergeOptions {
    TMergeStyle style = TMergeStyle::Merge;
    std::vector<const char *> labels; // in the order given: LOCAL, BASE, REMOTE
    std::vector<const char *> files;  // LOCAL, BASE, REMOTE
};

bool ParseMergeArgs(int argc, char **argv, MergeOptions &opts)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!optionsEnd && std::strcmp(arg, "--") == 0)
            optionsEnd = true;
        else if (!optionsEnd && std::strcmp(arg, "--diff3") == 0)
            opts.style = TMergeStyle::Diff3;
        else if (!optionsEnd && std::strcmp(arg, "--zdiff3") == 0)
            opts.style = TMergeStyle::Zdiff3;
        else if (!optionsEnd && std::strcmp(arg, "-L") == 0) {
            if (i + 1 == argc || opts.labels.size() == 3)
                return false;
            opts.labels.push_back(argv[++i]);
        } else if (!optionsEnd && arg[0] == '-' && arg[1] != '\0')
            return false;
        else
            opts.files.push_back(arg);
    }
    return opts.files.size() == 3;
}

// Raised for a file that is read but cannot be merged as text.
class ENotText : public ELxError
{
public:
    using ELxError::ELxError;
};

// Whether the file's last line ends with a break, judged on its bytes as the reader
// decoded them (two bytes a unit in UTF-16).
bool EndsWithBreak(const QByteArray &Bytes, TTextCoding Coding)
{
    if (Bytes.isEmpty())
        return true;
    const auto b = [&](qsizetype fromEnd) { return uchar(Bytes[Bytes.size() - fromEnd]); };
    switch (Coding) {
    case TTextCoding::Utf16LE:
        return Bytes.size() >= 2 && b(1) == 0 && (b(2) == '\n' || b(2) == '\r');
    case TTextCoding::Utf16BE:
        return Bytes.size() >= 2 && b(2) == 0 && (b(1) == '\n' || b(1) == '\r');
    default:
        return b(1) == '\n' || b(1) == '\r';
    }
}

// One of the three files. A NUL byte outside UTF-16 makes it binary: the reader would end
// the text there, and a merge of the rest would silently drop the file's tail. Without
// KeepLines only the fingerprints stay (see TMergeInput::BaseCount).
void ReadMergeFile(const char *Path, TMappedFile &File, TMergeInput &Input, int t,
                   TTextFormat &Format, bool KeepLines)
{
    const QString name = LxPathFromSystem(QByteArray(Path));
    File.Open(name);
    TLineStore &lines = Input.Lines[t];
    LinesFromBytes(lines, File.Bytes(), &Format);
    if (Format.Binary)
        throw ENotText(QStringLiteral("Cannot merge binary files: %1").arg(name));
    Input.FinalBreak[t] = EndsWithBreak(File.Bytes(), Format.Coding);
    Input.Prints[t] = MergePrints(lines, Input.FinalBreak[t]);
    if (!KeepLines) {
        Input.BaseCount = lines.Count();
        lines = TLineStore();
        File.Release();
    } else if (t == mtBase) {
        // Only the base's lines inside conflicts are read again.
        File.Evict();
    }
}

void ReadAll(const MergeOptions &opts, std::array<TMappedFile, 3> &files, TMergeInput &input,
             TTextFormat &localFormat)
{
    // Files in the order given on the command line: LOCAL, BASE, REMOTE.
    static constexpr TMergeText order[] = {mtLocal, mtBase, mtRemote};
    // Only diff3 and zdiff3 show the base's lines.
    const bool keepBase = opts.style != TMergeStyle::Merge;
    std::array<TTextFormat, 3> formats;
    std::array<std::exception_ptr, 3> failures;
    const auto read = [&](int k) {
        try {
            const int t = order[k];
            ReadMergeFile(opts.files[std::size_t(k)], files[std::size_t(k)], input, t,
                          formats[t], keepBase || t != mtBase);
        } catch (...) {
            failures[std::size_t(k)] = std::current_exception();
        }
    };
    {
        // The files share nothing: two are read and fingerprinted at once, one a core.
        // The base is freed (or its pages let go) after its fingerprints, before REMOTE
        // is read, so only two files are ever held whole.
        std::jthread second([&] {
            read(1);
            read(2);
        });
        read(0);
    }
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    localFormat = formats[mtLocal];
}

} // namespace

int RunMerge(int argc, char **argv)
{
    MergeOptions opts;
    if (!ParseMergeArgs(argc, argv, opts)) {
        std::fputs(kMergeUsage, stderr);
        return 129;
    }
    std::array<QByteArray, 3> labels;
    static constexpr TMergeText order[] = {mtLocal, mtBase, mtRemote};
    for (std::size_t k = 0; k < 3; ++k)
        labels[order[k]] = k < opts.labels.size() ? QByteArray(opts.labels[k])
                                                  : QByteArray(opts.files[k]);
    TMappedFile::ExitOnTruncation(255);
    std::array<TMappedFile, 3> files;
    TMergeInput input;
    TTextFormat localFormat;
    std::vector<TMergeRegion> regions;
    try {
        ReadAll(opts, files, input, localFormat);
        regions = MergeTexts(input, opts.style);
    } catch (const ELxError &e) {
        std::fprintf(stderr, "dravlin-script: %s\n", qPrintable(e.message()));
        return 255;
    }
    // Written as it is made, so the merge is never held whole.
    bool written = true;
    WriteMergedText(input, regions, opts.style, labels,
                    LineBreakChars(localFormat.FirstBreak).toLatin1(), [&](QByteArrayView piece) {
                        written = written && std::fwrite(piece.data(), 1, std::size_t(piece.size()),
                                                         stdout) == std::size_t(piece.size());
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
