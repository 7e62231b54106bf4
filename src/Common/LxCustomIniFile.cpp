/*
 * Converts floats, dates and times to stored text and back, and builds the typed reads and writes
 * of a settings file on ReadString and WriteString. A typed read fetches the text with an empty
 * default, hands it to the matching parser and gives the caller's default when the parser refuses.
 * The parsers here trim the text and set their output only on success.
 */
#include "LxCustomIniFile.h"

#include "LxCommon.h"

#include <cmath>

QString LxFloatToText(double Value)
{
    // 17 significant digits read back to the same double.
    return QString::number(Value, 'g', 17);
}

bool LxTextToFloat(const QString &Text, double &Value)
{
    bool ok = false;
    const double d = Text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    Value = d;
    return true;
}

QString LxDateToText(const QDate &Value)
{
    return Value.toString(Qt::ISODate);
}

bool LxTextToDate(const QString &Text, QDate &Value)
{
    QDate d = QDate::fromString(Text.trimmed(), Qt::ISODate);
    if (!d.isValid()) {
        // Text in the form WriteDateTime stores also serves as a date, with its time dropped.
        const QDateTime dt = QDateTime::fromString(Text.trimmed(), Qt::ISODateWithMs);
        d = dt.date();
    }
    if (!d.isValid())
        return false;
    Value = d;
    return true;
}

QString LxDateTimeToText(const QDateTime &Value)
{
    // Milliseconds survive the round trip. A UTC time ends in "Z", while a local time carries no
    // zone and is read back as local time wherever the file is opened.
    return Value.toString(Qt::ISODateWithMs);
}

bool LxTextToDateTime(const QString &Text, QDateTime &Value)
{
    const QDateTime dt = QDateTime::fromString(Text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    Value = dt;
    return true;
}

QString LxTimeToText(const QTime &Value)
{
    return Value.toString(Qt::ISODateWithMs);
}

bool LxTextToTime(const QString &Text, QTime &Value)
{
    const QTime t = QTime::fromString(Text.trimmed(), Qt::ISODateWithMs);
    // Midnight is a valid time, so "00:00:00.000" is returned as a value and not replaced by the
    // default.
    if (!t.isValid())
        return false;
    Value = t;
    return true;
}

int32_t TLxCustomIniFile::ReadInteger(const QString &Section, const QString &Ident,
                                      int32_t Default)
{
    int32_t v = 0;
    return LxTryStrToInt(ReadString(Section, Ident, QString()), v) ? v : Default;
}

void TLxCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int32_t Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TLxCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default)
{
    // Text that ReadInteger cannot use comes back as 1 or 0, which turns into Default again.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TLxCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    // Bypasses WriteInteger, so a store that overrides it with its own integer form still gets
    // text here.
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TLxCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default)
{
    double v = 0;
    return LxTextToFloat(ReadString(Section, Ident, QString()), v) ? v : Default;
}

void TLxCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, LxFloatToText(Value));
}

QDate TLxCustomIniFile::ReadDate(const QString &Section, const QString &Ident,
                                 const QDate &Default)
{
    QDate v;
    return LxTextToDate(ReadString(Section, Ident, QString()), v) ? v : Default;
}

void TLxCustomIniFile::WriteDate(const QString &Section, const QString &Ident, const QDate &Value)
{
    WriteString(Section, Ident, LxDateToText(Value));
}

QDateTime TLxCustomIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                         const QDateTime &Default)
{
    QDateTime v;
    return LxTextToDateTime(ReadString(Section, Ident, QString()), v) ? v : Default;
}

void TLxCustomIniFile::WriteDateTime(const QString &Section, const QString &Ident,
                                     const QDateTime &Value)
{
    WriteString(Section, Ident, LxDateTimeToText(Value));
}

QTime TLxCustomIniFile::ReadTime(const QString &Section, const QString &Ident,
                                 const QTime &Default)
{
    QTime v;
    return LxTextToTime(ReadString(Section, Ident, QString()), v) ? v : Default;
}

void TLxCustomIniFile::WriteTime(const QString &Section, const QString &Ident, const QTime &Value)
{
    WriteString(Section, Ident, LxTimeToText(Value));
}

bool TLxCustomIniFile::SectionExists(const QString &Section)
{
    return !ReadSection(Section).isEmpty();
}

bool TLxCustomIniFile::ValueExists(const QString &Section, const QString &Ident)
{
    // Looks at names alone, so a value whose text no typed reader accepts still exists.
    return ReadSection(Section).contains(Ident, Qt::CaseInsensitive);
}
