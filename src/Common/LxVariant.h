// A small tagged value: what the settings layer keeps in its defaults map. It holds nothing,
// a 32-bit integer, a double, a date-time or a string, and converts between them the way
// the settings code needs (integers and doubles to text, numeric text to numbers).
#pragma once

#include "LxError.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// Raised when a value cannot be converted to the type asked for.
class ELxVariantError : public ELxError
{
public:
    using ELxError::ELxError;
};

class TLxVariant
{
public:
    enum class Kind { Empty, Integer, Double, DateTime, String };

    TLxVariant() = default;
    TLxVariant(int32_t value) : fKind(Kind::Integer), fInt(value) {}
    TLxVariant(double value) : fKind(Kind::Double), fDouble(value) {}
    TLxVariant(const QDateTime &value) : fKind(Kind::DateTime), fDateTime(value) {}
    TLxVariant(const QString &value) : fKind(Kind::String), fString(value) {}

    Kind kind() const { return fKind; }
    bool isEmpty() const { return fKind == Kind::Empty; }

    // Conversions raise ELxVariantError when the value has no such meaning (text that is
    // not a number, a number outside the 32-bit range). Empty converts to 0 or "".
    int32_t toInt() const;
    double toDouble() const;
    // Date-times become the count of days since 1899-12-30 with the time as the fraction,
    // so that they compare with the same tolerance as doubles.
    QDateTime toDateTime() const;
    QString toString() const;

    // Strings compare exactly (case-sensitive, ordinal); numbers and date-times by value;
    // a string against a number by converting the string, unequal when it is not one.
    friend bool operator==(const TLxVariant &a, const TLxVariant &b);

private:
    Kind fKind = Kind::Empty;
    int32_t fInt = 0;
    double fDouble = 0.0;
    QDateTime fDateTime;
    QString fString;
};

// Days since 1899-12-30 (the time of day as the fraction), and back.
double LxDateTimeToDays(const QDateTime &value);
QDateTime LxDaysToDateTime(double days);
