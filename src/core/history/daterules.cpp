/*
 * Supplies the item lists and fill-now values of the entry fields and checks what was entered. The
 * check runs in a fixed order and stops at the first failure, returning its message, its number
 * and the field to focus. Values remain text throughout: the day, month and year are joined into a
 * date, and only that date is tested for existence. One table of month names serves the conversion
 * in both directions, so its order fixes the numbers.
 */
#include "core/history/daterules.h"

#include "core/text/fieldtext.h"

namespace {

// Both ends are included: 0 and 23 give 24 items.
QStringList NumberItems(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items.append(TwoDigits(n));
    return items;
}

// The preposition belongs to the returned text because the two nouns differ in gender, so the
// messages can append it unchanged.
QString Subject(TOperationWording wording)
{
    return wording == TOperationWording::Withdrawal ? QStringLiteral("del ritiro") : QStringLiteral("della riconsegna");
}

const QString ValidDateSentence = QStringLiteral(
    "\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida.");

// Covers numbers 1 to 8; message 9 quotes the date and is built in CheckDateTimeEntry. Number 4
// for a withdrawal ends in "l'ora del ritiro dell'articolo."
QString EntryMessage(int number, TOperationWording wording)
{
    const QString lead = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    const QString subject = Subject(wording);
    switch (number) {
    case 1: return lead + "il giorno " + subject + " dell'articolo.";
    case 2: return lead + "il giorno " + subject + " dell'articolo usando due cifre.";
    case 3: return lead + "il mese " + subject + " dell'articolo.";
    case 4: return lead + "l'ora " + subject + " dell'articolo.";
    case 5: return lead + "i minuti dell'ora " + subject + " dell'articolo.";
    case 6: return lead + "l'ora " + subject + " dell'articolo usando due cifre.";
    case 7: return lead + "i minuti dell'ora " + subject + " dell'articolo usando due cifre.";
    case 8: return QStringLiteral("Attenzione: selezionare il mese dal menu a cascata.") + ValidDateSentence;
    default: return QString();
    }
}

// The result comes in by value and goes back with what was already composed: after message 8 it
// still carries the time, but no date.
TEntryCheckResult Failed(TEntryCheckResult result, int number, TOperationWording wording, TDateField focus)
{
    result.passed = false;
    result.messageNumber = number;
    result.message = EntryMessage(number, wording);
    result.plainMessage = false;
    result.focus = focus;
    return result;
}

} // namespace

const QStringList &MonthNames()
{
    static const QStringList names = {
        QStringLiteral("Gennaio"),   QStringLiteral("Febbraio"), QStringLiteral("Marzo"),    QStringLiteral("Aprile"),
        QStringLiteral("Maggio"),    QStringLiteral("Giugno"),   QStringLiteral("Luglio"),   QStringLiteral("Agosto"),
        QStringLiteral("Settembre"), QStringLiteral("Ottobre"),  QStringLiteral("Novembre"), QStringLiteral("Dicembre"),
    };
    return names;
}

// The position in the table gives the number: "MARZO" is found at index 2 and yields "03". Only
// full names match, so "Mar" yields an empty text.
QString MonthNumberFromName(const QString &name)
{
    const QStringList &names = MonthNames();
    const QString wanted = name.toLower();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).toLower() == wanted)
            return TwoDigits(i + 1);
    }
    return QString();
}

QString MonthNameFromNumber(int month)
{
    // at() must not be called outside the list. The month of an invalid QDate is 0 and ends here
    // as an empty name.
    if (month < 1 || month > 12)
        return QString();
    return MonthNames().at(month - 1);
}

QStringList DayItems()
{
    return NumberItems(1, 31);
}

QStringList HourItems()
{
    return NumberItems(0, 23);
}

QStringList MinuteItems()
{
    return NumberItems(0, 59);
}

// Joins the parts as they are, without padding: "5", "03" and "2024" give "5/03/2024".
QString ComposeDate(const QString &day, const QString &monthNumber, const QString &year)
{
    return day + '/' + monthNumber + '/' + year;
}

QString ComposeTime(const QString &hour, const QString &minute)
{
    return hour + ':' + minute;
}

TFillNow FillNowValues(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // The values must follow the member order of TFillNow; all are QString, so a swapped pair
    // would still compile. The year is filled up to four digits, 987 becoming "0987".
    return {TwoDigits(d.day()), MonthNameFromNumber(d.month()), TwoDigits(t.hour()), TwoDigits(t.minute()),
            QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))};
}

TEntryCheckResult CheckDateTimeEntry(const TEntryCheckInput &input, TOperationWording wording)
{
    const QString day = TrimControls(input.day);
    const QString month = TrimControls(input.month);
    const QString hour = TrimControls(input.hour);
    const QString minute = TrimControls(input.minute);
    const QString year = TrimControls(input.year);

    TEntryCheckResult result;
    // Emptiness is asked before length, since an empty day is also shorter than two characters and
    // would get message 2 instead of 1.
    if (day.isEmpty())
        return Failed(result, 1, wording, TDateField::Day);
    if (day.size() < 2)
        return Failed(result, 2, wording, TDateField::Day);
    if (month.isEmpty())
        return Failed(result, 3, wording, TDateField::Month);
    // Both time fields are tested for emptiness before either is tested for length: hour "9" with
    // no minute gives message 5, not 6.
    if (hour.isEmpty())
        return Failed(result, 4, wording, TDateField::Hour);
    if (minute.isEmpty())
        return Failed(result, 5, wording, TDateField::Minute);
    if (hour.size() < 2)
        return Failed(result, 6, wording, TDateField::Hour);
    if (minute.size() < 2)
        return Failed(result, 7, wording, TDateField::Minute);

    // Set before the month is looked up, so that a failure there or at the date still returns the
    // time.
    result.timeText = ComposeTime(hour, minute);

    const QString monthNumber = MonthNumberFromName(month);
    if (monthNumber.isEmpty())
        return Failed(result, 8, wording, TDateField::Month);
    result.dateText = ComposeDate(day, monthNumber, year);

    // Day 31 with Aprile 2023 passes the tests above and arrives as "31/04/2023". The year has had
    // no test of its own, so an empty one is also left to this call.
    if (!IsExistingDate(result.dateText)) {
        // Filled in by hand because Failed would mark the message as a warning and take its text
        // from EntryMessage, which has none for 9.
        result.passed = false;
        result.messageNumber = 9;
        result.message = QStringLiteral("Attenzione: la data ") + result.dateText + QStringLiteral(" non esiste.")
                         + ValidDateSentence;
        result.plainMessage = true;
        result.focus = TDateField::Day;
        return result;
    }
    result.passed = true;
    return result;
}
