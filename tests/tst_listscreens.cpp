// The four material list screens: filters, order, look, find, print, and the
// double-click that hands a record to the screen that opened the list.
#include "gui/kit/screenkit.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/materiallistview.h"
#include "gui/kit/recordbinding.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "pdftext.h"

#include <cmath>
#include <QImage>
#include <QFontMetricsF>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace {

// A status text for an article that is out. Its day and time match the DataRit and OraRit stored
// in the return test, so that record is consistent with itself.
const QString Withdrawn = QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30");
const QString EmptyFind = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");
const QString EmptyOperation = QStringLiteral("Operazione non applicabile: l'elenco non contiene nessun articolo.");
// The fixed "now" of the tests. Day, month, hour, minute and second all differ, so two swapped
// parts show up in a comparison: the footer must read 07/04/2026 15:04:05, and the minutes field
// 04.
const QDateTime When(QDate(2026, 4, 7), QTime(15, 4, 5));

// The tests pass these values as int through the data tables, so the enum needs no registration
// with Qt's type system.
enum Kind { Ritiro, Riconsegna, Smarrite, DaRiconsegnare };

// The caller owns the screen. It must also keep the opener alive longer than the screen, which the
// tests do by declaring the opener first. The default branch serves DaRiconsegnare and also keeps
// a return value for any other number.
std::unique_ptr<TfrmRiepBase> MakeScreen(int kind, QWidget *opener)
{
    switch (kind) {
    case Ritiro: return std::make_unique<TfrmRiepChiaviRitiro>(opener);
    case Riconsegna: return std::make_unique<TfrmRiepChiaviRiconsegna>(opener);
    case Smarrite: return std::make_unique<TfrmRiepSmarrite>(opener);
    default: return std::make_unique<TfrmRiepDaRiconsegnare>(opener);
    }
}

// Reads the codes back from the text the user sees, not from the records, so the order returned is
// the order on screen.
QStringList Codes(const TMaterialListView *list)
{
    QStringList codes;
    // A line starts with "Cod. ", five characters, and the code follows in a column of up to 20.
    // "Cod. P01 ..." thus gives "P01" once the padding is trimmed.
    for (const QString &line : list->lines())
        codes << line.mid(5, 20).trimmed();
    return codes;
}

// Six articles, one for each mark and status the filters tell apart.
void WriteMixedRegister(const TempProgramFolder &folder)
{
    // The records are stored out of order, so a screen that kept the register's order would fail:
    // b7 precedes B1 here but must follow it in the list. X1 is both marked "x" and withdrawn, and
    // is expected among the articles that cannot be withdrawn. The mark therefore outranks the
    // status. E1 shows that an empty mark counts as not withdrawable too.
    WriteRegister(folder, {
                              Material("b7", "Chiave", "Ufficio", "n1"),
                              Material("W1", "Trapano", "Officina", "fuori", "No", Withdrawn),
                              Material("S1", "Chiave", "Archivio", "persa", QStringLiteral("S\u00EC")),
                              Material("B1", "Chiave", "Ufficio", "n2"),
                              Material("E1", "Scala", "Magazzino", "", ""),
                              Material("X1", "Martello", "Officina", "", "x", Withdrawn),
                          });
}

// The withdrawal or return screen that opened a list, taking its choice once the list has closed.
struct OperationTarget
{
    // Must stay declared before window: members are initialised in declaration order, and window
    // is bound by dereferencing this pointer.
    std::unique_ptr<TfrmOperazione> screen;
    QWidget &window;

    explicit OperationTarget(bool withdrawal)
        : screen(withdrawal ? std::unique_ptr<TfrmOperazione>(new TfrmRitiri)
                            : std::unique_ptr<TfrmOperazione>(new TfrmRiconsegne)),
          window(*screen)
    {
        screen->show();
    }
    QString text(const char *name) const
    {
        const QWidget *control = screen->findChild<QWidget *>(QLatin1String(name));
        return control ? BoundControlText(control) : QStringLiteral("<none>");
    }
    void apply(const TfrmRiepBase::TResult &choice) { screen->ApplyListChoice(choice); }
    // Whether the now picture's date stands in the fields (a list that read the register fills it).
    int dateClicks() const { return screen->ownGroup().day->currentText().isEmpty() ? 0 : 1; }
    QWidget *panAvvio() const { return screen->panAvvio(); }
};

} // namespace

// Qt Test finds the private slots by reflection and runs them in declaration order. A slot with a
// partner ending in _data runs once per row of that table, with init() and cleanup() around each
// row, so no row sees the register or messages of the one before.
class TestListScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filtersAndOrderPerScreen_data();
    void filtersAndOrderPerScreen();
    void missingRegisterGivesEmptyListAndFindNotice();
    void findSelectsAndRemembersText();
    void longNoteIsShownWhole();
    void keysScrollSidewaysAndShowTheFocus();
    void printsTitleLinesAndFooter();
    void printFailureShowsWarning();
    void emptyListDoubleClick_data();
    void emptyListDoubleClick();
    void doubleClickFillsOperationScreen_data();
    void doubleClickFillsOperationScreen();
    void recordChangedElsewhereTransfersNothing();
    void nonWithdrawableLoadsRegisterCardLastWins();
    void mouseDoubleClickOnLineOpensIt();
    void doubleClickBelowTheLines_data();
    void doubleClickBelowTheLines();
    void lookOnlyListIgnoresDoubleClick();
    void keysChooseAndOpenLine_data();
    void keysChooseAndOpenLine();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};

void TestListScreens::init()
{
    // Comes first so that a register written by the test, and any screen it opens, find a fresh
    // folder. No register exists yet at this point, and some tests depend on that.
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_clock = std::make_unique<FixedClock>(When);
}

void TestListScreens::cleanup()
{
    // Released in the reverse order of init(). The screens are locals of the test functions, so
    // they are already gone when this runs, even after a failed check has left the test early.
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestListScreens::filtersAndOrderPerScreen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("hint");
    // The expected captions begin with a space, and the comparison is exact. The last column says
    // whether the screen carries the double-click hint, which the look-only list lacks.
    QTest::newRow("available") << int(Ritiro) << " Elenco materiali disponibili per ritiro" << QStringList({"B1", "b7"})
                               << true;
    QTest::newRow("to return") << int(Riconsegna) << " Elenco materiali da riconsegnare" << QStringList({"W1"}) << true;
    QTest::newRow("not withdrawable") << int(Smarrite) << " Elenco materiali non prelevabili"
                                      << QStringList({"E1", "S1", "X1"}) << true;
    QTest::newRow("to return, look only")
        << int(DaRiconsegnare) << " Elenco materiali da riconsegnare" << QStringList({"W1"}) << false;
}

void TestListScreens::filtersAndOrderPerScreen()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, codes);
    QFETCH(bool, hint);
    WriteMixedRegister(*m_folder);
    QWidget opener;
    auto screen = MakeScreen(kind, &opener);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    // Without an active window QApplication::focusWidget() returns null, so the focus check
    // further down depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));

    auto *list = screen->findChild<TMaterialListView *>(QStringLiteral("lstRecords"));
    QVERIFY(list);
    QCOMPARE(Codes(list), codes);
    // Opening a list selects nothing. Other tests build on this, since a double-click or Enter
    // behaves differently when no line is selected.
    QCOMPARE(list->selectedRow(), -1);
    QCOMPARE(screen->windowTitle(), caption);
    QCOMPARE(screen->size(), QSize(862, 560));
    QCOMPARE(QApplication::focusWidget(), screen->findChild<QWidget *>(QStringLiteral("txtTrova")));
    QVERIFY(screen->findChild<QWidget *>(QStringLiteral("effTrova"))->isVisible());
    QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(list->font().pixelSize(), 12);
    // The items are as wide as the longest line (or the list), not a fixed 1600 pixels.
    qsizetype longest = 0;
    for (const QString &line : list->lines())
        longest = std::max(longest, line.size());
    // The font has a fixed pitch, so the longest line's character count times the width of one "M"
    // gives its width in pixels. Rounding up keeps a fraction of a pixel from cutting the estimate
    // short.
    const int lineWidth = int(std::ceil(longest * QFontMetricsF(list->font()).horizontalAdvance(QLatin1Char('M'))));
    // The lower bound keeps the longest line reachable and the items at least as wide as the
    // viewport. The upper bound allows 16 pixels of slack, so an oversized fixed width would fail.
    QVERIFY(list->itemWidth() >= std::max(lineWidth, list->viewport()->width()));
    QVERIFY(list->itemWidth() <= std::max(lineWidth, list->viewport()->width()) + 16);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The list gives up 24 pixels of height (297 against 273) on the screens that show the hint
    // label.
    QCOMPARE(list->geometry(), QRect(16, 176, 801, hint ? 273 : 297));
    auto *rigo = screen->findChild<QLabel *>(QStringLiteral("lblRigo03"));
    // The look-only list must not have the label at all; a hidden one would fail this check.
    QCOMPARE(rigo != nullptr, hint);
    if (hint)
        QCOMPARE(rigo->text(), QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"));
    QCOMPARE(screen->btnTrova()->text(), QStringLiteral("Trova"));
    QCOMPARE(screen->btnChiudi()->text(), QStringLiteral("Chiudi"));
    QCOMPARE(screen->btnStampa()->text(), QStringLiteral("Stampa"));

    // Closing empties the list.
    QTest::mouseClick(screen->btnChiudi(), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QCOMPARE(list->count(), 0);
    QCOMPARE(m_messages->count(), 0);
}

void TestListScreens::missingRegisterGivesEmptyListAndFindNotice()
{
    QWidget opener;
    TfrmRiepChiaviRitiro screen(&opener);
    screen.show();
    // No register was written, and opening the screen must cope with that. It shows no lines and,
    // as the next two checks prove, leaves an empty register file behind.
    QCOMPARE(screen.lstRecords()->count(), 0);
    QCOMPARE(m_folder->read(RegisterFileName).size(), 0);
    QVERIFY(QFile::exists(m_folder->file(RegisterFileName)));
    // The text to find is not empty, so the notice that follows comes from the empty list and not
    // from a blank search.
    screen.txtTrova()->setText(QStringLiteral("chiave"));
    QTest::mouseClick(screen.btnTrova(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, EmptyFind);
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::Ok);
}

void TestListScreens::findSelectsAndRemembersText()
{
    // Rows 0 and 2 hold the same word in different case, with another article between them. This
    // lets the test tell a search that ignores case and moves on from one that stops at the first
    // match.
    WriteRegister(*m_folder, {Material("A1", "Chiave"), Material("A2", "Trapano"), Material("A3", "CHIAVE"),
                              Material("A4", "Scala")});
    QWidget opener;
    auto screen = std::make_unique<TfrmRiepChiaviRitiro>(&opener);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    screen->txtTrova()->setFocus();
    QTest::keyClicks(screen->txtTrova(), QStringLiteral("chiave"));
    QTest::keyClick(screen->txtTrova(), Qt::Key_Return); // Enter moves to "Trova" and does not find
    QCOMPARE(QApplication::focusWidget(), screen->btnTrova());
    QCOMPARE(screen->lstRecords()->selectedRow(), -1);

    // Three presses with the same text go to row 0, on to row 2, and then wrap round to row 0. The
    // wrap is silent, as the message count at the end confirms.
    const QList<int> expected = {0, 2, 0};
    for (int row : expected) {
        QTest::mouseClick(screen->btnTrova(), Qt::LeftButton);
        QCOMPARE(screen->lstRecords()->selectedRow(), row);
    }
    QCOMPARE(screen->lastFindText(), QStringLiteral("chiave"));
    screen->txtTrova()->setText(QStringLiteral("scala"));
    QTest::mouseClick(screen->btnTrova(), Qt::LeftButton);
    // The selection stood on row 0 after the wrap, so a changed text must move it to row 3 on the
    // first press.
    QCOMPARE(screen->lstRecords()->selectedRow(), 3);
    QCOMPARE(m_messages->count(), 0);

    // A new opening starts with no find text.
    screen = std::make_unique<TfrmRiepChiaviRitiro>(&opener);
    screen->show();
    QCOMPARE(screen->lastFindText(), QString());
    QCOMPARE(screen->txtTrova()->text(), QString());
}

void TestListScreens::longNoteIsShownWhole()
{
    const QString note = QString(240, QLatin1Char('n')) + QStringLiteral("FINE012345");
    WriteRegister(*m_folder, {Material("L1", "Chiave", "Ufficio", note)});
    QWidget opener;
    TfrmRiepChiaviRitiro screen(&opener);
    screen.show();
    // The note has 240 + 10 = 250 characters and closes the line, so 113 characters come before
    // it: 113 + 250 = 363. A note cut at any length would change this total or lose its ending.
    QCOMPARE(screen.lstRecords()->itemText(0).size(), 363);
    QVERIFY(screen.lstRecords()->itemText(0).endsWith(QStringLiteral("FINE012345")));
    // The items are wide enough for the whole line, so scrolling sideways reaches its end.
    const QFontMetrics metrics(screen.lstRecords()->font());
    QVERIFY(screen.lstRecords()->itemWidth() >= metrics.horizontalAdvance(screen.lstRecords()->itemText(0)));
    // The scroll range may be settled only once pending layout events have run, so the check is
    // retried for a while instead of being made once.
    QTRY_VERIFY(screen.lstRecords()->horizontalScrollBar()->maximum() > 0);
}

void TestListScreens::keysScrollSidewaysAndShowTheFocus()
{
    const QString note = QString(240, QLatin1Char('n')) + QStringLiteral("FINE012345");
    WriteRegister(*m_folder, {Material("L1", "Chiave", "Ufficio", note), Material("L2")});
    QWidget opener;
    TfrmRiepChiaviRitiro screen(&opener);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    TMaterialListView *list = screen.lstRecords();
    list->setFocus(Qt::TabFocusReason);
    // Nothing selected, yet the focus stands on a line, framed in the focus colour.
    QCOMPARE(list->selectedRow(), -1);
    // The current line and the selected line are separate things here. Focus gives the list a
    // current line, while selectedRow() stays at -1 until the user chooses one.
    QVERIFY(list->currentIndex().isValid());
    const QRect line = list->visualRect(list->currentIndex());
    const QImage shot = list->viewport()->grab().toImage();
    // Samples the left edge of the frame, one pixel in, and then its top edge at x = 40. The image
    // is read with widget coordinates, which agree with its pixels when the device pixel ratio is
    // 1.
    QCOMPARE(QColor(shot.pixel(line.left() + 1, line.center().y())), Argb(Colors::Navy));
    QCOMPARE(QColor(shot.pixel(40, line.top() + 1)), Argb(Colors::Navy));
    // Enter on a line that only has the focus opens nothing.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(screen.isVisible());

    // Right and Left scroll; Right reaches the end of the longest line.
    QScrollBar *bar = list->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(list, Qt::Key_Right);
    // The first press starts from 0, so the bar's value is the size of one step. It is used again
    // below to check Left.
    const int step = bar->value();
    QVERIFY(step > 0);
    // The limit of 1000 presses ends the loop if Right stops moving the bar, so a defect gives a
    // failed check and not a hang.
    for (int i = 0; i < 1000 && bar->value() < bar->maximum(); ++i)
        QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(bar->value(), bar->maximum());
    const QFontMetrics metrics(list->font());
    // At the far right, the scroll offset plus the visible width is the last pixel the user can
    // reach. It must cover the whole text of the longest line.
    QVERIFY(bar->maximum() + list->viewport()->width() >= metrics.horizontalAdvance(list->itemText(0)));
    QTest::keyClick(list, Qt::Key_Left);
    // The last step to the right may have been cut short at the end of the range, but Left starts
    // from the maximum and must go back one full step.
    QCOMPARE(bar->value(), bar->maximum() - step);
    QCOMPARE(list->selectedRow(), -1); // scrolling chooses nothing
    // The first Down chooses the framed line.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedRow(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    // The first Down turned the framed line into the selection without moving, so this second one
    // is the first that changes rows.
    QCOMPARE(list->selectedRow(), 1);
}

void TestListScreens::printsTitleLinesAndFooter()
{
    QList<TSchedaMateriale> records;
    // Seventy records are meant to overflow one page. They are stored from P70 down to P01, and
    // the zero padding makes text order equal number order, so the list must turn them round to
    // begin with P01.
    for (int i = 70; i >= 1; --i)
        records << Material(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), "Chiave", "Ufficio",
                            QStringLiteral("nota %1").arg(i), QStringLiteral("S\u00EC"));
    WriteRegister(*m_folder, records);
    QWidget opener;
    TfrmRiepSmarrite screen(&opener);
    screen.show();
    // Must exist before the click, because the print happens during it.
    PrintToPdf printer;
    QTest::mouseClick(screen.btnStampa(), Qt::LeftButton);
    QCOMPARE(printer.prints, 1);
    QVERIFY(screen.isVisible()); // printing leaves the list open

    const QList<QStringList> pages = PdfPages(printer.path(), true);
    QVERIFY(pages.size() >= 2);
    QStringList all;
    for (const QStringList &page : pages)
        all += page;
    // One occurrence over at least two pages means the title heads the report and is not repeated
    // on each page.
    QCOMPARE(all.count(QStringLiteral("Elenco materiali non prelevabili")), 1);
    QCOMPARE(all.first(), QStringLiteral("Elenco materiali non prelevabili"));
    QCOMPARE(all.last(), QStringLiteral("Stampa eseguita in data 07/04/2026 alle ore 15:04:05"));
    // Drops the title at the front and the footer at the back, which leaves the printed lines.
    // With 72 strings in all, mid(1, 70) keeps the 70 records.
    QStringList printed = all.mid(1, all.size() - 2);
    QStringList shown = screen.lstRecords()->lines();
    // The list pads its columns with runs of spaces, which need not survive in text taken from a
    // PDF. Both sides are reduced to single spaces so that words and order are compared, not
    // spacing.
    for (QString &line : shown)
        line = line.simplified();
    for (QString &line : printed)
        line = line.simplified();
    QCOMPARE(printed, shown);
    QVERIFY(shown.first().startsWith(QStringLiteral("Cod. P01 ")));
    QCOMPARE(m_messages->count(), 0);
}

void TestListScreens::printFailureShowsWarning()
{
    QWidget opener;
    // No register was written, so the list is empty. The printing warning still appears, which
    // shows that an empty list is sent to the printer as well.
    TfrmRiepChiaviRiconsegna screen(&opener);
    screen.show();
    SetReportPrintHandler(
        [](const TPreparedReport &, QWidget *) -> TPrintOutcome { throw ReportError(QStringLiteral("no printer")); });
    QTest::mouseClick(screen.btnStampa(), Qt::LeftButton);
    // Reset straight after the click and before the checks: a failed QCOMPARE returns from the
    // function at once and would leave the throwing handler in place for later tests.
    SetReportPrintHandler({});
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text,
             QStringLiteral("Attenzione: la stampa della scheda non \u00E8 andata a buon fine."
                            "\n\r\n\rSi consiglia di controllare le impostazioni della stampante."));
    QCOMPARE(m_messages->last().type, TMsgType::Warning);
    QVERIFY(screen.isVisible());
}

void TestListScreens::emptyListDoubleClick_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("warned");
    QTest::newRow("available") << int(Ritiro) << true;
    QTest::newRow("to return") << int(Riconsegna) << true;
    // This list closes without a word when it is empty, while the two lists that feed an operation
    // warn first.
    QTest::newRow("not withdrawable") << int(Smarrite) << false;
}

void TestListScreens::emptyListDoubleClick()
{
    QFETCH(int, kind);
    QFETCH(bool, warned);
    OperationTarget target(true);
    auto screen = MakeScreen(kind, &target.window);
    screen->show();
    // Called directly because an empty list has no line to click on.
    screen->lstRecordsDblClick();
    target.apply(screen->choice());
    QVERIFY(!screen->isVisible());
    // Counted after both the double-click and apply(), so a message raised by either step is
    // included.
    QCOMPARE(m_messages->count(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(m_messages->last().text, EmptyOperation);
        QCOMPARE(m_messages->last().type, TMsgType::Warning);
        QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    }
    QCOMPARE(target.text("txtCodice"), QString());
    // With no article to choose from, not even today's date reaches the opener. Compare
    // recordChangedElsewhereTransfersNothing(), where the date is filled in although no record is.
    QCOMPARE(target.dateClicks(), 0);
}

void TestListScreens::doubleClickFillsOperationScreen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QStringList>("expected"); // field=text pairs of the screen's record
    // The stored record carries old data for both operations. A withdrawal clears both persons and
    // the old return data and takes its date from the clock. A return keeps the withdrawal data
    // and the returning person, but replaces the return date and time: MinutiRic goes from 45 to
    // 04 and AnnoRic from 2024 to 2026. It also sets Stato back to "Disponibile".
    const QString out = Withdrawn;
    // The list read the register: the now picture's date and time (7 April 2026, 15:04) follow.
    QTest::newRow("withdrawal") << int(Ritiro) << "Disponibile"
                                << QStringList({"PersonaRit=", "PersonaRic=", "GiornoRit=07", "MeseRit=Aprile",
                                                "AnnoRit=2026", "DataRit=", "OraRit=", "MinutiRit=04",
                                                "MinutiRic=", "AnnoRic="});
    QTest::newRow("return") << int(Riconsegna) << out
                            << QStringList({"PersonaRit=Luca", "PersonaRic=Anna", "GiornoRit=05", "AnnoRit=2025",
                                            "DataRit=05/03/2025", "OraRit=09:30", "MinutiRic=04", "AnnoRic=2026",
                                            "GiornoRic=07", "Stato=Disponibile"});
}

void TestListScreens::doubleClickFillsOperationScreen()
{
    QFETCH(int, kind);
    QFETCH(QString, stato);
    QFETCH(QStringList, expected);
    TSchedaMateriale chosen = Material("T1", "Chiave", "Ufficio", "n", "No", stato);
    StoreFieldText(chosen.Scheda, QStringLiteral("00003"));
    StoreFieldText(chosen.Luogo, QStringLiteral("Armadio 3"));
    StoreFieldText(chosen.PersonaRit, QStringLiteral("Luca"));
    StoreFieldText(chosen.PersonaRic, QStringLiteral("Anna"));
    StoreFieldText(chosen.GiornoRit, QStringLiteral("05"));
    StoreFieldText(chosen.AnnoRit, QStringLiteral("2025"));
    StoreFieldText(chosen.DataRit, QStringLiteral("05/03/2025"));
    StoreFieldText(chosen.OraRit, QStringLiteral("09:30"));
    StoreFieldText(chosen.MinutiRic, QStringLiteral("45"));
    StoreFieldText(chosen.AnnoRic, QStringLiteral("2024"));
    StoreFieldText(chosen.File02, QStringLiteral("manuale.pdf"));
    StoreFieldText(chosen.Smarrita, QStringLiteral("No"));
    // The chosen record is third in the register. In the withdrawal list it follows A0 and A9, but
    // in the return list it stands alone, so its row differs between the two cases.
    WriteRegister(*m_folder, {Material("A0", "Scala"), Material("A9", "Scala"), chosen});

    const bool out = kind == Ritiro;
    OperationTarget target(out);
    auto screen = MakeScreen(kind, &target.window);
    screen->show();
    // The row is looked up by the line's text, since it depends on the filter: 2 for the
    // withdrawal list and 0 for the return list.
    const int row = int(screen->lstRecords()->lines().indexOf(MakeListLine(chosen)));
    QVERIFY(row >= 0);
    screen->lstRecords()->selectRow(row);
    screen->lstRecordsDblClick();
    target.apply(screen->choice());

    QVERIFY(!screen->isVisible());
    QCOMPARE(m_messages->count(), 0);
    const TSchedaMateriale shown = target.screen->record();
    QCOMPARE(LoadFieldText(shown.Scheda), QStringLiteral("00003"));
    QCOMPARE(target.text("txtCodice"), QStringLiteral("T1"));
    QCOMPARE(target.text("txtLuogo"), QStringLiteral("Armadio 3"));
    QCOMPARE(LoadFieldText(shown.File02), QStringLiteral("manuale.pdf"));
    QCOMPARE(LoadFieldText(shown.File01), QString());
    QCOMPARE(LoadFieldText(shown.Smarrita), QStringLiteral("No"));
    // The position is the record's place in the register, counted from 1, and not its row in the
    // list.
    QCOMPARE(target.screen->position(), 3);
    for (const QString &pair : expected) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // The field's name is added to both sides, so a mismatch names the field at fault. The
        // section from 1 onward takes the rest of the pair, so a value containing "=" stays whole.
        QCOMPARE(RecordFieldText(shown, name) + QStringLiteral(" <- ") + name,
                 pair.section(QLatin1Char('='), 1) + QStringLiteral(" <- ") + name);
    }
    QVERIFY(target.panAvvio()->isHidden());
    QCOMPARE(target.dateClicks(), 1);
}

void TestListScreens::recordChangedElsewhereTransfersNothing()
{
    WriteRegister(*m_folder, {Material("C1", "Chiave", "Ufficio", "prima")});
    OperationTarget target(true);
    TfrmRiepChiaviRitiro screen(&target.window);
    screen.show();
    screen.lstRecords()->selectRow(0);
    // Another workstation edits the note meanwhile: the line no longer matches.
    WriteRegister(*m_folder, {Material("C1", "Chiave", "Ufficio", "dopo")});
    screen.lstRecordsDblClick();
    // The selected line still says "prima" and the register now says "dopo". The record is
    // therefore matched against the register as it stands after the list was opened, not against a
    // copy kept from then.
    target.apply(screen.choice());
    QVERIFY(!screen.isVisible());
    QCOMPARE(target.text("txtCodice"), QString());
    QVERIFY(!target.screen->position());
    // The start panel stays up while no record is loaded; doubleClickFillsOperationScreen() checks
    // that it goes away once one is.
    QVERIFY(target.panAvvio()->isVisibleTo(&target.window));
    QCOMPARE(target.dateClicks(), 1); // today's date and time are filled in all the same
    QCOMPARE(m_messages->count(), 0);
}

void TestListScreens::nonWithdrawableLoadsRegisterCardLastWins()
{
    const QString si = QStringLiteral("S\u00EC");
    TSchedaMateriale first = Material("M1", "Chiave", "Ufficio", "gemelle", si);
    StoreFieldText(first.Luogo, QStringLiteral("Primo"));
    TSchedaMateriale second = first;
    StoreFieldText(second.Luogo, QStringLiteral("Secondo"));
    TSchedaMateriale available = Material("M1", "Chiave", "Ufficio", "gemelle"); // same line, not kept
    // The register positions are Z9 at 1, first at 2, second at 3 and available at 4. Loading the
    // last match among the marked records gives 3; if the mark were ignored, the fourth would win.
    WriteRegister(*m_folder, {Material("Z9", "Scala", "", "", si), first, second, available});

    TfrmSchedario_Chiavi card;
    card.show();
    // A failed QVERIFY inside the hook returns from the lambda alone, not from the test. This flag
    // tells the test whether the hook ran and met the right kind of dialog.
    bool listed = false;
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepSmarrite *>(dialog);
        QVERIFY(list);
        listed = true;
        QCOMPARE(list->lstRecords()->count(), 3);
        list->lstRecords()->selectRow(0); // the two twins sort before Z9
        list->lstRecordsDblClick();
    });
    // Within one thread this call is direct, so it returns after the slot has finished and the
    // results can be checked at once.
    QMetaObject::invokeMethod(&card, "cmdSmarriteClick");
    QVERIFY(listed);
    QCOMPARE(card.txtCodice()->text(), QStringLiteral("M1"));
    QCOMPARE(card.txtLuogo()->text(), QStringLiteral("Secondo"));
    QCOMPARE(card.lblPosizione()->text(), QStringLiteral("3"));
    QVERIFY(card.chkSmarrita()->isChecked());
    QCOMPARE(m_messages->count(), 0);
}

void TestListScreens::mouseDoubleClickOnLineOpensIt()
{
    WriteRegister(*m_folder, {Material("R1"), Material("R2")});
    OperationTarget target(true);
    TfrmRiepChiaviRitiro screen(&target.window);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QRect second = screen.lstRecords()->visualRect(screen.lstRecords()->model()->index(1, 0));
    // The rectangle from visualRect() is in viewport coordinates, so the mouse events go to the
    // viewport and not to the list itself.
    QTest::mouseClick(screen.lstRecords()->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(screen.lstRecords()->viewport(), Qt::LeftButton, {}, second.center());
    target.apply(screen.choice());
    QVERIFY(!screen.isVisible());
    QCOMPARE(target.text("txtCodice"), QStringLiteral("R2"));
    QCOMPARE(target.screen->position(), 2);
}

void TestListScreens::doubleClickBelowTheLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("codice"); // what the opener shows afterwards
    QTest::addColumn<int>("dateClicks");
    // A double-click on the blank part acts on the selected line, wherever the mouse is: row 1
    // gives R2. With nothing selected the list still closes, but hands over neither a record nor a
    // date.
    QTest::newRow("available, a line selected") << int(Ritiro) << 1 << "R2" << 1;
    QTest::newRow("available, nothing selected") << int(Ritiro) << -1 << "" << 0;
    QTest::newRow("to return, a line selected") << int(Riconsegna) << 0 << "W1" << 1;
    QTest::newRow("to return, nothing selected") << int(Riconsegna) << -1 << "" << 0;
}

void TestListScreens::doubleClickBelowTheLines()
{
    QFETCH(int, kind);
    QFETCH(int, selected);
    QFETCH(QString, codice);
    QFETCH(int, dateClicks);
    WriteRegister(*m_folder,
                  {Material("R1"), Material("R2"), Material("W1", "Trapano", "Officina", "", "No", Withdrawn)});
    const bool out = kind == Ritiro;
    OperationTarget target(out);
    auto screen = MakeScreen(kind, &target.window);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    screen->lstRecords()->selectRow(selected);
    // The blank part of the list below the last line.
    const QPoint blank(100, screen->lstRecords()->viewport()->height() - 3);
    // Makes sure the point really lies below the last line; with more records or a shorter list it
    // could land on one and test something else.
    QVERIFY(!screen->lstRecords()->indexAt(blank).isValid());
    QTest::mouseClick(screen->lstRecords()->viewport(), Qt::LeftButton, {}, blank);
    // A single click on the blank part must leave the selection alone, or the double-click that
    // follows would have nothing to act on.
    QCOMPARE(screen->lstRecords()->selectedRow(), selected);
    QTest::mouseDClick(screen->lstRecords()->viewport(), Qt::LeftButton, {}, blank);
    target.apply(screen->choice());
    QVERIFY(!screen->isVisible());
    QCOMPARE(target.text("txtCodice"), codice);
    QCOMPARE(target.dateClicks(), dateClicks);
    QCOMPARE(target.panAvvio()->isVisibleTo(&target.window), selected < 0);
    QCOMPARE(m_messages->count(), 0);
}

void TestListScreens::lookOnlyListIgnoresDoubleClick()
{
    WriteRegister(*m_folder, {Material("W1", "Trapano", "Officina", "", "No", Withdrawn)});
    OperationTarget target(false);
    TfrmRiepDaRiconsegnare screen(&target.window);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The double-click lands on a real line, so the screen staying open is due to the kind of list
    // and not to a missed target.
    const QRect first = screen.lstRecords()->visualRect(screen.lstRecords()->model()->index(0, 0));
    QTest::mouseDClick(screen.lstRecords()->viewport(), Qt::LeftButton, {}, first.center());
    QVERIFY(screen.isVisible());
    QVERIFY(!screen.choice().chosen);
    QCOMPARE(target.text("txtCodice"), QString());
}

void TestListScreens::keysChooseAndOpenLine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("keys"); // typed in the list, which has the focus
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("codice"); // what the opener shows afterwards
    const int down = Qt::Key_Down, up = Qt::Key_Up, enter = Qt::Key_Return;
    // The first Down chooses the line that already has the focus, row 0, and the second moves to
    // row 1, so two presses reach R2 and an Up after them returns to R1. W1 is withdrawn and
    // absent from this list, which makes R2 the last line for End and Page Down.
    QTest::newRow("available, Down Down Enter") << int(Ritiro) << QList<int>{down, down, enter} << true << "R2";
    QTest::newRow("available, Down Down Up Enter") << int(Ritiro) << QList<int>{down, down, up, enter} << true << "R1";
    QTest::newRow("available, End keypad Enter")
        << int(Ritiro) << QList<int>{int(Qt::Key_End), int(Qt::Key_Enter)} << true << "R2";
    QTest::newRow("available, Page Down Enter")
        << int(Ritiro) << QList<int>{int(Qt::Key_PageDown), enter} << true << "R2";
    // Enter without a selection leaves the list open, unlike a double-click on the blank part,
    // which closes it.
    QTest::newRow("available, Enter with no line selected") << int(Ritiro) << QList<int>{enter} << false << "";
    QTest::newRow("to return, Down Enter") << int(Riconsegna) << QList<int>{down, enter} << true << "W1";
    QTest::newRow("look-only list, Down Enter") << int(DaRiconsegnare) << QList<int>{down, enter} << false << "";
}

void TestListScreens::keysChooseAndOpenLine()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, keys);
    QFETCH(bool, closes);
    QFETCH(QString, codice);
    WriteRegister(*m_folder,
                  {Material("R1"), Material("R2"), Material("W1", "Trapano", "Officina", "", "No", Withdrawn)});
    const bool out = kind == Ritiro;
    OperationTarget target(out);
    auto screen = MakeScreen(kind, &target.window);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    screen->lstRecords()->setFocus(Qt::TabFocusReason);
    // Enter stands last in each row of the table, because it may close the screen and later keys
    // would go to a hidden list. The keypad's Enter is a separate key code and is sent with the
    // keypad modifier, as a real keyboard does.
    for (int key : keys)
        QTest::keyClick(screen->lstRecords(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(screen->isVisible(), !closes);
    // Applied even when the list stayed open. The choice then holds no record, so the opener's
    // code must remain empty.
    target.apply(screen->choice());
    QCOMPARE(target.text("txtCodice"), codice);
    QCOMPARE(m_messages->count(), 0);
}

// Supplies main() with a QApplication, which widgets need. The moc file included below is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestListScreens)
#include "tst_listscreens.moc"
