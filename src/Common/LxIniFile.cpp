/*
 * Wraps another settings object and adds typed values stored as text. Plain operations are passed
 * to FIni, while colours, fonts, rectangles, points and one-value lists become strings that go
 * through this class's own ReadString and WriteString. Their readers pass the caller's default in
 * text form, so an absent key is parsed the same way as a stored one. Lists kept as a whole
 * section are handled by two free functions that work on any TLxCustomIniFile, where Count bounds
 * the ItemN entries. The forwarding methods use FIni without a test, so it has to be set from
 * construction on.
 */
#include "LxIniFile.h"

#include "LxAssert.h"
#include "LxCommon.h"

#include <algorithm>
#include <vector>

// The base class gets an empty file name because FileName() is overridden to ask the wrapped
// object.
TLxIniFile::TLxIniFile(TLxCustomIniFile *AIni, bool AOwned)
    : TLxCustomIniFile(QString()), FIni(AIni), FOwned(AOwned)
{
    LX_ASSERT(AIni != nullptr);
}

TLxIniFile::~TLxIniFile()
{
    // When AOwned was false the wrapped object belongs to the caller and has to outlive this
    // wrapper, which keeps only the bare pointer.
    if (FOwned) {
        // FIni is cleared before the delete, so the member never points at an object that is being
        // destroyed.
        TLxCustomIniFile *ini = FIni;
        FIni = nullptr;
        delete ini;
    }
}

QString TLxIniFile::ReadString(const QString &Section, const QString &Ident,
                               const QString &Default)
{
    return FIni->ReadString(Section, Ident, Default);
}

void TLxIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    FIni->WriteString(Section, Ident, Value);
}

int32_t TLxIniFile::ReadInteger(const QString &Section, const QString &Ident, int32_t Default)
{
    return FIni->ReadInteger(Section, Ident, Default);
}

void TLxIniFile::WriteInteger(const QString &Section, const QString &Ident, int32_t Value)
{
    FIni->WriteInteger(Section, Ident, Value);
}

bool TLxIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default)
{
    return FIni->ReadBool(Section, Ident, Default);
}

void TLxIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    FIni->WriteBool(Section, Ident, Value);
}

double TLxIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default)
{
    return FIni->ReadFloat(Section, Ident, Default);
}

void TLxIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    FIni->WriteFloat(Section, Ident, Value);
}

// Dates, times, numbers and booleans go to the wrapped object's method of the same type rather
// than through ReadString, so their stored format is decided there and not here.
QDate TLxIniFile::ReadDate(const QString &Section, const QString &Ident, const QDate &Default)
{
    return FIni->ReadDate(Section, Ident, Default);
}

void TLxIniFile::WriteDate(const QString &Section, const QString &Ident, const QDate &Value)
{
    FIni->WriteDate(Section, Ident, Value);
}

QDateTime TLxIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                   const QDateTime &Default)
{
    return FIni->ReadDateTime(Section, Ident, Default);
}

void TLxIniFile::WriteDateTime(const QString &Section, const QString &Ident,
                               const QDateTime &Value)
{
    FIni->WriteDateTime(Section, Ident, Value);
}

QTime TLxIniFile::ReadTime(const QString &Section, const QString &Ident, const QTime &Default)
{
    return FIni->ReadTime(Section, Ident, Default);
}

void TLxIniFile::WriteTime(const QString &Section, const QString &Ident, const QTime &Value)
{
    FIni->WriteTime(Section, Ident, Value);
}

QStringList TLxIniFile::ReadSection(const QString &Section)
{
    return FIni->ReadSection(Section);
}

QStringList TLxIniFile::ReadSections()
{
    return FIni->ReadSections();
}

QStringList TLxIniFile::ReadSectionValues(const QString &Section)
{
    return FIni->ReadSectionValues(Section);
}

void TLxIniFile::EraseSection(const QString &Section)
{
    FIni->EraseSection(Section);
}

void TLxIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    FIni->DeleteKey(Section, Ident);
}

// The destructor does not call this, so a caller that needs the wrapped object's UpdateFile has to
// ask for it.
void TLxIniFile::UpdateFile()
{
    FIni->UpdateFile();
}

bool TLxIniFile::SectionExists(const QString &Section)
{
    return FIni->SectionExists(Section);
}

bool TLxIniFile::ValueExists(const QString &Section, const QString &Ident)
{
    return FIni->ValueExists(Section, Ident);
}

TLxColor TLxIniFile::ReadColor(const QString &Section, const QString &Ident, TLxColor Default)
{
    // The try block covers the read as well as the parse: an exception derived from std::exception
    // from either one ends in Default.
    try {
        TLxColor c = Default;
        return TryStringToColor(ReadString(Section, Ident, ColorToString(Default)), c) ? c
                                                                                       : Default;
    } catch (const std::exception &) {
        return Default;
    }
}

void TLxIniFile::WriteColor(const QString &Section, const QString &Ident, TLxColor Value)
{
    WriteString(Section, Ident, ColorToString(Value));
}

TLxFont &TLxIniFile::ReadFont(const QString &Section, const QString &Ident, TLxFont &Font)
{
    try {
        // The result of StringToFont is ignored, so fields applied before an unreadable colour are
        // kept. If the read itself throws, Font has not been touched yet and is returned as it
        // came in.
        StringToFont(ReadString(Section, Ident, FontToString(Font)), Font);
    } catch (const std::exception &) {
    }
    return Font;
}

void TLxIniFile::WriteFont(const QString &Section, const QString &Ident, const TLxFont &Font)
{
    WriteString(Section, Ident, FontToString(Font));
}

TLxRect TLxIniFile::ReadRect(const QString &Section, const QString &Ident, const TLxRect &Default)
{
    // Default is used twice: as text for an absent key, and as the source of each field the stored
    // text does not supply.
    return StrToRect(ReadString(Section, Ident, RectToStr(Default)), Default);
}

void TLxIniFile::WriteRect(const QString &Section, const QString &Ident, const TLxRect &Value)
{
    WriteString(Section, Ident, RectToStr(Value));
}

TLxPoint TLxIniFile::ReadPoint(const QString &Section, const QString &Ident,
                               const TLxPoint &Default)
{
    return StrToPoint(ReadString(Section, Ident, PointToStr(Default)), Default);
}

void TLxIniFile::WritePoint(const QString &Section, const QString &Ident, const TLxPoint &Value)
{
    WriteString(Section, Ident, PointToStr(Value));
}

QStringList &TLxIniFile::ReadStrings(const QString &Section, const QString &Ident,
                                     QStringList &Strings)
{
    // The default is encoded the same way as a stored value, because the next line decodes
    // whatever comes back without knowing which of the two it is.
    const QString stored = ReadString(Section, Ident, LinesToStr(LxStringsToText(Strings)));
    Strings = LxTextToStrings(StrToLines(stored));
    return Strings;
}

void TLxIniFile::WriteStrings(const QString &Section, const QString &Ident,
                              const QStringList &Strings)
{
    WriteString(Section, Ident, LinesToStr(LxStringsToText(Strings)));
}

QStringList &TLxIniFile::ReadStrings(const QString &Section, QStringList &Strings)
{
    // ReadStringsFromIni clears the list before it reads anything, so without this test an absent
    // section would wipe the caller's default list. A section that exists but has no Count gives
    // an empty list.
    if (SectionExists(Section))
        ReadStringsFromIni(*this, Section, Strings);
    return Strings;
}

void TLxIniFile::WriteStrings(const QString &Section, const QStringList &Strings)
{
    WriteStringsToIni(*this, Section, Strings);
}

void ReadStringsFromIni(TLxCustomIniFile &Ini, const QString &Section, QStringList &Strings)
{
    Strings.clear();
    // A Count that is absent, zero or negative lets no index pass the test below, and the list
    // stays empty.
    const int32_t count = Ini.ReadInteger(Section, QStringLiteral("Count"), 0);
    // Walk the names the section has rather than 0..Count-1, so that a damaged Count of
    // two billion costs no more than the values that are really there.
    std::vector<int32_t> present;
    for (const QString &name : Ini.ReadSection(Section)) {
        // Five characters is the shortest usable name: "Item" and one digit. The prefix is matched
        // without regard to case.
        if (name.size() < 5 || name.left(4).compare(QLatin1String("Item"), Qt::CaseInsensitive))
            continue;
        const QString digits = name.mid(4);
        // Values are read back under a name rebuilt from the number, so "Item07" would be looked
        // up as "Item7". Only the spelling without leading zeros counts; "Item0" itself passes.
        if (digits.size() > 1 && digits.front() == u'0')
            continue;
        // toInt also accepts a sign, so "Item+5" would convert; the digit check rejects it. The ok
        // flag in turn catches digits too large for 32 bits.
        bool allDigits = true;
        for (const QChar c : digits)
            allDigits = allDigits && c >= u'0' && c <= u'9';
        bool ok = false;
        const int32_t index = digits.toInt(&ok);
        if (allDigits && ok && index < count)
            present.push_back(index);
    }
    // Section order is not list order: Item10 may come before Item2. Sorting the numbers restores
    // the order in which the list was written.
    std::sort(present.begin(), present.end());
    // Names that differ only in case, such as "item1" and "Item1", give the same index; it must
    // add one line, not two. std::unique removes only neighbours, so the sort has to come first.
    present.erase(std::unique(present.begin(), present.end()), present.end());
    // Gaps close up: with Count 3 and only Item0 and Item2 present, the result has two lines.
    for (const int32_t index : present)
        Strings.append(Ini.ReadString(Section, QStringLiteral("Item%1").arg(index), QString()));
}

void WriteStringsToIni(TLxCustomIniFile &Ini, const QString &Section, const QStringList &Strings)
{
    Ini.WriteInteger(Section, QStringLiteral("Count"), static_cast<int32_t>(Strings.size()));
    // Numbering starts at 0 and has no leading zeros, which is the one form the reader accepts.
    for (qsizetype i = 0; i < Strings.size(); ++i)
        Ini.WriteString(Section, QStringLiteral("Item%1").arg(i), Strings.at(i));
}
