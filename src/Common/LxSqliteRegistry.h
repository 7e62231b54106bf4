// The per-user settings database: one SQLite file holding keys and values with the
// registry's rules. Each write outside a transaction of writes is committed on its own, so
// two instances writing in turn keep each other's values; a writer that finds the file
// locked waits up to the busy timeout and then raises ELxRegistryError.
#pragma once

#include "LxRegistry.h"

struct sqlite3;

// The file exists but cannot serve as a settings store (not a database, damaged, not ours,
// without the tables of a store, or not readable and writable). The caller may set it aside
// and start afresh.
class ELxSettingsFileUnusable : public ELxRegistryError
{
public:
    using ELxRegistryError::ELxRegistryError;
};

// In the place of the file (or of one of its -wal and -shm companions) is something other
// than a regular file: a pipe, a device, a folder, or a link to one. It was not opened:
// reading a pipe would wait for ever. The message names what is there.
class ELxSettingsFileNotRegular : public ELxRegistryError
{
public:
    using ELxRegistryError::ELxRegistryError;
};

class TLxSqliteRegistry : public ILxRegistryBackend
{
public:
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    // Opens the database, creating the file when missing. The file and its companions are
    // made readable and writable by their owner only. Raises ELxSettingsFileUnusable,
    // ELxSettingsFileNotRegular or ELxRegistryError.
    explicit TLxSqliteRegistry(const QString &filePath,
                               int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~TLxSqliteRegistry() override;
    TLxSqliteRegistry(const TLxSqliteRegistry &) = delete;
    TLxSqliteRegistry &operator=(const TLxSqliteRegistry &) = delete;

    const QString &filePath() const { return fFilePath; }
    // How long a write waits for another program's lock before it gives up.
    void setBusyTimeout(int ms);
    // Takes the write lock and lets it go: raises the "in use" error when another program
    // holds it beyond the busy timeout.
    void probeWriteLock();

    bool keyExists(const QString &key) override;
    void createKey(const QString &key) override;
    bool deleteKey(const QString &key) override;
    QStringList subKeyNames(const QString &key) override;
    QStringList valueNames(const QString &key) override;
    std::optional<TLxRegValue> readValue(const QString &key, const QString &name) override;
    void writeString(const QString &key, const QString &name, const QString &value) override;
    void writeDWord(const QString &key, const QString &name, uint32_t value) override;
    bool deleteValue(const QString &key, const QString &name) override;
    void beginWrites() override;
    void commitWrites() override;
    void rollbackWrites() noexcept override;

private:
    void open(int busyTimeoutMs);
    void checkIntact();
    void ensureKeys(const QString &normalizedKey);
    void writeValue(const QString &key, const QString &name, TLxRegType type,
                    const QString *str, int64_t number);

    QString fFilePath;
    sqlite3 *fDb = nullptr;
    int fWritesDepth = 0; // nesting of beginWrites
};
