// The key/value store under the settings: keys named by their full path below the user's
// root ("Software\Quillon\Brevane\Dravlin", with "\" between the parts), each holding named
// string (REG_SZ) and 32-bit (REG_DWORD) values and subkeys. Key and value names compare
// without regard to case and keep the spelling they were created with. Every write is
// committed before it returns, unless it belongs to a transaction of writes
// (TLxRegistryWrites), which commits them together.
#pragma once

#include "LxError.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

// A failure of the store itself (a file that cannot be written, a database held busy by
// another instance for too long).
class ELxRegistryError : public ELxError
{
public:
    using ELxError::ELxError;
};

// The registry's own type numbers; Other stands for anything this program does not write.
enum class TLxRegType : int32_t { Other = 0, String = 1, DWord = 4 };

struct TLxRegValue
{
    TLxRegType Type = TLxRegType::Other;
    QString Str;       // REG_SZ
    uint32_t DWord = 0; // REG_DWORD
};

class ILxRegistryBackend
{
public:
    virtual ~ILxRegistryBackend() = default;

    virtual bool keyExists(const QString &key) = 0;
    // Creates the key and every missing key above it.
    virtual void createKey(const QString &key) = 0;
    // Removes the key with its values and subkeys; false when it did not exist.
    virtual bool deleteKey(const QString &key) = 0;
    // Names in creation order, spelled as created. Empty for a missing key.
    virtual QStringList subKeyNames(const QString &key) = 0;
    virtual QStringList valueNames(const QString &key) = 0;
    virtual std::optional<TLxRegValue> readValue(const QString &key, const QString &name) = 0;
    // Writes create the key when missing.
    virtual void writeString(const QString &key, const QString &name, const QString &value) = 0;
    virtual void writeDWord(const QString &key, const QString &name, uint32_t value) = 0;
    // False when the value did not exist.
    virtual bool deleteValue(const QString &key, const QString &name) = 0;

    // The writes between beginWrites and commitWrites form one transaction: all of them are
    // kept, or none. A store without transactions keeps each write as it comes.
    virtual void beginWrites() {}
    virtual void commitWrites() {}
    // Drops the writes since beginWrites; never raises.
    virtual void rollbackWrites() noexcept {}
};

// One transaction of writes for as long as it lives; unless committed, its writes are
// dropped when it goes (an error on the way leaves the store as it was).
class TLxRegistryWrites
{
public:
    explicit TLxRegistryWrites(ILxRegistryBackend &backend) : fBackend(backend)
    {
        fBackend.beginWrites();
    }
    ~TLxRegistryWrites()
    {
        if (!fDone)
            fBackend.rollbackWrites();
    }
    TLxRegistryWrites(const TLxRegistryWrites &) = delete;
    TLxRegistryWrites &operator=(const TLxRegistryWrites &) = delete;

    void commit()
    {
        fBackend.commitWrites();
        fDone = true;
    }

private:
    ILxRegistryBackend &fBackend;
    bool fDone = false;
};

// The parts of a key path without empty ones ("\a\\b\" is "a\b").
QString LxNormalizeKeyPath(const QString &key);
// What names are compared by.
QString LxFoldName(const QString &name);
// text as a whole sentence: a full stop is added unless it ends in one (or in ! or ?).
QString LxSentence(const QString &text);

// How the user's store came to be.
struct TLxSettingsOpenResult
{
    enum class TStatus {
        Opened,     // the database file, as found or newly created
        Recovered,  // the file could not be used: set aside, a fresh one in its place
        InMemory    // no file could be used: settings last until the program ends
    };
    std::shared_ptr<ILxRegistryBackend> Backend;
    TStatus Status = TStatus::Opened;
    QString FilePath;  // the database file ("" for InMemory when no folder exists)
    QString MovedTo;   // where the unusable file went (Recovered; InMemory when something
                       // other than a file stood in its place)
    QString Notice;    // a sentence for the user, empty when Opened
};

// Dravlin/settings.db under the user's configuration folder
// (QStandardPaths::GenericConfigLocation, ~/.config on Linux).
QString LxDefaultSettingsPath();
// Opens the database at filePath; never fails (see TLxSettingsOpenResult).
TLxSettingsOpenResult LxOpenSettingsFile(const QString &filePath);

// The store that settings objects use unless given another. The first call opens
// LxDefaultSettingsPath(); tests install an in-memory one beforehand.
std::shared_ptr<ILxRegistryBackend> LxRegistry();
// Replaces the process-wide store (nullptr: open the user's database again on next use).
void SetLxRegistry(std::shared_ptr<ILxRegistryBackend> backend);
// How the process-wide store was opened (Opened with no backend before the first use, or
// after SetLxRegistry).
const TLxSettingsOpenResult &LxRegistryOpenResult();
