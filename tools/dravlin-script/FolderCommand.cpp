// The folder comparison's lines in diff's words and diff's order: parents before children,
// names in byte order (diff's order in the C and C.UTF-8 locales), a pair of folders
// entered where it stands. Trouble goes to the error output as "diff: PATH: reason", the
// standard output flushed first so that a terminal shows both in order.
#include "FolderCommand.h"

#include "FolderCompare.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{

bool IsFolder(const char *Path)
{
    struct stat St;
    return ::stat(Path, &St) == 0 && S_ISDIR(St.st_mode);
}

// Collects the -x patterns; false when an argument is anything else.
bool ParseExcludes(int argc, char **argv, QByteArrayList &Excludes)
{
    for (int i = 1; i < argc - 2; ++i) {
        if (std::strcmp(argv[i], "-x") == 0 && i + 1 < argc - 2)
            Excludes << QByteArray(argv[++i]);
        else if (std::strncmp(argv[i], "--exclude=", 10) == 0)
            Excludes << QByteArray(argv[i] + 10);
        else
            return false;
    }
    return true;
}

class TDiffWords
{
public:
    explicit TDiffWords(const TFolderComparison &Comparison) : fC(Comparison) {}

    void Write(int Index)
    {
        const TFolderNode &Node = fC.Nodes()[std::size_t(Index)];
        switch (Node.State) {
        case TFolderState::Pending:
        case TFolderState::Same:
        case TFolderState::SameText:
            break;
        case TFolderState::Different:
            if (!IsFolderPair(Node))
                Out("Files " + fC.PathOf(Index, 0) + " and " + fC.PathOf(Index, 1) + " differ\n");
            break;
        case TFolderState::Only1:
        case TFolderState::Only2: {
            const int Side = Node.State == TFolderState::Only1 ? 0 : 1;
            Out("Only in " + fC.PathOf(Node.Parent, Side) + ": " + Node.Name + "\n");
            break;
        }
        case TFolderState::TypesDiffer:
            Out("File " + fC.PathOf(Index, 0) + " is a " + EntryKindWords(Node.Side[0]) +
                " while file " + fC.PathOf(Index, 1) + " is a " + EntryKindWords(Node.Side[1]) +
                "\n");
            break;
        case TFolderState::Trouble:
            Trouble(Index, Node);
            break;
        }
        if (Node.State != TFolderState::Same && Node.State != TFolderState::SameText)
            fStatus = std::max(fStatus, Node.State == TFolderState::Trouble ? 2 : 1);
        if (Node.State == TFolderState::Only1 || Node.State == TFolderState::Only2)
            return;
        for (int c = Node.FirstChild; c >= 0 && c < Node.FirstChild + Node.ChildCount; ++c)
            Write(c);
    }

    int Status() const { return fStatus; }

private:
    void Out(const QByteArray &Line) { std::fwrite(Line.constData(), 1, Line.size(), stdout); }

    // Each side that could not be looked at says so; a loop or a file that changed
    // while it was read is the program's own finding, said once.
    void Trouble(int Index, const TFolderNode &Node)
    {
        std::fflush(stdout);
        bool Said = false;
        for (int s = 0; s < 2; ++s)
            if (Node.Side[s].Error) {
                Err(fC.PathOf(Index, s), QByteArray(std::strerror(Node.Side[s].Error)));
                Said = true;
            }
        if (!Said)
            Err(fC.PathOf(Index, Node.TroubleSide), Node.Reason.toLocal8Bit());
    }

    static void Err(const QByteArray &Path, const QByteArray &Reason)
    {
        const QByteArray Line = "diff: " + Path + ": " + Reason + "\n";
        std::fwrite(Line.constData(), 1, Line.size(), stderr);
    }

    const TFolderComparison &fC;
    int fStatus = 0;
};

} // namespace

bool IsFolderCommand(int argc, char **argv)
{
    QByteArrayList Excludes;
    return argc >= 3 && ParseExcludes(argc, argv, Excludes) && IsFolder(argv[argc - 2]) &&
           IsFolder(argv[argc - 1]);
}

int RunFolders(int argc, char **argv)
{
    TFolderOptions Options;
    Options.ListOneSided = false;
    ParseExcludes(argc, argv, Options.Excludes);
    TFolderComparison Comparison(QByteArray(argv[argc - 2]), QByteArray(argv[argc - 1]), Options);
    Comparison.Run();
    TDiffWords Words(Comparison);
    Words.Write(0);
    std::fflush(stdout);
    return Words.Status();
}
