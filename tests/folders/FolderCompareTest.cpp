// The classification of two trees made in the test: every state, links followed and
// broken, bytes in names, names left out, the ignore options, trouble on one side, and the
// tree reached through updates while it is built.
#include "FolderCompare.h"
#include "CollidingLines.h"
#include "FolderTreeMaker.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <sys/wait.h>

namespace
{

using E = TTreeEntry;

// One line per entry below the root, parents before children, children in name order:
// its path, "/" for a folder pair, its state, "!" for a folder holding differences, and
// the reason for trouble.
void Render(const std::vector<TFolderNode> &Nodes, int Index, const QString &Prefix,
            QStringList &Lines)
{
    const TFolderNode &Node = Nodes[std::size_t(Index)];
    // Children of a node lie next to each other in the vector, from FirstChild on. A negative
    // FirstChild stops the loop at once, so such a node adds no lines.
    for (int c = Node.FirstChild; c >= 0 && c < Node.FirstChild + Node.ChildCount; ++c) {
        const TFolderNode &Child = Nodes[std::size_t(c)];
        // Percent-encoding turns raw name bytes into plain ASCII, so a name that is not valid
        // UTF-8 or holds a newline still makes one readable line: the byte E9 becomes %E9, a
        // newline %0A. The slash is exempt.
        const QString Name = Prefix + QString::fromLatin1(Child.Name.toPercentEncoding("/"));
        // A folder found on one side prints without the slash, as in "new Only in side 2 !"; the
        // mark at the end shows that it has differing entries below it.
        QString Line = Name + (IsFolderPair(Child) ? "/ " : " ") + FolderStateText(Child.State);
        if (Child.HoldsDifferences)
            Line += " !";
        // TroubleSide counts from 0 while the trees are called 1 and 2, hence the added one.
        if (Child.State == TFolderState::Trouble)
            Line += QString(": %1 on side %2").arg(Child.Reason).arg(Child.TroubleSide + 1);
        Lines << Line;
        Render(Nodes, c, Name + "/", Lines);
    }
}

// Starts below node 0, the root, which gets no line itself. A test that cares about the root's own
// state has to look at Nodes()[0].
QStringList Render(const std::vector<TFolderNode> &Nodes)
{
    QStringList Lines;
    Render(Nodes, 0, {}, Lines);
    return Lines;
}

// Runs the whole comparison on the calling thread and returns the finished tree as lines, so no
// update has to be taken on the way.
QStringList Compare(const TTreePair &Trees, TFolderOptions Options = {})
{
    TFolderComparison Comparison(Trees.Side(1), Trees.Side(2), Options);
    Comparison.Run();
    return Render(Comparison.Nodes());
}

// One row of the table below. Options stands last and has a default, so a row that compares with
// the plain options can leave it out.
struct TCase {
    const char *Name;
    // Paths begin with "1/" or "2/" for the side. The third string is the content of a file or the
    // target of a link.
    std::vector<TTreeEntry> Entries;
    QStringList Expected;
    TFolderOptions Options = {};
};

// The fixture needs no state of its own; it exists to carry the parameter type for TEST_P.
class FolderCompareCase : public testing::TestWithParam<TCase>
{
};

// Both lists are joined into one text, so a mismatch is reported with the full trees and a
// missing, extra or misplaced line fails as well as a wrong state.
TEST_P(FolderCompareCase, ClassifiesEveryPair)
{
    const TCase &Case = GetParam();
    TTreePair Trees(Case.Entries);
    EXPECT_EQ(Compare(Trees, Case.Options).join('\n').toStdString(),
              Case.Expected.join('\n').toStdString());
}

TFolderOptions Ignoring(bool Case, bool Blanks)
{
    TFolderOptions Options;
    Options.IgnoreCase = Case;
    Options.IgnoreBlanks = Blanks;
    return Options;
}

TFolderOptions Excluding(QByteArrayList Patterns)
{
    TFolderOptions Options;
    Options.Excludes = std::move(Patterns);
    return Options;
}

// Expected lines follow the byte order of the names, not the order of the entries, and children
// come right after their folder. In NamesAreBytes the name starting with FF therefore comes last,
// although its printed form starts with a percent sign. A one-sided folder is marked "!" when it
// has entries below it: "real" is, the empty "new" is not. In IgnoreBlanksAcrossSizes an
// additional empty line still counts as a difference, while blanks within a line do not.
const TCase cCases[] = {
    {"EachState",
     {{E::File, "1/same", "x\n"},
      {E::File, "2/same", "x\n"},
      {E::File, "1/bytes", "abc\n"},
      {E::File, "2/bytes", "abd\n"},
      {E::File, "1/size", "a\n"},
      {E::File, "2/size", "a\nb\n"},
      {E::File, "1/gone", ""},
      {E::Folder, "2/new", ""},
      {E::File, "1/kind", ""},
      {E::Folder, "2/kind", ""},
      {E::Folder, "1/empty", ""},
      {E::Folder, "2/empty", ""}},
     {"bytes Different", "empty/ Same", "gone Only in side 1", "kind Different types",
      "new Only in side 2", "same Same", "size Different"}},
    {"FoldersMarkedUpToTheRoot",
     {{E::File, "1/a/b/c/deep", "1"},
      {E::File, "2/a/b/c/deep", "2"},
      {E::File, "1/a/side", "s"},
      {E::File, "2/a/side", "s"},
      {E::File, "1/z/quiet", "q"},
      {E::File, "2/z/quiet", "q"}},
     {"a/ Different !", "a/b/ Different !", "a/b/c/ Different !", "a/b/c/deep Different",
      "a/side Same", "z/ Same", "z/quiet Same"}},
    {"LinksFollowed",
     {{E::File, "1/target", "t\n"},
      {E::File, "2/target", "t\n"},
      {E::Link, "1/tolink", "target"},
      {E::File, "2/tolink", "t\n"},
      {E::File, "1/dir/f", "f"},
      {E::File, "2/real/f", "f"},
      {E::Link, "2/dir", "real"},
      {E::File, "1/shared/f", "1"},
      {E::Link, "2/shared", "../1/shared"}},
     {"dir/ Same", "dir/f Same", "real Only in side 2 !", "real/f Only in side 2", "shared/ Same",
      "target Same", "tolink Same"}},
    {"BrokenLinksAndLoops",
     {{E::Link, "1/dangling", "nowhere"},
      {E::File, "2/dangling", "x"},
      {E::Link, "1/onlydangling", "nowhere"},
      {E::Link, "1/ring", "ring2"},
      {E::Link, "1/ring2", "ring"},
      {E::Link, "2/ring", "ring"},
      {E::Folder, "1/s", ""},
      {E::Folder, "2/s", ""},
      {E::Link, "1/s/up", ".."},
      {E::Link, "2/s/up", ".."}},
     {"dangling Not readable: No such file or directory on side 1", "onlydangling Only in side 1",
      "ring Not readable: Too many levels of symbolic links on side 1", "ring2 Only in side 1",
      "s/ Different !", "s/up/ Not readable: recursive directory loop on side 1"}},
    {"OneSidedFoldersListedForTheView",
     {{E::File, "2/new/deep/f", "f"},
      {E::File, "2/new/g", "g"},
      {E::Link, "2/new/deep/up", ".."},
      {E::File, "1/old/f", "f"}},
     {"new Only in side 2 !", "new/deep Only in side 2 !", "new/deep/f Only in side 2",
      "new/deep/up Only in side 2", "new/g Only in side 2", "old Only in side 1 !",
      "old/f Only in side 1"}},
    {"NamesAreBytes",
     {{E::File, "1/caf\xe9", "latin-1 name"},
      {E::File, "2/caf\xe9", "latin-1 name"},
      {E::File, "1/new\nline", "1"},
      {E::File, "2/new\nline", "2"},
      {E::File, "2/\xff\xfe", ""}},
     {"caf%E9 Same", "new%0Aline Different", "%FF%FE Only in side 2"}},
    {"VersionControlLeftOutByDefault",
     {{E::File, "1/.git/HEAD", "a"},
      {E::File, "2/.svn/entries", "b"},
      {E::File, "1/.hg", "c"},
      {E::File, "1/keep.o", "1"},
      {E::File, "2/keep.o", "2"}},
     {"keep.o Different"},
     Excluding(DefaultFolderExcludes())},
    {"UserPatterns",
     {{E::File, "1/a.o", "1"},
      {E::File, "2/a.o", "2"},
      {E::File, "1/sub/b.o", "1"},
      {E::File, "1/.git/x", "1"},
      {E::File, "1/sub/c.txt", "1"},
      {E::File, "2/sub/c.txt", "1"}},
     {"sub/ Same", "sub/c.txt Same"},
     Excluding({"*.o", ".git"})},
    {"IgnoreCase",
     {{E::File, "1/t", "Hello\n"},
      {E::File, "2/t", "hello\n"},
      {E::File, "1/u", "Hello\n"},
      {E::File, "2/u", "Help!\n"}},
     {"t Same text", "u Different"},
     Ignoring(true, false)},
    {"IgnoreBlanksAcrossSizes",
     {{E::File, "1/t", "a b\tc\n"},
      {E::File, "2/t", "abc\n"},
      {E::File, "1/lines", "a\n"},
      {E::File, "2/lines", "a\n\n"},
      {E::File, "1/same", "x y\n"},
      {E::File, "2/same", "x y\n"}},
     {"lines Different", "same Same", "t Same text"},
     Ignoring(false, true)},
    {"SpecialFilesNeverOpened",
     {{E::Fifo, "1/pipe", ""},
      {E::Fifo, "2/pipe", ""},
      {E::File, "1/pipe2", "x"},
      {E::Fifo, "2/pipe2", ""},
      {E::Link, "1/null", "/dev/zero"},
      {E::Link, "2/null", "/dev/null"}},
     {"null Different types", "pipe Different types", "pipe2 Different types"}},
};

// The row's name becomes part of the test name, so GoogleTest requires it to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Trees, FolderCompareCase, testing::ValuesIn(cCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Two files whose lines differ but share a fingerprint are not the same text: the lines
// are compared, not their fingerprints.
TEST(FolderCompare, CollidingLinesAreNoSameText)
{
    const auto [x, y] = CollidingLines();
    // The first line is equal on both sides, so the verdict rests on the colliding second line
    // alone.
    const TTreePair Trees({{E::File, "1/t", "a\n" + x.toUtf8() + "\n"},
                           {E::File, "2/t", "a\n" + y.toUtf8() + "\n"}});
    // Each ignore option is tried by itself, since in the table above "Same text" comes up only
    // with one of them set.
    for (const auto &[ignoreCase, ignoreBlanks] : {std::pair{true, false}, std::pair{false, true}})
        EXPECT_EQ(Compare(Trees, Ignoring(ignoreCase, ignoreBlanks)).join('\n').toStdString(),
                  "t Different");
}

TEST(FolderCompare, BigFilesComparedInPiecesFindLateDifferences)
{
    // The 17 bytes beyond 3 MiB keep the size from being a multiple of 256 KiB, so the last piece
    // is a short one. Late differs in the very last byte, which a reader that dropped the short
    // piece would miss.
    QByteArray Big(3 * 1024 * 1024 + 17, 'a');
    QByteArray Late = Big;
    Late[Late.size() - 1] = 'b';
    QByteArray Early = Big;
    Early[5] = 'b';
    TTreePair Trees({{E::File, "1/same", Big},
                     {E::File, "2/same", Big},
                     {E::File, "1/late", Big},
                     {E::File, "2/late", Late},
                     {E::File, "1/early", Big},
                     {E::File, "2/early", Early}});
    TFolderComparison Comparison(Trees.Side(1), Trees.Side(2));
    Comparison.Run();
    EXPECT_EQ(Render(Comparison.Nodes()),
              QStringList({"early Different", "late Different", "same Same"}));
    const TFolderProgress Progress = Comparison.Progress();
    // The two files of each pair have equal sizes, so size cannot settle any of them and all three
    // pairs have to be read.
    EXPECT_EQ(Progress.FilesToRead, 3);
    // The early pair counts as read although its reading stops. The bound below allows two pairs
    // in full, 4 x 3,145,745 bytes, plus 256 KiB for each side of the early pair: at most
    // 13,107,268 bytes. Reading the three pairs to the end would take 18,874,470.
    EXPECT_EQ(Progress.FilesRead, 3);
    // The early difference stops its reading after the first piece of each side.
    EXPECT_LT(Progress.BytesRead, 4 * Big.size() + 2 * 256 * 1024 + 1);
}

TEST(FolderCompare, SameFolderTwiceAndATreeHoldingTheOther)
{
    TTreePair Trees({{E::File, "1/f", "1"}, {E::File, "1/inner/f", "2"}});
    TFolderComparison Twice(Trees.Side(1), Trees.Side(1));
    Twice.Run();
    // A folder compared with itself is the same without being listed: the tree consists of the
    // root alone.
    EXPECT_EQ(Twice.Nodes()[0].State, TFolderState::Same);
    EXPECT_EQ(Twice.Nodes().size(), 1u);

    // Side 2 is a folder inside side 1. Both roots hold an "f" of one byte with different content,
    // and "inner" shows up as an ordinary one-sided folder.
    TFolderComparison Holding(Trees.Side(1), Trees.Path("1/inner"));
    Holding.Run();
    EXPECT_EQ(Render(Holding.Nodes()),
              QStringList({"f Different", "inner Only in side 1 !", "inner/f Only in side 1"}));
}

TEST(FolderCompare, RootThatIsNoFolder)
{
    TTreePair Trees({{E::File, "1/f", "1"}});
    TFolderComparison Missing(Trees.Side(1), Trees.Path("nowhere"));
    Missing.Run();
    EXPECT_EQ(Missing.Nodes()[0].State, TFolderState::Trouble);
    // This is the raw field, counted from 0, so 1 means the second tree.
    EXPECT_EQ(Missing.Nodes()[0].TroubleSide, 1);
    EXPECT_EQ(Missing.Nodes()[0].Reason, "No such file or directory");
}

// Permissions bind only those who are not root: the comparison runs in a child process
// that has given up root's rights, and sends its lines back through a pipe.
QStringList CompareWithoutRoot(const TTreePair &Trees)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return {"no pipe"};
    const pid_t Child = ::fork();
    // The child must leave through _exit on each path. Returning would run the remaining tests a
    // second time in the copied process, and a normal exit would flush output buffers inherited
    // from the parent.
    if (Child == 0) {
        ::close(Pipe[0]);
        // The group has to be changed first, because after setuid the process no longer has the
        // right to do so. A process that is not root skips both calls, being bound by permissions
        // already.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const QByteArray Out = Compare(Trees).join('\n').toUtf8();
        if (::write(Pipe[1], Out.constData(), std::size_t(Out.size())) < 0)
            ::_exit(4);
        ::_exit(0);
    }
    ::close(Pipe[1]);
    QByteArray In;
    char Buffer[4096];
    // The read returns 0 once no write end is open, which is why the parent closed its own copy
    // above. Reading comes before waitpid because a child with more output than the pipe holds
    // would block in write and never exit.
    for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        In.append(Buffer, Got);
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // Exit codes 3 and 4 from the child, as well as death by a signal, end up here, so a failed
    // child cannot pass for an empty tree.
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return {"child failed"};
    // Empty output gives a list with one empty string, not an empty list.
    return QString::fromUtf8(In).split('\n');
}

TEST(FolderCompare, UnreadableFolderAndFileLeaveTheRestCompared)
{
    // The upper folders are opened to other users below, since the child may run under another
    // user id and must be able to reach both sides.
    TTreePair Trees({{E::File, "1/locked/f", "1"},
                     {E::File, "2/locked/f", "2"},
                     {E::File, "1/secret", "1"},
                     {E::File, "2/secret", "2"},
                     {E::File, "1/open", "1"},
                     {E::File, "2/open", "2"}});
    ::chmod(Trees.Path("").constData(), 0755);
    ::chmod(Trees.Path("1").constData(), 0755);
    ::chmod(Trees.Path("2").constData(), 0755);
    ::chmod(Trees.Path("1/locked").constData(), 0);
    ::chmod(Trees.Path("2/secret").constData(), 0);
    // The locked folder gets one line for the pair; its "f" is not listed, although side 2 could
    // be read.
    EXPECT_EQ(CompareWithoutRoot(Trees),
              QStringList({"locked/ Not readable: Permission denied on side 1", "open Different",
                           "secret Not readable: Permission denied on side 2"}));
    ::chmod(Trees.Path("1/locked").constData(), 0755);
}

// Files that change between the listing and the reading: gone, turned into a FIFO (which
// would hang a reader that waits for a writer), grown. Each gets its state; the rest of the
// tree is still compared, and nothing hangs.
TEST(FolderCompare, FilesChangedDuringTheWalk)
{
    // Files of a pair start with the same size, so the listing alone cannot decide them and their
    // contents must be read.
    TTreePair Trees({{E::File, "1/gone", "1"},
                     {E::File, "2/gone", "2"},
                     {E::File, "1/piped", "1"},
                     {E::File, "2/piped", "2"},
                     {E::File, "1/grown", "1"},
                     {E::File, "2/grown", "1"},
                     {E::File, "1/quiet", "q"},
                     {E::File, "2/quiet", "q"}});
    TFolderOptions Options;
    // The hook gets the paths of both sides and makes its change at the point between listing and
    // reading. It matches on the end of the path, so the "quiet" pair passes through untouched.
    // Trees is captured by reference and outlives the comparison.
    Options.BeforeContents = [&](const QByteArray &Path1, const QByteArray &Path2) {
        if (Path2.endsWith("/gone"))
            ::unlink(Path2.constData());
        // The file is removed first because mkfifo fails when the path exists.
        if (Path1.endsWith("/piped")) {
            ::unlink(Path1.constData());
            ::mkfifo(Path1.constData(), 0644);
        }
        // The file grows from 1 byte to 10 and keeps its first byte. A reader that stopped at the
        // listed size would find the pair the same.
        if (Path2.endsWith("/grown"))
            Trees.Make(E::File, "2/grown", "1 and more");
    };
    EXPECT_EQ(Compare(Trees, Options),
              QStringList(
                  {"gone Not readable: No such file or directory on side 2", "grown Different",
                   "piped Not readable: Changed during the comparison on side 1", "quiet Same"}));
}

TEST(FolderCompare, UpdatesRebuildTheTreeAndAbortEndsEarly)
{
    std::vector<TTreeEntry> Entries;
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 20; ++f) {
            const QByteArray Name = QByteArray::number(d) + "/" + QByteArray::number(f);
            Entries.push_back({E::File, "1/" + Name, Name});
            // One file in each folder differs, the one whose number equals the folder's, so each
            // of the 20 folders holds a difference.
            Entries.push_back({E::File, "2/" + Name, f == d ? "changed" : Name});
        }
    TTreePair Trees(Entries);
    TFolderComparison Comparison(Trees.Side(1), Trees.Side(2));
    // A copy of the tree built from updates alone; in the end it must match the tree held by the
    // comparison.
    std::vector<TFolderNode> Seen;
    std::thread Runner([&] { Comparison.Run(); });
    TFolderUpdate Update;
    for (bool Finished = false; !Finished;) {
        // False means there is nothing to take yet, and the loop asks again without sleeping.
        if (!Comparison.TakeUpdate(Update))
            continue;
        // New nodes must continue exactly where the copy ends. A gap or an overlap would shift the
        // indices by which nodes refer to their children.
        ASSERT_EQ(Update.FirstNew, int(Seen.size()));
        // Changed nodes are replaced before the new ones are appended, so their indices must point
        // at nodes taken in earlier updates.
        for (auto &[Index, Node] : Update.Changed)
            Seen[std::size_t(Index)] = Node;
        Seen.insert(Seen.end(), Update.NewNodes.begin(), Update.NewNodes.end());
        // Read after the nodes are stored, because the update that reports the end can carry nodes
        // too.
        Finished = Update.Finished;
    }
    // Nodes() is read below without a lock, so the thread that fills it has to be done first.
    Runner.join();
    EXPECT_EQ(Render(Seen).join('\n').toStdString(),
              Render(Comparison.Nodes()).join('\n').toStdString());
    // The root, 20 folder pairs and 20 x 20 file pairs make 421 nodes.
    EXPECT_EQ(Seen.size(), 1u + 20 + 400);
    EXPECT_EQ(Seen[0].State, TFolderState::Different);

    TFolderComparison Aborted(Trees.Side(1), Trees.Side(2));
    // An abort requested before Run must still hold when Run starts: the tree may have its root,
    // but no entries below it.
    Aborted.Abort();
    Aborted.Run();
    EXPECT_LE(Aborted.Nodes().size(), 1u);
}

} // namespace
