// Date and time entry rules of the withdrawal and return screens, as pure functions.
#pragma once

#include "core/text/datetext.h"

#include <QDate>
#include <QString>
#include <QStringList>

// "Gennaio" .. "Dicembre".
const QStringList &MonthNames();
// "01".."12" for a month name compared without regard to case; empty when none matches.
QString MonthNumberFromName(const QString &name);
// Month name for 1..12; empty otherwise.
QString MonthNameFromNumber(int month);

// Fixed item lists of the drop-down fields.
QStringList DayItems();    // "01".."31"
QStringList HourItems();   // "00".."23"
QStringList MinuteItems(); // "00".."59"

QString ComposeDate(const QString &day, const QString &monthNumber, const QString &year);
QString ComposeTime(const QString &hour, const QString &minute);

// Values that fill-now puts into the day, month, hour and minute fields and the year label.
struct TFillNow
{
    QString day, month, hour, minute, year;
};
TFillNow FillNowValues(const QDateTime &now);

enum class TOperationWording { Withdrawal, Return };
enum class TDateField { None, Day, Month, Hour, Minute };

struct TEntryCheckInput
{
    QString day, month, hour, minute, year; // field texts as they stand
};

struct TEntryCheckResult
{
    bool passed = false;
    QString dateText;      // the date the record takes (when reached)
    QString timeText;      // the time the record takes (when reached)
    int messageNumber = 0; // 1..9 when failed
    QString message;
    bool plainMessage = false; // message 9 is plain; 1..8 are warnings with OK and Cancel
    TDateField focus = TDateField::None;
};

// The entry check run first by the apply button.
TEntryCheckResult CheckDateTimeEntry(const TEntryCheckInput &input, TOperationWording wording);
