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

// Files are read as the window reads them: here a Windows-1252 LOCAL and a UTF-16 REMOTE
// with signature; the merge comes out as UTF-8.
TEST_F(MergeScript, OtherEncodingsAreWrittenAsUtf8)
{
    Write("l", "caf\xe9\nb\nc\n");
    Write("b", "cafe\nb\nc\n");
    QByteArray utf16("\xff\xfe", 2);
    for (char c : QByteArray("cafe\nb\nC\n"))
        utf16.append(c).append('\0');
    Write("r", utf16);
    const TRun run = Script({"l", "b", "r"});
    EXPECT_EQ(run.Out, "caf\xc3\xa9\nb\nC\n");
    EXPECT_EQ(run.Status, 0);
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
