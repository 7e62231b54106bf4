// The built program as git's tool: a repository made in the test, git's settings and
// Dravlin's of this test only, and Dravlin found on the PATH, as the README's lines expect.
#pragma once

#include "E2EFixture.h"

#include <QFileInfo>
#include <QProcess>

namespace e2e
{

class TGitRepoTest : public E2ETest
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

    // Runs a command in the repository; the keys go to every Dravlin it starts. Returns
    // the exit status, or -1 when it did not end within the time a person would wait.
    int Run(const QString &program, const QStringList &args, const QString &keys = {},
            QString *output = nullptr)
    {
        QProcess process;
        QProcessEnvironment withKeys = env;
        if (!keys.isEmpty())
            withKeys.insert("DRAVLIN_TEST_KEYS", keys);
        process.setProcessEnvironment(withKeys);
        process.setWorkingDirectory(repo);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                          << " did not end:\n"
                          << process.readAll().toStdString();
            return -1;
        }
        const QString text = QString::fromLocal8Bit(process.readAll());
        if (output)
            *output = text;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    void Git(const QStringList &args, int expected = 0)
    {
        QString output;
        EXPECT_EQ(Run("git", args, {}, &output), expected)
            << "git " << args.join(' ').toStdString() << "\n"
            << output.toStdString();
    }

    // The "git config" lines of the README's "Use with git" section, run as a person
    // pastes them into a shell.
    void ConfigureFromReadme()
    {
        const QString readme = QString::fromUtf8(ReadBytes(DRAVLIN_SOURCE_DIR "/README.md"));
        const qsizetype section = readme.indexOf("## Use with git");
        ASSERT_GE(section, 0);
        const qsizetype begin = readme.indexOf("```\n", section) + 4;
        const qsizetype end = readme.indexOf("```", begin);
        const QStringList lines = readme.mid(begin, end - begin).split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 6);
        for (const QString &line : lines) {
            ASSERT_TRUE(line.startsWith("git config ")) << line.toStdString();
            QString output;
            EXPECT_EQ(Run("sh", {"-c", line}, {}, &output), 0) << output.toStdString();
        }
    }
};

} // namespace e2e
