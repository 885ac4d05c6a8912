// The date and time group of the withdrawal and return screens: its controls and the
// key, focus, exit and fill-now rules bound to them. The rules themselves are in daterules.
#pragma once

#include "core/history/daterules.h"

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QWidget;
class TPicture;

struct TDateTimeGroup
{
    QComboBox *day = nullptr;
    QComboBox *month = nullptr;
    QComboBox *hour = nullptr;
    QComboBox *minute = nullptr;
    QLabel *year = nullptr;
    TPicture *now = nullptr;
    QGroupBox *dateBox = nullptr;
    QGroupBox *timeBox = nullptr;
    QString operation; // "del ritiro", "della riconsegna": what the fields' names say they date

    QList<QComboBox *> fields() const { return {day, month, hour, minute}; }
};

// The shown group: two group boxes on `panel` with the fields, captions, year and now picture.
// `suffix` is "Rit" or "Ric"; `nowName` names the now picture (impRitiro, impRiconsegna).
TDateTimeGroup BuildDateTimeGroup(QWidget *panel, const QString &suffix, const QString &nowName,
                                  const QString &dateCaption, const QString &timeCaption, QPoint datePos,
                                  QPoint timePos);

// Handlers of one field, installed on it: key (true = discarded), about to get the focus, left.
struct TDateFieldHandlers
{
    std::function<bool(QKeyEvent *)> keyDown;
    std::function<void()> canFocus;
    std::function<void()> exit;
};
void BindDateField(QComboBox *field, const TDateFieldHandlers &handlers);

// Key rule: Enter moves to `next`, Backspace/Delete empty the field, Left/Right pass, all else
// is discarded. Returns true when the key must not reach the field.
bool DateFieldKeyDown(QComboBox *field, QKeyEvent *event, QWidget *next);
// Focus rule: no current item; the text stays.
void DateFieldCanFocus(QComboBox *field);
// Exit rule: a text that is not exactly one of the items (trimmed) empties the field.
void DateFieldExit(QComboBox *field);
// The names a screen reader gives the fields: caption, operation, the year with the date, and
// that every one is required. Run again whenever the year changes.
void NameDateGroup(const TDateTimeGroup &group);
// Fill-now rule: day, month name, year, hour and minute from one reading of the clock.
void FillNow(const TDateTimeGroup &group, const QDateTime &now);
