// `git difftool -d` with the README's difftool lines as they are: git lays out two folders
// (the right one links into the working tree) and starts the built program once with both.
// Keys typed into the window walk every different file from the folder view; what each
// side loaded is read back from the recent-file lists the window kept.
#include "GitRepoTest.h"

#include <QProcess>

using namespace e2e;

namespace
{

class FolderDifftool : public TGitRepoTest
{
protected:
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
