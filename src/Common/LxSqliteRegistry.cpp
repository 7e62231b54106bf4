#include "LxSqliteRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Bumped when the tables change; a file with another version is not ours to rewrite.
constexpr int kSchemaVersion = 1;

// Texts are stored as UTF-16 (see open()), so every name and value comes back exactly as
// it was given.
const char *const kSchema = R"sql(
CREATE TABLE reg_keys(
    fold   TEXT NOT NULL UNIQUE, -- the full path case-folded: what lookups compare
    path   TEXT NOT NULL,        -- the full path as first spelled
    parent TEXT                  -- fold of the key above; NULL for the root
);
CREATE INDEX reg_keys_parent ON reg_keys(parent);
CREATE TABLE reg_values(
    key  TEXT NOT NULL REFERENCES reg_keys(fold) ON DELETE CASCADE,
    fold TEXT NOT NULL,          -- the value name case-folded
    name TEXT NOT NULL,          -- the value name as first spelled
    type INTEGER NOT NULL,       -- 1 REG_SZ (data TEXT), 4 REG_DWORD (data INTEGER)
    data,
    UNIQUE(key, fold)
);
INSERT INTO reg_keys(fold, path, parent) VALUES('', '', NULL);
PRAGMA user_version = 1;
)sql";

// Every statement the store runs once it is open. Preparing them all when opening checks
// that the file has the tables, columns and unique keys they need.
const char *const kSqlKeyExists = "SELECT 1 FROM reg_keys WHERE fold = ?1";
const char *const kSqlAddKey = "INSERT INTO reg_keys(fold, path, parent) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(fold) DO NOTHING";
const char *const kSqlDeleteKey = "DELETE FROM reg_keys WHERE fold = ?1 "
                                  "OR substr(fold, 1, length(?1) + 1) = ?1 || '\\'";
const char *const kSqlSubKeys = "SELECT path FROM reg_keys WHERE parent = ?1 ORDER BY rowid";
const char *const kSqlValueNames = "SELECT name FROM reg_values WHERE key = ?1 ORDER BY rowid";
const char *const kSqlReadValue =
    "SELECT type, data FROM reg_values WHERE key = ?1 AND fold = ?2";
const char *const kSqlWriteValue =
    "INSERT INTO reg_values(key, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data";
const char *const kSqlDeleteValue = "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2";
// Deleting a key takes its values along only through this cascade.
const char *const kSqlValuesCascade =
    "SELECT count(*) FROM pragma_foreign_key_list('reg_values') "
    "WHERE \"table\" = 'reg_keys' AND \"from\" = 'key' AND on_delete = 'CASCADE'";
const char *const kStatements[] = {kSqlKeyExists,  kSqlAddKey,     kSqlDeleteKey,
                                   kSqlSubKeys,    kSqlValueNames, kSqlReadValue,
                                   kSqlWriteValue, kSqlDeleteValue};

bool isUnusable(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

bool isBusy(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

[[noreturn]] void failBusy(const QString &filePath)
{
    throw ELxRegistryError(
        QStringLiteral("The settings file %1 is in use by another program.").arg(filePath));
}

[[noreturn]] void fail(sqlite3 *db, int rc, const QString &filePath)
{
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db))
                              : QString::fromUtf8(sqlite3_errstr(rc));
    if (isBusy(rc))
        failBusy(filePath);
    const QString text =
        LxSentence(QStringLiteral("The settings file %1 cannot be used: %2").arg(filePath, detail));
    if (isUnusable(rc))
        throw ELxSettingsFileUnusable(text);
    throw ELxRegistryError(text);
}

// One prepared statement; parameters are always bound, never spliced into the SQL.
class TStmt
{
public:
    TStmt(sqlite3 *db, const char *sql, const QString &filePath) : fDb(db), fFilePath(filePath)
    {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &fStmt, nullptr);
        if (rc != SQLITE_OK)
            fail(db, rc, filePath);
    }
    ~TStmt() { sqlite3_finalize(fStmt); }
    TStmt(const TStmt &) = delete;
    TStmt &operator=(const TStmt &) = delete;

    TStmt &bind(int index, const QString &text)
    {
        // A null QString would bind SQL NULL; the columns want text.
        static const char16_t empty[1] = {0};
        const void *data = text.isNull() ? static_cast<const void *>(empty) : text.utf16();
        check(sqlite3_bind_text16(fStmt, index, data, static_cast<int>(text.size() * 2),
                                  SQLITE_TRANSIENT));
        return *this;
    }
    TStmt &bind(int index, int64_t number)
    {
        check(sqlite3_bind_int64(fStmt, index, number));
        return *this;
    }
    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(fStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(fDb, rc, fFilePath);
    }
    QString text(int column) const
    {
        const void *data = sqlite3_column_text16(fStmt, column);
        const int bytes = sqlite3_column_bytes16(fStmt, column);
        return data ? QString(static_cast<const QChar *>(data), bytes / 2) : QString();
    }
    void reset()
    {
        sqlite3_reset(fStmt);
        sqlite3_clear_bindings(fStmt);
    }
    int type(int column) const { return sqlite3_column_type(fStmt, column); }
    int64_t integer(int column) const { return sqlite3_column_int64(fStmt, column); }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(fDb, rc, fFilePath);
    }

    sqlite3 *fDb;
    const QString &fFilePath;
    sqlite3_stmt *fStmt = nullptr;
};

void exec(sqlite3 *db, const char *sql, const QString &filePath)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc, filePath);
}

// BEGIN IMMEDIATE takes the write lock up front, so the busy timeout covers the whole
// transaction; anything left open at scope end is rolled back. Inside a transaction of
// writes (beginWrites) it joins that one and leaves the end to it.
class TWriteTransaction
{
public:
    TWriteTransaction(sqlite3 *db, const QString &filePath)
        : fDb(db), fFilePath(filePath), fJoined(sqlite3_get_autocommit(db) == 0)
    {
        if (!fJoined)
            exec(db, "BEGIN IMMEDIATE", filePath);
    }
    ~TWriteTransaction()
    {
        if (!fDone && !fJoined)
            sqlite3_exec(fDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        if (!fJoined)
            exec(fDb, "COMMIT", fFilePath);
        fDone = true;
    }

private:
    sqlite3 *fDb;
    const QString &fFilePath;
    bool fJoined;
    bool fDone = false;
};

#ifdef Q_OS_UNIX
// Creates the file readable and writable by its owner only, before SQLite sees it.
void createPrivateFile(const QString &filePath)
{
    const QByteArray native = QFile::encodeName(filePath);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw ELxRegistryError(QStringLiteral("The settings file %1 cannot be created: %2.")
                                   .arg(filePath, QString::fromLocal8Bit(strerror(errno))));
}

// What stands at path when it is there and no regular file: "a named pipe", "a link to a
// device" ...; empty otherwise (a missing file or a dangling link is left to SQLite).
QString notRegularKind(const QByteArray &native)
{
    struct stat st{};
    if (::stat(native.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    QString kind = S_ISFIFO(st.st_mode)                          ? QStringLiteral("a named pipe")
                   : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("a device")
                   : S_ISDIR(st.st_mode)                         ? QStringLiteral("a folder")
                   : S_ISSOCK(st.st_mode)                        ? QStringLiteral("a socket")
                                                                 : QStringLiteral("a special file");
    struct stat link{};
    if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode))
        kind = QStringLiteral("a link to ") + kind;
    return kind;
}

// The database and its companions must be regular files, and no one but their owner may
// read them: they hold the user's recent paths and folders. SQLite gives companions it
// creates the mode of the database, so the database is put right first.
void checkAndMakePrivate(const QString &filePath)
{
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString file = filePath + QLatin1String(suffix);
        const QByteArray native = QFile::encodeName(file);
        const QString kind = notRegularKind(native);
        if (!kind.isEmpty())
            throw ELxSettingsFileNotRegular(
                QStringLiteral("The settings file %1 is %2, not a regular file.").arg(file, kind));
        struct stat st{};
        // A file of another user that we may not change shows its trouble when it is opened.
        if (::stat(native.constData(), &st) == 0 && (st.st_mode & 077) != 0)
            ::chmod(native.constData(), st.st_mode & 0700);
    }
}
#else
void createPrivateFile(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        return;
    QFile f(filePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ELxRegistryError(QStringLiteral("The settings file %1 cannot be created: %2.")
                                   .arg(filePath, f.errorString()));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void checkAndMakePrivate(const QString &filePath)
{
    if (QFileInfo::exists(filePath) && !QFileInfo(filePath).isFile())
        throw ELxSettingsFileNotRegular(
            QStringLiteral("The settings file %1 is not a regular file.").arg(filePath));
}
#endif

} // namespace

TLxSqliteRegistry::TLxSqliteRegistry(const QString &filePath, int busyTimeoutMs)
    : fFilePath(filePath)
{
    try {
        open(busyTimeoutMs);
    } catch (...) {
        sqlite3_close_v2(fDb);
        fDb = nullptr;
        throw;
    }
}

TLxSqliteRegistry::~TLxSqliteRegistry()
{
    sqlite3_close_v2(fDb);
}

void TLxSqliteRegistry::open(int busyTimeoutMs)
{
    createPrivateFile(fFilePath);
    checkAndMakePrivate(fFilePath);
    const QByteArray utf8 = fFilePath.toUtf8();
    int rc = sqlite3_open_v2(utf8.constData(), &fDb, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        fail(fDb, rc, fFilePath);
    sqlite3_extended_result_codes(fDb, 1);
    sqlite3_busy_timeout(fDb, busyTimeoutMs);

    // The first statement reads the header: a file that is no database fails here.
    int version = 0;
    int objects = 0;
    {
        TStmt s(fDb, "PRAGMA user_version", fFilePath);
        if (s.step())
            version = static_cast<int>(s.integer(0));
    }
    {
        TStmt s(fDb, "SELECT count(*) FROM sqlite_master", fFilePath);
        if (s.step())
            objects = static_cast<int>(s.integer(0));
    }
    if (objects > 0 && version != kSchemaVersion)
        throw ELxSettingsFileUnusable(
            QStringLiteral("The settings file %1 holds data of another kind.").arg(fFilePath));
    // A file found here is checked before anything writes to it (the journal mode below
    // rewrites its header): one that cannot serve is set aside exactly as it was.
    if (objects > 0)
        checkIntact();

    // Must come before anything writes the first page; a no-op on an existing database.
    if (objects == 0)
        exec(fDb, "PRAGMA encoding = 'UTF-16le'", fFilePath);
    exec(fDb, "PRAGMA journal_mode = WAL", fFilePath);
    exec(fDb, "PRAGMA synchronous = FULL", fFilePath);
    exec(fDb, "PRAGMA foreign_keys = ON", fFilePath);

    if (objects == 0) {
        TWriteTransaction t(fDb, fFilePath);
        // Another instance may have created the tables while we waited for the lock.
        TStmt s(fDb, "SELECT count(*) FROM sqlite_master", fFilePath);
        if (s.step() && s.integer(0) == 0)
            exec(fDb, kSchema, fFilePath);
        t.commit();
        checkIntact();
    }
}

// Beyond damage, a file stamped with our version may lack what the store needs (a table
// dropped by hand, a file of a build that never finished creating it): it would read as
// empty and refuse every write.
void TLxSqliteRegistry::checkIntact()
{
    {
        TStmt check(fDb, "PRAGMA quick_check", fFilePath);
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw ELxSettingsFileUnusable(
                QStringLiteral("The settings file %1 is damaged.").arg(fFilePath));
    }
    const auto lacking = [this](const QString &detail) {
        throw ELxSettingsFileUnusable(
            LxSentence(QStringLiteral("The settings file %1 lacks the tables of the settings: %2")
                           .arg(fFilePath, detail)));
    };
    for (const char *sql : kStatements) {
        sqlite3_stmt *stmt = nullptr;
        const int rc = sqlite3_prepare_v2(fDb, sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (isBusy(rc))
            failBusy(fFilePath);
        if (rc != SQLITE_OK)
            lacking(QString::fromUtf8(sqlite3_errmsg(fDb)));
    }
    TStmt cascade(fDb, kSqlValuesCascade, fFilePath);
    if (!cascade.step() || cascade.integer(0) != 1)
        lacking(QStringLiteral("values do not go with their key"));
}

void TLxSqliteRegistry::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(fDb, ms);
}

void TLxSqliteRegistry::probeWriteLock()
{
    if (sqlite3_get_autocommit(fDb) == 0)
        return; // a transaction of ours holds it
    const int rc = sqlite3_exec(fDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(fDb, "COMMIT", nullptr, nullptr, nullptr);
    else if (isBusy(rc))
        failBusy(fFilePath);
    // Any other refusal (a read-only file) is reported by the first real write.
}

void TLxSqliteRegistry::beginWrites()
{
    if (fWritesDepth++ > 0)
        return;
    try {
        exec(fDb, "BEGIN IMMEDIATE", fFilePath);
    } catch (...) {
        fWritesDepth = 0;
        throw;
    }
}

void TLxSqliteRegistry::commitWrites()
{
    if (fWritesDepth == 0 || --fWritesDepth > 0)
        return;
    try {
        exec(fDb, "COMMIT", fFilePath);
    } catch (...) {
        sqlite3_exec(fDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void TLxSqliteRegistry::rollbackWrites() noexcept
{
    if (fWritesDepth == 0)
        return;
    fWritesDepth = 0;
    sqlite3_exec(fDb, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TLxSqliteRegistry::keyExists(const QString &key)
{
    TStmt s(fDb, kSqlKeyExists, fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key)));
    return s.step();
}

void TLxSqliteRegistry::ensureKeys(const QString &normalizedKey)
{
    TStmt s(fDb, kSqlAddKey, fFilePath);
    QString path;
    for (const QString &part : normalizedKey.split(u'\\', Qt::SkipEmptyParts)) {
        const QString parent = path;
        path = path.isEmpty() ? part : path + u'\\' + part;
        s.reset();
        s.bind(1, LxFoldName(path)).bind(2, path).bind(3, LxFoldName(parent));
        s.step();
    }
}

void TLxSqliteRegistry::createKey(const QString &key)
{
    TWriteTransaction t(fDb, fFilePath);
    ensureKeys(LxNormalizeKeyPath(key));
    t.commit();
}

bool TLxSqliteRegistry::deleteKey(const QString &key)
{
    const QString fold = LxFoldName(LxNormalizeKeyPath(key));
    if (fold.isEmpty())
        return false;
    TWriteTransaction t(fDb, fFilePath);
    TStmt s(fDb, kSqlDeleteKey, fFilePath);
    s.bind(1, fold);
    s.step();
    const bool removed = sqlite3_changes(fDb) > 0;
    t.commit();
    return removed;
}

QStringList TLxSqliteRegistry::subKeyNames(const QString &key)
{
    TStmt s(fDb, kSqlSubKeys, fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key)));
    QStringList names;
    while (s.step()) {
        const QString path = s.text(0);
        names.append(path.mid(path.lastIndexOf(u'\\') + 1));
    }
    return names;
}

QStringList TLxSqliteRegistry::valueNames(const QString &key)
{
    TStmt s(fDb, kSqlValueNames, fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key)));
    QStringList names;
    while (s.step())
        names.append(s.text(0));
    return names;
}

std::optional<TLxRegValue> TLxSqliteRegistry::readValue(const QString &key, const QString &name)
{
    TStmt s(fDb, kSqlReadValue, fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key))).bind(2, LxFoldName(name));
    if (!s.step())
        return std::nullopt;
    TLxRegValue v;
    const int64_t type = s.integer(0);
    if (type == static_cast<int64_t>(TLxRegType::String) && s.type(1) == SQLITE_TEXT) {
        v.Type = TLxRegType::String;
        v.Str = s.text(1);
        if (v.Str.isNull())
            v.Str = QLatin1String("");
    } else if (type == static_cast<int64_t>(TLxRegType::DWord) && s.type(1) == SQLITE_INTEGER &&
               s.integer(1) >= 0 && s.integer(1) <= 0xFFFFFFFFll) {
        v.Type = TLxRegType::DWord;
        v.DWord = static_cast<uint32_t>(s.integer(1));
    }
    return v;
}

void TLxSqliteRegistry::writeValue(const QString &key, const QString &name, TLxRegType type,
                                   const QString *str, int64_t number)
{
    const QString normalized = LxNormalizeKeyPath(key);
    TWriteTransaction t(fDb, fFilePath);
    ensureKeys(normalized);
    TStmt s(fDb, kSqlWriteValue, fFilePath);
    s.bind(1, LxFoldName(normalized)).bind(2, LxFoldName(name)).bind(3, name);
    s.bind(4, static_cast<int64_t>(type));
    if (str)
        s.bind(5, *str);
    else
        s.bind(5, number);
    s.step();
    t.commit();
}

void TLxSqliteRegistry::writeString(const QString &key, const QString &name, const QString &value)
{
    writeValue(key, name, TLxRegType::String, &value, 0);
}

void TLxSqliteRegistry::writeDWord(const QString &key, const QString &name, uint32_t value)
{
    writeValue(key, name, TLxRegType::DWord, nullptr, value);
}

bool TLxSqliteRegistry::deleteValue(const QString &key, const QString &name)
{
    TWriteTransaction t(fDb, fFilePath);
    TStmt s(fDb, kSqlDeleteValue, fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key))).bind(2, LxFoldName(name));
    s.step();
    const bool removed = sqlite3_changes(fDb) > 0;
    t.commit();
    return removed;
}
