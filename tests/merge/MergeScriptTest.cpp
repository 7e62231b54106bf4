// `dravlin-script merge` as a script sees it: the bytes on standard output, the exit status
// and the message on standard error, next to `git merge-file -p` with the same arguments.
#include "MergeTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
    QByteArray Out, Err;
    int Status = -1;
};

TRun RunProgram(const QString &Program, const QStringList &Args, const QString &Dir)
{
    QProcess p;
    p.setWorkingDirectory(Dir);
    p.start(Program, Args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
}

class MergeScript : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }
    void Write(const QString &Name, const QByteArray &Bytes)
    {
        QFile f(fDir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(Bytes), Bytes.size());
    }
    TRun Script(QStringList Args)
    {
        return RunProgram(DRAVLIN_SCRIPT, QStringList{"merge"} + Args, fDir.path());
    }
    TRun Git(QStringList Args)
    {
        return RunProgram("git", QStringList{"merge-file", "-p"} + Args, fDir.path());
    }
    void ExpectSameAsGit(const QStringList &Args)
    {
        const TRun ours = Script(Args), git = Git(Args);
        ASSERT_GE(git.Status, 0);
        EXPECT_EQ(ours.Out.toStdString(), git.Out.toStdString());
        EXPECT_EQ(ours.Status, git.Status);
    }

    QTemporaryDir fDir;
};

TEST_F(MergeScript, LabelsStylesAndStatusAsGit)
{
    Write("local.txt", "a\nx\nb\nc\nd\ne\nf\nL\n");
    Write("base.txt", "a\nb\nc\nd\ne\nf\ng\n");
    Write("remote.txt", "a\ny\nb\nc\nd\ne\nf\nR\n");
    for (const char *style : {"", "--diff3", "--zdiff3"}) {
        SCOPED_TRACE(style);
        const QStringList styleArg = *style ? QStringList{style} : QStringList{};
        // Labels default to the paths as given; -L replaces them in order.
        ExpectSameAsGit(styleArg + QStringList{"local.txt", "base.txt", "remote.txt"});
        ExpectSameAsGit(styleArg + QStringList{"-L", "mine", "-L", "", "local.txt", "base.txt",
                                               "remote.txt"});
        ExpectSameAsGit(styleArg + QStringList{"-L", "a", "-L", "b", "-L", "c", "local.txt",
                                               "base.txt", "remote.txt"});
    }
    EXPECT_EQ(Script({"local.txt", "base.txt", "remote.txt"}).Status, 2);
}

// A file is mapped when it can be and read otherwise: an empty file, /dev/null and a
// base without a final break merge as git merges them, in every style.
TEST_F(MergeScript, EmptyAndSpecialBasesAsGit)
{
    Write("local.txt", "a\nb\nL\n");
    Write("remote.txt", "a\nb\nR\n");
    Write("empty.txt", "");
    Write("open.txt", "a\nb");
    for (const char *style : {"", "--diff3", "--zdiff3"}) {
        for (const char *base : {"empty.txt", "/dev/null", "open.txt"}) {
            SCOPED_TRACE(std::string(style) + " " + base);
            const QStringList styleArg = *style ? QStringList{style} : QStringList{};
            ExpectSameAsGit(styleArg + QStringList{"local.txt", base, "remote.txt"});
        }
    }
}

TEST_F(MergeScript, CrLfFilesKeepCrLfAndMarkersToo)
{
    Write("l", "a\r\nx\r\nc\r\n");
    Write("b", "a\r\nb\r\nc\r\n");
    Write("r", "a\r\ny\r\nc\r\n");
    for (const char *style : {"", "--diff3"}) {
        const QStringList styleArg = *style ? QStringList{style} : QStringList{};
        ExpectSameAsGit(styleArg + QStringList{"l", "b", "r"});
    }
    EXPECT_EQ(Script({"l", "b", "r"}).Out,
              "a\r\n<<<<<<< l\r\nx\r\n=======\r\ny\r\n>>>>>>> r\r\nc\r\n");
}

// Git merges bytes: no byte is decoded or rewritten, a line ends at LF only, a change of
// line breaks is a change, and a file is binary when a NUL stands in its first 8,000
// bytes. Each case goes through every style next to git.
TEST_F(MergeScript, BytesAsGitKeepsThem)
{
    const QByteArray pad(9000, 'x');
    QByteArray utf16("\xff\xfe", 2);
    for (char c : QByteArray("cafe\nb\nC\n"))
        utf16.append(c).append('\0');
    const struct {
        const char *Name;
        QByteArray Local, Base, Remote;
    } cases[] = {
        {"Latin-1 bytes", "caf\xe9\nb\n\xa9\n", "cafe\nb\n\xa9\n", "cafe\nb\n\xa9 R\n"},
        {"a stray byte in UTF-8", "a\n\xc3\xa9\xff\n", "a\n\xc3\xa9\xff\n", "a\n\xc3\xa9\xff\n"},
        {"a lone CR is a byte of its line", "x\na\rb\n", "x\n", "x\n"},
        {"a change of line breaks alone", "a\nb\nc\n", "a\nb\n", "a\r\nb\r\n"},
        {"CR LF lines against LF ones", "a\r\nx\r\nc\r\n", "a\r\nb\r\nc\r\n", "a\ny\nc\n"},
        {"no break before a CR LF conflict", "a\r\nx", "a\r\nb", "a\r\ny"},
        {"a signature and invalid bytes", "\xef\xbb\xbf\xff\xfe\nb\n", "\xef\xbb\xbf\xff\xfe\n",
         "\xef\xbb\xbf\xff\xfe\n"},
        {"a NUL after 8,000 bytes", pad + QByteArray("\0\nL\n", 4), pad + QByteArray("\0\n", 2),
         pad + QByteArray("\0\n", 2) + "R\n"},
        {"UTF-16 with its signature", utf16, utf16, "cafe\n"},
    };
    for (const auto &c : cases) {
        Write("l", c.Local);
        Write("b", c.Base);
        Write("r", c.Remote);
        for (const char *style : {"", "--diff3", "--zdiff3"}) {
            SCOPED_TRACE(std::string(c.Name) + " " + style);
            const QStringList styleArg = *style ? QStringList{style} : QStringList{};
            ExpectSameAsGit(styleArg + QStringList{"l", "b", "r"});
        }
    }
}

// A base that is a link to /dev/null stands for no common ancestor, as /dev/null does.
TEST_F(MergeScript, LinkToDevNullIsAnEmptyBase)
{
    Write("l", "a\nL\n");
    Write("r", "a\nR\n");
    ASSERT_TRUE(QFile::link("/dev/null", fDir.filePath("none")));
    ExpectSameAsGit({"l", "none", "r"});
    EXPECT_EQ(Script({"l", "none", "r"}).Status, 1);
}

TEST_F(MergeScript, ConflictCountStopsAt127)
{
    QByteArray base, local, remote;
    // Four lines with letters between two conflicts keep them apart.
    for (int k = 0; k < 130; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QByteArray keep = "k1_" + n + "\nk2_" + n + "\nk3_" + n + "\nk4_" + n + "\n";
        base += keep + "line" + n + "\n";
        local += keep + "local" + n + "\n";
        remote += keep + "remote" + n + "\n";
    }
    Write("l", local);
    Write("b", base);
    Write("r", remote);
    const TRun run = Script({"l", "b", "r"});
    EXPECT_EQ(run.Status, 127);
    EXPECT_EQ(run.Out.count("<<<<<<< l\n"), 130);
    ExpectSameAsGit({"l", "b", "r"});
}

TEST_F(MergeScript, UnreadableOrBinaryFilesAreErrors)
{
    Write("l", "a\n");
    Write("b", "a\n");
    Write("bin", QByteArray("a\n\0b\n", 5));
    const struct {
        QStringList Args;
        QByteArray Err;
    } cases[] = {
        {{"l", "missing", "l"},
         "dravlin-script: Cannot open file \"missing\". No such file or directory\n"},
        {{"l", "b", "bin"}, "dravlin-script: Cannot merge binary files: bin\n"},
        {{"l", "b", "."}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TRun run = Script(c.Args);
        EXPECT_EQ(run.Status, 255);
        EXPECT_TRUE(run.Out.isEmpty());
        if (!c.Err.isEmpty())
            EXPECT_EQ(run.Err.toStdString(), c.Err.toStdString());
        else
            EXPECT_TRUE(run.Err.startsWith("dravlin-script: Cannot open file \".\""));
    }
    const TRun usage = Script({"l", "b"});
    EXPECT_EQ(usage.Status, 129);
    EXPECT_TRUE(usage.Err.startsWith("usage: dravlin-script merge"));
}

} // namespace
