#include "core/text/datetext.h"

#include <QStringList>

namespace {

// A whole number of ASCII digits, or -1.
int DigitsValue(const QString &text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Day, month and year of a "d/m/y" text, or an invalid date.
QDate ReadDate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QDate();
    const int day = DigitsValue(parts.at(0));
    const int month = DigitsValue(parts.at(1));
    const int year = DigitsValue(parts.at(2));
    if (day < 1 || month < 1 || month > 12 || year < 1 || year > 9999)
        return QDate();
    // QDate follows the Gregorian calendar for these years, leap rule included.
    if (day > QDate(year, month, 1).daysInMonth())
        return QDate();
    return QDate(year, month, day);
}

} // namespace

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool IsExistingDate(const QString &text)
{
    return ReadDate(text).isValid();
}

QString FormatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return TwoDigits(date.day()) + '/' + TwoDigits(date.month()) + '/'
           + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FormatTime(const QTime &time)
{
    if (!time.isValid())
        return QString();
    return TwoDigits(time.hour()) + ':' + TwoDigits(time.minute());
}

QDate ParseDate(const QString &text)
{
    return ReadDate(text);
}
