// The print screens of the material card and of the withdrawal and return forms.
#include "gui/kit/screenkit.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/frmstampascheda.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "pdftext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Footer spells this same instant, down to the 12 seconds, so the two constants must change
// together.
const QDateTime When(QDate(2024, 3, 5), QTime(9, 30, 12));
const QString Footer = QStringLiteral("Stampa eseguita in data 05/03/2024 alle ore 09:30:12");
// Compared character by character with the recorded message, so even the order of the line breaks,
// \n before \r, counts.
const QString PrintWarning = QStringLiteral("Attenzione: la stampa della scheda non \u00E8 andata a buon fine.\n\r\n\r"
                                            "Si consiglia di controllare le impostazioni della stampante.");

// What a withdrawal or return screen hands its form when its controls hold `texts`
// (person, day, month, year, hours, minutes, code, type, use).
TSchedaMateriale ScreenFormRecord(TfrmOperazione &screen, const QStringList &texts)
{
    // The group gives access to the screen's own controls. Day, month, hour and minute go in
    // through setEditText(), which takes texts that are not in a list, such as "x" or an empty
    // one.
    const TDateTimeGroup &g = screen.ownGroup();
    // Texts are taken by position, so `texts` must hold nine entries in the stated order; at()
    // asserts on an index that is not there.
    screen.ownPerson()->setText(texts.at(0));
    g.day->setEditText(texts.at(1));
    g.month->setEditText(texts.at(2));
    g.year->setText(texts.at(3));
    g.hour->setEditText(texts.at(4));
    g.minute->setEditText(texts.at(5));
    screen.txtCodice()->setText(texts.at(6));
    screen.txtTipo()->setText(texts.at(7));
    screen.txtUtilizzo()->setText(texts.at(8));
    // Read last, because the record is built from what the controls hold at this moment.
    return screen.record();
}

} // namespace

// Drives the real print screens by mouse clicks. The content tests print through PrintToPdf and
// compare the rows of the PDF page; the outcome test puts its own print handler in place and
// checks only how the screen ends. Both rely on the folder, message recorder and clock that init()
// sets up.
class TestPrintSheets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and again for every data row,
    // so no row sees the messages or files of another.
    void init();
    void cleanup();
    void screenLayout();
    void cardPrintsWhatTheRegisterShows();
    void outcomesCloseTheScreen_data();
    void outcomesCloseTheScreen();
    void formsPrintTheirScreensTexts_data();
    void formsPrintTheirScreensTexts();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};

void TestPrintSheets::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    // The footer carries the print time, so without a fixed clock no expected footer could be
    // written down.
    m_clock = std::make_unique<FixedClock>(When);
}

void TestPrintSheets::cleanup()
{
    // Released in the reverse of the order in init(), so the folder outlasts the two objects made
    // after it.
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestPrintSheets::screenLayout()
{
    // Declared before the screen built on it, so it is destroyed after that screen.
    QWidget opener;
    TfrmStampaScheda_Ritiro screen(&opener, EmptyScheda());
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral(" Stampa scheda"));
    QCOMPARE(screen.size(), QSize(364, 287));
    QCOMPARE(screen.btnAnnulla()->text(), QStringLiteral("Annulla"));
    QCOMPARE(screen.btnStampa()->text(), QStringLiteral("Stampa"));
    // Both buttons are 137 by 28 at the same height. On a width of 364 the left one leaves 18
    // pixels at its side and the right one 364 - (208 + 137) = 19.
    QCOMPARE(screen.btnAnnulla()->geometry(), QRect(18, 243, 137, 28));
    QCOMPARE(screen.btnStampa()->geometry(), QRect(208, 243, 137, 28));
    QCOMPARE(screen.findChild<QWidget *>(QStringLiteral("shpSepara"))->geometry(), QRect(26, 120, 311, 4));
    QCOMPARE(screen.repDocumento(), ReportTemplates::WithdrawalForm);
}

void TestPrintSheets::cardPrintsWhatTheRegisterShows()
{
    TfrmSchedario_Chiavi card;
    card.show();
    card.ClearCard();
    // A new card, not saved: the sheet prints what is on the screen.
    const QString note = QStringLiteral("Inizio nota ") + QString(238, QLatin1Char('x'));
    // The note has 12 + 238 = 250 characters, the full capacity of the register's Note field. No
    // status is typed, yet the sheet must show "Disponibile", so that text comes from the card
    // itself.
    const QList<QPair<QLineEdit *, QString>> typed = {{card.txtCodice(), "  K-12 "},
                                                      {card.txtTipo(), "Chiave"},
                                                      {card.txtUtilizzo(), "Ufficio"},
                                                      {card.txtDuplicati(), "Due copie"},
                                                      {card.txtLuogo(), "Armadio 3"},
                                                      {card.txtResponsabile(), "Mario Rossi"},
                                                      {card.txtRecapiti(), "int. 204"},
                                                      {card.txtPersone(), "Tutto il personale"},
                                                      {card.txtNote(), note}};
    for (const auto &[field, text] : typed)
        field->setText(text);

    PrintToPdf printer;
    bool opened = false;
    // The sheet's screen is opened by the click further down, so its button has to be pressed from
    // this hook. A failing QVERIFY in here marks the test as failed but returns from the lambda
    // only.
    DialogHook hook([&](QDialog *dialog) {
        opened = true;
        QTest::mouseClick(qobject_cast<TfrmStampaScheda_Chiave *>(dialog)->btnStampa(), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });
    QTest::mouseClick(card.cmdStampa(), Qt::LeftButton);
    // Without this check, a click that opened no dialog would leave the hook's checks unrun.
    QVERIFY(opened);
    QCOMPARE(printer.prints, 1);
    // The card must not pile up one sheet screen for each print.
    QVERIFY(card.findChildren<TfrmStampaScheda *>().isEmpty());

    const QStringList page = PdfPages(printer.path(), true).first();
    // Title, nine labelled rows, note and footer: 1 + 9 + 1 + 1 = 12. The size is checked before
    // the rows are taken by index.
    QCOMPARE(page.size(), 12);
    QCOMPARE(page.first(), QStringLiteral("SCHEDA MATERIALI"));
    const QStringList expected = {"Codice identificativo: K-12",
                                  "Tipo articolo: Chiave",
                                  "Utilizzo: Ufficio",
                                  "Stato attuale: Disponibile",
                                  "Caratteristiche: Due copie",
                                  "Luogo conservazione: Armadio 3",
                                  "Responsabile: Mario Rossi",
                                  "Recapiti: int. 204",
                                  "Persone autorizzate al ritiro: Tutto il personale"};
    // Row 0 is the title, so expected entry i stands at row i + 1. simplified() folds runs of
    // blanks and drops those at the ends, such as the ones typed around K-12.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(page.at(i + 1).simplified(), expected.at(i));
    // The long note is cut at the right edge of its box, on one line.
    const QString noteRow = page.at(10).simplified();
    QVERIFY(noteRow.startsWith(QStringLiteral("Note: Inizio nota xxx")));
    // "Note: " is 6 characters, so an uncut row would have 6 + 250 = 256. The note has only single
    // blanks, so simplified() cannot be what shortens it.
    QVERIFY2(noteRow.size() < 6 + note.size(), qPrintable(noteRow));
    QCOMPARE(page.last(), Footer);
    QCOMPARE(m_messages->count(), 0);
}

// `prints` counts calls of the print handler, not sheets that came out: a cancelled print dialog
// counts as 1, while Annulla must never get as far as the handler.
void TestPrintSheets::outcomesCloseTheScreen_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("prints");
    QTest::addColumn<bool>("warned");
    QTest::newRow("Annulla") << "annulla" << 0 << false;
    QTest::newRow("print dialog cancelled") << "cancel" << 1 << false;
    QTest::newRow("printer fault") << "fault" << 1 << true;
}

void TestPrintSheets::outcomesCloseTheScreen()
{
    QFETCH(QString, action);
    QFETCH(int, prints);
    QFETCH(bool, warned);
    int handed = 0;
    // Stands in for the printer: "fault" leaves by an exception, any other action ends as a
    // cancelled dialog. It captures locals by reference, so it must not stay installed after this
    // function returns.
    SetReportPrintHandler([&](const TPreparedReport &, QWidget *) {
        ++handed;
        if (action == QLatin1String("fault"))
            throw ReportError(QStringLiteral("paper jam"));
        return TPrintOutcome::Cancelled;
    });
    TfrmRiconsegne opener;
    // The texts do not matter for the outcome, so nine times "x" is enough to fill the form.
    TfrmStampaScheda_Riconsegna screen(&opener, ScreenFormRecord(opener, QStringList(9, QStringLiteral("x"))));
    screen.show();
    QTest::mouseClick(action == QLatin1String("annulla") ? screen.btnAnnulla() : screen.btnStampa(), Qt::LeftButton);
    // Removed before the checks, because a failing QVERIFY or QCOMPARE returns at once and would
    // leave the handler pointing at dead locals.
    SetReportPrintHandler({});
    // The screen closes in all three cases, even after a printer fault.
    QVERIFY(!screen.isVisible());
    QCOMPARE(handed, prints);
    QCOMPARE(m_messages->count(), warned ? 1 : 0);
    // last() needs a recorded message, so it is reached only in the row that expects one.
    if (warned) {
        QCOMPARE(m_messages->last().text, PrintWarning);
        QCOMPARE(m_messages->last().type, TMsgType::Warning);
        QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    }
}

void TestPrintSheets::formsPrintTheirScreensTexts_data()
{
    QTest::addColumn<bool>("withdrawal");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("rows");
    // Rows are compared after simplified(), so the blank before the name is absent here, and the
    // two signature captions, which share a line, form one row.
    QTest::newRow("withdrawal form")
        << true << QStringList({" Luca Bianchi", "05", "Marzo", "2024", "09", "30", "K-12", "Chiave", "Ufficio"})
        << QStringList({"MODULO RITIRO MATERIALI", "RICHIEDENTE: Luca Bianchi", "DATA RITIRO: 05 Marzo 2024",
                        "ORA RITIRO: 09:30", "CODICE ID: K-12", "TIPO ARTICOLO: Chiave", "UTILIZZO: Ufficio",
                        "FIRMA DEL RESPONSABILE FIRMA DEL RICHIEDENTE", Footer});
    QTest::newRow("return form, day and month empty")
        << false << QStringList({"Anna Verdi", "", "", "2024", "17", "05", "B-7", "Trapano", "Officina"})
        << QStringList({"MODULO RICONSEGNA MATERIALI", "RESTITUTORE: Anna Verdi", "DATA RICONSEGNA: 2024",
                        "ORA RICONSEGNA: 17:05", "CODICE ID: B-7", "TIPO ARTICOLO: Trapano", "UTILIZZO: Officina",
                        "FIRMA DEL RESPONSABILE FIRMA DEL RESTITUTORE", Footer});
}

void TestPrintSheets::formsPrintTheirScreensTexts()
{
    QFETCH(bool, withdrawal);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, rows);
    // Destroyed in reverse order of declaration: the screen goes first, then the opener it was
    // built on.
    std::unique_ptr<TfrmOperazione> opener;
    std::unique_ptr<TfrmStampaScheda> screen;
    if (withdrawal) {
        opener = std::make_unique<TfrmRitiri>();
        screen = std::make_unique<TfrmStampaScheda_Ritiro>(opener.get(), ScreenFormRecord(*opener, texts));
    } else {
        opener = std::make_unique<TfrmRiconsegne>();
        screen = std::make_unique<TfrmStampaScheda_Riconsegna>(opener.get(), ScreenFormRecord(*opener, texts));
    }
    screen->show();
    PrintToPdf printer;
    QTest::mouseClick(screen->btnStampa(), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QCOMPARE(printer.prints, 1);
    QStringList page = PdfPages(printer.path(), true).first();
    // Blanks are folded in every row, so the comparison does not depend on the gaps between label
    // and value.
    for (QString &row : page)
        row = row.simplified();
    QCOMPARE(page, rows);
    // The date object gets the joined texts as they are: two blanks before the year.
    const QString dateObject = withdrawal ? QStringLiteral("txtDataRit") : QStringLiteral("txtDataRic");
    // The simplified rows cannot show blanks at the start of a text, so the object handed to the
    // printer is checked as well. Empty day and month still leave their separators: "" + " " + ""
    // + " " + "2024".
    for (const TReportObject &obj : printer.last.pages.first().objects)
        if (obj.name == dateObject)
            QCOMPARE(obj.text, withdrawal ? QStringLiteral("05 Marzo 2024") : QStringLiteral("  2024"));
    QCOMPARE(m_messages->count(), 0);
}

// QTEST_MAIN creates the QApplication that widgets need; the moc include follows because the test
// class is defined in this source file.
QTEST_MAIN(TestPrintSheets)
#include "tst_printsheets.moc"
