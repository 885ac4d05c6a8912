// The search screen: filter panel, search, results panel, find, print and the
// double-click that loads the chosen material on the register card.
#include "gui/kit/screenkit.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/frmtrovaschedario.h"
#include "gui/register/materiallistview.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "pdftext.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QTest>
#include <memory>

namespace {

// Single-digit day, month, hour and second, so the print footer shows whether each is padded with
// a zero: 07/04/2026 and 08:00:09.
const QDateTime When(QDate(2026, 4, 7), QTime(8, 0, 9));
const QString EmptyFind = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");
// The order carries meaning: entry i belongs to lblCampo and effCampo number i + 1, to caption i
// of CardCaptions() and to step i of the Enter ring. Moving a name breaks the layout test and the
// ring test.
const QStringList FieldNames = {"txtCodice", "txtTipo",         "txtUtilizzo", "txtStato",   "txtDuplicati",
                                "txtLuogo",  "txtResponsabile", "txtRecapiti", "txtPersone", "txtNote"};

// Material() is not given a place, so Luogo is stored afterwards. The note is "nota" in every
// record, which the row with blanks in txtNote relies on.
TSchedaMateriale Placed(const QString &codice, const QString &tipo, const QString &utilizzo, const QString &luogo)
{
    TSchedaMateriale r = Material(codice, tipo, utilizzo, QStringLiteral("nota"));
    StoreFieldText(r.Luogo, luogo);
    return r;
}

// Reads the codes back from the list's fixed-width lines: 20 characters from offset 5, without
// their padding. If the line layout changes, these two numbers must follow, or the tests that
// compare codes fail.
QStringList Codes(const TMaterialListView *list)
{
    QStringList codes;
    for (const QString &line : list->lines())
        codes << line.mid(5, 20).trimmed();
    return codes;
}

} // namespace

// Drives the search screen through its widgets and handlers against a register in a temporary
// folder. A test writes its records before it searches; one that writes none searches an empty
// register. Tests that look at focus activate the window first, and those about the card read
// choice() after the screen has closed and pass the record to the card themselves, except the
// last, where the card's own button does all of it.
class TestSearchScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filterPanelLayout();
    void findFieldHighlightedWhenFocused();
    void enterRingAndHighlights();
    void waitingNoticeOnMouseDown();
    void searchSwitchesToResults_data();
    void searchSwitchesToResults();
    void findAndPrintResults();
    void unreachableRegisterKeepsFilterPanel();
    void closesWithFocusInAField();
    void doubleClickLoadsCard_data();
    void doubleClickLoadsCard();
    void doubleClickOnEmptyResultsCloses();
    void downAndEnterLoadsCard();
    void openedFromRegisterScreen();

private:
    // Held by pointer because Qt Test uses one object for the whole run: init() builds new helpers
    // before every test function and data row, so neither records nor message counts carry over.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};

void TestSearchScreen::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_clock = std::make_unique<FixedClock>(When);
}

void TestSearchScreen::cleanup()
{
    // Released in the reverse order of init(), the folder last.
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestSearchScreen::filterPanelLayout()
{
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" Trova materiali in schedario"));
    QCOMPARE(screen.size(), QSize(862, 560));
    QVERIFY(screen.panAvvio()->isVisible());
    QVERIFY(!screen.panContainer()->isVisible());
    const QStringList labels = CardCaptions();
    for (int i = 0; i < 10; ++i) {
        // Two digits with a leading zero: i = 0 gives "01", i = 9 gives "10".
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        auto *label = screen.findChild<QLabel *>(QStringLiteral("lblCampo") + n);
        auto *field = screen.findChild<QLineEdit *>(FieldNames.at(i));
        auto *frame = screen.findChild<QWidget *>(QStringLiteral("effCampo") + n);
        // Checked before the pointers are used below; findChild returns null for an unknown name
        // or another type.
        QVERIFY(label && field && frame);
        QCOMPARE(label->text(), labels.at(i));
        QCOMPARE(field->pos(), label->pos() + QPoint(0, 21));
        // The first eight fields are 320 wide; the last two, txtPersone and txtNote, are 664.
        QCOMPARE(field->width(), i < 8 ? 320 : 664);
        // The frame stands out 4 pixels on each side, so a field 320 wide has a frame 328 wide.
        QCOMPARE(frame->geometry(), field->geometry().adjusted(-4, -4, 4, 4));
        // The first frame is accepted either way, because this test does not wait for the window
        // to become active and the focus may not have arrived yet.
        QVERIFY(i == 0 || !frame->isVisible()); // txtCodice has the focus
    }
    QCOMPARE(screen.btnCerca()->text(), QStringLiteral("Cerca"));
    QCOMPARE(screen.btnAnnulla()->text(), QStringLiteral("Chiudi"));
    QVERIFY(!screen.lblAttendere()->isVisible());
    QCOMPARE(screen.filledFilters(), 0);
    // The caption before any search has no final full stop. The one set by a search ends in
    // "schede.", even for 0 records, so the two states can be told apart.
    QCOMPARE(screen.lblTrovate()->text(), QStringLiteral("Il presente riepilogo contiene 0 schede"));
    QCOMPARE(screen.lblRigo03()->text(),
             QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"));
    QCOMPARE(screen.txtTrova()->width(), 593);
    // The results' find field takes the yellow highlight of the other lists' find fields.
    QWidget *effTrova = screen.findChild<QWidget *>(QStringLiteral("effTrova"));
    QVERIFY(effTrova);
    QCOMPARE(effTrova->geometry(), screen.txtTrova()->geometry().adjusted(-4, -4, 4, 4));
    QVERIFY(!effTrova->isVisible());
}

void TestSearchScreen::findFieldHighlightedWhenFocused()
{
    WriteRegister(*m_folder, {Placed("A-0", "Scala", "Ufficio", "Nord 0")});
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // The search has to come first: it brings up the results panel, and a field on a hidden panel
    // cannot take the focus or show its frame.
    screen.btnCercaClick();
    QWidget *effTrova = screen.findChild<QWidget *>(QStringLiteral("effTrova"));
    QVERIFY(effTrova);
    screen.txtTrova()->setFocus(Qt::TabFocusReason);
    QVERIFY(effTrova->isVisible());
    QTest::keyClick(screen.txtTrova(), Qt::Key_Tab);
    QVERIFY(!effTrova->isVisible());
}

void TestSearchScreen::enterRingAndHighlights()
{
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(QApplication::focusWidget(), screen.txtCodice());
    QVERIFY(screen.effCampo(0)->isVisible());
    // Ten steps for ten fields: i = 10 wraps to index 0, so the last Enter must lead from txtNote
    // back to txtCodice.
    for (int i = 1; i <= 10; ++i) {
        // The key goes to whichever widget has the focus, so each step starts where the previous
        // one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), FieldNames.at(i % 10));
        QVERIFY(screen.effCampo(i % 10)->isVisible());
        // (i + 9) % 10 is the field just left: 0 for i = 1, and 9 for i = 10.
        QVERIFY(!screen.effCampo((i + 9) % 10)->isVisible());
    }
}

void TestSearchScreen::waitingNoticeOnMouseDown()
{
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    bool visibleDuringSearch = false;
    // Slots run in the order they were connected, so this one runs after anything the screen's
    // constructor connected to the same signal and sees what that left visible.
    connect(screen.btnCerca(), &QPushButton::pressed, &screen,
            [&] { visibleDuringSearch = screen.lblAttendere()->isVisible(); });
    QTest::mousePress(screen.btnCerca(), Qt::LeftButton);
    QVERIFY(screen.lblAttendere()->isVisible());
    QVERIFY(visibleDuringSearch);
    QCOMPARE(screen.lblAttendere()->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
    // A button reports a click only on release, so press and release are sent apart to look at the
    // notice in between. With no register written, the search finds nothing and still shows the
    // results panel.
    QTest::mouseRelease(screen.btnCerca(), Qt::LeftButton);
    QVERIFY(screen.panContainer()->isVisible());
}

void TestSearchScreen::searchSwitchesToResults_data()
{
    QTest::addColumn<QStringList>("filters"); // field=text
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("filled");
    // The expected codes are in sorted order, while the records are written as K-10, B-2, A-1,
    // C-3.
    QTest::newRow("every field empty lists all") << QStringList() << QStringList({"A-1", "B-2", "C-3", "K-10"}) << 0;
    // Matching ignores case and accepts part of a text: "chiave" finds "Chiavetta USB", and
    // "UFFICIO" finds "ufficio tecnico". Both filters must hold, so C-3, a "Chiave" in
    // "Magazzino", drops out.
    QTest::newRow("type and use") << QStringList({"txtTipo=chiave", "txtUtilizzo=UFFICIO"})
                                  << QStringList({"A-1", "K-10"}) << 2;
    // "k-1" finds K-10 as part of its code. The blanks are neither counted (filled is 1, not 2)
    // nor searched for, as no note contains three spaces.
    QTest::newRow("spaces in a field are not a filter")
        << QStringList({"txtCodice=k-1", "txtNote=   "}) << QStringList({"K-10"}) << 1;
    QTest::newRow("nothing found") << QStringList({"txtLuogo=cantina"}) << QStringList() << 1;
}

void TestSearchScreen::searchSwitchesToResults()
{
    QFETCH(QStringList, filters);
    QFETCH(QStringList, codes);
    QFETCH(int, filled);
    WriteRegister(*m_folder,
                  {Placed("K-10", "CHIAVE", "Ufficio", "Armadio"), Placed("B-2", "Trapano", "Officina", "Scaffale"),
                   Placed("A-1", "Chiavetta USB", "ufficio tecnico", "Cassetto"),
                   Placed("C-3", "Chiave", "Magazzino", "Armadio")});
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    for (const QString &f : filters)
        screen.findChild<QLineEdit *>(f.section('=', 0, 0))->setText(f.section('=', 1));
    // A real click instead of btnCercaClick(), so the press that raises the notice is part of the
    // path tested.
    QTest::mouseClick(screen.btnCerca(), Qt::LeftButton);

    QCOMPARE(Codes(screen.lstRecords()), codes);
    QCOMPARE(screen.filledFilters(), filled);
    QCOMPARE(screen.lblTrovate()->text(),
             QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(codes.size()));
    QVERIFY(screen.panContainer()->isVisible());
    QVERIFY(!screen.panAvvio()->isVisible());
    QCOMPARE(QApplication::focusWidget(), screen.txtTrova());
    QCOMPARE(screen.lstRecords()->font().family(), QStringLiteral("Courier New"));
    // Finding nothing is not an error: that row expects no message either, only a list with 0
    // records.
    QCOMPARE(m_messages->count(), 0);
    // The filters keep their texts while the results are shown.
    for (const QString &f : filters)
        QCOMPARE(screen.findChild<QLineEdit *>(f.section('=', 0, 0))->text(), f.section('=', 1));
}

void TestSearchScreen::findAndPrintResults()
{
    WriteRegister(*m_folder, {Material("F1", "Scala"), Material("F2", "Chiave"), Material("F3", "chiave")});
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    screen.btnCercaClick();
    // Capitals find both "Chiave" and "chiave". The first find selects row 1, and the second goes
    // on from there to row 2 instead of finding row 1 again.
    screen.txtTrova()->setText(QStringLiteral("CHIAVE"));
    screen.btnTrovaClick();
    QCOMPARE(screen.lstRecords()->selectedRow(), 1);
    screen.btnTrovaClick();
    QCOMPARE(screen.lstRecords()->selectedRow(), 2);

    // Must exist before the click on the print button, as it is what catches the print.
    PrintToPdf printer;
    QTest::mouseClick(screen.btnStampa(), Qt::LeftButton);
    QCOMPARE(printer.prints, 1);
    const QStringList page = PdfPages(printer.path(), true).first();
    QCOMPARE(page.first(), QStringLiteral("Schedario materiali"));
    // Title, three records and the footer: 1 + 3 + 1 lines.
    QCOMPARE(page.size(), 5);
    QVERIFY(page.at(1).startsWith(QStringLiteral("Cod. F1")));
    QCOMPARE(page.last(), QStringLiteral("Stampa eseguita in data 07/04/2026 alle ore 08:00:09"));

    // Find on an empty result list.
    TfrmTrovaSchedario_Chiavi empty;
    empty.show();
    empty.txtCodice()->setText(QStringLiteral("nessuno"));
    empty.btnCercaClick();
    QCOMPARE(empty.lstRecords()->count(), 0);
    empty.btnTrovaClick();
    // The count covers the whole test, so 1 also shows that the finds and the print on the first
    // screen gave no message.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, EmptyFind);
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
}

void TestSearchScreen::unreachableRegisterKeepsFilterPanel()
{
    TfrmTrovaSchedario_Chiavi screen;
    screen.show();
    // A register that exists but cannot be opened at all (a missing one is only empty).
    QVERIFY(QDir(m_folder->path()).mkdir(QString::fromLatin1(RegisterFileName)));
    QTest::mouseClick(screen.btnCerca(), Qt::LeftButton);
    // Removed before the checks, because a failing check leaves the function at once. rmdir takes
    // only an empty directory, so its success also shows that the search put nothing inside.
    QVERIFY(QDir(m_folder->path()).rmdir(QString::fromLatin1(RegisterFileName)));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text,
             QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
                            "possedere i privilegi di scrittura nella cartella di installazione del programma."));
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::Ok);
    QVERIFY(screen.panAvvio()->isVisible());
    QVERIFY(!screen.panContainer()->isVisible());
    // The failed search leaves the waiting notice up; hiding it on this path would break the test.
    QVERIFY(screen.lblAttendere()->isVisible());
}

void TestSearchScreen::closesWithFocusInAField()
{
    // On the heap, so that the test decides when the destructor runs: after close(), with a field
    // still highlighted.
    auto *screen = new TfrmTrovaSchedario_Chiavi;
    screen->show();
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    screen->txtTipo()->setFocus();
    QCOMPARE(QApplication::focusWidget(), screen->txtTipo());
    screen->close();
    // The highlighted field loses the focus after its frame is gone (a use after free that
    // the sanitizer build reports).
    delete screen;
}

void TestSearchScreen::doubleClickLoadsCard_data()
{
    QTest::addColumn<bool>("forCard");        // the opener sets the search for the card
    QTest::addColumn<bool>("thenStandalone"); // and then sets it back
    QTest::addColumn<QString>("luogo");       // what the card shows afterwards; empty: nothing loaded
    QTest::addColumn<QString>("position");
    // The position is the record's place in the file counted from 1, not its row: "Nord 2" is in
    // list row 2 but is record 3.
    QTest::newRow("for the card: the later twin the search keeps") << true << false << "Nord 2"
                                                                   << "3";
    QTest::newRow("standalone loads nothing") << false << false << ""
                                              << "";
    QTest::newRow("set back to standalone loads nothing") << true << true << ""
                                                          << "";
}

void TestSearchScreen::doubleClickLoadsCard()
{
    QFETCH(bool, forCard);
    QFETCH(bool, thenStandalone);
    QFETCH(QString, luogo);
    QFETCH(QString, position);
    // Three records give the same line; the search on "nord" keeps the first two only.
    WriteRegister(*m_folder, {Placed("G-1", "Chiave", "Ufficio", "Nord 1"), Placed("A-0", "Scala", "Ufficio", "Nord 0"),
                              Placed("G-1", "Chiave", "Ufficio", "Nord 2"), Placed("G-1", "Chiave", "Ufficio", "Sud")});
    TfrmSchedario_Chiavi card;
    card.show();
    // Empties the card, so that blank fields at the end mean that nothing was loaded.
    card.ClearCard();
    auto *screen = new TfrmTrovaSchedario_Chiavi(&card);
    using TMode = TfrmTrovaSchedario_Chiavi::TMode;
    if (forCard)
        screen->setMode(TMode::ForCard);
    // Runs after the first switch on purpose: the third data row sets both modes in turn, and the
    // last one must win.
    if (thenStandalone)
        screen->setMode(TMode::Standalone);
    screen->show();
    screen->txtLuogo()->setText(QStringLiteral("nord"));
    screen->btnCercaClick();
    QCOMPARE(Codes(screen->lstRecords()), QStringList({"A-0", "G-1", "G-1"}));
    // Rows 1 and 2 read the same, so the text of the line cannot tell which record is meant. A
    // lookup by text through the whole register could also end at record 4, "Sud", which the
    // filter left out.
    screen->lstRecords()->selectRow(2);
    screen->lstRecordsDblClick();
    QVERIFY(!screen->isVisible());
    // The card shows what the search hands back, as its search button does.
    const auto choice = screen->choice();
    // The choice was taken out before this, since it can no longer be asked of the screen once
    // that is deleted.
    delete screen;
    // Standalone hands back no record, so the card stays cleared and the expected texts are empty.
    if (choice.chosen)
        card.showRecord(choice.chosen->record, choice.chosen->position);

    QCOMPARE(card.txtLuogo()->text(), luogo);
    QCOMPARE(card.lblPosizione()->text(), position);
    QCOMPARE(card.txtCodice()->text(), luogo.isEmpty() ? QString() : QStringLiteral("G-1"));
    QCOMPARE(m_messages->count(), 0);
}

void TestSearchScreen::downAndEnterLoadsCard()
{
    WriteRegister(*m_folder,
                  {Placed("A-0", "Scala", "Ufficio", "Nord 0"), Placed("G-1", "Chiave", "Ufficio", "Nord 1")});
    TfrmSchedario_Chiavi card;
    card.show();
    card.ClearCard();
    TfrmTrovaSchedario_Chiavi screen(&card);
    screen.setMode(TfrmTrovaSchedario_Chiavi::TMode::ForCard);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.btnCercaClick();
    // From the find field to the list by Tab, down to the second line, Enter.
    QTest::keyClick(screen.txtTrova(), Qt::Key_Tab);
    // Sent to the widget in focus, since the first Tab stops at one between the find field and the
    // list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen.lstRecords());
    QTest::keyClick(screen.lstRecords(), Qt::Key_Down);
    QTest::keyClick(screen.lstRecords(), Qt::Key_Down);
    QTest::keyClick(screen.lstRecords(), Qt::Key_Return);
    QVERIFY(!screen.isVisible());
    // The card shows what the search hands back, as its search button does.
    QVERIFY(screen.choice().chosen);
    // The screen is closed but still alive here, so its choice can be read directly.
    card.showRecord(screen.choice().chosen->record, screen.choice().chosen->position);
    QCOMPARE(card.txtCodice()->text(), QStringLiteral("G-1"));
    QCOMPARE(card.lblPosizione()->text(), QStringLiteral("2"));
    QCOMPARE(m_messages->count(), 0);
}

void TestSearchScreen::doubleClickOnEmptyResultsCloses()
{
    TfrmSchedario_Chiavi card;
    card.show();
    card.ClearCard();
    // Stands for a card being filled in; it must survive a search that closes without a record.
    card.txtCodice()->setText(QStringLiteral("in corso"));
    TfrmTrovaSchedario_Chiavi screen(&card);
    screen.setMode(TfrmTrovaSchedario_Chiavi::TMode::ForCard);
    screen.show();
    screen.btnCercaClick();
    QCOMPARE(screen.lblTrovate()->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
    // With no line to choose, the double click still closes the screen, and choice() stays empty.
    screen.lstRecordsDblClick();
    QVERIFY(!screen.isVisible());
    QVERIFY(!screen.choice().chosen);
    QCOMPARE(card.txtCodice()->text(), QStringLiteral("in corso"));
    QCOMPARE(m_messages->count(), 0);
}

void TestSearchScreen::openedFromRegisterScreen()
{
    WriteRegister(*m_folder, {Placed("H-1", "Chiave", "Ufficio", "Armadio")});
    TfrmSchedario_Chiavi card;
    card.show();
    // Starts as the opposite of the expected mode, so the test fails if the hook never gets to
    // read it.
    auto seenMode = TfrmTrovaSchedario_Chiavi::TMode::Standalone;
    // Installed before the click that opens the search, because the hook works the dialog while
    // that click is being handled. A failing QVERIFY inside leaves only the lambda; the checks
    // after the click still run.
    DialogHook hook([&](QDialog *dialog) {
        auto *search = qobject_cast<TfrmTrovaSchedario_Chiavi *>(dialog);
        QVERIFY(search);
        seenMode = search->mode();
        QTest::keyClicks(search->txtCodice(), QStringLiteral("h-"));
        QTest::mouseClick(search->btnCerca(), Qt::LeftButton);
        search->lstRecords()->selectRow(0);
        // Closes the dialog, after which the card loads the record by itself; unlike the tests
        // above, this one never calls showRecord().
        search->lstRecordsDblClick();
    });
    QTest::mouseClick(card.cmdTrova(), Qt::LeftButton);
    QCOMPARE(seenMode, TfrmTrovaSchedario_Chiavi::TMode::ForCard);
    QCOMPARE(card.txtCodice()->text(), QStringLiteral("H-1"));
    QCOMPARE(card.txtLuogo()->text(), QStringLiteral("Armadio"));
    QCOMPARE(card.lblPosizione()->text(), QStringLiteral("1"));
    // The card is searched for a leftover child screen, which would otherwise pile up with each
    // search.
    QVERIFY(card.findChildren<TfrmTrovaSchedario_Chiavi *>().isEmpty()); // destroyed on closing
}

QTEST_MAIN(TestSearchScreen)
#include "tst_searchscreen.moc"
