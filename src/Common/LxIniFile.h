// Typed settings on top of any settings object: colours, fonts, rectangles and points as
// one string value each, string lists as one value or as a whole section. Plain operations
// go straight to the wrapped object, so its rules (the defaults rule of the program's
// store) apply to everything written through here.
#pragma once

#include "LxCustomIniFile.h"
#include "LxIniStrUtils.h"

class TLxIniFile : public TLxCustomIniFile
{
public:
    // Prerequisites: AIni is not null (else ELxAssertionFailure). AOwned: the wrapper
    // deletes AIni when it is destroyed.
    TLxIniFile(TLxCustomIniFile *AIni, bool AOwned);
    ~TLxIniFile() override;

    TLxCustomIniFile *Ini() const { return FIni; }
    QString FileName() const override { return FIni->FileName(); }

    QString ReadString(const QString &Section, const QString &Ident,
                       const QString &Default) override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    int32_t ReadInteger(const QString &Section, const QString &Ident, int32_t Default) override;
    void WriteInteger(const QString &Section, const QString &Ident, int32_t Value) override;
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) override;
    void WriteBool(const QString &Section, const QString &Ident, bool Value) override;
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
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    void UpdateFile() override;
    bool SectionExists(const QString &Section) override;
    bool ValueExists(const QString &Section, const QString &Ident) override;

    // Never fails: text that names no colour gives Default.
    TLxColor ReadColor(const QString &Section, const QString &Ident, TLxColor Default);
    void WriteColor(const QString &Section, const QString &Ident, TLxColor Value);
    // Reads with the font's own text as default and applies the stored text; a field that
    // cannot be read ends the update there. Returns Font.
    TLxFont &ReadFont(const QString &Section, const QString &Ident, TLxFont &Font);
    void WriteFont(const QString &Section, const QString &Ident, const TLxFont &Font);
    TLxRect ReadRect(const QString &Section, const QString &Ident, const TLxRect &Default);
    void WriteRect(const QString &Section, const QString &Ident, const TLxRect &Value);
    TLxPoint ReadPoint(const QString &Section, const QString &Ident, const TLxPoint &Default);
    void WritePoint(const QString &Section, const QString &Ident, const TLxPoint &Value);

    // A list in one value, lines joined by the two characters backslash and n.
    QStringList &ReadStrings(const QString &Section, const QString &Ident, QStringList &Strings);
    void WriteStrings(const QString &Section, const QString &Ident, const QStringList &Strings);
    // A list as a section: "Count" and "Item0", "Item1", ... The list is replaced only when
    // the section holds at least one value.
    QStringList &ReadStrings(const QString &Section, QStringList &Strings);
    void WriteStrings(const QString &Section, const QStringList &Strings);

private:
    TLxCustomIniFile *FIni;
    bool FOwned;
};

// The list of a section: "Count" lines, skipping items that are missing.
void ReadStringsFromIni(TLxCustomIniFile &Ini, const QString &Section, QStringList &Strings);
// "Count" then the items in order. Items beyond the count from an earlier, longer list stay
// and are ignored by the reader.
void WriteStringsToIni(TLxCustomIniFile &Ini, const QString &Section, const QStringList &Strings);
