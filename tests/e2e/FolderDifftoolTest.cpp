// `git difftool -d` with the README's difftool lines as they are: git lays out two folders
// (the right one links into the working tree) and starts the built program once with both.
// Keys typed into the window walk every different file from the folder view; what each
// side loaded is read back from the recent-file lists the window kept.
#include "E2EFixture.h"

#include <QProcess>

using namespace e2e;

namespace
{

class FolderDifftool : public E2ETest
{
protected:
    QString repo;
    QProcessEnvironment env;

    void SetUp() override
    {
        E2ETest::SetUp();
        repo = work.filePath("repo");
        ASSERT_TRUE(QDir().mkpath(repo));
        ASSERT_TRUE(QDir().mkpath(work.filePath("home")));
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", work.filePath("home"));
        env.insert("XDG_CONFIG_HOME", home.path());
        env.insert("GIT_CONFIG_NOSYSTEM", "1");
        for (const char *who : {"AUTHOR", "COMMITTER"}) {
            env.insert(QString("GIT_%1_NAME").arg(who), "Tester");
            env.insert(QString("GIT_%1_EMAIL").arg(who), "tester@example.org");
        }
        env.insert("PATH", QFileInfo(DRAVLIN_BINARY).absolutePath() + ":" + env.value("PATH"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DRAVLIN_TEST_KEYS");
    }

    int Run(const QString &Program, const QStringList &Args, const QString &Keys = {})
    {
        QProcess Process;
        QProcessEnvironment WithKeys = env;
        if (!Keys.isEmpty())
            WithKeys.insert("DRAVLIN_TEST_KEYS", Keys);
        Process.setProcessEnvironment(WithKeys);
        Process.setWorkingDirectory(repo);
        Process.setProcessChannelMode(QProcess::MergedChannels);
        Process.start(Program, Args);
        if (!Process.waitForFinished(120000)) {
            Process.kill();
            Process.waitForFinished();
            ADD_FAILURE() << Program.toStdString() << " " << Args.join(' ').toStdString()
                          << " did not end";
            return -1;
        }
        const QByteArray Output = Process.readAll();
        if (Process.exitCode() != 0)
            std::fprintf(stderr, "%s\n", Output.constData());
        return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    }

    void Git(const QStringList &Args)
    {
        EXPECT_EQ(Run("git", Args), 0) << Args.join(' ').toStdString();
    }

    // The README's "Use with git" lines, run as a person pastes them into a shell.
    void ConfigureFromReadme()
    {
        const QString Readme = QString::fromUtf8(ReadBytes(DRAVLIN_SOURCE_DIR "/README.md"));
        const qsizetype Section = Readme.indexOf("## Use with git");
        ASSERT_GE(Section, 0);
        const qsizetype Begin = Readme.indexOf("```\n", Section) + 4;
        const qsizetype End = Readme.indexOf("```", Begin);
        for (const QString &Line :
             Readme.mid(Begin, End - Begin).split('\n', Qt::SkipEmptyParts)) {
            ASSERT_TRUE(Line.startsWith("git config ")) << Line.toStdString();
            EXPECT_EQ(Run("sh", {"-c", Line}), 0) << Line.toStdString();
        }
    }

    static QStringList Names(const QStringList &Paths)
    {
        QStringList Result;
        for (const QString &Path : Paths)
            Result << QFileInfo(Path).fileName();
        Result.sort();
        return Result;
    }
};

TEST_F(FolderDifftool, DirDiffWalksEveryChangedFile)
{
    Git({"init", "-q", "-b", "main"});
    ConfigureFromReadme();
    const QByteArray Long = "a line that makes the rename easy to see\n";
    WriteBytes(repo + "/keep.txt", "kept\n");
    WriteBytes(repo + "/changed.txt", "one\ntwo\n");
    WriteBytes(repo + "/deleted.txt", "deleted\n");
    WriteBytes(repo + "/old-name.txt", Long.repeated(8));
    Git({"add", "."});
    Git({"commit", "-q", "-m", "first"});
    WriteBytes(repo + "/changed.txt", "one\n2\n");
    Git({"rm", "-q", "deleted.txt"});
    Git({"mv", "old-name.txt", "new-name.txt"});
    ASSERT_TRUE(QDir().mkpath(repo + "/folder"));
    WriteBytes(repo + "/folder/new.txt", "new\n");
    Git({"add", "folder/new.txt"});

    // The first different file chosen and opened in the folder view, then each next one
    // from the file page, and the window closed.
    EXPECT_EQ(Run("git", {"difftool", "-d", "HEAD"},
                  "Ctrl+Alt+Down Return Ctrl+Alt+Down Ctrl+Alt+Down Ctrl+Alt+Down "
                  "Ctrl+Alt+Down Ctrl+F4"),
              0);

    // Side 1 had the committed files, side 2 the working tree's; the missing side of an
    // added or deleted file is no file, and no recent one.
    StartWindow();
    EXPECT_EQ(Names(form->History1), QStringList({"changed.txt", "deleted.txt", "old-name.txt"}));
    EXPECT_EQ(Names(form->History2), QStringList({"changed.txt", "new-name.txt", "new.txt"}));
    EndProgram();
}

} // namespace
