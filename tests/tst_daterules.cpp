// Date and time entry rules: existing dates, month table, composing texts, the entry check.
#include "core/history/daterules.h"
#include "support/coresupport.h"

#include <QLocale>
#include <QTest>

// Tests the date and time rules mostly through tables: a function ending in _data fills the rows,
// and its partner runs once for each of them. The tests go from single dates, formatting, month
// names and pick lists up to CheckDateTimeEntry, which turns five typed texts into a result with a
// message number, a field to focus and the composed date and time. One table fixes which step
// stops an entry and what has been composed by then, another the exact message texts. The two
// types are declared as metatypes because the tables carry them as columns.
Q_DECLARE_METATYPE(TOperationWording)
Q_DECLARE_METATYPE(TDateField)

class TestDateRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name, so a renamed test needs its _data slot renamed as well.
    void isExistingDate_data();
    void isExistingDate();
    void formatAndParseIgnoreLocale();
    void monthTable_data();
    void monthTable();
    void itemLists();
    void fillNow();
    void entryCheck_data();
    void entryCheck();
    void messages_data();
    void messages();
};

void TestDateRules::isExistingDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exists");
    // The first four rows cover the leap year rule: 2024 divides by 4, 1900 by 100 but not by 400,
    // and 2000 by 400.
    QTest::newRow("29/02/2024 leap") << "29/02/2024" << true;
    QTest::newRow("29/02/2025") << "29/02/2025" << false;
    QTest::newRow("29/02/1900 century") << "29/02/1900" << false;
    QTest::newRow("29/02/2000 fourth century") << "29/02/2000" << true;
    QTest::newRow("31/04") << "31/04/2025" << false;
    QTest::newRow("30/04") << "30/04/2025" << true;
    QTest::newRow("31/12") << "31/12/2025" << true;
    QTest::newRow("32/01") << "32/01/2025" << false;
    QTest::newRow("day 00") << "00/01/2025" << false;
    QTest::newRow("month 00") << "01/00/2025" << false;
    QTest::newRow("month 13") << "01/13/2025" << false;
    // Years 1 to 9999 are the accepted range; the rows here sit on both sides of each end.
    QTest::newRow("year 0000") << "01/01/0000" << false;
    QTest::newRow("year 0001") << "01/01/0001" << true;
    QTest::newRow("year 9999") << "31/12/9999" << true;
    QTest::newRow("year 10000") << "01/01/10000" << false;
    // One-digit parts are accepted at this level. The demand for two digits belongs to the entry
    // check, which refuses day "7".
    QTest::newRow("single digits") << "1/2/2025" << true;
    QTest::newRow("7") << "7" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "aa/bb/cccc" << false;
    // The year part may be a text that is no number; the entry check relies on this being refused
    // when it is given "ANNO".
    QTest::newRow("year label") << "05/03/ANNO" << false;
    QTest::newRow("dashes") << "01-01-2025" << false;
    QTest::newRow("four parts") << "01/01/2025/1" << false;
    QTest::newRow("empty part") << "01//2025" << false;
    QTest::newRow("slashes only") << "//" << false;
    // Blanks aren't skipped here. CheckDateTimeEntry trims its texts before it composes a date.
    QTest::newRow("leading blank") << " 01/01/2025" << false;
    QTest::newRow("sign") << "+1/01/2025" << false;
    // The number is too large for a 32-bit int, so a failed conversion has to count as no date.
    QTest::newRow("huge number") << "99999999999/01/2025" << false;
    // Spells 01/01/2025 in Arabic-Indic digits. Unicode classes them as digits, so a test such as
    // QChar::isDigit would let them through; they must be refused.
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0660\u0661/\u0660\u0661/\u0662\u0660\u0662\u0665")
                                         << false;
}

void TestDateRules::isExistingDate()
{
    QFETCH(QString, text);
    QFETCH(bool, exists);
    // Both functions are held to the same answer for each text, so that a date judged to exist can
    // also be parsed, and the other way round.
    QCOMPARE(IsExistingDate(text), exists);
    QCOMPARE(ParseDate(text).isValid(), exists);
}

void TestDateRules::formatAndParseIgnoreLocale()
{
    // A default-constructed QLocale holds the current default, kept so that this process-wide
    // setting can be put back after the checks.
    const QLocale saved;
    // The United States write the month first, so code that followed the default locale would be
    // likely to swap 5 March and 3 May.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(FormatDate(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    // The year is padded to four digits, the day and month to two.
    QCOMPARE(FormatDate(QDate(5, 1, 2)), QStringLiteral("02/01/0005"));
    // An invalid date gives an empty text, not a text of zeros.
    QCOMPARE(FormatDate(QDate()), QString());
    // Seconds are dropped, not rounded: 09:05:59 stays 09:05.
    QCOMPARE(FormatTime(QTime(9, 5, 59)), QStringLiteral("09:05"));
    QCOMPARE(FormatTime(QTime(0, 0)), QStringLiteral("00:00"));
    QCOMPARE(ParseDate(QStringLiteral("05/03/2025")), QDate(2025, 3, 5));
    QVERIFY(!ParseDate(QStringLiteral("2025-03-05")).isValid());
    QLocale::setDefault(saved);
}

void TestDateRules::monthTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    // Written out here instead of taken from MonthNames(), so that a wrong entry in that list is
    // noticed.
    const QStringList names = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                               "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    // The index counts from 0 and the month from 1; arg pads to two places with a zero, so i = 2
    // gives "03" and i = 11 gives "12".
    for (int i = 0; i < 12; ++i)
        QTest::newRow(qPrintable(names[i])) << names[i] << QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    // Upper and lower case don't matter in the lookup, but the name must be complete: "Marz" below
    // finds nothing and gives an empty text.
    QTest::newRow("MARZO") << "MARZO"
                           << "03";
    QTest::newRow("dicembre") << "dicembre"
                              << "12";
    QTest::newRow("Marz") << "Marz"
                          << "";
    // A month number is not accepted in place of a name.
    QTest::newRow("03") << "03"
                        << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDateRules::monthTable()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QCOMPARE(MonthNumberFromName(name), number);
    // The way back is checked just for names in the list's own spelling, a capital followed by a
    // small letter; "MARZO" and "dicembre" would come back as "Marzo" and "Dicembre". Testing
    // `number` first also keeps at(0) from being called on the empty name.
    if (!number.isEmpty() && name.at(0).isUpper() && name.at(1).isLower()) {
        QCOMPARE(MonthNameFromNumber(number.toInt()), name);
        // The list counts from 0, so "03" is found at index 2.
        QCOMPARE(MonthNames().at(number.toInt() - 1), name);
    }
}

void TestDateRules::itemLists()
{
    QCOMPARE(MonthNames().size(), 12);
    // Numbers just outside 1 to 12 give an empty text instead of reading past the list.
    QCOMPARE(MonthNameFromNumber(0), QString());
    QCOMPARE(MonthNameFromNumber(13), QString());
    // The list has 31 days whatever the month, so a choice such as 30 Febbraio is possible and has
    // to be caught by the entry check.
    const QStringList days = DayItems();
    QCOMPARE(days.size(), 31);
    QCOMPARE(days.first(), QStringLiteral("01"));
    QCOMPARE(days.last(), QStringLiteral("31"));
    const QStringList hours = HourItems();
    // Hours and minutes start at "00", so an item's index equals its value. The leading zero
    // matters, as the entry check refuses one-digit texts.
    QCOMPARE(hours.size(), 24);
    QCOMPARE(hours.first(), QStringLiteral("00"));
    QCOMPARE(hours.at(9), QStringLiteral("09"));
    QCOMPARE(hours.last(), QStringLiteral("23"));
    const QStringList minutes = MinuteItems();
    QCOMPARE(minutes.size(), 60);
    QCOMPARE(minutes.first(), QStringLiteral("00"));
    QCOMPARE(minutes.last(), QStringLiteral("59"));
}

void TestDateRules::fillNow()
{
    // The time is passed in rather than read from the clock, which keeps the expected texts fixed.
    // The 45 seconds don't change the minute.
    const TFillNow v = FillNowValues(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 45)));
    QCOMPARE(v.day, QStringLiteral("05"));
    // The month is given as its name, the form in which CheckDateTimeEntry expects it.
    QCOMPARE(v.month, QStringLiteral("Marzo"));
    QCOMPARE(v.hour, QStringLiteral("09"));
    QCOMPARE(v.minute, QStringLiteral("07"));
    // The last minute of a year: day, month, time and year must all still belong to 2024.
    const TFillNow w = FillNowValues(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    QCOMPARE(w.day + w.month + w.hour + w.minute, QStringLiteral("31Dicembre2359"));
    // The year comes from the same reading as the day and month.
    QCOMPARE(w.year, QStringLiteral("2024"));
    QCOMPARE(FillNowValues(QDateTime(QDate(2025, 1, 1), QTime(0, 0))).year, QStringLiteral("2025"));
    // A year below 1000 is padded to four digits.
    QCOMPARE(FillNowValues(QDateTime(QDate(987, 1, 1), QTime(0, 0))).year, QStringLiteral("0987"));
}

void TestDateRules::entryCheck_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("year");
    // The number tells which step stopped the entry. In the rows below, numbers 1 to 7 leave both
    // texts empty, 8 leaves the time alone composed, and 9 comes with both.
    QTest::addColumn<int>("message"); // 0: passed
    QTest::addColumn<TDateField>("focus");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("timeText");
    using F = TDateField;
    QTest::newRow("passes") << "05"
                            << "Marzo"
                            << "09"
                            << "30"
                            << "2025" << 0 << F::None << "05/03/2025"
                            << "09:30";
    // With two fields empty a single message results, the one for the day; the empty month isn't
    // reported at the same time.
    QTest::newRow("empty day and month: 1 only") << ""
                                                 << ""
                                                 << "09"
                                                 << "30"
                                                 << "2025" << 1 << F::Day << ""
                                                 << "";
    QTest::newRow("everything empty") << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "2025" << 1 << F::Day << ""
                                      << "";
    QTest::newRow("day 7") << "7"
                           << "Marzo"
                           << "09"
                           << "30"
                           << "2025" << 2 << F::Day << ""
                           << "";
    // Blanks are trimmed first, so this counts as empty (message 1) and not as a text of the wrong
    // length (message 2).
    QTest::newRow("day blanks only") << " \t"
                                     << "Marzo"
                                     << "09"
                                     << "30"
                                     << "2025" << 1 << F::Day << ""
                                     << "";
    QTest::newRow("month empty") << "05"
                                 << ""
                                 << "09"
                                 << "30"
                                 << "2025" << 3 << F::Month << ""
                                 << "";
    QTest::newRow("hour empty") << "05"
                                << "Marzo"
                                << ""
                                << "30"
                                << "2025" << 4 << F::Hour << ""
                                << "";
    // The hour comes before the minute when both are missing.
    QTest::newRow("hour and minute empty") << "05"
                                           << "Marzo"
                                           << ""
                                           << ""
                                           << "2025" << 4 << F::Hour << ""
                                           << "";
    QTest::newRow("minute empty") << "05"
                                  << "Marzo"
                                  << "09"
                                  << ""
                                  << "2025" << 5 << F::Minute << ""
                                  << "";
    // Both texts have one digit; the hour is reported first and gets the focus.
    QTest::newRow("hour 9 before minute 5") << "05"
                                            << "Marzo"
                                            << "9"
                                            << "5"
                                            << "2025" << 6 << F::Hour << ""
                                            << "";
    QTest::newRow("minute 5") << "05"
                              << "Marzo"
                              << "09"
                              << "5"
                              << "2025" << 7 << F::Minute << ""
                              << "";
    // The text isn't empty, so message 3 doesn't apply, but the lookup finds no month. No date can
    // be composed without its number, while the time is already there.
    QTest::newRow("month not a name") << "05"
                                      << "Marz"
                                      << "09"
                                      << "30"
                                      << "2025" << 8 << F::Month << ""
                                      << "09:30";
    // The lookup ignores case, and the composed date holds the month's number, so the spelling
    // leaves no trace.
    QTest::newRow("MARZO passes step 9") << "05"
                                         << "MARZO"
                                         << "09"
                                         << "30"
                                         << "2025" << 0 << F::None << "05/03/2025"
                                         << "09:30";
    QTest::newRow("29 February 2024") << "29"
                                      << "Febbraio"
                                      << "12"
                                      << "00"
                                      << "2024" << 0 << F::None << "29/02/2024"
                                      << "12:00";
    // The date is composed before it is tested, so its text is present although the entry fails.
    // Message 9 quotes that text.
    QTest::newRow("29 February 2025") << "29"
                                      << "Febbraio"
                                      << "12"
                                      << "00"
                                      << "2025" << 9 << F::Day << "29/02/2025"
                                      << "12:00";
    QTest::newRow("30 February 2025") << "30"
                                      << "Febbraio"
                                      << "12"
                                      << "00"
                                      << "2025" << 9 << F::Day << "30/02/2025"
                                      << "12:00";
    // The four months of 30 days. The expected date uses MonthNumberFromName, which the month
    // table tests separately: Aprile gives "31/04/2025".
    for (const char *m : {"Aprile", "Giugno", "Settembre", "Novembre"}) {
        const QString n = MonthNumberFromName(m);
        QTest::newRow(qPrintable(QStringLiteral("31 ") + m)) << "31" << m << "08"
                                                             << "15"
                                                             << "2025" << 9 << F::Day << "31/" + n + "/2025"
                                                             << "08:15";
    }
    QTest::newRow("00:00") << "01"
                           << "Gennaio"
                           << "00"
                           << "00"
                           << "2025" << 0 << F::None << "01/01/2025"
                           << "00:00";
    // A year that is no number isn't caught by a step of its own. It ends up in the date text,
    // which then fails as a date that doesn't exist, and the focus goes to the day.
    QTest::newRow("year label not set") << "05"
                                        << "Marzo"
                                        << "09"
                                        << "30"
                                        << "ANNO" << 9 << F::Day << "05/03/ANNO"
                                        << "09:30";
    // Blanks, tabs and line breaks are removed around each of the five texts, the year included.
    QTest::newRow("texts trimmed") << " 05\t"
                                   << " Marzo "
                                   << "09 "
                                   << "\n30"
                                   << " 2025 " << 0 << F::None << "05/03/2025"
                                   << "09:30";
    // Existence is the sole demand on the date; it isn't compared with today.
    QTest::newRow("future date accepted") << "31"
                                          << "Dicembre"
                                          << "23"
                                          << "59"
                                          << "9999" << 0 << F::None << "31/12/9999"
                                          << "23:59";
}

void TestDateRules::entryCheck()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, year);
    QFETCH(int, message);
    QFETCH(TDateField, focus);
    QFETCH(QString, dateText);
    QFETCH(QString, timeText);

    // The wording may change the message text but nothing else in the result, so each row must
    // give the same values for both.
    for (TOperationWording wording : {TOperationWording::Withdrawal, TOperationWording::Return}) {
        // The braces fill the entry by position: day, month, hour, minute, year. All are texts, so
        // swapped fields would still compile.
        const TEntryCheckResult r = CheckDateTimeEntry({day, month, hour, minute, year}, wording);
        QCOMPARE(r.passed, message == 0);
        QCOMPARE(r.messageNumber, message);
        QCOMPARE(r.focus, focus);
        QCOMPARE(r.dateText, dateText);
        QCOMPARE(r.timeText, timeText);
        // Message 9, the date that doesn't exist, is the one number for which plainMessage is set.
        QCOMPARE(r.plainMessage, message == 9);
        // A passed entry carries no text and a refused one must carry some; the exact words are
        // compared in messages().
        QCOMPARE(r.message.isEmpty(), message == 0);
    }
}

void TestDateRules::messages_data()
{
    QTest::addColumn<QStringList>("fields"); // day, month, hour, minute, year
    QTest::addColumn<TOperationWording>("wording");
    QTest::addColumn<QString>("text");
    const auto W = TOperationWording::Withdrawal;
    const auto R = TOperationWording::Return;
    // Each list takes a good entry and spoils one field, so that m1 to m9 stop at steps 1 to 9.
    const QStringList m1 = {"", "Marzo", "09", "30", "2025"};
    const QStringList m2 = {"7", "Marzo", "09", "30", "2025"};
    const QStringList m3 = {"05", "", "09", "30", "2025"};
    const QStringList m4 = {"05", "Marzo", "", "30", "2025"};
    const QStringList m5 = {"05", "Marzo", "09", "", "2025"};
    const QStringList m6 = {"05", "Marzo", "9", "30", "2025"};
    const QStringList m7 = {"05", "Marzo", "09", "3", "2025"};
    // Begins with the valid name "Marzo", so a lookup that compared just the beginning would
    // wrongly accept it.
    const QStringList m8 = {"05", "Marzolino", "09", "30", "2025"};
    // The month is a valid name and the day has two digits, so the entry gets as far as the test
    // of the whole date.
    const QStringList m9 = {"30", "Febbraio", "09", "30", "2025"};
    // For steps 1 to 7 the two wordings differ in "del ritiro" against "della riconsegna". The
    // article changes with the noun, so replacing the noun alone wouldn't do.
    QTest::newRow("1 withdrawal")
        << m1 << W
        << QStringLiteral(
               "Attenzione: per salvare la scheda è necessario indicare il giorno del ritiro dell'articolo.");
    QTest::newRow("1 return")
        << m1 << R
        << QStringLiteral(
               "Attenzione: per salvare la scheda è necessario indicare il giorno della riconsegna dell'articolo.");
    // The text of message 1 with "usando due cifre" added: the day is there but doesn't have two
    // digits.
    QTest::newRow("2 withdrawal") << m2 << W
                                  << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il giorno "
                                                    "del ritiro dell'articolo usando due cifre.");
    QTest::newRow("2 return") << m2 << R
                              << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il giorno "
                                                "della riconsegna dell'articolo usando due cifre.");
    QTest::newRow("3 withdrawal")
        << m3 << W
        << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il mese del ritiro dell'articolo.");
    QTest::newRow("3 return")
        << m3 << R
        << QStringLiteral(
               "Attenzione: per salvare la scheda è necessario indicare il mese della riconsegna dell'articolo.");
    QTest::newRow("4 withdrawal")
        << m4 << W
        << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare l'ora del ritiro dell'articolo.");
    QTest::newRow("4 return")
        << m4 << R
        << QStringLiteral(
               "Attenzione: per salvare la scheda è necessario indicare l'ora della riconsegna dell'articolo.");
    QTest::newRow("5 withdrawal")
        << m5 << W
        << QStringLiteral(
               "Attenzione: per salvare la scheda è necessario indicare i minuti dell'ora del ritiro dell'articolo.");
    QTest::newRow("5 return") << m5 << R
                              << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare i minuti "
                                                "dell'ora della riconsegna dell'articolo.");
    QTest::newRow("6 withdrawal") << m6 << W
                                  << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare l'ora del "
                                                    "ritiro dell'articolo usando due cifre.");
    QTest::newRow("6 return") << m6 << R
                              << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare l'ora della "
                                                "riconsegna dell'articolo usando due cifre.");
    QTest::newRow("7 withdrawal") << m7 << W
                                  << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare i minuti "
                                                    "dell'ora del ritiro dell'articolo usando due cifre.");
    QTest::newRow("7 return") << m7 << R
                              << QStringLiteral("Attenzione: per salvare la scheda è necessario indicare i minuti "
                                                "dell'ora della riconsegna dell'articolo usando due cifre.");
    // Messages 8 and 9 don't name the operation, so both wordings share one text. The line breaks
    // are a line feed followed by a carriage return, twice, and the comparison is exact, so
    // turning them round fails the test.
    const QString m8Text = QStringLiteral("Attenzione: selezionare il mese dal menu a cascata.\n\r\n\rPer poter "
                                          "salvare la scheda è necessario indicare una data valida.");
    QTest::newRow("8 withdrawal") << m8 << W << m8Text;
    QTest::newRow("8 return") << m8 << R << m8Text;
    // Quotes the composed date, in which "Febbraio" has become 02, and not the texts as they were
    // entered.
    const QString m9Text = QStringLiteral("Attenzione: la data 30/02/2025 non esiste.\n\r\n\rPer poter salvare la "
                                          "scheda è necessario indicare una data valida.");
    QTest::newRow("9 withdrawal") << m9 << W << m9Text;
    QTest::newRow("9 return") << m9 << R << m9Text;
}

void TestDateRules::messages()
{
    QFETCH(QStringList, fields);
    QFETCH(TOperationWording, wording);
    QFETCH(QString, text);
    // The order of `fields` is that of the table's column: day, month, hour, minute, year. Each
    // list must have all five.
    const TEntryCheckResult r = CheckDateTimeEntry({fields[0], fields[1], fields[2], fields[3], fields[4]}, wording);
    // The message number isn't compared here; entryCheck does that for entries spoiled in the same
    // ways.
    QVERIFY(!r.passed);
    QCOMPARE(r.message, text);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDateRules)
#include "tst_daterules.moc"
