/*
 * Presents one registry key as an INI file: sections are subkeys below FRootKey, and entries are
 * the named values in them. Single values are read through ReadRaw, which turns a missing right or
 * a store error into "no value", so the typed readers fall back on their defaults. Writes and
 * deletions call CheckWrite first and let store errors reach the caller. Integers are stored as
 * DWORDs unless a string is already there; floats, dates and times are stored as text.
 */
#include "LxRegistryIniFile.h"

TLxRegistryIniFile::TLxRegistryIniFile(const QString &FileName, uint32_t AAccess)
    : TLxRegistryIniFile(LxRegistry(), FileName, AAccess)
{
}

// Backend must not be null, since the methods call it unchecked. The base class gets FileName as
// given, while FRootKey is normalized, so "\a\\b\" becomes "a\b".
TLxRegistryIniFile::TLxRegistryIniFile(std::shared_ptr<ILxRegistryBackend> Backend,
                                       const QString &FileName, uint32_t AAccess)
    : TLxCustomIniFile(FileName), FBackend(std::move(Backend)),
      FRootKey(LxNormalizeKeyPath(FileName)), FAccess(AAccess)
{
    try {
        // Creating takes the store's write lock; another program holding it would keep
        // the start waiting for a key that is almost always there.
        if ((FAccess & KEY_SET_VALUE) && !FBackend->keyExists(FRootKey))
            FBackend->createKey(FRootKey);
    } catch (const ELxRegistryError &) {
        // The first write creates the key again; until then reads give their defaults.
    }
}

// Normalizes only the section, since FRootKey already is: root "a" and section "\b\\c\" give
// "a\b\c". An empty section is the root key itself, and an empty root adds no leading backslash.
QString TLxRegistryIniFile::SectionKey(const QString &Section) const
{
    const QString section = LxNormalizeKeyPath(Section);
    if (section.isEmpty())
        return FRootKey;
    return FRootKey.isEmpty() ? section : FRootKey + u'\\' + section;
}

std::optional<TLxRegValue> TLxRegistryIniFile::ReadRaw(const QString &Section,
                                                       const QString &Ident)
{
    if (!(FAccess & KEY_QUERY_VALUE))
        return std::nullopt;
    try {
        return FBackend->readValue(SectionKey(Section), Ident);
    } catch (const ELxRegistryError &) {
        return std::nullopt;
    }
}

std::optional<QString> TLxRegistryIniFile::ReadText(const QString &Section, const QString &Ident)
{
    const std::optional<TLxRegValue> v = ReadRaw(Section, Ident);
    // A DWORD is not turned into text here, so ReadString gives its default for one.
    if (!v || v->Type != TLxRegType::String)
        return std::nullopt;
    return v->Str;
}

void TLxRegistryIniFile::CheckWrite(const QString &Ident) const
{
    if (!(FAccess & KEY_SET_VALUE))
        throw ELxRegistryError(QStringLiteral("Failed to set data for '%1'").arg(Ident));
}

QString TLxRegistryIniFile::ReadString(const QString &Section, const QString &Ident,
                                       const QString &Default)
{
    // A stored empty string is still a value and is returned, not replaced by Default.
    return ReadText(Section, Ident).value_or(Default);
}

void TLxRegistryIniFile::WriteString(const QString &Section, const QString &Ident,
                                     const QString &Value)
{
    CheckWrite(Ident);
    FBackend->writeString(SectionKey(Section), Ident, Value);
}

int32_t TLxRegistryIniFile::ReadInteger(const QString &Section, const QString &Ident,
                                        int32_t Default)
{
    const std::optional<TLxRegValue> v = ReadRaw(Section, Ident);
    if (!v)
        return Default;
    // The cast brings the sign back: -1 is stored as 4294967295 and read as -1.
    if (v->Type == TLxRegType::DWord)
        return static_cast<int32_t>(v->DWord);
    if (v->Type == TLxRegType::String) {
        bool ok = false;
        // The text must be a whole decimal number within the int range: "12" gives 12, while
        // "0x10" and "3000000000" give Default.
        const int32_t i = v->Str.toInt(&ok, 10);
        return ok ? i : Default;
    }
    return Default;
}

void TLxRegistryIniFile::WriteInteger(const QString &Section, const QString &Ident,
                                      int32_t Value)
{
    CheckWrite(Ident);
    // A value that is already a string stays one, holding the number's text.
    const std::optional<TLxRegValue> v = ReadRaw(Section, Ident);
    if (v && v->Type == TLxRegType::String)
        FBackend->writeString(SectionKey(Section), Ident, QString::number(Value));
    else
        FBackend->writeDWord(SectionKey(Section), Ident, static_cast<uint32_t>(Value));
}

double TLxRegistryIniFile::ReadFloat(const QString &Section, const QString &Ident,
                                     double Default)
{
    double d = 0;
    const std::optional<QString> text = ReadText(Section, Ident);
    // Parses into a local, so text that fails to parse cannot leave a partial result; a missing
    // value or a DWORD gives Default too.
    return text && LxTextToFloat(*text, d) ? d : Default;
}

void TLxRegistryIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    // Qualified: a derived store's rules for strings must not apply to a float.
    TLxRegistryIniFile::WriteString(Section, Ident, LxFloatToText(Value));
}

QDate TLxRegistryIniFile::ReadDate(const QString &Section, const QString &Ident,
                                   const QDate &Default)
{
    QDate d;
    const std::optional<QString> text = ReadText(Section, Ident);
    return text && LxTextToDate(*text, d) ? d : Default;
}

void TLxRegistryIniFile::WriteDate(const QString &Section, const QString &Ident,
                                   const QDate &Value)
{
    // Qualified as in WriteFloat, here and in the two writers below, so an override of WriteString
    // does not touch the date's text.
    TLxRegistryIniFile::WriteString(Section, Ident, LxDateToText(Value));
}

QDateTime TLxRegistryIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                           const QDateTime &Default)
{
    QDateTime d;
    const std::optional<QString> text = ReadText(Section, Ident);
    return text && LxTextToDateTime(*text, d) ? d : Default;
}

void TLxRegistryIniFile::WriteDateTime(const QString &Section, const QString &Ident,
                                       const QDateTime &Value)
{
    TLxRegistryIniFile::WriteString(Section, Ident, LxDateTimeToText(Value));
}

QTime TLxRegistryIniFile::ReadTime(const QString &Section, const QString &Ident,
                                   const QTime &Default)
{
    QTime d;
    const std::optional<QString> text = ReadText(Section, Ident);
    return text && LxTextToTime(*text, d) ? d : Default;
}

void TLxRegistryIniFile::WriteTime(const QString &Section, const QString &Ident,
                                   const QTime &Value)
{
    TLxRegistryIniFile::WriteString(Section, Ident, LxTimeToText(Value));
}

QStringList TLxRegistryIniFile::ReadSection(const QString &Section)
{
    try {
        return FBackend->valueNames(SectionKey(Section));
    } catch (const ELxRegistryError &) {
        return {};
    }
}

// Lists direct subkeys only: a section written as "a\b" shows up as "a".
QStringList TLxRegistryIniFile::ReadSections()
{
    try {
        return FBackend->subKeyNames(FRootKey);
    } catch (const ELxRegistryError &) {
        return {};
    }
}

QStringList TLxRegistryIniFile::ReadSectionValues(const QString &Section)
{
    QStringList lines;
    for (const QString &name : ReadSection(Section)) {
        const std::optional<TLxRegValue> v = ReadRaw(Section, name);
        QString text;
        if (v && v->Type == TLxRegType::String)
            text = v->Str;
        else if (v && v->Type == TLxRegType::DWord)
            text = QString::number(static_cast<int32_t>(v->DWord));
        // A value of another type, or one that cannot be read, still gets its line, with nothing
        // after the "=".
        lines.append(name + u'=' + text);
    }
    return lines;
}

void TLxRegistryIniFile::EraseSection(const QString &Section)
{
    CheckWrite(Section);
    const QString key = SectionKey(Section);
    // Deleting a section's key takes the sections nested below it along. The root key instead
    // loses only its values, so erasing the empty section leaves the other sections in place.
    if (key != FRootKey) {
        FBackend->deleteKey(key);
        return;
    }
    for (const QString &name : FBackend->valueNames(key))
        FBackend->deleteValue(key, name);
}

void TLxRegistryIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    CheckWrite(Ident);
    // Removes a value, not a key; the result is dropped, so a missing value is no error.
    FBackend->deleteValue(SectionKey(Section), Ident);
}
