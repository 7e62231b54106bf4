// The per-user settings database: one SQLite file holding keys and values with the
// registry's rules. Each write is its own committed transaction touching one value, so two
// instances writing in turn keep each other's values; a writer that finds the file locked
// waits up to the busy timeout and then raises ELxRegistryError.
#pragma once

#include "LxRegistry.h"

struct sqlite3;

// The file exists but cannot serve as a settings store (not a database, damaged, not ours,
// or not readable and writable). The caller may set it aside and start afresh.
class ELxSettingsFileUnusable : public ELxRegistryError
{
public:
    using ELxRegistryError::ELxRegistryError;
};

class TLxSqliteRegistry : public ILxRegistryBackend
{
public:
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    // Opens the database, creating the file (owner read and write only) when missing.
    // Raises ELxSettingsFileUnusable or ELxRegistryError.
    explicit TLxSqliteRegistry(const QString &filePath,
                               int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~TLxSqliteRegistry() override;
    TLxSqliteRegistry(const TLxSqliteRegistry &) = delete;
    TLxSqliteRegistry &operator=(const TLxSqliteRegistry &) = delete;

    const QString &filePath() const { return fFilePath; }

    bool keyExists(const QString &key) override;
    void createKey(const QString &key) override;
    bool deleteKey(const QString &key) override;
    QStringList subKeyNames(const QString &key) override;
    QStringList valueNames(const QString &key) override;
    std::optional<TLxRegValue> readValue(const QString &key, const QString &name) override;
    void writeString(const QString &key, const QString &name, const QString &value) override;
    void writeDWord(const QString &key, const QString &name, uint32_t value) override;
    bool deleteValue(const QString &key, const QString &name) override;

private:
    void open(int busyTimeoutMs);
    void ensureKeys(const QString &normalizedKey);
    void writeValue(const QString &key, const QString &name, TLxRegType type,
                    const QString *str, int64_t number);

    QString fFilePath;
    sqlite3 *fDb = nullptr;
};
