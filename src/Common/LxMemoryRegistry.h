// A store that lives in memory: for tests, and the fallback when no settings file can be
// used. Same rules as the database (names compare without regard to case).
#pragma once

#include "LxRegistry.h"

#include <map>
#include <vector>

class TLxMemoryRegistry : public ILxRegistryBackend
{
public:
    bool keyExists(const QString &key) override;
    void createKey(const QString &key) override;
    bool deleteKey(const QString &key) override;
    QStringList subKeyNames(const QString &key) override;
    QStringList valueNames(const QString &key) override;
    std::optional<TLxRegValue> readValue(const QString &key, const QString &name) override;
    void writeString(const QString &key, const QString &name, const QString &value) override;
    void writeDWord(const QString &key, const QString &name, uint32_t value) override;
    bool deleteValue(const QString &key, const QString &name) override;

    // How many values all keys hold together.
    int valueCount() const;

private:
    struct TNamedValue
    {
        QString Name;
        TLxRegValue Value;
    };
    struct TKey
    {
        QString Path;                  // as first spelled
        QString Parent;                // folded path of the parent, "" at the top
        uint64_t Order = 0;            // creation order among its siblings
        std::vector<TNamedValue> Values; // creation order
    };

    TKey &ensureKey(const QString &key);
    TKey *findKey(const QString &key);
    void writeValue(const QString &key, const QString &name, const TLxRegValue &value);

    std::map<QString, TKey> fKeys; // folded path -> key
    uint64_t fNextOrder = 0;
};
