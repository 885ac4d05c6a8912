// The history query screen: today's fields, the key rules, the exit checks, the request's
// steps with their messages and focus, the waiting label and the list link.
#include "core/history/historyresults.h"
#include "core/storage/historyfile.h"
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/history/frmriepilogo.h"
#include "gui/register/frmriep.h"
#include "support/testsupport.h"
#include "listkeys.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {
// Closing sentence shared by the messages about a start or end date that does not exist.
const QString ValidDate = QStringLiteral(
    "Per poter visualizzare il riepilogo \u00E8 necessario indicare una data valida.");
}

// Drives the real query screen against a temporary folder, a recorder for messages and a fixed
// clock. Qt Test calls init and cleanup around each test and each data row, so no row sees fields,
// focus or messages left by another. Slots ending in _data supply the rows for the slot of the
// same name.
class TestHistoryQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showingFillsToday();
    void request_data();
    void request();
    void yearKeys();
    void dateFieldsTakeOnlyEnter();
    void exitChecks_data();
    void exitChecks();
    void noTextByAnyOtherRoad_data();
    void noTextByAnyOtherRoad();
    void listOpensAtTheShownValue_data();
    void listOpensAtTheShownValue();
    void valueChosenByKeyboard_data();
    void valueChosenByKeyboard();
    void refusedIntervalLeavesTheFocusWhereItWas();
    void waitingLabelFollowsTheRequest();
    void unreadableHistoryIsToldByTheResults();
    void listLinkOpensNotReturnedList();

private:
    void showScreen();
    // The four objects are declared in the order init creates them; cleanup releases them in
    // reverse.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TfrmMenuRiepilogo> m_screen;
};

void TestHistoryQuery::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    // The expected texts that count as today (05, Marzo, 2024) come from this date. 2024 is also a
    // leap year.
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 20)));
    // Created last, so the folder, the recorder and the fixed clock are already in place when the
    // screen is built.
    m_screen = std::make_unique<TfrmMenuRiepilogo>();
}

void TestHistoryQuery::cleanup()
{
    // The screen goes first, while the clock, recorder and folder it was built on still exist.
    m_screen.reset();
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

// Tests call this before they touch focus or visibility: QApplication::focusWidget() answers only
// for an active window, and the screen fills in today's date on showing.
void TestHistoryQuery::showScreen()
{
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
}

void TestHistoryQuery::showingFillsToday()
{
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    QCOMPARE(s.txtGiornoInizio()->currentText(), QStringLiteral("05"));
    QCOMPARE(s.txtGiornoFine()->currentText(), QStringLiteral("05"));
    QCOMPARE(s.txtMeseInizio()->currentText(), QStringLiteral("Marzo"));
    QCOMPARE(s.txtMeseFine()->currentText(), QStringLiteral("Marzo"));
    // The day and month are set as edit text, not by choosing a list item, so the index stays at
    // -1 although the text matches an entry.
    for (QComboBox *f : {s.txtGiornoInizio(), s.txtGiornoFine(), s.txtMeseInizio(), s.txtMeseFine()})
        QCOMPARE(f->currentIndex(), -1);
    QCOMPARE(s.txtAnno()->text(), QStringLiteral("2024"));
    QCOMPARE(s.lblAnnoInizio()->text(), QStringLiteral("2024"));
    QCOMPARE(s.lblAnnoFine()->text(), QStringLiteral("2024"));
    // The year has the focus on opening, and its frame is the visible sign of that.
    QCOMPARE(QApplication::focusWidget(), s.txtAnno());
    QVERIFY(s.effAnno()->isVisible());
    QVERIFY(!s.lblAttendere()->isVisible());
    QCOMPARE(s.txtAnno()->maxLength(), 4);
    QCOMPARE(s.txtGiornoInizio()->lineEdit()->maxLength(), 2);
    // Nine characters are enough for the longest Italian month name, Settembre.
    QCOMPARE(s.txtMeseFine()->lineEdit()->maxLength(), 9);
    QCOMPARE(s.txtMeseInizio()->count(), 12);
    // List rows count from 0, so row 30 is day 31.
    QCOMPARE(s.txtGiornoFine()->itemText(30), QStringLiteral("31"));
    QCOMPARE(s.windowTitle(), QStringLiteral(" Velmora - Storico Operazioni"));
    QCOMPARE(s.panContainer()->size(), QSize(995, 692));
    QCOMPARE(s.btnRiepilogo()->geometry(), QRect(370, 444, 258, 45));
    QCOMPARE(s.lnkWeb()->text(),
             QStringLiteral("Fare clic qui per visualizzare l'elenco dei materiali non ancora riconsegnati"));
}

// A row gives the five field texts and what the request must leave behind: the message, its style,
// the focused field and the two composed dates. The dates show how far the request got. A missing
// field leaves both empty, a start date that does not exist leaves the end empty, and a bad end
// date or a reversed interval has both filled.
void TestHistoryQuery::request_data()
{
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("gi");
    QTest::addColumn<QString>("mi");
    QTest::addColumn<QString>("gf");
    QTest::addColumn<QString>("mf");
    QTest::addColumn<QString>("message"); // empty: the results open
    // True for messages about dates that do not exist or are reversed (plain, Ok only); false for
    // warnings about a missing or short field (Ok and Cancel). It has no effect when the message
    // is empty.
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("dataInizio");
    QTest::addColumn<QString>("dataFine");

    const QString interval = QStringLiteral("Per poter visualizzare il riepilogo \u00E8 necessario indicare un "
                                            "intervallo di tempo valido.");
    // Start and end may be the same day; only an end before the start is refused.
    QTest::newRow("as shown: today") << "2024"
                                     << "05"
                                     << "Marzo"
                                     << "05"
                                     << "Marzo" << QString() << false << ""
                                     << "05/03/2024"
                                     << "05/03/2024";
    // The year is checked for four digits before any date is composed, so both dates stay empty.
    QTest::newRow("three-digit year") << "202"
                                      << "01"
                                      << "Marzo"
                                      << "31"
                                      << "Marzo"
                                      << "Attenzione: indicare l'anno solare utilizzando quattro cifre." << false
                                      << "txtAnno"
                                      << ""
                                      << "";
    // A single space counts as empty.
    QTest::newRow("start day empty")
        << "2024"
        << " "
        << "Marzo"
        << "31"
        << "Marzo"
        << "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata." << false
        << "txtGiornoInizio"
        << ""
        << "";
    QTest::newRow("start month empty")
        << "2024"
        << "01"
        << ""
        << "31"
        << "Marzo"
        << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata." << false
        << "txtMeseInizio"
        << ""
        << "";
    QTest::newRow("end day empty")
        << "2024"
        << "01"
        << "Marzo"
        << ""
        << "Marzo"
        << "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a cascata." << false
        << "txtGiornoFine"
        << ""
        << "";
    // The start is complete here, yet dataInizio stays empty: the check for missing fields covers
    // all of them before the first date is composed.
    QTest::newRow("end month empty, day chosen")
        << "2024"
        << "01"
        << "Marzo"
        << "31"
        << ""
        << "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata." << false
        << "txtMeseFine"
        << ""
        << "";
    // The day and month are each valid list values; only the combination fails. The end date is
    // not composed once the start has failed.
    QTest::newRow("31 February 2024") << "2024"
                                      << "31"
                                      << "Febbraio"
                                      << "31"
                                      << "Marzo"
                                      << "Attenzione: la data 31/02/2024 di inizio intervallo non esiste.\n\r\n\r"
                                             + ValidDate
                                      << true << "txtGiornoInizio"
                                      << "31/02/2024"
                                      << "";
    // Accepted because 2024 is a leap year. The same day in 2023 is refused in the next row.
    QTest::newRow("29 February 2024") << "2024"
                                      << "29"
                                      << "Febbraio"
                                      << "01"
                                      << "Marzo" << QString() << false << ""
                                      << "29/02/2024"
                                      << "01/03/2024";
    // The start passes, so both dates are composed and the focus goes to the end day.
    QTest::newRow("29 February 2023") << "2023"
                                      << "01"
                                      << "Febbraio"
                                      << "29"
                                      << "Febbraio"
                                      << "Attenzione: la data 29/02/2023 di fine intervallo non esiste.\n\r\n\r"
                                             + ValidDate
                                      << true << "txtGiornoFine"
                                      << "01/02/2023"
                                      << "29/02/2023";
    // Four digits satisfy the year check, so the refusal comes from the date check, and the focus
    // goes to the start day, not to the year.
    QTest::newRow("year 0000") << "0000"
                               << "01"
                               << "Marzo"
                               << "31"
                               << "Marzo"
                               << "Attenzione: la data 01/03/0000 di inizio intervallo non esiste.\n\r\n\r" + ValidDate
                               << true << "txtGiornoInizio"
                               << "01/03/0000"
                               << "";
    // The focus stays on the year only because it was there when the request was made; this
    // refusal does not move it.
    QTest::newRow("end one day before start")
        << "2024"
        << "10"
        << "Aprile"
        << "09"
        << "Aprile"
        << "Attenzione: la data di fine intervallo (09/04/2024) non pu\u00F2 essere anteriore a quella di inizio "
           "intervallo (10/04/2024).\n\r\n\r"
               + interval
        << true << "txtAnno"
        << "10/04/2024"
        << "09/04/2024";
    // Month names match in any case and with blanks around them: " dicembre " gives month 12.
    QTest::newRow("month names in any case") << "2024"
                                             << "01"
                                             << "MARZO"
                                             << "31"
                                             << " dicembre " << QString() << false << ""
                                             << "01/03/2024"
                                             << "31/12/2024";
}

// Fills the fields, calls the button's handler directly and compares what remains. Rows with an
// empty message expect the results window, the others exactly one message and no window.
void TestHistoryQuery::request()
{
    QFETCH(QString, anno);
    QFETCH(QString, gi);
    QFETCH(QString, mi);
    QFETCH(QString, gf);
    QFETCH(QString, mf);
    QFETCH(QString, message);
    QFETCH(bool, plain);
    QFETCH(QString, focus);
    QFETCH(QString, dataInizio);
    QFETCH(QString, dataFine);

    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    s.txtAnno()->setText(anno);
    // setText sends no key event, so the key handler is called by hand, as it would run after
    // typing.
    s.txtAnnoKeyUp();
    s.txtGiornoInizio()->setEditText(gi);
    s.txtMeseInizio()->setEditText(mi);
    s.txtGiornoFine()->setEditText(gf);
    s.txtMeseFine()->setEditText(mf);
    // The handler is called without a real click, so the label is shown by hand. Otherwise the
    // check that it is hidden afterwards would prove nothing.
    s.lblAttendere()->show();

    QString openedTitle;
    bool waitingWhileOpen = false;
    // Must be in place before the request: the results open and close within the handler call, so
    // their title and the label can only be observed from the hook.
    DialogHook hook([&](QDialog *d) {
        if (auto *r = qobject_cast<TfrmRiepilogo *>(d)) {
            openedTitle = r->lblIntervallo()->text();
            waitingWhileOpen = s.lblAttendere()->isVisible();
        }
    });
    s.btnRiepilogoClick();

    QCOMPARE(s.dataInizio(), dataInizio);
    QCOMPARE(s.dataFine(), dataFine);
    // Holds for both outcomes: a refused request hides the label as well.
    QVERIFY(!s.lblAttendere()->isVisible());
    if (message.isEmpty()) {
        QCOMPARE(m_messages->count(), 0);
        QCOMPARE(openedTitle, "Storico operazioni dal " + dataInizio + " al " + dataFine);
        QVERIFY(waitingWhileOpen);
        return;
    }
    // The title is set only when a TfrmRiepilogo opens, so an empty one means the results did not
    // appear.
    QVERIFY(openedTitle.isEmpty());
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, message);
    QCOMPARE(m_messages->last().type, plain ? TMsgType::Plain : TMsgType::Warning);
    QCOMPARE(m_messages->last().buttons, plain ? TMsgButtons::Ok : TMsgButtons::OkCancel);
    // An editable combo box is the focus proxy of its inner line edit, so the focused widget
    // carries the field's own name.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Fields are left as they were.
    QCOMPARE(s.txtAnno()->text(), anno);
    // The refusal must not clear or tidy what the user entered, so the text can be corrected in
    // place.
    QCOMPARE(s.txtMeseInizio()->currentText(), mi);
}

void TestHistoryQuery::yearKeys()
{
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    s.txtAnno()->clear();
    // The letter, minus and space are dropped one by one and the digits kept, which leaves 2025.
    // The year labels follow the typing.
    QTest::keyClicks(s.txtAnno(), "2a0-2 5");
    QCOMPARE(s.txtAnno()->text(), QStringLiteral("2025"));
    QCOMPARE(s.lblAnnoInizio()->text(), QStringLiteral("2025"));
    QCOMPARE(s.lblAnnoFine()->text(), QStringLiteral("2025"));
    QTest::keyClick(s.txtAnno(), Qt::Key_Left);
    // After Left the cursor stands between the second 2 and the 5, so Backspace removes that 2 and
    // leaves 205.
    QTest::keyClick(s.txtAnno(), Qt::Key_Backspace);
    QCOMPARE(s.txtAnno()->text(), QStringLiteral("205"));
    QCOMPARE(s.lblAnnoFine()->text(), QStringLiteral("205"));
    QTest::keyClick(s.txtAnno(), Qt::Key_Home);
    QTest::keyClick(s.txtAnno(), Qt::Key_Delete);
    QCOMPARE(s.txtAnno()->text(), QStringLiteral("20")); // Home is discarded; Delete removes the "5" after the cursor
    QTest::keyClick(s.txtAnno(), Qt::Key_Return);
    // Enter moves on to the start day, and the year's frame disappears with the focus.
    QCOMPARE(QApplication::focusWidget(), s.txtGiornoInizio());
    QVERIFY(!s.effAnno()->isVisible());
}

// In the day and month fields typing, Backspace and arrows change nothing; Enter only moves the
// focus.
void TestHistoryQuery::dateFieldsTakeOnlyEnter()
{
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    s.txtGiornoInizio()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "7x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // Down would normally step a combo box to another item, so it is tried along with the text
    // keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(s.txtGiornoInizio()->currentText(), QStringLiteral("05"));
    QVERIFY(s.effGiornoInizio()->isVisible());
    // Enter visits the fields in this order, beginning from the start day, and five presses come
    // back to it.
    const QList<QWidget *> cycle{s.txtMeseInizio(), s.txtGiornoFine(), s.txtMeseFine(), s.txtAnno(),
                                 s.txtGiornoInizio()};
    for (QWidget *expected : cycle) {
        // Sent to whatever has the focus at that moment, so a wrong step makes the next comparison
        // fail at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Passing through with Enter must not alter the value.
    QCOMPARE(s.txtMeseInizio()->currentText(), QStringLiteral("Marzo"));
}

// The expected text is either the input untouched or empty; a value is not corrected. Days need
// two digits within the list, so 7 is cleared and 07 would be the matching form. Months need the
// full name but keep the case they were given in.
void TestHistoryQuery::exitChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("day kept") << "txtGiornoInizio"
                              << "31"
                              << "31";
    QTest::newRow("day 01 kept") << "txtGiornoFine"
                                 << "01"
                                 << "01";
    QTest::newRow("day 32") << "txtGiornoFine"
                            << "32"
                            << "";
    QTest::newRow("day one digit") << "txtGiornoInizio"
                                   << "7"
                                   << "";
    QTest::newRow("month lower case kept") << "txtMeseInizio"
                                           << "marzo"
                                           << "marzo";
    QTest::newRow("month capitals kept") << "txtMeseFine"
                                         << "DICEMBRE"
                                         << "DICEMBRE";
    QTest::newRow("month unknown") << "txtMeseFine"
                                   << "Marz"
                                   << "";
}

void TestHistoryQuery::exitChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, after);
    showScreen();
    auto *f = m_screen->findChild<QComboBox *>(field);
    QVERIFY(f);
    f->setFocus();
    // Sets the text directly, past the key filter, so the check on leaving has something to judge.
    f->setEditText(text);
    // Moving the focus to the year is what triggers the check.
    m_screen->txtAnno()->setFocus();
    QCOMPARE(f->currentText(), after);
    // An unfit value is cleared silently; messages belong to the request.
    QCOMPARE(m_messages->count(), 0);
}

// Covers text that arrives without key presses. The outcome depends on the whole text the field
// would then hold: a valid value replacing everything is taken, while an addition or an invalid
// value leaves the old text. "20a4" is refused entirely, not reduced to its digits as typing would
// be.
void TestHistoryQuery::noTextByAnyOtherRoad_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("text"); // what comes by that road
    QTest::addColumn<QString>("after");
    const struct
    {
        const char *field, *road, *text, *after;
    } rows[] = {
        // The X11 selection's middle click inserts at the cursor, as insert() does.
        {"txtGiornoInizio", "middle click", "ab", "05"},
        {"txtGiornoFine", "paste", "1", "05"},
        {"txtMeseInizio", "middle click", "x", "Marzo"},
        {"txtMeseFine", "drop", "Aprile", "Marzo"},
        {"txtMeseFine", "paste over all", "Aprile", "Aprile"},
        {"txtGiornoFine", "paste over all", "32", "05"},
        {"txtAnno", "middle click", "ab", "2024"},
        {"txtAnno", "paste over all", "20a4", "2024"},
        {"txtAnno", "drop", "-1", "2024"},
        {"txtAnno", "paste over all", "1999", "1999"},
    };
    // The road and the text are part of the row name because the same field occurs in several
    // rows.
    for (const auto &row : rows)
        QTest::addRow("%s %s \"%s\"", row.field, row.road, row.text)
            << QString::fromLatin1(row.field) << QString::fromLatin1(row.road) << QString::fromLatin1(row.text)
            << QString::fromLatin1(row.after);
}

void TestHistoryQuery::noTextByAnyOtherRoad()
{
    QFETCH(QString, field);
    QFETCH(QString, road);
    QFETCH(QString, text);
    QFETCH(QString, after);
    showScreen();
    QWidget *w = m_screen->findChild<QWidget *>(field);
    auto *combo = qobject_cast<QComboBox *>(w);
    // The year is a plain line edit and the others are combo boxes; both lead to a QLineEdit, so
    // one test body serves all fields.
    QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(w);
    QVERIFY(edit);
    w->setFocus();
    // Puts the cursor at the end with nothing selected, so inserted text would be added to the
    // value rather than replace it.
    edit->end(false);
    InsertByRoad(edit, road, text);
    QCOMPARE(edit->text(), after);
}

// Rows count from 0: day 27 is row 26, Dicembre row 11. "ottobre" finds row 9 despite the lower
// case, and an empty field opens at row 0.
void TestHistoryQuery::listOpensAtTheShownValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("row"); // highlighted in the open list; the first item when the field is empty
    QTest::newRow("start day") << "txtGiornoInizio"
                               << "27" << 26;
    QTest::newRow("end day") << "txtGiornoFine"
                             << "31" << 30;
    QTest::newRow("start month") << "txtMeseInizio"
                                 << "Dicembre" << 11;
    QTest::newRow("end month in lower case") << "txtMeseFine"
                                             << "ottobre" << 9;
    QTest::newRow("empty end month") << "txtMeseFine"
                                     << "" << 0;
}

void TestHistoryQuery::listOpensAtTheShownValue()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, row);
    showScreen();
    auto *combo = m_screen->findChild<QComboBox *>(field);
    QVERIFY(combo);
    combo->setFocus();
    combo->setEditText(value);
    // The fields hold text with index -1, so the list has no current item of its own to open at;
    // the highlight has to be found from the text.
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    if (row >= 0) {
        QCOMPARE(list->currentIndex().row(), row);
        // Being current is not enough: the item must also be scrolled into view, which matters for
        // late rows such as 30.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    }
    // No list item becomes the field's own.
    QCOMPARE(combo->currentIndex(), -1);
    combo->hidePopup();
    QCOMPARE(combo->currentIndex(), -1);
    // Opening and closing without a choice leaves the text as it was, including its lower case.
    QCOMPARE(combo->currentText(), value);
}

// Builds rows from the shared list of key cases, keeping those for days and months. Each kept case
// gives two rows, one for the start field and one for the end field, such as txtGiornoInizio and
// txtGiornoFine.
void TestHistoryQuery::valueChosenByKeyboard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    for (int i = 0; i < listkeys::Cases().size(); ++i) {
        const listkeys::Case &c = listkeys::Cases()[i];
        const QString f = QString::fromLatin1(c.field);
        if (f != QLatin1String("Giorno") && f != QLatin1String("Mese"))
            continue;
        // The row carries the index of the case, not the case itself, so the test must look it up
        // in the same list.
        for (const char *end : {"Inizio", "Fine"})
            QTest::addRow("%s%s %s", c.field, end, c.name) << QStringLiteral("txt") + f + QString::fromLatin1(end) << i;
    }
}

void TestHistoryQuery::valueChosenByKeyboard()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    showScreen();
    auto *field = m_screen->findChild<QComboBox *>(name);
    QVERIFY(field);
    listkeys::Run(field, listkeys::Cases()[index]);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field);
    // The way to open the list by keyboard must also be told to assistive technology, through the
    // field's accessible description.
    QVERIFY(a->text(QAccessible::Description).contains(QStringLiteral("Alt+Freccia gi\u00F9 o F4")));
}

// Uses a real mouse click, unlike request(), which calls the handler directly and so cannot show
// whether pressing the button takes the focus away.
void TestHistoryQuery::refusedIntervalLeavesTheFocusWhereItWas()
{
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    // With today at 05/03/2024, changing only the end day to 04 puts the end one day before the
    // start.
    s.txtGiornoFine()->setEditText(QStringLiteral("04"));
    s.txtMeseFine()->setFocus();
    QVERIFY(s.effMeseFine()->isVisible());
    QTest::mouseClick(s.btnRiepilogo(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->lastText().startsWith(QStringLiteral("Attenzione: la data di fine intervallo (04/03/2024)")));
    // The end before the start: the focus stays where it was before the click, frame and all.
    QCOMPARE(QApplication::focusWidget(), s.txtMeseFine());
    QVERIFY(s.effMeseFine()->isVisible());
}

// The fields keep today's values, a valid interval, so the click opens the results and the hook
// can look at the label while they are open.
void TestHistoryQuery::waitingLabelFollowsTheRequest()
{
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    bool shownOnPress = false;
    DialogHook hook([&](QDialog *) { shownOnPress = s.lblAttendere()->isVisible(); });
    QCOMPARE(s.lblAttendere()->text(), QStringLiteral("Caricamento riepilogo in corso. Attendere..."));
    QTest::mouseClick(s.btnRiepilogo(), Qt::LeftButton);
    QVERIFY(shownOnPress);
    QVERIFY(!s.lblAttendere()->isVisible()); // the results hide it when they close
}

// An unreadable archive does not stop the request: the results still open and carry the warning in
// their own panel.
void TestHistoryQuery::unreadableHistoryIsToldByTheResults()
{
    // A folder where the history file should be: the archive cannot be read.
    QVERIFY(QDir(m_folder->path()).mkdir(QString::fromLatin1(HistoryFileName)));
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    QString warning;
    bool opened = false;
    DialogHook hook([&](QDialog *d) {
        if (auto *r = qobject_cast<TfrmRiepilogo *>(d)) {
            opened = true;
            warning = r->panInfo()->text();
        }
    });
    QTest::mouseClick(s.btnRiepilogo(), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(warning, HistoryFillWarning(1));
    // The results tell it; the query has nothing to add.
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(!s.lblAttendere()->isVisible());
}

// Both the button area and the link text must lead to the same list window, hence two identical
// entries at the end.
void TestHistoryQuery::listLinkOpensNotReturnedList()
{
    showScreen();
    TfrmMenuRiepilogo &s = *m_screen;
    // Press and release are sent separately so that the colour in between can be seen: orange
    // while held, dark blue after release.
    QTest::mousePress(s.cmdWeb(), Qt::LeftButton);
    QCOMPARE(s.lnkWeb()->currentColor(), Argb(Colors::Orange));
    QStringList opened;
    // Set up after the press and before the release, since it is the release that opens the list.
    // Recording class names also shows that no other window appeared.
    DialogHook hook([&](QDialog *d) { opened << QString::fromLatin1(d->metaObject()->className()); });
    QTest::mouseRelease(s.cmdWeb(), Qt::LeftButton);
    QCOMPARE(s.lnkWeb()->currentColor(), Argb(Colors::DarkBlue));
    QTest::mouseClick(s.lnkWeb(), Qt::LeftButton);
    QCOMPARE(opened, QStringList({"TfrmRiepDaRiconsegnare", "TfrmRiepDaRiconsegnare"}));
}

// The tests show real widgets, so they need a full QApplication.
QTEST_MAIN(TestHistoryQuery)
#include "tst_historyquery.moc"
