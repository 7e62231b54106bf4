/*
 * Converts tagged values between numbers, text and date-times, with a count of days as the common
 * ground for dates. Each conversion switches on the kind held; text goes through a parser, and
 * what has no reading ends in cannotConvert, which throws. Equality between unlike kinds is built
 * on the same conversions and turns that throw into "unequal".
 */
#include "LxVariant.h"

#include <cmath>
#include <limits>

namespace {

const QDate kDayZero(1899, 12, 30);
// A double, so that dividing whole milliseconds by it keeps the fraction.
constexpr double kMsPerDay = 86400000.0;

const char *kindName(TLxVariant::Kind kind)
{
    switch (kind) {
    case TLxVariant::Kind::Empty: return "Empty";
    case TLxVariant::Kind::Integer: return "Integer";
    case TLxVariant::Kind::Double: return "Double";
    case TLxVariant::Kind::DateTime: return "Date";
    case TLxVariant::Kind::String: return "String";
    }
    return "Unknown";
}

[[noreturn]] void cannotConvert(TLxVariant::Kind from, const char *to)
{
    throw ELxVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(QLatin1String(kindName(from)), QLatin1String(to)));
}

// Blanks around the number are accepted, empty text is not. The finite test turns away "inf" and
// "nan", which Qt parses as numbers.
bool textToDouble(const QString &text, double &out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

// Calendar arithmetic on the date and time as written, so that a change of daylight-saving
// time between the day zero and the value does not shift it.
double LxDateTimeToDays(const QDateTime &value)
{
    if (!value.isValid())
        return 0.0;
    const double days = static_cast<double>(value.date().toJulianDay() - kDayZero.toJulianDay());
    // 1900-01-01 06:00 gives 2 + 21600000 / 86400000 = 2.25.
    return days + value.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime LxDaysToDateTime(double days)
{
    // The bound keeps the later cast and date arithmetic in range; beyond it the result is an
    // invalid date-time, not an exception.
    if (!std::isfinite(days) || std::fabs(days) > 1e8)
        return QDateTime();
    // Rounding down, not toward zero, keeps the time of day positive before the day zero: -1.25
    // splits into -2 and 0.75, which is 1899-12-28 18:00.
    double whole = std::floor(days);
    qint64 ms = std::llround((days - whole) * kMsPerDay);
    // A fraction just below 1 can round up to a full 86400000 ms, which is no time of day, so it
    // carries to the next midnight.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        whole += 1;
        ms = 0;
    }
    return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

int32_t TLxVariant::toInt() const
{
    double d = 0.0;
    switch (fKind) {
    case Kind::Empty: return 0;
    case Kind::Integer: return fInt;
    case Kind::Double: d = fDouble; break;
    case Kind::DateTime: d = LxDateTimeToDays(fDateTime); break;
    case Kind::String: {
        bool ok = false;
        const int32_t i = fString.trimmed().toInt(&ok, 10);
        if (ok)
            return i;
        // Reached by text such as "2.5", which then rounds to 2, or "3000000000", which parses
        // here but fails the range check below.
        if (!textToDouble(fString, d))
            cannotConvert(fKind, "Integer");
        break;
    }
    }
    // Halves round to even, as the conversion of a floating-point variant always has.
    const double r = std::nearbyint(d);
    // Written as a negated "in range" so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        cannotConvert(fKind, "Integer");
    return static_cast<int32_t>(r);
}

double TLxVariant::toDouble() const
{
    switch (fKind) {
    case Kind::Empty: return 0.0;
    case Kind::Integer: return fInt;
    case Kind::Double: return fDouble;
    case Kind::DateTime: return LxDateTimeToDays(fDateTime);
    case Kind::String: {
        double d = 0.0;
        if (!textToDouble(fString, d))
            cannotConvert(fKind, "Double");
        return d;
    }
    }
    return 0.0;
}

QDateTime TLxVariant::toDateTime() const
{
    switch (fKind) {
    case Kind::DateTime: return fDateTime;
    case Kind::String: {
        // ISO text is tried first; other text must be a number and is taken as a day count, so
        // "2.25" gives 1900-01-01 06:00.
        const QDateTime dt = QDateTime::fromString(fString.trimmed(), Qt::ISODateWithMs);
        if (dt.isValid())
            return dt;
        double d = 0.0;
        if (!textToDouble(fString, d))
            cannotConvert(fKind, "Date");
        return LxDaysToDateTime(d);
    }
    // Empty counts as 0 and so gives midnight of the day zero.
    default: return LxDaysToDateTime(toDouble());
    }
}

QString TLxVariant::toString() const
{
    switch (fKind) {
    case Kind::Empty: return QString();
    case Kind::Integer: return QString::number(fInt);
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
    case Kind::Double: return QString::number(fDouble, 'g', 15);
    case Kind::DateTime: return fDateTime.toString(Qt::ISODateWithMs);
    case Kind::String: return fString;
    }
    return QString();
}

bool operator==(const TLxVariant &a, const TLxVariant &b)
{
    using K = TLxVariant::Kind;
    if (a.fKind == K::Empty || b.fKind == K::Empty)
        return a.fKind == b.fKind;
    if (a.fKind == K::String && b.fKind == K::String)
        return a.fString == b.fString;
    if (a.fKind == K::Integer && b.fKind == K::Integer)
        return a.fInt == b.fInt;
    try {
        // Exact, with no tolerance.
        return a.toDouble() == b.toDouble();
    } catch (const ELxVariantError &) {
        return false;
    }
}
