/*
 * Notes the default of each typed read in the map under its ident, then reads through the base
 * class. The matching write fetches that note, compares the new value with it, and only if they
 * agree reads the store to see whether the entry already reads the same. Any disagreement, a
 * missing note or a failed conversion ends in the base write. The comparing read is the override
 * of this class, so it notes the default again, now in the type being written.
 */
#include "LxToolIniFile.h"

#include "LxCommon.h"

// Midnight adds no fraction, so a date turns into a whole day count: 1900-01-01 gives 2.
QDateTime LxDateAsDateTime(const QDate &Value)
{
    return QDateTime(Value, QTime(0, 0));
}

QDateTime LxTimeAsDateTime(const QTime &Value)
{
    // This must stay the same date as kDayZero in LxVariant.cpp: the day count of a time is then
    // its fraction alone, 0.25 for 06:00, and equals a default recorded as that bare number.
    return QDateTime(QDate(1899, 12, 30), Value);
}

std::unique_ptr<TLxToolIniFile> TLxToolIniFile::OpenUserStore(TLxStrToVariantHashMap *DefaultsMap)
{
    return std::make_unique<TLxToolIniFile>(csLxDravlinKey, DefaultsMap, KEY_ALL_ACCESS);
}

TLxToolIniFile::TLxToolIniFile(const QString &FileName, TLxStrToVariantHashMap *DefaultsMap,
                               uint32_t AAccess)
    : TLxRegistryIniFile(FileName, AAccess), FDefaultsMap(DefaultsMap)
{
}

TLxToolIniFile::TLxToolIniFile(std::shared_ptr<ILxRegistryBackend> Backend,
                               const QString &FileName, TLxStrToVariantHashMap *DefaultsMap,
                               uint32_t AAccess)
    : TLxRegistryIniFile(std::move(Backend), FileName, AAccess), FDefaultsMap(DefaultsMap)
{
}

void TLxToolIniFile::RecordDefault(const QString &Ident, const TLxVariant &Default)
{
    if (FDefaultsMap)
        FDefaultsMap->Add(Ident, Default);
}

bool TLxToolIniFile::RecordedDefault(const QString &Ident, TLxVariant &Default)
{
    // The map pointer is tested first because it may be null; false sends the caller on to the
    // base write.
    return FDefaultsMap && FDefaultsMap->Find(Ident, Default);
}

QString TLxToolIniFile::ReadString(const QString &Section, const QString &Ident,
                                   const QString &Default)
{
    // Noted before the base read and whatever that read finds, so a later write has a default to
    // compare with even when the entry exists.
    RecordDefault(Ident, TLxVariant(Default));
    return TLxRegistryIniFile::ReadString(Section, Ident, Default);
}

int32_t TLxToolIniFile::ReadInteger(const QString &Section, const QString &Ident,
                                    int32_t Default)
{
    RecordDefault(Ident, TLxVariant(Default));
    return TLxRegistryIniFile::ReadInteger(Section, Ident, Default);
}

double TLxToolIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default)
{
    RecordDefault(Ident, TLxVariant(Default));
    return TLxRegistryIniFile::ReadFloat(Section, Ident, Default);
}

QDate TLxToolIniFile::ReadDate(const QString &Section, const QString &Ident,
                               const QDate &Default)
{
    // TLxVariant has no kind for a bare date, so the default is kept as a date-time, the form
    // WriteDate converts back.
    RecordDefault(Ident, TLxVariant(LxDateAsDateTime(Default)));
    return TLxRegistryIniFile::ReadDate(Section, Ident, Default);
}

QDateTime TLxToolIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                       const QDateTime &Default)
{
    RecordDefault(Ident, TLxVariant(Default));
    return TLxRegistryIniFile::ReadDateTime(Section, Ident, Default);
}

QTime TLxToolIniFile::ReadTime(const QString &Section, const QString &Ident,
                               const QTime &Default)
{
    RecordDefault(Ident, TLxVariant(LxTimeAsDateTime(Default)));
    return TLxRegistryIniFile::ReadTime(Section, Ident, Default);
}

// A recorded default that has no meaning as the written type (an ident read as text and
// written as a number) cannot equal the value, so the value is written.
void TLxToolIniFile::WriteString(const QString &Section, const QString &Ident,
                                 const QString &Value)
{
    TLxVariant recorded;
    // The default is compared as text, so one recorded as the integer 5 matches a written "5".
    if (RecordedDefault(Ident, recorded)) {
        const QString def = recorded.toString();
        // A value of another type reads as the default, yet it is not the text being
        // written (a REG_DWORD 1 under a switch written off as "0").
        if (Value == def && ReadString(Section, Ident, def) == Value &&
            !HoldsOtherThanString(Section, Ident))
            return;
    }
    TLxRegistryIniFile::WriteString(Section, Ident, Value);
}

void TLxToolIniFile::WriteInteger(const QString &Section, const QString &Ident, int32_t Value)
{
    TLxVariant recorded;
    if (RecordedDefault(Ident, recorded)) {
        // The comparing read stands inside the try as well, so an ELxVariantError from either step
        // falls through to the write.
        try {
            const int32_t def = recorded.toInt();
            if (Value == def && ReadInteger(Section, Ident, def) == Value)
                return;
        } catch (const ELxVariantError &) {
        }
    }
    TLxRegistryIniFile::WriteInteger(Section, Ident, Value);
}

bool TLxToolIniFile::HoldsOtherThanString(const QString &Section, const QString &Ident)
{
    // A missing entry gives false, which lets WriteString skip it; only an entry that exists with
    // another type forces the write.
    const std::optional<TLxRegValue> v = ReadRaw(Section, Ident);
    return v && v->Type != TLxRegType::String;
}

// ReadStored is the writer's own typed read: it takes the recorded default and returns the stored
// value as a double, in days for dates and times. Value must be in the same unit.
template <typename ReadFn>
bool TLxToolIniFile::SameAsDefault(const QString &Ident, double Value, ReadFn ReadStored)
{
    TLxVariant recorded;
    if (!RecordedDefault(Ident, recorded))
        return false;
    try {
        const double def = recorded.toDouble();
        // The second comparison runs only if the first holds, so a value that differs from the
        // default costs no extra read.
        return DoubleEqual(Value, def) && DoubleEqual(ReadStored(recorded), Value);
    } catch (const ELxVariantError &) {
        return false;
    }
}

void TLxToolIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    // Capturing by reference is enough, as SameAsDefault calls this before WriteFloat returns and
    // does not keep it.
    const auto stored = [&](const TLxVariant &def) {
        return ReadFloat(Section, Ident, def.toDouble());
    };
    if (!SameAsDefault(Ident, Value, stored))
        TLxRegistryIniFile::WriteFloat(Section, Ident, Value);
}

void TLxToolIniFile::WriteDate(const QString &Section, const QString &Ident, const QDate &Value)
{
    // The default becomes a date for the typed read, and the result goes back to a day count, the
    // unit SameAsDefault compares in.
    const auto stored = [&](const TLxVariant &def) {
        return LxDateTimeToDays(
            LxDateAsDateTime(ReadDate(Section, Ident, def.toDateTime().date())));
    };
    if (!SameAsDefault(Ident, LxDateTimeToDays(LxDateAsDateTime(Value)), stored))
        TLxRegistryIniFile::WriteDate(Section, Ident, Value);
}

void TLxToolIniFile::WriteDateTime(const QString &Section, const QString &Ident,
                                   const QDateTime &Value)
{
    const auto stored = [&](const TLxVariant &def) {
        return LxDateTimeToDays(ReadDateTime(Section, Ident, def.toDateTime()));
    };
    if (!SameAsDefault(Ident, LxDateTimeToDays(Value), stored))
        TLxRegistryIniFile::WriteDateTime(Section, Ident, Value);
}

void TLxToolIniFile::WriteTime(const QString &Section, const QString &Ident, const QTime &Value)
{
    // A default recorded as the number 0.75 becomes 18:00 here, and a missing entry then reads as
    // 18:00 and counts 0.75 again.
    const auto stored = [&](const TLxVariant &def) {
        return LxDateTimeToDays(
            LxTimeAsDateTime(ReadTime(Section, Ident, def.toDateTime().time())));
    };
    if (!SameAsDefault(Ident, LxDateTimeToDays(LxTimeAsDateTime(Value)), stored))
        TLxRegistryIniFile::WriteTime(Section, Ident, Value);
}
