// Settings kept in the registry store: the root key is the path given at creation
// ("Software\Quillon\Brevane\Dravlin"), a section is a subkey of it, the empty section the
// root itself, and an ident a value in the section's key. Strings are REG_SZ, integers
// REG_DWORD unless they overwrite a string value, which then keeps its decimal text.
// Floats and date-times are stored as text (C locale, ISO 8601).
//
// Reads never fail: a missing value, a value of another type than the one read (a REG_DWORD
// read as a string), or a store that cannot be read, gives the default; an integer read
// from a string value parses its decimal text. Writes raise ELxRegistryError when the store cannot take them.
#pragma once

#include "LxCustomIniFile.h"
#include "LxRegistry.h"

#include <memory>
#include <optional>

class TLxRegistryIniFile : public TLxCustomIniFile
{
public:
    // The registry's access bits this class looks at.
    static constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
    static constexpr uint32_t KEY_SET_VALUE = 0x0002;
    static constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

    // Opens (and creates when missing) the root key FileName in the process-wide store
    // LxRegistry(), or in Backend.
    explicit TLxRegistryIniFile(const QString &FileName, uint32_t AAccess = KEY_ALL_ACCESS);
    TLxRegistryIniFile(std::shared_ptr<ILxRegistryBackend> Backend, const QString &FileName,
                       uint32_t AAccess = KEY_ALL_ACCESS);

    uint32_t Access() const { return FAccess; }
    ILxRegistryBackend &Backend() const { return *FBackend; }

    QString ReadString(const QString &Section, const QString &Ident,
                       const QString &Default) override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    int32_t ReadInteger(const QString &Section, const QString &Ident, int32_t Default) override;
    void WriteInteger(const QString &Section, const QString &Ident, int32_t Value) override;
    double ReadFloat(const QString &Section, const QString &Ident, double Default) override;
    void WriteFloat(const QString &Section, const QString &Ident, double Value) override;
    QDate ReadDate(const QString &Section, const QString &Ident, const QDate &Default) override;
    void WriteDate(const QString &Section, const QString &Ident, const QDate &Value) override;
    QDateTime ReadDateTime(const QString &Section, const QString &Ident,
                           const QDateTime &Default) override;
    void WriteDateTime(const QString &Section, const QString &Ident,
                       const QDateTime &Value) override;
    QTime ReadTime(const QString &Section, const QString &Ident, const QTime &Default) override;
    void WriteTime(const QString &Section, const QString &Ident, const QTime &Value) override;

    QStringList ReadSection(const QString &Section) override;
    QStringList ReadSections() override;
    QStringList ReadSectionValues(const QString &Section) override;
    // The empty section (the root key) loses its values but keeps its subkeys; any other
    // section is removed with everything under it.
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    // Every write is committed at once: nothing to do.
    void UpdateFile() override {}

protected:
    QString SectionKey(const QString &Section) const;
    // The stored value, or nothing when it is missing or cannot be read.
    std::optional<TLxRegValue> ReadRaw(const QString &Section, const QString &Ident);
    // The stored string (REG_SZ); nothing for a value of another type, which a reader of
    // text takes as bad data.
    std::optional<QString> ReadText(const QString &Section, const QString &Ident);
    void CheckWrite(const QString &Ident) const;

private:
    std::shared_ptr<ILxRegistryBackend> FBackend;
    QString FRootKey;
    uint32_t FAccess;
};
