#include "LxSqliteRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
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

[[noreturn]] void fail(sqlite3 *db, int rc, const QString &filePath)
{
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db))
                              : QString::fromUtf8(sqlite3_errstr(rc));
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw ELxRegistryError(
            QStringLiteral("The settings file %1 is in use by another program.").arg(filePath));
    const QString text = QStringLiteral("The settings file %1 cannot be used: %2").arg(filePath, detail);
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
// transaction; anything left open at scope end is rolled back.
class TWriteTransaction
{
public:
    TWriteTransaction(sqlite3 *db, const QString &filePath) : fDb(db), fFilePath(filePath)
    {
        exec(db, "BEGIN IMMEDIATE", filePath);
    }
    ~TWriteTransaction()
    {
        if (!fDone)
            sqlite3_exec(fDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        exec(fDb, "COMMIT", fFilePath);
        fDone = true;
    }

private:
    sqlite3 *fDb;
    const QString &fFilePath;
    bool fDone = false;
};

// Creates the file readable and writable by its owner only, before SQLite sees it. SQLite
// gives its -wal and -shm companions the mode of the database file.
void createPrivateFile(const QString &filePath)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(filePath);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw ELxRegistryError(QStringLiteral("The settings file %1 cannot be created: %2")
                                   .arg(filePath, QString::fromLocal8Bit(strerror(errno))));
#else
    if (QFileInfo::exists(filePath))
        return;
    QFile f(filePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ELxRegistryError(QStringLiteral("The settings file %1 cannot be created: %2")
                                   .arg(filePath, f.errorString()));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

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
    }

    TStmt check(fDb, "PRAGMA quick_check", fFilePath);
    if (!check.step() || check.text(0) != QLatin1String("ok"))
        throw ELxSettingsFileUnusable(
            QStringLiteral("The settings file %1 is damaged.").arg(fFilePath));
}

bool TLxSqliteRegistry::keyExists(const QString &key)
{
    TStmt s(fDb, "SELECT 1 FROM reg_keys WHERE fold = ?1", fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key)));
    return s.step();
}

void TLxSqliteRegistry::ensureKeys(const QString &normalizedKey)
{
    TStmt s(fDb,
            "INSERT INTO reg_keys(fold, path, parent) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(fold) DO NOTHING",
            fFilePath);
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
    TStmt s(fDb,
            "DELETE FROM reg_keys WHERE fold = ?1 "
            "OR substr(fold, 1, length(?1) + 1) = ?1 || '\\'",
            fFilePath);
    s.bind(1, fold);
    s.step();
    const bool removed = sqlite3_changes(fDb) > 0;
    t.commit();
    return removed;
}

QStringList TLxSqliteRegistry::subKeyNames(const QString &key)
{
    TStmt s(fDb, "SELECT path FROM reg_keys WHERE parent = ?1 ORDER BY rowid", fFilePath);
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
    TStmt s(fDb, "SELECT name FROM reg_values WHERE key = ?1 ORDER BY rowid", fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key)));
    QStringList names;
    while (s.step())
        names.append(s.text(0));
    return names;
}

std::optional<TLxRegValue> TLxSqliteRegistry::readValue(const QString &key, const QString &name)
{
    TStmt s(fDb, "SELECT type, data FROM reg_values WHERE key = ?1 AND fold = ?2", fFilePath);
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
    TStmt s(fDb,
            "INSERT INTO reg_values(key, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
            fFilePath);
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
    TStmt s(fDb, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2", fFilePath);
    s.bind(1, LxFoldName(LxNormalizeKeyPath(key))).bind(2, LxFoldName(name));
    s.step();
    const bool removed = sqlite3_changes(fDb) > 0;
    t.commit();
    return removed;
}
