// The settings-file interface: sections of named values read and written by type. Readers
// return the default when a value is missing or unusable. The registry store and the typed
// wrapper both present this interface.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>

class TLxCustomIniFile
{
public:
    explicit TLxCustomIniFile(QString FileName) : FFileName(std::move(FileName)) {}
    virtual ~TLxCustomIniFile() = default;
    TLxCustomIniFile(const TLxCustomIniFile &) = delete;
    TLxCustomIniFile &operator=(const TLxCustomIniFile &) = delete;

    virtual QString FileName() const { return FFileName; }

    virtual QString ReadString(const QString &Section, const QString &Ident,
                               const QString &Default) = 0;
    virtual void WriteString(const QString &Section, const QString &Ident,
                             const QString &Value) = 0;
    // These default to the string forms: integers in decimal (or "$"/"0x" hexadecimal),
    // floats in the C locale, date-times in ISO 8601.
    virtual int32_t ReadInteger(const QString &Section, const QString &Ident, int32_t Default);
    virtual void WriteInteger(const QString &Section, const QString &Ident, int32_t Value);
    // ReadInteger with 0 or 1 as default, true for anything but 0.
    virtual bool ReadBool(const QString &Section, const QString &Ident, bool Default);
    // WriteString of "0" or "1".
    virtual void WriteBool(const QString &Section, const QString &Ident, bool Value);
    virtual double ReadFloat(const QString &Section, const QString &Ident, double Default);
    virtual void WriteFloat(const QString &Section, const QString &Ident, double Value);
    virtual QDate ReadDate(const QString &Section, const QString &Ident, const QDate &Default);
    virtual void WriteDate(const QString &Section, const QString &Ident, const QDate &Value);
    virtual QDateTime ReadDateTime(const QString &Section, const QString &Ident,
                                   const QDateTime &Default);
    virtual void WriteDateTime(const QString &Section, const QString &Ident,
                               const QDateTime &Value);
    virtual QTime ReadTime(const QString &Section, const QString &Ident, const QTime &Default);
    virtual void WriteTime(const QString &Section, const QString &Ident, const QTime &Value);

    // Names of the values in a section.
    virtual QStringList ReadSection(const QString &Section) = 0;
    // Names of the sections.
    virtual QStringList ReadSections() = 0;
    // "Name=Value" for every value of a section.
    virtual QStringList ReadSectionValues(const QString &Section) = 0;
    virtual void EraseSection(const QString &Section) = 0;
    // Removes one value.
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual void UpdateFile() = 0;
    // The section has at least one value.
    virtual bool SectionExists(const QString &Section);
    // The ident is among the section's value names, compared without regard to case.
    virtual bool ValueExists(const QString &Section, const QString &Ident);

private:
    QString FFileName;
};

// The text forms of floats and date-times in stored strings, and back; the parsers return
// false for text that is not one.
QString LxFloatToText(double Value);
bool LxTextToFloat(const QString &Text, double &Value);
QString LxDateToText(const QDate &Value);
bool LxTextToDate(const QString &Text, QDate &Value);
QString LxDateTimeToText(const QDateTime &Value);
bool LxTextToDateTime(const QString &Text, QDateTime &Value);
QString LxTimeToText(const QTime &Value);
bool LxTextToTime(const QString &Text, QTime &Value);
