// Saving into the file the user chose keeps it the same file: its links, owner, group and
// mode. A write that fails leaves the old text and says why.
#include "FileFaults.h"
#include "LxError.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct stat Stat(const QString &path)
{
    struct stat st{};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The message of the error the save raised, or "" when it succeeded.
QString Save(const QString &path, const QByteArray &bytes)
{
    try {
        SaveFileSafely(path, bytes);
        return QString();
    } catch (const ELxError &e) {
        return e.message();
    }
}

// Saves as a user without the right to write the folder: "nobody" when we are root (who may
// write anything), ourselves otherwise.
QString SaveUnprivileged(const QString &path, const QByteArray &bytes)
{
    if (RunningAsRoot())
        return AsNobody([&] { return Save(path, bytes); });
    return Save(path, bytes);
}

QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

class SaveFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // "nobody" must reach the files below.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }
    QString Path(const QString &name) const { return dir.filePath(name); }

    // As root the files must be within reach of "nobody", whatever TMPDIR says.
    QTemporaryDir dir{(RunningAsRoot() ? QStringLiteral("/tmp") : QDir::tempPath()) +
                      QStringLiteral("/dravlin-save-XXXXXX")};
};

} // namespace

TEST_F(SaveFile, NewAndReplacedFiles)
{
    const QString path = Path("out.txt");
    EXPECT_EQ(Save(path, "one\r\n"), "");
    EXPECT_EQ(ReadAll(path), "one\r\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Stat(path).st_mode & 07777, 0666 & ~mask) << "a new file gets the usual mode";
    EXPECT_EQ(Save(path, "two\r\n"), "");
    EXPECT_EQ(ReadAll(path), "two\r\n");

    const QString gone = Path("gone/out.txt");
    EXPECT_EQ(Save(gone, "x"),
              QString("Cannot create file \"%1\". No such file or directory").arg(gone));

    // A file we may not write stays as it was, although its folder would let us replace it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(SaveUnprivileged(path, "three\r\n"),
              QString("Cannot write file \"%1\". Permission denied").arg(path));
    EXPECT_EQ(ReadAll(path), "two\r\n");
    EXPECT_EQ(Names(dir.path()), QStringList{"out.txt"});
}

TEST_F(SaveFile, TheFileStaysTheSameFile)
{
    const QByteArray old = "old\n", text = "new\r\n";
    const struct
    {
        const char *name;
        // Sets the place up in folder and returns the path chosen.
        std::function<QString(const QString &folder)> place;
        // The file the text must reach and every other name that must show it.
        QStringList showing;
        bool sameInode = false; // the file keeps its inode (several links)
        mode_t mode = 0;        // the mode the file must keep, 0: not checked
        bool chownToNobody = false; // root saves a file of another user
    } cases[] = {
        {"two hard links",
         [&](const QString &f) {
             Write(f + "/a.txt", old);
             EXPECT_TRUE(::link(QFile::encodeName(f + "/a.txt"), QFile::encodeName(f + "/b.txt")) == 0);
             return f + "/a.txt";
         },
         {"a.txt", "b.txt"}, true},
        {"symbolic link",
         [&](const QString &f) {
             Write(f + "/real.txt", old);
             EXPECT_TRUE(QFile::link(f + "/real.txt", f + "/link.txt"));
             return f + "/link.txt";
         },
         {"real.txt"}},
        {"chain of relative links",
         [&](const QString &f) {
             QDir().mkpath(f + "/sub");
             Write(f + "/real.txt", old);
             EXPECT_EQ(::symlink("../real.txt", QFile::encodeName(f + "/sub/second")), 0);
             EXPECT_EQ(::symlink("sub/second", QFile::encodeName(f + "/first")), 0);
             return f + "/first";
         },
         {"real.txt"}},
        {"mode of a private file",
         [&](const QString &f) {
             Write(f + "/private.txt", old);
             EXPECT_EQ(::chmod(QFile::encodeName(f + "/private.txt"), 0640), 0);
             return f + "/private.txt";
         },
         {"private.txt"}, false, 0640},
        {"read-only file of another user, saved by root",
         [&](const QString &f) {
             Write(f + "/theirs.txt", old);
             EXPECT_EQ(::chmod(QFile::encodeName(f + "/theirs.txt"), 0444), 0);
             return f + "/theirs.txt";
         },
         {"theirs.txt"}, false, 0444, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chownToNobody && !RunningAsRoot()) {
            std::cout << "[  SKIPPED ] " << c.name << ": needs root to give the file to another user\n";
            continue;
        }
        const QString folder = Path(c.name);
        QDir().mkpath(folder);
        const QString chosen = c.place(folder);
        const QString first = folder + '/' + c.showing[0];
        if (c.chownToNobody) {
            ASSERT_EQ(::chown(QFile::encodeName(first), NobodyUid(), NobodyGid()), 0);
        }
        const struct stat before = Stat(first);
        const QStringList names = Names(folder);

        EXPECT_EQ(Save(chosen, text), "");
        for (const QString &name : c.showing)
            EXPECT_EQ(ReadAll(folder + '/' + name), text) << name.toStdString();
        const struct stat after = Stat(first);
        if (c.sameInode) {
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        if (c.mode) {
            EXPECT_EQ(after.st_mode & 07777, c.mode);
        }
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(Names(folder), names) << "links stay links, nothing left beside";
        EXPECT_TRUE(QFileInfo(chosen).isSymLink() == (chosen != first));
    }
}

TEST_F(SaveFile, LinksThatGoRoundAreAnErrorAndNothingIsWritten)
{
    ASSERT_EQ(::symlink("b", QFile::encodeName(Path("a"))), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(Path("b"))), 0);
    ASSERT_EQ(::symlink("self", QFile::encodeName(Path("self"))), 0);
    for (const char *name : {"a", "self"}) {
        EXPECT_EQ(Save(Path(name), "x"),
                  QString("Cannot create file \"%1\". Too many levels of symbolic links").arg(Path(name)));
        EXPECT_THROW(ResolveSaveTarget(Path(name)), ELxError);
    }
    EXPECT_EQ(Names(dir.path()), (QStringList{"a", "b", "self"}));
    for (const char *name : {"a", "b", "self"})
        EXPECT_TRUE(QFileInfo(Path(name)).isSymLink()) << name;
}

TEST_F(SaveFile, LinkToAFileNotThereYetCreatesIt)
{
    QDir().mkpath(Path("project"));
    ASSERT_EQ(::symlink("project/new.txt", QFile::encodeName(Path("link.txt"))), 0);
    const TSaveTarget target = ResolveSaveTarget(Path("link.txt"));
    EXPECT_TRUE(target.ThroughLink);
    EXPECT_FALSE(target.Exists);
    EXPECT_EQ(target.Path, Path("project/new.txt"));

    EXPECT_EQ(Save(Path("link.txt"), "text\r\n"), "");
    EXPECT_EQ(ReadAll(Path("project/new.txt")), "text\r\n");
    EXPECT_TRUE(QFileInfo(Path("link.txt")).isSymLink());

    const TSaveTarget plain = ResolveSaveTarget(Path("project/new.txt"));
    EXPECT_FALSE(plain.ThroughLink);
    EXPECT_TRUE(plain.Exists);
}

TEST_F(SaveFile, WritableFileInAFolderWeMayNotWrite)
{
    const QString folder = Path("shut");
    QDir().mkpath(folder);
    const QString path = folder + "/open.txt";
    Write(path, "old text that is longer than the new one\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder), 0555), 0);
    const ino_t inode = Stat(path).st_ino;

    EXPECT_EQ(SaveUnprivileged(path, "new\r\n"), "");
    EXPECT_EQ(ReadAll(path), "new\r\n");
    EXPECT_EQ(Stat(path).st_ino, inode);
    EXPECT_EQ(Names(folder), QStringList{"open.txt"});
    ::chmod(QFile::encodeName(folder), 0755);
}

TEST_F(SaveFile, OwnerThatCannotBeGivenIsKeptByWritingInPlace)
{
    if (!RunningAsRoot()) {
        std::cout << "[  SKIPPED ] needs root to save as a second user\n";
        return;
    }
    // root's file in a folder its group may write; a member of the group saves it.
    const QString folder = Path("shared");
    QDir().mkpath(folder);
    const QString path = folder + "/team.txt";
    Write(path, "old\n");
    ASSERT_EQ(::chown(QFile::encodeName(folder), 0, NobodyGid()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder), 0775), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path), 0, NobodyGid()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path), 0664), 0);
    const struct stat before = Stat(path);

    EXPECT_EQ(AsNobody([&] { return Save(path, "new\r\n"); }), "");
    EXPECT_EQ(ReadAll(path), "new\r\n");
    const struct stat after = Stat(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, NobodyGid());
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(Names(folder), QStringList{"team.txt"});
}

TEST_F(SaveFile, FullDiskWhileWritingInPlaceChangesNothing)
{
    const QString a = Path("a.txt"), b = Path("b.txt");
    Write(a, "the old text\n");
    ASSERT_EQ(::link(QFile::encodeName(a), QFile::encodeName(b)), 0);
    QString message;
    {
        TFileSizeLimit limit(1024);
        message = Save(a, QByteArray(4096, 'x'));
    }
    EXPECT_EQ(message, QString("Cannot write file \"%1\". File too large").arg(a));
    EXPECT_EQ(ReadAll(a), "the old text\n");
    EXPECT_EQ(ReadAll(b), "the old text\n");
    EXPECT_EQ(Names(dir.path()), (QStringList{"a.txt", "b.txt"}));
}

// A save killed at the wrong moment may have left a temporary of ours behind: the next save
// in that folder removes it, but never one that another save is writing at that moment.
TEST_F(SaveFile, StaleTemporariesAreRemovedBusyOnesKept)
{
    const QString stale = Path(".dravlin-save-5eed");
    const QString busy = Path(".dravlin-save-b05e");
    const QString other = Path(".dravlin-save"); // not one of ours: no random part
    for (const QString &name : {stale, busy, other})
        ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly));
    const int held = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(Save(Path("out.txt"), "text\n"), "");
    ::close(held);
    EXPECT_EQ(Names(dir.path()), (QStringList{".dravlin-save", ".dravlin-save-b05e", "out.txt"}));
}
