// The built program as git's difftool and mergetool, configured with the README's own
// lines, in a repository made here with a real conflict. The window runs offscreen and is
// driven by keys the program types itself (DRAVLIN_TEST_KEYS), one at each idle moment.
#include "GitRepoTest.h"

#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

class GitTool : public TGitRepoTest
{
protected:
    void Commit(const QByteArray &text, const QString &message)
    {
        WriteBytes(repo + "/notes.txt", text);
        Git({"add", "notes.txt"});
        Git({"commit", "-q", "-m", message});
    }

    // A repository with the tool set up as the README says, in the middle of a merge that
    // conflicts on line 2 of notes.txt.
    void MergeWithOneConflict()
    {
        Git({"init", "-q", "-b", "main"});
        ConfigureFromReadme();
        Git({"config", "mergetool.keepBackup", "false"});
        Commit("one\ntwo\nthree\n", "base");
        Git({"checkout", "-q", "-b", "other"});
        Commit("one\ntwo (theirs)\nthree\n", "theirs");
        Git({"checkout", "-q", "main"});
        Commit("one\ntwo (ours)\nthree\n", "ours");
        Git({"merge", "-q", "other"}, 1);
    }

    QStringList Unmerged()
    {
        QString output;
        Run("git", {"diff", "--name-only", "--diff-filter=U"}, {}, &output);
        return output.split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(GitTool, DifftoolShowsBothVersions)
{
    Git({"init", "-q", "-b", "main"});
    ConfigureFromReadme();
    Commit("one\ntwo\n", "first");
    Commit("one\n2\n", "second");
    EXPECT_EQ(Run("git", {"difftool", "-y", "HEAD~1", "HEAD"}, "Ctrl+F4"), 0);

    // The window had both versions, each loaded as a chosen file: they are its recent files.
    StartWindow();
    ASSERT_EQ(form->History1.size(), 1);
    ASSERT_EQ(form->History2.size(), 1);
    EXPECT_TRUE(form->History1[0].endsWith("/notes.txt")) << form->History1[0].toStdString();
    EXPECT_TRUE(form->History2[0].endsWith("/notes.txt")) << form->History2[0].toStdString();
    EXPECT_NE(form->History1[0], form->History2[0]);
    EndProgram();
}

TEST_F(GitTool, MergetoolResolvesAConflictOnlyWhenSaved)
{
    MergeWithOneConflict();
    ASSERT_EQ(Unmerged(), QStringList{"notes.txt"});

    // Closed without saving: git is told, and the conflict stays.
    QString output;
    EXPECT_NE(Run("git", {"mergetool", "--no-prompt"}, "Ctrl+F4", &output), 0);
    EXPECT_TRUE(output.contains("merge of notes.txt failed")) << output.toStdString();
    EXPECT_EQ(Unmerged(), QStringList{"notes.txt"});
    EXPECT_TRUE(ReadBytes(repo + "/notes.txt").contains("<<<<<<<"));

    // Side 2's line taken over (Tab past side 2's two caption-bar buttons to its view, Down to
    // its block, Ctrl+M), saved, closed.
    EXPECT_EQ(Run("git", {"mergetool", "--no-prompt"}, "Tab Tab Tab Down Ctrl+M Ctrl+S Ctrl+F4",
                  &output),
              0)
        << output.toStdString();
    EXPECT_EQ(ReadBytes(repo + "/notes.txt"), "one\ntwo (theirs)\nthree\n");
    EXPECT_TRUE(Unmerged().isEmpty());
    Git({"commit", "-q", "--no-edit"});
}

// A key that runs a nested event loop (Ctrl+F9 reads both files again), the next keys
// typed once the reads have ended, the last one closing the window: the program ends
// normally, every time.
TEST_F(GitTool, KeysTypedInsideANestedLoopEndCleanly)
{
    WriteBytes(repo + "/one.txt", "a\nb\n");
    WriteBytes(repo + "/two.txt", "a\nc\n");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(DRAVLIN_BINARY, {"one.txt", "two.txt"}, "Ctrl+F9 Ctrl+S Ctrl+F4"), 0);
    }
}

// A file name that is not UTF-8 names the same file all the way: the side reads it, and the
// merge is written to exactly the name given with -o, never to a look-alike.
TEST_F(GitTool, NamesThatAreNotUtf8NameTheSameFiles)
{
    const QByteArray folder = repo.toUtf8();
    const QByteArray side1 = folder + "/inv\xFFname.txt";
    {
        QFile file;
        const int fd = ::open(side1.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "a\nb\n", 4), 4);
        ::close(fd);
    }
    WriteBytes(repo + "/two.txt", "a\nc\n");
    // The names are made by the shell, as a person's shell passes them.
    const QString start = "exec \"$0\" \"$(printf 'inv\\377name.txt')\" two.txt "
                          "-o \"$(printf 'out\\377inv.txt')\"";
    EXPECT_EQ(Run("sh", {"-c", start, DRAVLIN_BINARY}, "Ctrl+S Ctrl+F4"), 0);
    struct stat st;
    EXPECT_EQ(::stat((folder + "/out\xFFinv.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_size, 4);
    EXPECT_NE(::stat((folder + "/out\xEF\xBF\xBDinv.txt").constData(), &st), 0);
}

// The README's mergetool line starts a three-way merge: the change only the other branch
// made is in the merged text from the start, one conflict is taken from each side, and
// git takes the result.
TEST_F(GitTool, ThreeWayMergetoolLeavesOnlyTheConflicts)
{
    Git({"init", "-q", "-b", "main"});
    ConfigureFromReadme();
    Git({"config", "mergetool.keepBackup", "false"});
    const QByteArray base = "l1\nc1\nl3\nl4\nl5\nl6\nc2\nl8\nl9\nl10\nl11\nr12\nl13\n";
    Commit(base, "base");
    Git({"checkout", "-q", "-b", "other"});
    QByteArray theirs = base;
    theirs.replace("c1\n", "c1 theirs\n").replace("c2\n", "c2 theirs\n");
    theirs.replace("r12\n", "r12 theirs\n");
    Commit(theirs, "theirs");
    Git({"checkout", "-q", "main"});
    QByteArray ours = base;
    ours.replace("c1\n", "c1 ours\n").replace("c2\n", "c2 ours\n");
    Commit(ours, "ours");
    Git({"merge", "-q", "other"}, 1);
    ASSERT_EQ(Unmerged(), QStringList{"notes.txt"});

    // Saved with both conflicts left, after agreeing to the markers: still unresolved.
    QString output;
    EXPECT_NE(Run("git", {"mergetool", "--no-prompt"}, "Ctrl+S Tab Space Ctrl+F4", &output), 0);
    EXPECT_EQ(Unmerged(), QStringList{"notes.txt"});

    // Side 1's first block (the first conflict) and side 2's second (the second conflict).
    EXPECT_EQ(Run("git", {"mergetool", "--no-prompt"},
                  "Down Ctrl+M Tab Tab Tab Down Down Ctrl+M Ctrl+S Ctrl+F4", &output),
              0)
        << output.toStdString();
    EXPECT_EQ(ReadBytes(repo + "/notes.txt"),
              "l1\nc1 ours\nl3\nl4\nl5\nl6\nc2 theirs\nl8\nl9\nl10\nl11\nr12 theirs\nl13\n");
    EXPECT_TRUE(Unmerged().isEmpty());
    Git({"commit", "-q", "--no-edit"});
}

// Both versions of a conflict taken by keys, LOCAL's first: the next conflict, then
// Ctrl+Shift+L; git takes the result.
TEST_F(GitTool, ThreeWayMergetoolTakesBothVersions)
{
    MergeWithOneConflict();
    QString output;
    EXPECT_EQ(Run("git", {"mergetool", "--no-prompt"},
                  "Ctrl+Shift+Down Ctrl+Shift+L Ctrl+S Ctrl+F4", &output),
              0)
        << output.toStdString();
    EXPECT_EQ(ReadBytes(repo + "/notes.txt"), "one\ntwo (ours)\ntwo (theirs)\nthree\n");
    EXPECT_TRUE(Unmerged().isEmpty());
    Git({"commit", "-q", "--no-edit"});
}

// --auto writes the merge as the window saves one that starts from LOCAL: LOCAL's bytes
// but for the line REMOTE changed, which is in LOCAL's encoding with LOCAL's first break.
TEST_F(GitTool, AutoMergeKeepsLocalsBytes)
{
    const auto utf16 = [](const QString &text) {
        QByteArray bytes("\xFF\xFE");
        for (QChar c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    };
    const struct {
        const char *name;
        QByteArray local, remote, merged;
    } cases[] = {
        {"UTF-8 with signature", "\xEF\xBB\xBF" "a\nb\nc\n", "\xEF\xBB\xBF" "a\nB\xC3\xA9\nc\n",
         "\xEF\xBB\xBF" "a\nB\xC3\xA9\nc\n"},
        {"Windows-1252", "caf\xE9\nb\nc\n", "caf\xE9\nb \x80\nc\n", "caf\xE9\nb \x80\nc\n"},
        {"UTF-16 LE, CR LF", utf16("a\r\nb\r\nc\r\n"), utf16("a\r\nB\u00E9\r\nc\r\n"),
         utf16("a\r\nB\u00E9\r\nc\r\n")},
        {"UTF-8 with a stray byte", "caf\xC3\xA9 \xFF\nb\nc\n", "caf\xC3\xA9 \xFF\nB\nc\n",
         "caf\xC3\xA9 \xFF\nB\nc\n"},
        {"mixed breaks", "a\r\nb\nc\rd\n", "a\r\nb\nC\rd\n", "a\r\nb\nC\r\nd\n"},
        {"no final break", "a\nb\nc", "a\nb\nC", "a\nb\nC"},
        {"REMOTE in another encoding", "caf\xE9\r\nb\r\nc\r\n",
         "caf\xC3\xA9\nb\xC3\xA9\nc\n", "caf\xE9\r\nb\xE9\r\nc\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(repo + "/base", c.local);
        WriteBytes(repo + "/local", c.local);
        WriteBytes(repo + "/remote", c.remote);
        QFile::remove(repo + "/merged");
        EXPECT_EQ(Run(DRAVLIN_BINARY, {"--auto", "base", "local", "remote", "-o", "merged"}), 0);
        EXPECT_EQ(ReadBytes(repo + "/merged").toHex().toStdString(), c.merged.toHex().toStdString());
    }

    // A character Windows-1252 cannot store is never written as something else: the window
    // opens to ask, and closed unsaved it leaves the merged file as it was.
    WriteBytes(repo + "/base", "caf\xE9\nb\nc\n");
    WriteBytes(repo + "/local", "caf\xE9\nb\nc\n");
    WriteBytes(repo + "/remote", "caf\xC3\xA9\nb \xCE\xA9\nc\n");
    WriteBytes(repo + "/merged", "old");
    EXPECT_EQ(Run(DRAVLIN_BINARY, {"--auto", "base", "local", "remote", "-o", "merged"},
                  "Ctrl+F4 Alt+D"),
              1);
    EXPECT_EQ(ReadBytes(repo + "/merged"), "old");
}

// --auto: a merge without conflicts is written without a window (LOCAL's CR LF kept); a
// base that cannot be read ends the program with a message and status 2, writing nothing.
TEST_F(GitTool, AutoMergeWithoutConflictsNeedsNoWindow)
{
    WriteBytes(repo + "/base", "a\r\nb\r\nc\r\nd\r\ne\r\n");
    WriteBytes(repo + "/local", "a\r\nB\r\nc\r\nd\r\ne\r\n");
    WriteBytes(repo + "/remote", "a\r\nb\r\nc\r\nd\r\nE\r\n");
    EXPECT_EQ(Run(DRAVLIN_BINARY, {"--auto", "base", "local", "remote", "-o", "merged"}), 0);
    EXPECT_EQ(ReadBytes(repo + "/merged"), "a\r\nB\r\nc\r\nd\r\nE\r\n");

    QString output;
    EXPECT_EQ(Run(DRAVLIN_BINARY, {"--auto", "--base", "missing", "local", "remote", "-o", "m2"},
                  {}, &output),
              2);
    EXPECT_TRUE(output.contains("Dravlin: Cannot open file \"missing\". No such file or directory"))
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(repo + "/m2"));
}
