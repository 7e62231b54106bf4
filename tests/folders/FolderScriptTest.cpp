// dravlin-script DIR1 DIR2 against GNU `diff -rq` on the same trees: standard output line
// for line, error output and exit status, on trees made here (each state, links, loops,
// bytes in names, unreadable entries) and on two versions of a real project exported
// with `git archive`.
#include "FolderTreeMaker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

using E = TTreeEntry;

// The default value, no output and a Status of -1, stands for a run that gave no usable exit code,
// since a normal exit yields 0 or more.
struct TRun {
    QByteArray Out, Err;
    int Status = -1;
};

// Runs in Folder, as the unprivileged user when asked (permissions bind only them).
TRun RunIn(const QString &Folder, QStringList Args, bool Unprivileged = false)
{
    QProcess Process;
    Process.setWorkingDirectory(Folder);
    // The command itself stays in Args behind setpriv's own options, giving "setpriv --reuid=65534
    // ... diff -rq 1 2". Clearing the groups matters because a supplementary group could still
    // grant access.
    if (Unprivileged)
        Args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + Args;
    // Args is passed by reference, so start() sees the list without its first element, whichever
    // argument is evaluated first.
    Process.start(Unprivileged ? QString("setpriv") : Args.takeFirst(), Args);
    // False covers a program that could not be started as well as one still running after two
    // minutes. Waiting again after kill() lets the process end before Process is destroyed.
    if (!Process.waitForFinished(120000)) {
        Process.kill();
        Process.waitForFinished();
        return {};
    }
    return {Process.readAllStandardOutput(), Process.readAllStandardError(),
            Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1};
}

// Runs both programs in the same folder with the same arguments, save for "-rq", so the names they
// print are relative and comparable. Roots may also carry options, placed before the two folders.
void ExpectSameAsDiff(const QString &Folder, const QStringList &Roots, bool Unprivileged = false)
{
    TRun Diff = RunIn(Folder, QStringList{"diff", "-rq"} + Roots, Unprivileged);
    // diff names itself as it was started; ours says "diff" however it was started.
    Diff.Err.replace(QStandardPaths::findExecutable("diff").toLocal8Bit() + ": ", "diff: ");
    const TRun Ours = RunIn(Folder, QStringList{DRAVLIN_SCRIPT} + Roots, Unprivileged);
    // Without this, two programs that both failed to run would agree on empty output and -1. A
    // failure here leaves this helper but not the calling test, whose later lines still run.
    ASSERT_GE(Diff.Status, 0);
    EXPECT_EQ(Ours.Out.toStdString(), Diff.Out.toStdString());
    EXPECT_EQ(Ours.Err.toStdString(), Diff.Err.toStdString());
    EXPECT_EQ(Ours.Status, Diff.Status);
}

TEST(FolderScript, AgreesWithDiffOnMadeTrees)
{
    if (QStandardPaths::findExecutable("diff").isEmpty())
        GTEST_SKIP() << "no diff to check against";
    // The "up" links point to "..", so following 1/s/up leads back to 1 itself; 1/t/up does the
    // same but faces a real folder. "tolink" sets a file holding "u" against a link to one holding
    // "t". B, _b and a sort differently by bytes than in many locales, and the order of output
    // lines counts.
    TTreePair Trees({{E::File, "1/same", "x\n"},
                     {E::File, "2/same", "x\n"},
                     {E::File, "1/bytes", "abc\n"},
                     {E::File, "2/bytes", "abd\n"},
                     {E::File, "1/size", "a\n"},
                     {E::File, "2/size", "a\nb\n"},
                     {E::File, "1/gone", ""},
                     {E::File, "2/new/deep/f", "f"},
                     {E::File, "1/kind", ""},
                     {E::Folder, "2/kind", ""},
                     {E::Folder, "1/kind2", ""},
                     {E::File, "2/kind2", "full"},
                     {E::Fifo, "1/pipe", ""},
                     {E::Fifo, "2/pipe", ""},
                     {E::File, "1/pipe2", "x"},
                     {E::Fifo, "2/pipe2", ""},
                     {E::Link, "1/dangling", "nowhere"},
                     {E::Link, "2/dangling", "nowhere"},
                     {E::Link, "1/half", "nowhere"},
                     {E::File, "2/half", "x"},
                     {E::Link, "1/onlydangling", "nowhere"},
                     {E::File, "1/target", "t"},
                     {E::File, "2/target", "t"},
                     {E::Link, "2/tolink", "target"},
                     {E::File, "1/tolink", "u"},
                     {E::File, "1/s/f", "1"},
                     {E::File, "2/s/f", "2"},
                     {E::Link, "1/s/up", ".."},
                     {E::Link, "2/s/up", ".."},
                     {E::Link, "1/t/up", ".."},
                     {E::File, "2/t/up/x", "real"},
                     {E::File, "1/caf\xe9", "1"},
                     {E::File, "2/caf\xe9", "2"},
                     {E::File, "1/new\nline", "1"},
                     {E::File, "2/\xff", ""},
                     {E::File, "1/.git/HEAD", "ref"},
                     {E::File, "1/B", ""},
                     {E::File, "1/_b", ""},
                     {E::File, "1/a", ""}});
    const QString Base = QString::fromLocal8Bit(Trees.Path(""));
    ExpectSameAsDiff(Base, {"1", "2"});
    ExpectSameAsDiff(Base, {"1/", "2/"});
    ExpectSameAsDiff(Base, {"1", "1"});
    // The second root lies inside the first, and its "up" link leads back out to the first.
    ExpectSameAsDiff(Base, {"1", "1/s"});
    // Covers both spellings of the option. "s" drops the folder s on both sides, while "*.o"
    // matches nothing in these trees.
    ExpectSameAsDiff(Base, {"-x", "*.o", "--exclude=s", "1", "2"});
}

TEST(FolderScript, AgreesWithDiffOnUnreadableEntries)
{
    if (QStandardPaths::findExecutable("diff").isEmpty() ||
        QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "no diff or setpriv";
    // The two "secret" files have equal sizes, so only their bytes tell them apart; "secret2"
    // already differs in size, 1 byte against 2.
    TTreePair Trees({{E::File, "1/locked/f", "1"},
                     {E::File, "2/locked/f", "2"},
                     {E::File, "1/secret", "1"},
                     {E::File, "2/secret", "2"},
                     {E::File, "1/secret2", "1"},
                     {E::File, "2/secret2", "22"},
                     {E::File, "1/open", "1"},
                     {E::File, "2/open", "2"}});
    // QTemporaryDir creates its folder for the owner alone, so user 65534 could not even reach the
    // trees without this.
    for (const char *Path : {"", "1", "2"})
        ::chmod(Trees.Path(Path).constData(), 0755);
    ::chmod(Trees.Path("1/locked").constData(), 0);
    ::chmod(Trees.Path("2/secret").constData(), 0);
    ::chmod(Trees.Path("1/secret2").constData(), 0);
    // Root ignores file modes and so has to switch user; anyone else is already bound by mode 0 on
    // their own files. The locked folder is reopened afterwards so that the destructor can list
    // and empty it.
    ExpectSameAsDiff(QString::fromLocal8Bit(Trees.Path("")), {"1", "2"}, ::geteuid() == 0);
    ::chmod(Trees.Path("1/locked").constData(), 0755);
}

// Two versions of a real project: this program's own history, or the repository that
// DRAVLIN_FOLDER_TEST_GIT names (with its two tags in DRAVLIN_FOLDER_TEST_TAGS, "A B").
TEST(FolderScript, AgreesWithDiffOnTwoReleasesOfARealProject)
{
    QString GitDir = qEnvironmentVariable("DRAVLIN_FOLDER_TEST_GIT");
    // An unset variable splits into one empty string, so a repository named without its tags fails
    // the size check below and the test is skipped.
    QStringList Tags = qEnvironmentVariable("DRAVLIN_FOLDER_TEST_TAGS").split(' ');
    if (GitDir.isEmpty()) {
        GitDir = DRAVLIN_SOURCE_DIR "/.git";
        Tags = QStringList{"HEAD~40", "HEAD"};
    }
    if (QStandardPaths::findExecutable("diff").isEmpty() || Tags.size() != 2 ||
        !QFileInfo::exists(GitDir))
        GTEST_SKIP() << "no diff or no repository";
    QTemporaryDir Work;
    for (int s = 0; s < 2; ++s) {
        const QString Into = Work.filePath(QString::number(s + 1));
        QDir().mkpath(Into);
        QProcess Export;
        Export.setWorkingDirectory(Into);
        // The archive lands beside the folder, as 1.tar next to 1, and so stays out of the
        // comparison.
        Export.setStandardOutputFile(Into + ".tar");
        Export.start("git", {"--git-dir=" + GitDir, "archive", Tags[s]});
        ASSERT_TRUE(Export.waitForFinished(120000));
        ASSERT_EQ(Export.exitCode(), 0) << Tags[s].toStdString();
        ASSERT_EQ(RunIn(Into, {"tar", "-xf", Into + ".tar"}).Status, 0);
    }
    // diff exits with 1 when it finds differences and no trouble; two equal exports would give 0
    // and leave the comparison below with nothing to show.
    const TRun Diff = RunIn(Work.path(), {"diff", "-rq", "1", "2"});
    EXPECT_EQ(Diff.Status, 1) << "the two versions should differ";
    ExpectSameAsDiff(Work.path(), {"1", "2"});
}

} // namespace
