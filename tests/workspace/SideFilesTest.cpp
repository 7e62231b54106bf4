// A side's file rules: backup names, which content is read, and the recent-file list.
#include "SideFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the name rules on plain strings and the detection of file kinds on real files in a
// temporary folder. The kinds rest on the backup rule: a "~" goes behind each dot of the file name
// but not of its folders, so a name without a dot is its own backup.
TEST(SideFiles, BackupNames)
{
    const struct
    {
        QString name, bak;
    } cases[] = {
        {"/src/unit1.pas", "/src/unit1.~pas"},
        {"/old.src/x.tar.gz", "/old.src/x.~tar.~gz"},
        {"/src/Makefile", "/src/Makefile"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetBakFileName(c.name), c.bak) << c.name.toStdString();
}

TEST(SideFiles, KindsFollowWhatExists)
{
    QTemporaryDir dir;
    auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("a.~txt");
    touch("both.txt");
    touch("both.~txt");
    touch("nodot");
    // A folder counts as neither kind, even under a name that looks like a file's.
    QDir(dir.path()).mkdir("folder.txt");
    const TFileKinds disk = KindBit(fkDiskFile), bak = KindBit(fkBakFile);
    // Asked by the plain name: a.txt is absent and only a.~txt exists, so the backup bit stands
    // alone.
    EXPECT_EQ(GetFileKinds(dir.filePath("a.txt")), bak);
    EXPECT_EQ(GetFileKinds(dir.filePath("both.txt")), disk | bak);
    EXPECT_EQ(GetFileKinds(dir.filePath("nodot")), disk | bak); // its own backup
    EXPECT_EQ(GetFileKinds(dir.filePath("folder.txt")), 0u);
    EXPECT_EQ(GetFileKinds(""), 0u);

    // The wanted kind wins if its bit is set; otherwise the kind that exists is taken.
    EXPECT_EQ(ChooseFileKind(fkDiskFile, bak), fkBakFile);
    EXPECT_EQ(ChooseFileKind(fkBakFile, disk | bak), fkBakFile);
    EXPECT_EQ(ChooseFileKind(fkBakFile, disk), fkDiskFile);
}

TEST(SideFiles, HistoryInsertsOnceAndKeepsEight)
{
    QStringList history{"/x/a.txt"};
    // Differs only in case, so it is a duplicate and the entry keeps its first spelling.
    AddToHistory(history, "/X/A.TXT");
    EXPECT_EQ(history, QStringList{"/x/a.txt"});
    // Eight more paths make nine, one over the limit; new ones enter at the front.
    for (int i = 1; i <= 8; ++i)
        AddToHistory(history, QString("/f%1").arg(i));
    ASSERT_EQ(history.size(), 8);
    EXPECT_EQ(history.first(), "/f8");
    EXPECT_EQ(history.last(), "/f1"); // "/x/a.txt" fell off the end
}

TEST(SideFiles, InitialFolders)
{
    EXPECT_EQ(InitialDirFor("/dir/a.txt"), "/dir");
    // Directly under the root the slash stays, since cutting it off would leave an empty folder.
    EXPECT_EQ(InitialDirFor("/a.txt"), "/");
}
