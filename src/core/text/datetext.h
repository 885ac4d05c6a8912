// Dates and times as the record fields and the screens write them: dd/mm/yyyy and hh:nn,
// whatever the system's regional setting.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// True when text is an existing Gregorian date written day/month/year (year 1-9999). Never throws.
bool IsExistingDate(const QString &text);

QString FormatDate(const QDate &date);
QString FormatTime(const QTime &time);
QDate ParseDate(const QString &text); // invalid when the text is not dd/mm/yyyy

// A number from 0 to 99 in two digits.
QString TwoDigits(int n);
