/*
 * Puts the SQLite settings store through real files in temporary folders, by two ways in:
 * TLxSqliteRegistry, whose failures arrive as ELxRegistryError, and LxOpenSettingsFile, which
 * answers with a status, a notice and a backend. Most tests write through one object and read
 * through another, or after a reopen, so a value must have reached the file. Raw sqlite3
 * connections play the other program: they build foreign or broken databases, or hold the write
 * lock. Where the file cannot be used, the tests still expect a working backend, in memory or on a
 * fresh file.
 */
#include "FileFaults.h"
#include "LxSqliteRegistry.h"
#include "LxToolIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Backslashes part the key levels, and a write under this key also brings its parents into being.
const QString kRoot = QStringLiteral("Software\\Quillon\\Brevane\\Dravlin");

class SqliteRegistry : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    QTemporaryDir dir;
    QString path() const { return dir.filePath("settings.db"); }

    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString &file)
    {
        QFile f(file);
        // The marker keeps a file that cannot be opened from passing for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
};

// Folds presence, type and content into one string, so a single comparison checks all three: the
// number 752 reads "dword:752", the text 752 reads "752", and an absent value differs from an
// empty one.
QString text(ILxRegistryBackend &reg, const QString &key, const QString &name)
{
    const auto v = reg.readValue(key, name);
    if (!v)
        return QStringLiteral("<missing>");
    if (v->Type == TLxRegType::DWord)
        return QStringLiteral("dword:%1").arg(v->DWord);
    return v->Str;
}

} // namespace

TEST_F(SqliteRegistry, ValuesKeysAndSpellingsSurviveAReopen)
{
    {
        // This block must end before the reopen below: r and ini hold the backend, and the checks
        // are meant to read the file.
        auto r = LxOpenSettingsFile(path());
        ASSERT_EQ(r.Status, TLxSettingsOpenResult::TStatus::Opened) << r.Notice.toStdString();
        TLxToolIniFile ini(r.Backend, kRoot, nullptr);
        ini.WriteString({}, "InitialDir", "/home/u");
        ini.WriteInteger({}, "Width", 752);
        ini.WriteInteger({}, "Left", -8);
        // A named section becomes a subkey of the root, while the empty section above writes to
        // the root key itself.
        ini.WriteString("History1", "Count", "1");
        ini.WriteString("History1", "Item0", "/tmp/a.txt");
        ini.WriteString("History2", "Item0", "b");
        ini.WriteString({}, "INITIALDIR", "/home/v"); // same value, other spelling
    }
    TLxSqliteRegistry reg(path());
    EXPECT_EQ(text(reg, kRoot, "initialdir"), "/home/v");
    // Names come back in the order of their first writing. Rewriting InitialDir in capitals
    // changed its value but neither its spelling nor its place.
    EXPECT_EQ(reg.valueNames(kRoot), (QStringList{"InitialDir", "Width", "Left"}));
    EXPECT_EQ(text(reg, kRoot.toUpper(), "Width"), "dword:752");
    // A negative integer is kept as its unsigned 32-bit pattern: 4294967296 - 8 = 4294967288.
    EXPECT_EQ(text(reg, kRoot, "Left"), "dword:4294967288");
    EXPECT_EQ(reg.subKeyNames(kRoot), (QStringList{"History1", "History2"}));
    EXPECT_EQ(reg.subKeyNames("software\\quillon"), QStringList{"Brevane"});
    EXPECT_TRUE(reg.keyExists("SOFTWARE\\Quillon"));

    EXPECT_TRUE(reg.deleteValue(kRoot, "WIDTH"));
    // The first delete, spelled differently, already took the value, so this one has nothing to
    // remove and returns false.
    EXPECT_FALSE(reg.deleteValue(kRoot, "Width"));
    EXPECT_TRUE(reg.deleteKey(kRoot + "\\history1"));
    EXPECT_FALSE(reg.keyExists(kRoot + "\\History1"));
    EXPECT_EQ(text(reg, kRoot + "\\History1", "Item0"), "<missing>");
    EXPECT_EQ(reg.subKeyNames(kRoot), QStringList{"History2"});
    // A key whose name merely starts like the deleted one stays.
    reg.createKey(kRoot + "\\History10");
    EXPECT_TRUE(reg.deleteKey(kRoot + "\\History1") == false);
    EXPECT_TRUE(reg.keyExists(kRoot + "\\History10"));
}

TEST_F(SqliteRegistry, NamesAndTextsAreStoredVerbatim)
{
    // Pasted into SQL text, the quote would end the literal and the rest would run as a statement.
    // The name adds both kinds of quote, the LIKE wildcards % and _, and a backslash, which parts
    // levels in a key but not in a value name.
    const QString key = kRoot + "\\Sec'; DROP TABLE reg_values; --";
    const QString name = QStringLiteral("a\"b'c;%_\\n");
    QString value = QStringLiteral("x'); DELETE FROM reg_keys; --\u00e9\U0001F600");
    // Handling the value as a C string would cut it here, and a conversion to UTF-8 would lose the
    // lone surrogate that follows, so the comparison after the reopen catches either.
    value += QChar(0); // an embedded NUL
    value += QChar(0xD800); // a lone surrogate
    {
        TLxSqliteRegistry reg(path());
        reg.writeString(key, name, value);
        // A null QString has to come back as a present, empty text; text() would show "<missing>"
        // if it had been dropped.
        reg.writeString(kRoot, "Empty", QString());
    }
    TLxSqliteRegistry reg(path());
    EXPECT_EQ(reg.valueNames(key), QStringList{name});
    const auto v = reg.readValue(key, name);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Str, value);
    EXPECT_EQ(text(reg, kRoot, "Empty"), "");
    EXPECT_EQ(reg.subKeyNames(kRoot), QStringList{"Sec'; DROP TABLE reg_values; --"});
}

#ifdef Q_OS_UNIX
mode_t modeOf(const QString &file)
{
    struct stat st = {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits,
    // so the result compares directly with 0600.
    return st.st_mode & 07777;
}

TEST_F(SqliteRegistry, TheFilesAreTheOwnersOnly)
{
    // Under this mask plain file creation gives 0644 and folders 0755, so the tight modes below
    // must come from the store itself. The mask belongs to the whole process and is therefore put
    // back at the end.
    const mode_t old = ::umask(022);
    // A new store, in folders the program makes.
    const QString fresh = dir.filePath("config/Dravlin/settings.db");
    {
        const TLxSettingsOpenResult r = LxOpenSettingsFile(fresh);
        ASSERT_EQ(r.Status, TLxSettingsOpenResult::TStatus::Opened) << r.Notice.toStdString();
        r.Backend->writeString(kRoot, "x", "y");
        // Checked while r is still open, because SQLite removes the -wal and -shm files when the
        // last connection closes cleanly. The log holds setting values too, so it needs the same
        // mode as the main file.
        for (const QString &file : {fresh, fresh + "-wal", fresh + "-shm"})
            EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
        EXPECT_EQ(modeOf(dir.filePath("config/Dravlin")), 0700u);
        EXPECT_EQ(modeOf(dir.filePath("config")), 0700u);
    }
    EXPECT_EQ(modeOf(dir.path()), 0700u) << "a folder that was there keeps its mode";

    // A store someone left readable by all, companions and all.
    {
        TLxSqliteRegistry reg(path());
        reg.writeString(kRoot, "x", "y");
    }
    // The clean close above left no companions, so empty ones are put there. An empty log holds no
    // changes, and x stays readable from the main file.
    writeFile(path() + "-wal", QByteArray());
    writeFile(path() + "-shm", QByteArray());
    for (const QString &file : {path(), path() + "-wal", path() + "-shm"})
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    {
        TLxSqliteRegistry reg(path());
        EXPECT_EQ(text(reg, kRoot, "x"), "y");
        for (const QString &file : {path(), path() + "-wal", path() + "-shm"})
            EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
    // Read-only for its owner is the owner's choice; only the others lose their access.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    { TLxSqliteRegistry reg(path()); }
    // 0444 loses the bits of group and others, and the owner gains no write bit: 0400.
    EXPECT_EQ(modeOf(path()), 0400u);
    ::umask(old);
}

// Opening a pipe can block until someone opens its other end, so the kind of file has to be found
// out before any open. Each case must end in a working memory backend and an exact notice.
TEST_F(SqliteRegistry, SomethingElseThanAFileInItsPlaceIsNeverOpened)
{
    const struct
    {
        const char *name;
        const char *place; // below the test's folder
        std::function<void(const QString &)> make;
        const char *kind;
        // True where the odd thing is renamed out of the way, as at Dravlin/settings.db; false
        // where it must stay put, as at mine/prefs.db.
        bool movedAside;
    } cases[] = {
        {"pipe", "Dravlin/settings.db",
         [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "a named pipe", true},
        {"link to a device", "Dravlin/settings.db",
         [](const QString &p) { ASSERT_TRUE(QFile::link("/dev/null", p)); }, "a link to a device",
         true},
        {"folder", "Dravlin/settings.db", [](const QString &p) { QDir().mkpath(p + "/inside"); },
         "a folder", true},
        {"pipe as the write-ahead log", "Dravlin/settings.db",
         [](const QString &p) {
             // Only the log is a pipe here and the main file does not exist, so looking at the
             // main path alone would miss it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(p + "-wal").constData(), 0600), 0);
         },
         "a named pipe", true},
        {"pipe in a place the user chose", "mine/prefs.db",
         [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "a named pipe", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString file = home.filePath(c.place);
        QDir().mkpath(QFileInfo(file).absolutePath());
        c.make(file);
        // Picks the log case by the word "log" in its name; another case with that word would be
        // checked against the -wal path too.
        const bool wal = QString(c.name).contains("log");
        const QString odd = wal ? file + "-wal" : file;

        const TLxSettingsOpenResult r = LxOpenSettingsFile(file);
        EXPECT_EQ(r.Status, TLxSettingsOpenResult::TStatus::InMemory);
        QString notice = QString("The settings file %1 is %2, not a regular file.").arg(odd, c.kind);
        if (c.movedAside) {
            // The new name is built on the main file's path even when the log was the odd one.
            EXPECT_TRUE(r.MovedTo.startsWith(file + ".corrupt-")) << r.MovedTo.toStdString();
            notice += QString(" It was moved to %1.").arg(r.MovedTo);
            // exists() follows links, so isSymLink() is needed as well to notice a link whose
            // target is gone.
            EXPECT_FALSE(QFileInfo::exists(odd) || QFileInfo(odd).isSymLink());
        } else {
            EXPECT_EQ(r.MovedTo, "");
            // The pipe was neither moved nor replaced by a regular file.
            EXPECT_FALSE(QFileInfo(file).isFile());
        }
        EXPECT_EQ(r.Notice, notice + " Settings changed now will not be kept after the program ends.");
        ASSERT_TRUE(r.Backend);
        r.Backend->writeString(kRoot, "x", "y");
        EXPECT_EQ(text(*r.Backend, kRoot, "x"), "y");

        // Reported once: the next start finds room for a fresh store.
        if (c.movedAside) {
            const TLxSettingsOpenResult next = LxOpenSettingsFile(file);
            EXPECT_EQ(next.Status, TLxSettingsOpenResult::TStatus::Opened);
            EXPECT_EQ(next.Notice, "");
        }
    }
}

TEST_F(SqliteRegistry, AnErrorOfTheStoreIsAWholeSentence)
{
    TLxSqliteRegistry reg(path());
    reg.writeString(kRoot, "small", "x");
    // Set only after the store has been opened and written once, so the failure falls on a later
    // write. The loop offers 100 values of 4000 characters, 400,000 in all against 65,536 bytes,
    // and so cannot finish within the limit.
    TFileSizeLimit limit(64 * 1024);
    try {
        for (int i = 0; i < 100; ++i)
            reg.writeString(kRoot, QString("big%1").arg(i), QString(4000, u'x'));
        ADD_FAILURE() << "the file never reached its limit";
    } catch (const ELxRegistryError &e) {
        // SQLite's own text ends without a full stop.
        EXPECT_EQ(e.message(),
                  QString("The settings file %1 cannot be used: disk I/O error.").arg(path()))
            << e.message().toStdString();
    }
    // A full stop is added only where the text has no closing mark; "why?" keeps its own.
    EXPECT_EQ(LxSentence("no stop"), "no stop.");
    EXPECT_EQ(LxSentence("a stop."), "a stop.");
    EXPECT_EQ(LxSentence("why?"), "why?");
}
#endif

TEST_F(SqliteRegistry, AFileThatIsNoStoreIsSetAsideWithItsBytes)
{
    // 23 bytes repeated 50 times make 1150, more than SQLite's 100-byte file header, so the file
    // is turned down for its content and not for being short.
    const QByteArray garbage = QByteArray("this is not a database\n").repeated(50);
    const struct {
        const char *name;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"text file", [&](const QString &p) { writeFile(p, garbage); }},
        {"another program's database",
         [&](const QString &p) {
             QDir().mkpath(QFileInfo(p).absolutePath());
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             // A perfectly valid database, so SQLite opens it without complaint; only its tables
             // show that it is not a settings store.
             sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"our stamp on another program's tables",
         [&](const QString &p) {
             QDir().mkpath(QFileInfo(p).absolutePath());
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             // With user_version set as well, the version number alone cannot vouch for the file.
             sqlite3_exec(db, "CREATE TABLE t(x); PRAGMA user_version = 1;", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"a store that lost a table",
         [&](const QString &p) {
             QDir().mkpath(QFileInfo(p).absolutePath());
             { TLxSqliteRegistry reg(p); }
             // The block above makes a complete store and closes it; this separate connection then
             // takes one table away and leaves the rest as it was.
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             sqlite3_exec(db, "DROP TABLE reg_values", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"values that stay when their key goes",
         [&](const QString &p) {
             QDir().mkpath(QFileInfo(p).absolutePath());
             { TLxSqliteRegistry reg(p); }
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             // The rebuilt table has its columns and its unique pair but no foreign key, so
             // nothing ties a value to its key. Comparing table and column names alone would let
             // it pass.
             sqlite3_exec(db,
                          "DROP TABLE reg_values; CREATE TABLE reg_values(key TEXT NOT NULL, "
                          "fold TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, data, "
                          "UNIQUE(key, fold));",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"damaged store",
         [&](const QString &p) {
             QDir().mkpath(QFileInfo(p).absolutePath());
             {
                 TLxSqliteRegistry reg(p);
                 // 40 values of 200 characters bring the file past 8192 bytes, which the size
                 // check below confirms before the damage is done.
                 for (int i = 0; i < 40; ++i)
                     reg.writeString(kRoot, QStringLiteral("v%1").arg(i), QString(200, u'x'));
             }
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_GT(f.size(), 8192);
             // The overwritten bytes run from 4112 to 7111, inside the second block of 4096. The
             // file header stays whole, so looking at the header alone would not reveal the
             // damage.
             f.seek(4096 + 16);
             f.write(QByteArray(3000, '\xA5'));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so files set aside by one cannot be taken for those
        // of another.
        const QString file = dir.filePath(QString::fromLatin1(c.name) + "/settings.db");
        c.make(file);
        // Read before the store is opened: the moved file must match to the byte, so even the
        // attempt to open it may not change anything.
        const QByteArray before = readFile(file);

        const TLxSettingsOpenResult r = LxOpenSettingsFile(file);
        ASSERT_EQ(r.Status, TLxSettingsOpenResult::TStatus::Recovered) << r.Notice.toStdString();
        EXPECT_TRUE(r.MovedTo.startsWith(file + ".corrupt-"));
        EXPECT_EQ(readFile(r.MovedTo), before);
        EXPECT_TRUE(r.Notice.contains(QDir::toNativeSeparators(r.MovedTo)));
        // The damaged store did hold a v1, so this also shows that the new store starts empty and
        // nothing was salvaged into it.
        EXPECT_EQ(text(*r.Backend, kRoot, "v1"), "<missing>");
        r.Backend->writeString(kRoot, "Fresh", "yes");
        EXPECT_EQ(text(*r.Backend, kRoot, "Fresh"), "yes");
    }
}

TEST_F(SqliteRegistry, AFolderThatCannotBeMadeFallsBackToMemory)
{
    // A regular file in the place of a parent folder makes creating the path fail whatever rights
    // the user running the tests has.
    writeFile(dir.filePath("blocker"), "a file where the folder should be");
    const TLxSettingsOpenResult r = LxOpenSettingsFile(dir.filePath("blocker/Dravlin/settings.db"));
    EXPECT_EQ(r.Status, TLxSettingsOpenResult::TStatus::InMemory);
    EXPECT_FALSE(r.Notice.isEmpty());
    ASSERT_TRUE(r.Backend);
    r.Backend->writeString(kRoot, "x", "y");
    EXPECT_EQ(text(*r.Backend, kRoot, "x"), "y");
}

TEST_F(SqliteRegistry, TwoInstancesWritingInTurnKeepEachOthersValues)
{
    // Both stay open throughout, so each read has to find what the other wrote after this one was
    // opened.
    TLxSqliteRegistry a(path());
    TLxSqliteRegistry b(path());
    a.writeString(kRoot, "FromA", "1");
    b.writeString(kRoot, "FromB", "2");
    EXPECT_EQ(text(b, kRoot, "FromA"), "1");
    // Overwrites a text with a number: the type is replaced along with the value, as c sees below.
    a.writeDWord(kRoot, "FromA", 3);
    b.writeString(kRoot + "\\History1", "Item0", "b");
    a.writeString(kRoot + "\\History1", "Item1", "a");
    EXPECT_EQ(text(a, kRoot, "FromB"), "2");

    TLxSqliteRegistry c(path());
    EXPECT_EQ(text(c, kRoot, "FromA"), "dword:3");
    EXPECT_EQ(text(c, kRoot, "FromB"), "2");
    EXPECT_EQ(c.valueNames(kRoot + "\\History1"), (QStringList{"Item0", "Item1"}));
}

TEST_F(SqliteRegistry, AWriterHeldOffTooLongReportsAnErrorAndHarmsNothing)
{
    // Opened and written to before the lock is taken, so it is the later write that is held off
    // and not the opening.
    TLxSqliteRegistry reg(path(), 100);
    reg.writeString(kRoot, "Before", "1");

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement. Readers are not shut out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        reg.writeString(kRoot, "During", "2");
        ADD_FAILURE() << "the write should have timed out";
    } catch (const ELxRegistryError &e) {
        EXPECT_TRUE(e.message().contains("in use by another program")) << e.message().toStdString();
    }
    EXPECT_EQ(text(reg, kRoot, "Before"), "1"); // reading still works
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    reg.writeString(kRoot, "After", "3");
    // The refused write was dropped, not queued: it does not turn up once the lock is free.
    EXPECT_EQ(text(reg, kRoot, "During"), "<missing>");
    EXPECT_EQ(text(reg, kRoot, "After"), "3");
}

TEST_F(SqliteRegistry, WritesOfOneTransactionAreKeptTogetherOrNotAtAll)
{
    TLxSqliteRegistry reg(path());
    TLxSqliteRegistry other(path());
    {
        // Gathers the writes made through reg until commit(); the second connection must see none
        // of them before that.
        TLxRegistryWrites writes(reg);
        reg.writeString(kRoot, "a", "1");
        reg.writeDWord(kRoot + "\\History1", "Count", 2);
        EXPECT_EQ(text(other, kRoot, "a"), "<missing>") << "not before the commit";
        writes.commit();
    }
    EXPECT_EQ(text(other, kRoot, "a"), "1");
    EXPECT_EQ(text(other, kRoot + "\\History1", "Count"), "dword:2");
    try {
        TLxRegistryWrites writes(reg);
        reg.writeString(kRoot, "a", "2");
        reg.deleteKey(kRoot + "\\History1");
        // Leaves the block without commit(), so unwinding destroys writes and both the changed
        // value and the deleted key must come back.
        throw ELxRegistryError("failed half way");
    } catch (const ELxRegistryError &) {
    }
    EXPECT_EQ(text(other, kRoot, "a"), "1");
    EXPECT_EQ(text(reg, kRoot + "\\History1", "Count"), "dword:2");
    // Seen by the other connection at once, which shows that the rollback left no transaction open
    // on reg.
    reg.writeString(kRoot, "a", "3"); // on its own again
    EXPECT_EQ(text(other, kRoot, "a"), "3");
}

TEST_F(SqliteRegistry, StartingBesideALongWriterRunsInMemory)
{
    { TLxSqliteRegistry reg(path()); reg.writeString(kRoot, "x", "y"); }
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A locked store is sound, so it must be left in place and not set aside as a damaged one
    // would be. The last check finds it again after the lock is released.
    const TLxSettingsOpenResult r = LxOpenSettingsFile(path());
    EXPECT_EQ(r.Status, TLxSettingsOpenResult::TStatus::InMemory);
    EXPECT_EQ(r.Notice, QString("The settings file %1 is in use by another program. Settings "
                                "changed now will not be kept after the program ends.")
                            .arg(path()));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(LxOpenSettingsFile(path()).Status, TLxSettingsOpenResult::TStatus::Opened);
}

TEST(SettingsPath, LivesInTheUsersConfigFolder)
{
    // GenericConfigLocation carries no application name, so the folder Dravlin has to be added by
    // the function under test.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(LxDefaultSettingsPath(), config + "/Dravlin/settings.db");
}
