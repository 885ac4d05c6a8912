// The withdrawal and return screens, their date and time group and the operation summary:
// the entry check, the key, focus and exit rules, the records written, the history record,
// the faults, the printed forms, and the whole road through the real screens.
#include "gui/kit/programlook.h"
#include "gui/kit/recordbinding.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmstampascheda.h"
#include "core/storage/historyfile.h"
#include "core/register/materiallist.h"
#include "gui/register/materiallistview.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "pdftext.h"
#include "shellfixture.h"
#include "listkeys.h"

#include "gui/launcher/frmavvio.h"
#include "gui/operations/frmmenuoperazioni.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

#include "support/unixcalls.h"

namespace {

// The seconds in both moments are there to be dropped: 09:30:12 has to be stored as 09:30, and
// 17:04:59 as 17:04 without rounding up.
const QDateTime WithdrawalTime(QDate(2025, 3, 5), QTime(9, 30, 12));
const QDateTime ReturnTime(QDate(2025, 3, 6), QTime(17, 4, 59));
// Serves in two ways: as the status a withdrawal by operatore 7 at WithdrawalTime must write, and
// as the starting status of records about to be returned. The person and the moment in it
// therefore have to agree with WithdrawalTime and with the name the tests enter.
const QString WithdrawnStatus = QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30");
// The common ending of the messages about a date that does not exist and about an unknown month,
// with the line breaks in the order the program uses.
const QString ValidDate = QStringLiteral(
    "\n\r\n\rPer poter salvare la scheda \u00E8 necessario indicare una data valida.");
// Indexed by Kind, so the order of the two texts must follow the enumeration.
const QString Success[2] = {QStringLiteral("Il ritiro dell'articolo \u00E8 stato registrato con successo."),
                            QStringLiteral("La riconsegna dei materiali \u00E8 stata registrata con successo.")};

// The values are fixed because they index Success and travel as plain int through the data tables
// of Qt Test.
enum Kind { Ritiro = 0, Riconsegna = 1 };

// Hands back the common base, which lets one test body run for both screens. Any value other than
// Ritiro gives the return screen.
std::unique_ptr<TfrmOperazione> MakeScreen(int kind)
{
    if (kind == Ritiro)
        return std::make_unique<TfrmRitiri>();
    return std::make_unique<TfrmRiconsegne>();
}

// Controls and record fields of the two operations differ by this ending alone, so a test builds
// both kinds of name from it: txtGiorno + Rit for a control, Data + Ric for a field.
QString Suffix(int kind)
{
    return kind == Ritiro ? QStringLiteral("Rit") : QStringLiteral("Ric");
}

QComboBox *Combo(QWidget *screen, const QString &name)
{
    return screen->findChild<QComboBox *>(name);
}

// The text a named control of the screen shows.
QString ControlText(const QWidget *screen, const QString &name)
{
    // A control that is not there gives a text naming it, so the comparison fails with a readable
    // message instead of following a null pointer.
    const QWidget *control = screen->findChild<QWidget *>(name);
    return control ? BoundControlText(control) : QStringLiteral("<no %1>").arg(name);
}

// A record with every one of its 34 fields filled, as after an earlier complete operation.
TSchedaMateriale FullRecord(const QString &codice, const QString &stato)
{
    // Each field first gets its own name in lower case with an accented letter, for instance
    // "personaric è", so a text that ends up in the wrong field or the wrong encoding is
    // recognised. The identity, status and withdrawal fields are then overwritten with believable
    // values. The return group keeps the filler, which the withdrawal tests expect to be wiped and
    // the return test expects to see in the person field.
    TSchedaMateriale r = EmptyScheda();
    for (const QString &n : RegisterFieldNames())
        SetRecordFieldText(r, n, n.toLower() + QStringLiteral(" \u00E8"));
    SetRecordFieldText(r, QStringLiteral("Scheda"), QStringLiteral("00002"));
    SetRecordFieldText(r, QStringLiteral("Codice"), codice);
    SetRecordFieldText(r, QStringLiteral("Stato"), stato);
    SetRecordFieldText(r, QStringLiteral("Smarrita"), QStringLiteral("No"));
    SetRecordFieldText(r, QStringLiteral("GiornoRit"), QStringLiteral("05"));
    SetRecordFieldText(r, QStringLiteral("MeseRit"), QStringLiteral("Marzo"));
    SetRecordFieldText(r, QStringLiteral("AnnoRit"), QStringLiteral("2025"));
    SetRecordFieldText(r, QStringLiteral("DataRit"), QStringLiteral("05/03/2025"));
    SetRecordFieldText(r, QStringLiteral("OreRit"), QStringLiteral("09"));
    SetRecordFieldText(r, QStringLiteral("MinutiRit"), QStringLiteral("30"));
    SetRecordFieldText(r, QStringLiteral("OraRit"), QStringLiteral("09:30"));
    SetRecordFieldText(r, QStringLiteral("PersonaRit"), QStringLiteral("operatore 7"));
    return r;
}

// Counts records from 0. A file too short for the wanted record gives an empty one, so the
// comparison that follows fails instead of reading past the end of the bytes.
TSchedaMateriale RegisterRecord(const TempProgramFolder &folder, int index)
{
    const QByteArray bytes = folder.read(QString::fromLatin1(RegisterFileName));
    TSchedaMateriale r = EmptyScheda();
    if (bytes.size() >= (index + 1) * RegisterRecordSize)
        memcpy(&r, bytes.constData() + index * RegisterRecordSize, RegisterRecordSize);
    return r;
}

// Every field of a record as "Name=text" lines, for readable comparisons.
QStringList Fields(const TSchedaMateriale &r)
{
    QStringList out;
    for (const QString &name : RegisterFieldNames())
        out << name + QLatin1Char('=') + RecordFieldText(r, name);
    return out;
}

// Unpacks one history record in the order of the summary dialog's fields. The tests pick from the
// result by number: 5 to 7 are the person, date and time of the withdrawal, 8 to 10 those of the
// return.
QStringList HistoryFields(const QByteArray &bytes, int index)
{
    TOperazioneStorico r = EmptyOperazione();
    // Copies without looking at the length, so a caller has to have compared the size of the
    // history first.
    memcpy(&r, bytes.constData() + index * HistoryRecordSize, HistoryRecordSize);
    return {LoadFieldText(r.Codice),  LoadFieldText(r.Tipo),    LoadFieldText(r.Utilizzo),
            LoadFieldText(r.Luogo),   LoadFieldText(r.Persone), LoadFieldText(r.PersonaRit),
            LoadFieldText(r.DataRit), LoadFieldText(r.OraRit),  LoadFieldText(r.PersonaRic),
            LoadFieldText(r.DataRic), LoadFieldText(r.OraRic)};
}

// Makes one file read-only while its folder stays writable; as root, the thread's file-system
// identity is dropped meanwhile so that the permission bits count.
class ReadOnlyFile
{
public:
    // Grants everybody full access to the folder and read and write access to its files, then
    // leaves the one named file readable only. The order counts, because the loop also visits the
    // named file and would give its write permission back.
    ReadOnlyFile(const TempProgramFolder &folder, const QString &name) : m_folder(folder)
    {
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
        // The folder keeps its execute bits, without which nothing inside it can be reached; the
        // files lose theirs in the loop.
        QFile::setPermissions(folder.path(), all);
        for (const QString &f : QDir(folder.path()).entryList(QDir::Files))
            QFile::setPermissions(folder.file(f),
                                  all & ~(QFileDevice::ExeOwner | QFileDevice::ExeOther | QFileDevice::ExeGroup));
        QFile::setPermissions(folder.file(name),
                              QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        // As root the permission bits would not be enforced. With another file-system user id the
        // thread loses that privilege on Linux and is judged by the bits for others. geteuid()
        // still gives 0 afterwards, because the effective id is not changed.
        if (geteuid() == 0) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    // Undoes the steps in reverse: first the thread's identity, then the permissions, which an
    // ordinary identity could not change on files it does not own.
    ~ReadOnlyFile()
    {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
        m_folder.setReadOnly(false);
    }

private:
    // A reference, not a copy: the folder must still exist when the destructor runs.
    const TempProgramFolder &m_folder;
};

} // namespace

// Each test gets its own program folder, message recorder and clock. Most follow the same road:
// write a register, open a screen, pick an article with select, change some controls, press apply,
// then compare the messages, the screen and the bytes of the files. Tests for both operations take
// the kind from a data table and reach the controls by name plus suffix. Dialogs are answered by
// hooks set before the click that opens them, since the click returns after the dialog has been
// dealt with.
class TestOperations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void screensAtCreation_data();
    void screensAtCreation();
    void entryCheck_data();
    void entryCheck();
    void keyRule_data();
    void keyRule();
    void noTextByAnyOtherRoad_data();
    void noTextByAnyOtherRoad();
    void listOpensAtTheShownValue_data();
    void listOpensAtTheShownValue();
    void valueChosenByKeyboard_data();
    void valueChosenByKeyboard();
    void focusAndExitRules();
    void enterRing();
    void selectionLeavesTypingToThePerson_data();
    void selectionLeavesTypingToThePerson();
    void selectionPanelHoldsFocusAndReader_data();
    void selectionPanelHoldsFocusAndReader();
    void nowPictureAcrossNewYear_data();
    void nowPictureAcrossNewYear();
    void withdrawalNetEffectOnAllFields();
    void returnNetEffectAndSummary();
    void summaryDialog();
    void summaryRoundTrip();
    void summaryEnterKeys();
    void historyBytesAfterOk_data();
    void historyBytesAfterOk();
    void twoReturnsGiveTwoRecordsInOrder();
    void historyWriteFailureAsksToRetry_data();
    void historyWriteFailureAsksToRetry();
    void checkedRewrite_data();
    void checkedRewrite();
    void articleChangedElsewhereWritesNothing_data();
    void articleChangedElsewhereWritesNothing();
    void fileFaultsLeaveTheFileUnchanged_data();
    void fileFaultsLeaveTheFileUnchanged();
    void closingWithoutApplyWritesNothing();
    void printsTheFormAsShown_data();
    void printsTheFormAsShown();
    void printFailureKeepsTheScreen();
    void endToEndThroughTheRealScreens();

private:
    // Opens the screen's list and double-clicks the line of `codice`.
    void select(TfrmOperazione *screen, const QString &codice);
    // Presses APPLICA E CHIUDI; a return's summary dialog is confirmed with OK after `onSummary`.
    void apply(TfrmOperazione *screen, const std::function<void(TfrmRiepilogo_Operazione *)> &onSummary = {});
    // Needed wherever a test asks for QApplication::focusWidget() or sends keys to it, because
    // that widget exists only while one of the program's windows is active.
    void showActive(QWidget *screen);

    // Held by pointer so that init can build the three anew for each data row and cleanup can
    // choose the order in which they go.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};

void TestOperations::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_clock = std::make_unique<FixedClock>(WithdrawalTime);
}

void TestOperations::cleanup()
{
    // Takes away any dialog hook first, so that none can run once the objects it might use are
    // gone. The fixtures then go in the reverse order of their creation.
    SetDialogOpenedHook({});
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestOperations::showActive(QWidget *screen)
{
    screen->show();
    QApplication::setActiveWindow(screen);
    // Window activation arrives as an event, so it is waited for and not assumed after the call
    // above.
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

// The hook does the clerk's part while the list is open: it finds the line, selects it and
// double-clicks, which closes the list and hands the record to the screen. The list offers just
// the articles fit for the operation, so a withdrawal needs an available article and a return a
// withdrawn one, or the check on the selected row fails.
void TestOperations::select(TfrmOperazione *screen, const QString &codice)
{
    // Stays false when the click opens no list, so the caller learns of it here and not through
    // some later comparison.
    bool listed = false;
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        listed = true;
        // The code stands in 20 columns from column 5 of the line, filled up with blanks. Trimming
        // gives "K2", which is compared whole, so a code that merely begins with the wanted text
        // does not match.
        for (int row = 0; row < list->lstRecords()->count(); ++row)
            if (list->lstRecords()->itemText(row).mid(5, 20).trimmed() == codice)
                list->lstRecords()->selectRow(row);
        QVERIFY(list->lstRecords()->selectedRow() >= 0);
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
    QVERIFY(listed);
}

// Works for both kinds. A return opens the summary, which the hook edits through onSummary and
// confirms. A withdrawal, and a return that is refused, open no dialog, and the hook simply goes
// unused.
void TestOperations::apply(TfrmOperazione *screen, const std::function<void(TfrmRiepilogo_Operazione *)> &onSummary)
{
    DialogHook hook([&](QDialog *dialog) {
        auto *summary = qobject_cast<TfrmRiepilogo_Operazione *>(dialog);
        QVERIFY(summary);
        // An empty std::function would throw when called, and most callers pass none.
        if (onSummary)
            onSummary(summary);
        QTest::mouseClick(summary->btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnApplica(), Qt::LeftButton);
}

// ---- Look at creation and showing -----------------------------------------------------------

void TestOperations::screensAtCreation_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

// Looks at a screen before any article is chosen, first hidden and then shown. The selection panel
// really hides the fields beneath it instead of lying over them, which is why several checks
// switch the panel off and on again.
void TestOperations::screensAtCreation()
{
    QFETCH(int, kind);
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind), o = kind == Ritiro ? QStringLiteral("Ric") : QStringLiteral("Rit");
    QCOMPARE(screen->windowTitle(), QStringLiteral(" Velmora - Registrazione Operazioni"));
    QCOMPARE(Combo(screen.get(), "txtGiorno" + s)->count(), 31);
    QCOMPARE(Combo(screen.get(), "txtGiorno" + s)->itemText(0), QStringLiteral("01"));
    QCOMPARE(Combo(screen.get(), "txtMese" + s)->itemText(11), QStringLiteral("Dicembre"));
    QCOMPARE(Combo(screen.get(), "txtOre" + s)->count(), 24);
    QCOMPARE(Combo(screen.get(), "txtMinuti" + s)->count(), 60);
    // Name and text are split at the equals sign, so a pair that ends in one expects an empty
    // text. Day and month start empty, the time starts at 00, and the year label holds a
    // placeholder until a selection fills it.
    const QStringList initial = {"txtGiorno=", "txtMese=", "txtOre=00", "txtMinuti=00", "lblAnno=ANNO"};
    for (const QString &pair : initial)
        QCOMPARE(ControlText(screen.get(), pair.section('=', 0, 0) + s), pair.section('=', 1));
    QCOMPARE(LoadFieldText(screen->record().Scheda), QString());
    // The position is an optional: empty means that no article has been chosen, which is different
    // from position 0.
    QVERIFY(!screen->position());
    QCOMPARE(screen->ownPerson()->maxLength(), 50);
    QVERIFY(screen->findChild<QLabel *>("lblAnno" + s)->font().bold());
    QVERIFY(screen->findChild<QLabel *>("lblAnno" + s)->font().pixelSize()
            > Combo(screen.get(), "txtGiorno" + s)->font().pixelSize());
    for (const char *ro :
         {"txtCodice", "txtTipo", "txtUtilizzo", "txtLuogo", "txtResponsabile", "txtRecapiti", "txtPersone"})
        QVERIFY(screen->findChild<QLineEdit *>(ro)->isReadOnly());
    QCOMPARE(screen->panInfo()->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
    QCOMPARE(screen->shpInfo()->geometry(), QRect(16, 642, 962, 32)); // as on the register screen

    screen->show();
    QVERIFY(screen->panAvvio()->isVisible());
    QVERIFY(screen->btnSeleziona()->isVisible());
    // A scanner's code goes to the panel's code field.
    QCOMPARE(screen->focusWidget(), screen->txtScansione());
    // Only this operation's group and person are shown once the panel is gone.
    QVERIFY(!Combo(screen.get(), "txtGiorno" + s)->isVisibleTo(screen.get()));
    screen->panAvvio()->hide();
    QVERIFY(Combo(screen.get(), "txtGiorno" + s)->isVisibleTo(screen.get()));
    screen->panAvvio()->show();
    // The other operation's controls do not exist at all on this screen; hiding them would not be
    // enough.
    QVERIFY(!Combo(screen.get(), "txtGiorno" + o));
    QVERIFY(!screen->findChild<QLineEdit *>("txtPersona" + o));
    QVERIFY(!screen->findChild<QLabel *>("lblData" + s));
    // The date fields write in the same bold type as the other fields, with or without the focus colour.
    for (const char *f : {"txtGiorno", "txtMese", "txtOre", "txtMinuti"}) {
        QComboBox *c = Combo(screen.get(), f + s);
        // QEvent::None stands for the untouched field; the other two rounds send the focus events
        // by hand, because the focus colouring could replace the font along with the colour.
        for (QEvent::Type t : {QEvent::None, QEvent::FocusIn, QEvent::FocusOut}) {
            if (t != QEvent::None) {
                QFocusEvent focus(t, Qt::OtherFocusReason);
                QApplication::sendEvent(c, &focus);
            }
            QVERIFY2(c->lineEdit()->font().bold(), f);
            QCOMPARE(c->lineEdit()->font().pixelSize(), screen->ownPerson()->font().pixelSize());
        }
    }
    // The two picture buttons end where the article fields end.
    QCOMPARE(screen->btnApplica()->geometry().right(), screen->txtLuogo()->geometry().right());

    // Hover texts.
    const QString now = kind == Ritiro ? QStringLiteral("impRitiro") : QStringLiteral("impRiconsegna");
    // The expected text is what follows the equals sign. The last entry is the background, over
    // which the status line must become empty, so a hint does not linger after the mouse has left
    // its button.
    const QStringList hovers = {
        QStringLiteral("cmdSeleziona=Seleziona l'articolo da ") + (kind == Ritiro ? "ritirare." : "riconsegnare."),
        QStringLiteral("btnSeleziona=Seleziona l'articolo da ") + (kind == Ritiro ? "ritirare." : "riconsegnare."),
        now + QStringLiteral("=Inserisci la data e l'ora corrente."),
        QStringLiteral("btnStampa=Stampa il modulo da firmare per ")
            + (kind == Ritiro ? "il ritiro dell'articolo." : "la riconsegna dell'articolo."),
        QStringLiteral("btnApplica=Salva la scheda e chiudi questa finestra di lavoro."),
        QStringLiteral("shpContainer="),
    };
    for (const QString &pair : hovers) {
        QWidget *w = screen->findChild<QWidget *>(pair.section('=', 0, 0));
        QVERIFY2(w, qPrintable(pair));
        // The selection buttons lie on the panel; the others are seen once it is gone.
        screen->panAvvio()->setVisible(pair.contains(QLatin1String("Seleziona=")));
        // A text that no hint uses is put in first, so a hint left from the pair before cannot
        // pass for a new one.
        SetStatusText(screen->panInfo(), QStringLiteral("x"));
        // No button is pressed during the move; the position is given both inside the control and
        // on the screen, as the event requires.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QCOMPARE(screen->panInfo()->text(), pair.section('=', 1));
    }
}

// ---- The entry check -------------------------------------------------------------------------

void TestOperations::entryCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("fields"); // day, month, hour, minute, year
    QTest::addColumn<QString>("message");    // withdrawal wording; empty: the date passes
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("focus"); // field prefix
    QTest::addColumn<QString>("date");  // what the record takes after the check
    QTest::addColumn<QString>("time");

    const QString lead = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare ");
    // The withdrawal wording is written once; the loop below turns it into the wording of the
    // return.
    struct Row
    {
        const char *name;
        QStringList fields;
        QString message;
        bool plain;
        QString focus, date, time;
    };
    // The rows also fix the order of the checks. Empty fields come before the number of digits:
    // hour "1" with an empty minute complains of the minute. Within each check the order is day,
    // month, hour, minute: "1" and "5" complain of the hour. The record takes date and time only
    // after these checks. An unknown month leaves the date empty but the time set, while an
    // impossible date such as 31/04/2025 is already in the record when it is refused.
    const Row rows[] = {
        {"29 Febbraio 2024", {"29", "Febbraio", "10", "15", "2024"}, {}, false, "txtPersona", "29/02/2024", "10:15"},
        {"29 Febbraio 2025",
         {"29", "Febbraio", "10", "15", "2025"},
         QStringLiteral("Attenzione: la data 29/02/2025 non esiste.") + ValidDate,
         true,
         "txtGiorno",
         "29/02/2025",
         "10:15"},
        {"31 Aprile",
         {"31", "Aprile", "10", "15", "2025"},
         QStringLiteral("Attenzione: la data 31/04/2025 non esiste.") + ValidDate,
         true,
         "txtGiorno",
         "31/04/2025",
         "10:15"},
        {"single-digit day",
         {"7", "Marzo", "10", "15", "2025"},
         lead + "il giorno del ritiro dell'articolo usando due cifre.",
         false,
         "txtGiorno",
         "",
         ""},
        {"MARZO set without leaving",
         {"05", "MARZO", "10", "15", "2025"},
         {},
         false,
         "txtPersona",
         "05/03/2025",
         "10:15"},
        {"00:00", {"05", "Marzo", "00", "00", "2025"}, {}, false, "txtPersona", "05/03/2025", "00:00"},
        {"empty day and month",
         {"", "", "10", "15", "2025"},
         lead + "il giorno del ritiro dell'articolo.",
         false,
         "txtGiorno",
         "",
         ""},
        {"empty month",
         {"05", " ", "10", "15", "2025"},
         lead + "il mese del ritiro dell'articolo.",
         false,
         "txtMese",
         "",
         ""},
        {"empty hour",
         {"05", "Marzo", "", "", "2025"},
         lead + "l'ora del ritiro dell'articolo.",
         false,
         "txtOre",
         "",
         ""},
        {"empty minute",
         {"05", "Marzo", "1", "", "2025"},
         lead + "i minuti dell'ora del ritiro dell'articolo.",
         false,
         "txtMinuti",
         "",
         ""},
        {"single-digit hour",
         {"05", "Marzo", "1", "5", "2025"},
         lead + "l'ora del ritiro dell'articolo usando due cifre.",
         false,
         "txtOre",
         "",
         ""},
        {"single-digit minute",
         {"05", "Marzo", "10", "5", "2025"},
         lead + "i minuti dell'ora del ritiro dell'articolo usando due cifre.",
         false,
         "txtMinuti",
         "",
         ""},
        {"unknown month",
         {"05", "Marzolino", "10", "15", "2025"},
         QStringLiteral("Attenzione: selezionare il mese dal menu a cascata.") + ValidDate,
         false,
         "txtMese",
         "",
         "10:15"},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)}) {
        for (const Row &row : rows) {
            QString message = row.message;
            if (kind == Riconsegna)
                message.replace(QStringLiteral("del ritiro"), QStringLiteral("della riconsegna"));
            // Kind and row name together make the tag, so a single case can be run from the
            // command line.
            QTest::addRow("%s %s", kind == Ritiro ? "withdrawal" : "return", row.name)
                << kind << row.fields << message << row.plain << row.focus << row.date << row.time;
        }
    }
}

// Fills the fields, leaves the person blank and calls the apply handler. A date that passes
// therefore ends in the message about the person, a date that fails in its own message, and in
// both cases exactly one message appears and the operation stops before the register is written.
void TestOperations::entryCheck()
{
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(bool, plain);
    QFETCH(QString, focus);
    QFETCH(QString, date);
    QFETCH(QString, time);

    WriteRegister(*m_folder, {Material("C1")});
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind);
    screen->show();
    // Hands over the record directly, without the list, so the same plain article can serve both
    // kinds.
    screen->ApplyListChoice({false, TChosenRecord{Material("C1"), 1}});
    Combo(screen.get(), "txtGiorno" + s)->setEditText(fields[0]);
    Combo(screen.get(), "txtMese" + s)->setEditText(fields[1]);
    Combo(screen.get(), "txtOre" + s)->setEditText(fields[2]);
    Combo(screen.get(), "txtMinuti" + s)->setEditText(fields[3]);
    screen->findChild<QLabel *>("lblAnno" + s)->setText(fields[4]);
    // Two blanks count as no name, so the person check also has to trim its text.
    screen->ownPerson()->setText(QStringLiteral("  ")); // the person check comes after the date

    screen->btnApplicaClick();

    const QString personMessage = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                                                 "persona che ")
                                  + (kind == Ritiro ? "ritira" : "riconsegna") + QStringLiteral(" l'articolo.");
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, message.isEmpty() ? personMessage : message);
    // An impossible date is reported by a plain message with OK alone; the other refusals are
    // warnings with OK and Cancel.
    QCOMPARE(m_messages->last().type, plain ? TMsgType::Plain : TMsgType::Warning);
    QCOMPARE(m_messages->last().buttons, plain ? TMsgButtons::Ok : TMsgButtons::OkCancel);
    // The focus goes to the field that has to be corrected, which the table gives without its
    // suffix.
    QCOMPARE(screen->focusWidget()->objectName(), focus + s);
    // Reads the record held by the screen, not the file: the entry check fills it even where the
    // operation goes no further.
    QCOMPARE(RecordFieldText(screen->record(), "Data" + s), date);
    QCOMPARE(RecordFieldText(screen->record(), "Ora" + s), time);
    // The screen keeps its values and nothing is written.
    QCOMPARE(Combo(screen.get(), "txtGiorno" + s)->currentText(), fields[0]);
    QCOMPARE(Combo(screen.get(), "txtMese" + s)->currentText(), fields[1]);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    QVERIFY(screen->isVisible());
}

// ---- Key, focus and exit rules ------------------------------------------------------------------

void TestOperations::keyRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text"); // the character the key carries
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus"); // the focused field's prefix after the key
    // Typing is not accepted in the date fields. Digits, letters and blanks change nothing, and
    // the up arrow does not step to another value. Backspace and Delete empty the whole field, so
    // "05" becomes empty and not "0" or "5". Either Enter key moves on to the month and leaves the
    // text as it is.
    const struct
    {
        const char *name;
        int key;
        QString text, after, focus;
    } rows[] = {
        {"digit", Qt::Key_7, "7", "05", "txtGiorno"},          {"letter", Qt::Key_A, "a", "05", "txtGiorno"},
        {"space", Qt::Key_Space, " ", "05", "txtGiorno"},      {"up arrow", Qt::Key_Up, "", "05", "txtGiorno"},
        {"backspace", Qt::Key_Backspace, "", "", "txtGiorno"}, {"delete", Qt::Key_Delete, "", "", "txtGiorno"},
        {"enter", Qt::Key_Return, "\r", "05", "txtMese"},      {"keypad enter", Qt::Key_Enter, "\r", "05", "txtMese"},
        {"left arrow", Qt::Key_Left, "", "05", "txtGiorno"},   {"right arrow", Qt::Key_Right, "", "05", "txtGiorno"},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (const auto &row : rows)
            QTest::addRow("%s %s", kind == Ritiro ? "withdrawal" : "return", row.name)
                << kind << row.key << row.text << row.after << row.focus;
}

void TestOperations::keyRule()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QString, focus);
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *day = Combo(screen.get(), "txtGiorno" + s);
    day->setFocus();
    day->setEditText(QStringLiteral("05"));
    // Sends the key together with its character, so the rule is tested whether it looks at the key
    // code or at the text.
    QTest::sendKeyEvent(QTest::Click, day, Qt::Key(key), text, Qt::NoModifier);
    QCOMPARE(day->currentText(), after);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus + s);
}

void TestOperations::noTextByAnyOtherRoad_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // an item, as the list or the now picture puts it
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("text"); // what comes by that road
    QTest::addColumn<QString>("after");
    // Text can reach an editable field without a key press. An insertion beside the existing text
    // is refused. Over the whole text it is accepted if the list has such an item: "12" goes in,
    // "marzo" goes in with the spelling of the list, and "60" is no minute, so "30" stays.
    const struct
    {
        const char *field, *value, *road, *text, *after;
    } rows[] = {
        // The X11 selection's middle click inserts at the cursor, as insert() does.
        {"txtGiorno", "05", "middle click", "ab", "05"},
        {"txtGiorno", "05", "paste", "7", "05"},
        {"txtGiorno", "05", "drop", "ab", "05"},
        {"txtMese", "Marzo", "middle click", "lino", "Marzo"},
        {"txtMese", "Marzo", "paste", "Marzolino", "Marzo"},
        {"txtOre", "09", "middle click", "9", "09"},
        {"txtMinuti", "30", "drop", " ", "30"},
        // Over the whole text, a value of the list is one the list itself could give.
        {"txtGiorno", "05", "paste over all", "12", "12"},
        {"txtMese", "Marzo", "paste over all", "marzo", "Marzo"},
        {"txtMinuti", "30", "paste over all", "60", "30"},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (const auto &row : rows)
            QTest::addRow("%s %s %s \"%s\"", kind == Ritiro ? "withdrawal" : "return", row.field, row.road, row.text)
                << kind << QString::fromLatin1(row.field) << QString::fromLatin1(row.value)
                << QString::fromLatin1(row.road) << QString::fromLatin1(row.text) << QString::fromLatin1(row.after);
}

void TestOperations::noTextByAnyOtherRoad()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, road);
    QFETCH(QString, text);
    QFETCH(QString, after);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *combo = Combo(screen.get(), field + Suffix(kind));
    combo->setFocus();
    combo->setEditText(value);
    QLineEdit *edit = combo->lineEdit();
    // With the cursor at the end an accepted text would be added to the value: "lino" would turn
    // "Marzo" into "Marzolino".
    edit->setCursorPosition(int(value.size()));
    if (road == QLatin1String("middle click")) {
        edit->insert(text);
    } else if (road.startsWith(QLatin1String("paste"))) {
        QGuiApplication::clipboard()->setText(text);
        if (road == QLatin1String("paste over all"))
            edit->selectAll();
        edit->paste();
    } else {
        QMimeData data;
        data.setText(text);
        // The drop is aimed two pixels from the right edge, behind the text, and goes straight to
        // the inner line edit, which is the widget that would take it.
        QDropEvent drop(QPointF(edit->width() - 2, edit->height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
    }
    QCOMPARE(combo->currentText(), after);
}

void TestOperations::listOpensAtTheShownValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("row"); // highlighted in the open list; the first item when the field is empty
    // Rows count from 0. Days start at 01, so "28" is row 27, and Novembre is row 10; hours and
    // minutes start at 00, so "22" is row 22. An empty field opens its list at the top.
    const struct
    {
        const char *field, *value;
        int row;
    } rows[] = {
        {"txtGiorno", "28", 27}, {"txtMese", "Novembre", 10}, {"txtOre", "22", 22},
        {"txtMinuti", "45", 45}, {"txtMinuti", "", 0},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (const auto &row : rows)
            QTest::addRow("%s %s \"%s\"", kind == Ritiro ? "withdrawal" : "return", row.field, row.value)
                << kind << QString::fromLatin1(row.field) << QString::fromLatin1(row.value) << row.row;
}

void TestOperations::listOpensAtTheShownValue()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, row);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *combo = Combo(screen.get(), field + Suffix(kind));
    combo->setFocus();
    combo->setEditText(value);
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QVERIFY(list->isVisible());
    if (row >= 0) {
        // The highlight in the open list is the list's own current index. It has to be selected
        // and scrolled into view as well, or the clerk would face the top of a list of 60 minutes.
        QCOMPARE(list->currentIndex().row(), row);
        QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    }
    // The field itself keeps its text and still has no current item.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), value);
    combo->hidePopup();
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), value);
}

void TestOperations::valueChosenByKeyboard_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    // The table carries the number of the case, and the test looks the case up again in the same
    // list.
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (int i = 0; i < listkeys::Cases().size(); ++i)
            QTest::addRow("%s %s %s", kind == Ritiro ? "withdrawal" : "return", listkeys::Cases()[i].field,
                          listkeys::Cases()[i].name)
                << kind << i;
}

void TestOperations::valueChosenByKeyboard()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    const listkeys::Case &c = listkeys::Cases()[index];
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *field = Combo(screen.get(), QStringLiteral("txt") + QString::fromLatin1(c.field) + Suffix(kind));
    QVERIFY(field);
    listkeys::Run(field, c);
    // The screen reader tells how the list opens.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field);
    // The keys that open the list are not shown on the screen, so the description must name them
    // for a clerk who cannot see the arrow.
    QVERIFY(a->text(QAccessible::Description).contains(QStringLiteral("Alt+Freccia gi\u00F9 o F4")));
}

// Follows one field through gaining focus, losing it and opening its list. Entering clears the
// current index and keeps the text. Leaving checks the text against the list and empties the field
// if it is not found, silently, which is why no message may have been recorded at the end.
void TestOperations::focusAndExitRules()
{
    TfrmRiconsegne screen;
    showActive(&screen);
    screen.panAvvio()->hide();
    // Focus: no current item, text untouched.
    screen.txtMeseRic()->setCurrentIndex(2);
    screen.txtPersonaRic()->setFocus();
    screen.txtMeseRic()->setFocus();
    QCOMPARE(screen.txtMeseRic()->currentIndex(), -1);
    QCOMPARE(screen.txtMeseRic()->currentText(), QStringLiteral("Marzo"));
    // Exit: an item (trimmed, exact case) stays; anything else is emptied, without a message.
    const QStringList cases = {"Marzo=Marzo", "MARZO=", "marzo=", "Marz=",
                               " Aprile ="
                               " Aprile "};
    // Leaving is stricter than applying: "MARZO" is emptied here, while the entry check accepts it
    // when the field was not left. Blanks around an item are forgiven and also kept, so " Aprile "
    // stays with both blanks.
    for (const QString &c : cases) {
        screen.txtMeseRic()->setFocus();
        screen.txtMeseRic()->setEditText(c.section('=', 0, 0));
        screen.txtOreRic()->setFocus();
        QCOMPARE(screen.txtMeseRic()->currentText(), c.section('=', 1));
    }
    // Opening the drop-down list is not leaving the field: no exit rule, still yellow.
    screen.txtMeseRic()->setFocus();
    screen.txtMeseRic()->setEditText(QStringLiteral("MARZO"));
    // Opening the list takes the focus away with the popup reason. If the exit rule ran then, a
    // text not spelled as in the list would be wiped before the clerk could choose.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(screen.txtMeseRic(), &toPopup);
    QCOMPARE(screen.txtMeseRic()->currentText(), QStringLiteral("MARZO"));
    QCOMPARE(PaintedFill(screen.txtMeseRic()), Argb(Colors::Yellow));
    // Now the focus really moves, and both effects that were held back follow: the field turns
    // white and "MARZO" is emptied.
    screen.txtMinutiRic()->setFocus();
    QCOMPARE(PaintedFill(screen.txtMeseRic()), Argb(Colors::White));
    QCOMPARE(screen.txtMeseRic()->currentText(), QString());
    screen.txtMinutiRic()->setEditText(QStringLiteral("60"));
    screen.txtPersonaRic()->setFocus();
    QCOMPARE(screen.txtMinutiRic()->currentText(), QString());
    QCOMPARE(m_messages->count(), 0);
}

void TestOperations::enterRing()
{
    TfrmRitiri screen;
    showActive(&screen);
    screen.panAvvio()->hide();
    // Ends with the field it starts with, to show that Enter in the person field leads back to the
    // day.
    const QList<QWidget *> ring = {screen.txtGiornoRit(), screen.txtMeseRit(),    screen.txtOreRit(),
                                   screen.txtMinutiRit(), screen.txtPersonaRit(), screen.txtGiornoRit()};
    ring.first()->setFocus();
    // Filled before the round, so that the check below notices if Enter or the change of focus
    // alters the text.
    screen.txtPersonaRit()->setText(QStringLiteral("ab"));
    for (int i = 1; i < ring.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ring[i]);
    }
    // The person field takes ordinary typing.
    screen.txtPersonaRit()->setFocus();
    QTest::keyClicks(screen.txtPersonaRit(), QStringLiteral("c7"));
    // "ab" is still there and the new letters follow it, so gaining the focus neither cleared nor
    // selected the text.
    QCOMPARE(screen.txtPersonaRit()->text(), QStringLiteral("abc7"));
}

namespace {
// The named controls the screen reader is told are showing, walking the accessible tree.
QStringList ShownToReader(QWidget *screen)
{
    // Collects object names from the top down. An invisible element is left out together with
    // everything inside it, so controls under a hidden container do not appear even if they do not
    // report themselves as hidden. Elements without a widget or without a name are passed over,
    // but their children are still visited.
    QStringList out;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *a) {
        if (!a || a->state().invisible)
            return;
        if (a->object() && !a->object()->objectName().isEmpty())
            out << a->object()->objectName();
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(screen));
    return out;
}
} // namespace

void TestOperations::selectionPanelHoldsFocusAndReader_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

// While the panel is up, neither the keyboard nor a screen reader may reach the form beneath it;
// once an article is chosen the roles are reversed. The same list of covered controls is checked
// before and after, so a name that is misspelled fails in the second half instead of passing
// unnoticed.
void TestOperations::selectionPanelHoldsFocusAndReader()
{
    QFETCH(int, kind);
    const QString s = Suffix(kind);
    TSchedaMateriale record = kind == Ritiro ? Material("K1") : FullRecord(QStringLiteral("K1"), WithdrawnStatus);
    WriteRegister(*m_folder, {record});
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    // The panel's code field, where a scanner types.
    QCOMPARE(QApplication::focusWidget(), screen->txtScansione());
    // Typing reaches no covered field; Tab stays on the panel.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(screen->ownPerson()->text(), QString());
    QCOMPARE(screen->txtScansione()->text(), QStringLiteral("abc"));
    // Three steps go once round the panel and the fourth repeats the first, which shows that Tab
    // does not escape to the form.
    for (const char *expected : {"btnSeleziona", "cmdSeleziona", "txtScansione", "btnSeleziona"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(expected));
    }
    const QStringList covered{"txtPersona" + s, "txtCodice",   "txtTipo",    "txtPersone",
                              "txtGiorno" + s,  "txtMese" + s, "txtOre" + s, "txtMinuti" + s,
                              "btnStampa",      "btnApplica",  "shpScheda",  "grpData" + s};
    QStringList shown = ShownToReader(screen.get());
    for (const QString &name : covered)
        QVERIFY2(!shown.contains(name), qPrintable(name));
    QVERIFY(shown.contains(QStringLiteral("cmdSeleziona")));
    QVERIFY(shown.contains(QStringLiteral("btnSeleziona")));
    QVERIFY(shown.contains(QStringLiteral("txtScansione")));
    QVERIFY(shown.contains(QStringLiteral("panInfo")));

    // Enter on the panel's button opens the list; the choice hands the focus to the person.
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        list->lstRecords()->selectRow(0);
        list->lstRecordsDblClick();
    });
    // Enter needs the focus on the button, unlike a mouse click, so it is set first with the
    // reason that Tab would give.
    screen->cmdSeleziona()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->cmdSeleziona(), Qt::Key_Return);
    QVERIFY(screen->panAvvio()->isHidden());
    // Tried repeatedly, since the focus may reach the person field only after the events of the
    // closing list have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), screen->ownPerson());
    shown = ShownToReader(screen.get());
    for (const QString &name : covered)
        QVERIFY2(shown.contains(name), qPrintable(name));
    QVERIFY(!shown.contains(QStringLiteral("cmdSeleziona")));
}

void TestOperations::selectionLeavesTypingToThePerson_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

void TestOperations::selectionLeavesTypingToThePerson()
{
    QFETCH(int, kind);
    TSchedaMateriale record = Material("K1");
    if (kind == Riconsegna)
        record = FullRecord(QStringLiteral("K1"), WithdrawnStatus);
    WriteRegister(*m_folder, {record});
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    // While the list is open the window manager may hand the activation to another window,
    // which it keeps when the list closes.
    QWidget elsewhere;
    // Activates another window just before the list closes, which reproduces the situation on
    // purpose. The screen then has to fetch the activation back itself, or the name typed next
    // would go to the other window.
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        list->lstRecords()->selectRow(0);
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
    QVERIFY(screen->panAvvio()->isHidden());
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    QCOMPARE(QApplication::activeWindow(), screen.get());
    QCOMPARE(QApplication::focusWidget(), screen->ownPerson());
    // On a return the field already shows the person stored in the record, so it is emptied before
    // typing.
    screen->ownPerson()->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("operatore 9"));
    QCOMPARE(screen->ownPerson()->text(), QStringLiteral("operatore 9"));
}

void TestOperations::nowPictureAcrossNewYear_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

// Selects an article shortly before midnight on 31 December and presses the now picture in the new
// year. All five parts have to change together: if the year label kept the value from the
// selection, the date would become 01/01/2024. The stored record is read as well, because date and
// year are separate fields in it.
void TestOperations::nowPictureAcrossNewYear()
{
    QFETCH(int, kind);
    TSchedaMateriale record = Material("K1");
    if (kind == Riconsegna)
        record = FullRecord(QStringLiteral("K1"), WithdrawnStatus);
    WriteRegister(*m_folder, {record});
    m_clock->set(QDateTime(QDate(2024, 12, 31), QTime(23, 58, 40)));
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K1"));
    QCOMPARE(ControlText(screen.get(), "lblAnno" + s), QStringLiteral("2024"));
    QCOMPARE(ControlText(screen.get(), "txtGiorno" + s), QStringLiteral("31"));

    // The screen stays open past midnight; the now picture reads the clock once for the whole date.
    m_clock->set(QDateTime(QDate(2025, 1, 1), QTime(0, 1, 5)));
    QTest::mouseClick(screen->findChild<QWidget *>(kind == Ritiro ? "impRitiro" : "impRiconsegna"), Qt::LeftButton);
    const QStringList shown = {"txtGiorno=01", "txtMese=Gennaio", "lblAnno=2025", "txtOre=00", "txtMinuti=01"};
    for (const QString &pair : shown)
        QCOMPARE(ControlText(screen.get(), pair.section('=', 0, 0) + s), pair.section('=', 1));
    screen->ownPerson()->setText(QStringLiteral("operatore 9"));
    // For a return this also confirms the summary; for a withdrawal there is none.
    apply(screen.get());
    QCOMPARE(m_messages->last().text, Success[kind]);
    const TSchedaMateriale stored = RegisterRecord(*m_folder, 0);
    QCOMPARE(RecordFieldText(stored, "Data" + s), QStringLiteral("01/01/2025"));
    QCOMPARE(RecordFieldText(stored, "Anno" + s), QStringLiteral("2025"));
}

// ---- What the apply step writes ------------------------------------------------------------------

void TestOperations::withdrawalNetEffectOnAllFields()
{
    // The article carries the leftovers of an earlier return, and it stands between two plain
    // ones, so both the wiping of old texts and the placing of the record are put to the test.
    const TSchedaMateriale returned = FullRecord(QStringLiteral("K2"), QStringLiteral("Disponibile"));
    WriteRegister(*m_folder, {Material("K1"), returned, Material("K3")});
    TfrmRitiri screen;
    screen.show();
    select(&screen, QStringLiteral("K2"));
    QVERIFY(screen.panAvvio()->isHidden());
    // The screen counts positions from 1, so the record at index 1 of the file is position 2.
    QCOMPARE(screen.position(), 2);
    QCOMPARE(screen.lblAnnoRit()->text(), QStringLiteral("2025"));
    QCOMPARE(screen.txtGiornoRit()->currentText(), QStringLiteral("05"));
    QCOMPARE(screen.txtMeseRit()->currentText(), QStringLiteral("Marzo"));
    QCOMPARE(screen.txtOreRit()->currentText(), QStringLiteral("09"));
    QCOMPARE(screen.txtMinutiRit()->currentText(), QStringLiteral("30"));
    // The old record names operatore 7, but the person field of a new withdrawal starts empty and
    // does not suggest the previous borrower.
    QCOMPARE(screen.txtPersonaRit()->text(), QString());
    // The date written is the one filled at selection, not the moment of apply.
    m_clock->set(ReturnTime);
    screen.txtPersonaRit()->setText(QStringLiteral("  operatore 7 "));
    apply(&screen);

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, Success[Ritiro]);
    QCOMPARE(m_messages->last().type, TMsgType::Information);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);

    TSchedaMateriale expected = returned;
    // Every field not named here has to keep its old text. The name is stored without its outer
    // blanks and appears trimmed in the status too. The eight return fields are emptied, so an
    // article that is out does not show the date of an earlier return.
    const QStringList changes = {"Stato=" + WithdrawnStatus,
                                 "PersonaRit=operatore 7",
                                 "GiornoRit=05",
                                 "MeseRit=Marzo",
                                 "AnnoRit=2025",
                                 "DataRit=05/03/2025",
                                 "OreRit=09",
                                 "MinutiRit=30",
                                 "OraRit=09:30",
                                 "GiornoRic=",
                                 "MeseRic=",
                                 "AnnoRic=",
                                 "DataRic=",
                                 "OreRic=",
                                 "MinutiRic=",
                                 "OraRic=",
                                 "PersonaRic="};
    for (const QString &c : changes)
        SetRecordFieldText(expected, c.section('=', 0, 0), c.section('=', 1));
    QCOMPARE(Fields(RegisterRecord(*m_folder, 1)), Fields(expected));
    // Goes further than the texts: stored fields have a fixed width, and this also compares the
    // bytes behind each text.
    QCOMPARE(Hex(RecordBytes(RegisterRecord(*m_folder, 1))), Hex(RecordBytes(expected)));
    QCOMPARE(RegisterRecord(*m_folder, 0).Codice.bytes[1], quint8('K'));
    // Still three records: the withdrawal is written over the old record and not added at the end.
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)).size(), 3 * RegisterRecordSize);
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
}

// Follows one return through three places that must agree: the summary dialog, the register record
// and the history record. The withdrawal half comes from the stored record, the return half from
// the screen.
void TestOperations::returnNetEffectAndSummary()
{
    const TSchedaMateriale out = FullRecord(QStringLiteral("K2"), WithdrawnStatus);
    WriteRegister(*m_folder, {Material("K1"), out});
    m_clock->set(ReturnTime);
    TfrmRiconsegne screen;
    screen.show();
    select(&screen, QStringLiteral("K2"));
    QCOMPARE(screen.lblAnnoRic()->text(), QStringLiteral("2025"));
    QCOMPARE(screen.txtGiornoRic()->currentText(), QStringLiteral("06"));
    QCOMPARE(LoadFieldText(screen.record().PersonaRit), QStringLiteral("operatore 7"));
    // A return person already in the record stands in the field.
    QCOMPARE(screen.txtPersonaRic()->text(), QStringLiteral("personaric \u00E8"));
    screen.txtPersonaRic()->setText(QStringLiteral("operatore 9"));

    QStringList shown;
    // Focus and texts are read inside the hook, because the summary exists only while apply is
    // running; the checks follow once it has closed.
    bool focusOnOk = false;
    apply(&screen, [&](TfrmRiepilogo_Operazione *d) {
        for (QLineEdit *e : d->fields())
            shown << e->text();
        focusOnOk = d->focusWidget() == d->btnOK();
    });
    // The expected texts with an accent are the fillers from FullRecord. The same list is used
    // again below for the history, so what the clerk confirmed is what was recorded.
    const QStringList expectedSummary = {
        "K2",         "tipo \u00E8", "utilizzo \u00E8", "luogo \u00E8", "persone \u00E8", "operatore 7",
        "05/03/2025", "09:30",       "operatore 9",     "06/03/2025",   "17:04"};
    QCOMPARE(shown, expectedSummary);
    QVERIFY(focusOnOk);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, Success[Riconsegna]);
    QCOMPARE(m_messages->last().type, TMsgType::Information);

    TSchedaMateriale expected = out;
    // A return alters the status and the return group only. Person, date and time of the
    // withdrawal stay in the record until the next withdrawal overwrites them.
    const QStringList changes = {"Stato=Disponibile", "PersonaRic=operatore 9", "GiornoRic=06",
                                 "MeseRic=Marzo",     "AnnoRic=2025",           "DataRic=06/03/2025",
                                 "OreRic=17",         "MinutiRic=04",           "OraRic=17:04"};
    for (const QString &c : changes)
        SetRecordFieldText(expected, c.section('=', 0, 0), c.section('=', 1));
    QCOMPARE(Fields(RegisterRecord(*m_folder, 1)), Fields(expected));
    QCOMPARE(Hex(RecordBytes(RegisterRecord(*m_folder, 1))), Hex(RecordBytes(expected)));

    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), HistoryRecordSize);
    QCOMPARE(HistoryFields(history, 0), expectedSummary);
}

void TestOperations::summaryDialog()
{
    TfrmRiepilogo_Operazione d;
    QCOMPARE(d.windowTitle(), QStringLiteral(" Riepilogo ritiro e riconsegna materiali"));
    QCOMPARE(d.size(), QSize(647, 514));
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(d.fields().size(), 11);
    for (QLineEdit *e : d.fields()) {
        // The return date is the one field that may be corrected before the summary is confirmed.
        QCOMPARE(e->isReadOnly(), e != d.txtDataRic());
        QCOMPARE(PaintedFill(e), Argb(Colors::AliceBlue));
    }
    QCOMPARE(d.btnOK()->text(), QStringLiteral("OK"));
    d.show();
    QCOMPARE(d.focusWidget(), d.btnOK());
    // Escape does not leave without the history record.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    // Nor does the desktop's close (Alt+F4, the window manager's close message).
    QVERIFY(!d.close());
    QVERIFY(d.isVisible());
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
    d.txtDataRic()->setFocus();
    // Unlike the fields on the operation screens, this one does not turn yellow when it gains the
    // focus.
    QCOMPARE(PaintedFill(d.txtDataRic()), Argb(Colors::AliceBlue));
}

void TestOperations::summaryRoundTrip()
{
    // Every one of the 11 fields, each to its full width: shown, then stored by OK as given.
    TOperazioneStorico given = EmptyOperazione();
    // Code, type, place and the other long texts are filled to the last character: 5 + 15 = 20 for
    // the code, 7 + 43 = 50 for the type, 8 + 242 = 250 for the place. With one length byte per
    // field the eleven fields add up to 21 + 51 + 51 + 251 + 251 + 51 + 11 + 6 + 51 + 11 + 6 = 761
    // bytes, the size of a history record.
    StoreFieldText(given.Codice, QStringLiteral("C-77 ") + QString(15, QLatin1Char('c')));
    StoreFieldText(given.Tipo, QStringLiteral("Tipo \u00E8 ") + QString(43, QLatin1Char('t')));
    StoreFieldText(given.Utilizzo, QString(50, QLatin1Char('u')));
    StoreFieldText(given.Luogo, QStringLiteral("Armadio ") + QString(242, QLatin1Char('l')));
    StoreFieldText(given.Persone, QString(250, QLatin1Char('p')));
    StoreFieldText(given.PersonaRit, QStringLiteral("operatore 7"));
    StoreFieldText(given.DataRit, QStringLiteral("05/03/2025"));
    StoreFieldText(given.OraRit, QStringLiteral("09:30"));
    StoreFieldText(given.PersonaRic, QString(50, QLatin1Char('r')));
    StoreFieldText(given.DataRic, QStringLiteral("06/03/2025"));
    StoreFieldText(given.OraRic, QStringLiteral("17:04"));
    TfrmRiepilogo_Operazione d(nullptr, given);
    QCOMPARE(d.txtLuogo()->text(), LoadFieldText(given.Luogo));
    // Setting a text leaves the cursor at its end, which would scroll a long place out of sight at
    // the beginning.
    QCOMPARE(d.txtLuogo()->cursorPosition(), 0);
    d.show();
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // Byte for byte the same as what was handed in, so neither showing the record nor reading the
    // fields back may shorten or recode a text.
    QCOMPARE(Hex(m_folder->read(QString::fromLatin1(HistoryFileName))),
             Hex(QByteArray(reinterpret_cast<const char *>(&given), HistoryRecordSize)));
}

void TestOperations::summaryEnterKeys()
{
    // Enter presses a focused button on every screen of the program.
    InstallButtonKeys(*qApp);
    TfrmRiepilogo_Operazione d;
    // One digit short on purpose: the 7 typed further down completes the year, and the stored date
    // proves that the typing arrived.
    d.txtDataRic()->setText(QStringLiteral("06/03/202"));
    // In a QDialog, Enter in a line edit presses the default button, and buttons become automatic
    // defaults unless told otherwise. Both have to be off, or Enter in the date field would
    // confirm the summary.
    for (QPushButton *b : d.findChildren<QPushButton *>()) {
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->isDefault());
    }
    d.show();
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Enter while the date is being corrected writes nothing and leaves the clerk in the field.
    d.txtDataRic()->setFocus();
    QTest::keyClicks(d.txtDataRic(), QStringLiteral("7"));
    // The keypad key is sent with its own modifier, as a real keyboard does; a rule that compared
    // modifiers strictly would treat the two keys differently.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(d.txtDataRic(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(d.isVisible());
    QCOMPARE(QApplication::focusWidget(), d.txtDataRic());
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
    // Enter on the focused OK presses it.
    d.btnOK()->setFocus();
    QTest::keyClick(d.btnOK(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), HistoryRecordSize);
    QCOMPARE(HistoryFields(history, 0).at(9), QStringLiteral("06/03/2027"));
}

void TestOperations::historyBytesAfterOk_data()
{
    // Four states of the history before the summary is confirmed. Each time the new record must
    // start on a multiple of the record size.
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("position"); // where the new record lands
    QTest::newRow("no file") << QByteArray() << false << 0;
    QTest::newRow("empty file") << QByteArray() << true << 0;
    QTest::newRow("one record") << QByteArray(761, 'a') << true << 1;
    // Two records take 1522 bytes and leave 78 over. The new record belongs at 1522, over the
    // fragment, which makes 2283 bytes in all. Written behind the fragment it would start at 1600,
    // and a reader counting in steps of 761 would get it shifted.
    QTest::newRow("two records and a fragment") << QByteArray(1600, 'b') << true << 2;
}

void TestOperations::historyBytesAfterOk()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, exists);
    QFETCH(int, position);
    if (exists)
        m_folder->write(QString::fromLatin1(HistoryFileName), existing);
    TfrmRiepilogo_Operazione d;
    // In the order of the dialog's fields. Four of them have outer blanks, three are too long; the
    // expected record below shows the result of trimming first and cutting to the field's width
    // second.
    const QStringList values = {"  C-1  ",     QString(60, 'T'), "uso",         "armadio",
                                "tutti",       QString(55, 'p'), "05/03/2025 ", " 09:30",
                                "operatore 9", "06/03/2025xyz",  "17:04"};
    for (int i = 0; i < 11; ++i)
        d.fields()[i]->setText(values[i]);
    d.show();
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(m_messages->count(), 0);

    const QByteArray bytes = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(bytes.size(), (position + 1) * HistoryRecordSize);
    // The letters of the old records are compared too, so the append may not touch what was there.
    QCOMPARE(bytes.left(position * HistoryRecordSize), existing.left(position * HistoryRecordSize));
    TOperazioneStorico expected = EmptyOperazione();
    StoreFieldText(expected.Codice, QStringLiteral("C-1"));
    StoreFieldText(expected.Tipo, QString(50, 'T'));
    StoreFieldText(expected.Utilizzo, QStringLiteral("uso"));
    StoreFieldText(expected.Luogo, QStringLiteral("armadio"));
    StoreFieldText(expected.Persone, QStringLiteral("tutti"));
    StoreFieldText(expected.PersonaRit, QString(50, 'p'));
    StoreFieldText(expected.DataRit, QStringLiteral("05/03/2025"));
    StoreFieldText(expected.OraRit, QStringLiteral("09:30"));
    StoreFieldText(expected.PersonaRic, QStringLiteral("operatore 9"));
    StoreFieldText(expected.DataRic, QStringLiteral("06/03/2025"));
    StoreFieldText(expected.OraRic, QStringLiteral("17:04"));
    QCOMPARE(Hex(bytes.mid(position * HistoryRecordSize)),
             Hex(QByteArray(reinterpret_cast<const char *>(&expected), HistoryRecordSize)));
    // Codice occupies bytes 0 to 20, one for the length and 20 for the text. Byte 21 is the length
    // of Tipo and must have been set after the cut.
    QCOMPARE(quint8(bytes.at(position * HistoryRecordSize + 21)), quint8(50)); // Tipo cut to 50
}

void TestOperations::twoReturnsGiveTwoRecordsInOrder()
{
    m_clock->set(ReturnTime);
    TfrmRiconsegne screen;
    const QStringList people = {"primo", "secondo"};
    for (const QString &person : people) {
        // Puts the article back to withdrawn, since the previous round made it available and a
        // return list no longer shows it.
        WriteRegister(*m_folder, {FullRecord(QStringLiteral("K2"), WithdrawnStatus)});
        screen.show();
        select(&screen, QStringLiteral("K2"));
        screen.txtPersonaRic()->setText(person);
        // The edited return date goes to the history only.
        apply(&screen, [&](TfrmRiepilogo_Operazione *d) {
            // One date with blanks around it, one with text behind it; both end up as ten
            // characters.
            d->txtDataRic()->setText(person == QLatin1String("primo") ? QStringLiteral(" 01/01/2020 ")
                                                                      : QStringLiteral("02/02/2020 and more"));
        });
        // The register keeps the date of the screen, 06/03/2025, because it was written before the
        // summary let the clerk change anything.
        QCOMPARE(RecordFieldText(RegisterRecord(*m_folder, 0), QStringLiteral("DataRic")),
                 QStringLiteral("06/03/2025"));
    }
    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), 2 * HistoryRecordSize);
    QCOMPARE(HistoryFields(history, 0).at(8), QStringLiteral("primo"));
    QCOMPARE(HistoryFields(history, 0).at(9), QStringLiteral("01/01/2020"));
    QCOMPARE(HistoryFields(history, 1).at(8), QStringLiteral("secondo"));
    QCOMPARE(HistoryFields(history, 1).at(9), QStringLiteral("02/02/2020"));
    // One success message per return and nothing about the altered dates.
    QCOMPARE(m_messages->count(), 2);
}

void TestOperations::historyWriteFailureAsksToRetry_data()
{
    QTest::addColumn<QString>("cause");   // "read-only file", "short write", "full disk"
    QTest::addColumn<QString>("answers"); // to the question: "No", "Yes,No" (still failing), "mend,Yes"
    // Three causes times three scripts give nine rows, so each kind of failure meets each way of
    // answering.
    for (const char *cause : {"read-only file", "short write", "full disk"})
        for (const char *answers : {"No", "Yes,No", "mend,Yes"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(cause, answers))) << cause << answers;
}

// The return is stored, the history append fails: the file is cut back to what it was, the
// clerk may try again, and no success is reported unless the history holds the operation.
void TestOperations::historyWriteFailureAsksToRetry()
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    QFETCH(QString, cause);
    QFETCH(QString, answers);
    std::optional<SmallDisk> disk;
    if (cause == QLatin1String("full disk")) {
        disk.emplace(256);
        if (!disk->mounted())
            QSKIP(qPrintable(QStringLiteral("full-disk case skipped: ") + disk->why()));
        // Moves the program to the small disk. The rest of the test therefore asks ProgramFolder()
        // for its paths; m_folder still points at the temporary folder.
        SetProgramFolder(disk->path());
    }
    const QString historyPath = ProgramFolder() + QString::fromLatin1(HistoryFileName);
    QByteArray registerBytes = RecordBytes(FullRecord(QStringLiteral("K2"), WithdrawnStatus));
    {
        // The inner block closes the file before the screen opens it, so nothing is left in a
        // write buffer.
        QFile f(ProgramFolder() + QString::fromLatin1(RegisterFileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(registerBytes), registerBytes.size());
    }
    // Five records end 291 bytes short of a 4 KiB page: room for part of the next one.
    const QByteArray history(5 * HistoryRecordSize, 'h');
    {
        QFile f(historyPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(history), history.size());
    }
    m_clock->set(ReturnTime);
    TfrmRiconsegne screen;
    screen.show();
    select(&screen, QStringLiteral("K2"));
    screen.txtPersonaRic()->setText(QStringLiteral("operatore 9"));

    // Both are optional so that each can be put in force at this point, after the selection, and
    // lifted in the middle of apply. The short write allows the file to grow to 3805 + 291 = 4096
    // bytes, which lets 291 of the 761 new bytes through.
    std::optional<ReadOnlyFile> readOnly;
    std::optional<FileSizeLimit> limit;
    if (cause == QLatin1String("read-only file"))
        readOnly.emplace(*m_folder, QString::fromLatin1(HistoryFileName));
    else if (cause == QLatin1String("short write"))
        limit.emplace(history.size() + 291);
    else
        disk->fill();
    // Removes whatever stands in the way of writing. Calling it again does no harm, and it has to
    // be called after apply in any case: the rows that were not mended still have their fault, and
    // the checks and cleanup need the files.
    auto mend = [&] {
        readOnly.reset();
        limit.reset();
        if (disk)
            QFile::remove(disk->path() + QStringLiteral("riempitivo"));
    };
    // Consumed from the front as questions arrive.
    QStringList script = answers.split(QLatin1Char(','));
    QList<RecordedMessage> shown;
    SetMessageBoxHandler([&](const QString &text, TMsgType type, TMsgButtons buttons) {
        shown.append({text, type, buttons});
        // The success message is no question, so it must not use up an answer from the script.
        if (buttons != TMsgButtons::YesNo)
            return TMsgResult::Ok;
        // The fault is lifted while the question is open, like a clerk who makes room or restores
        // the permission before pressing Yes.
        if (!script.isEmpty() && script.first() == QLatin1String("mend")) {
            script.removeFirst();
            mend();
        }
        // Once the script is empty the answer is No, so a program that kept asking would still
        // come to an end and fail on the number of questions.
        return !script.isEmpty() && script.takeFirst() == QLatin1String("Yes") ? TMsgResult::Yes : TMsgResult::No;
    });
    apply(&screen);
    mend();
    // The handler captures local variables by reference, so it must not outlive them; the checks
    // below may leave the function early.
    SetMessageBoxHandler({});

    const QString question = QStringLiteral(
        "Attenzione: il sistema non permette di registrare l'operazione nello storico.\n\r\n\r"
        "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
        "programma.\n\r\n\rRiprovare la registrazione nello storico?");
    const bool recorded = answers.startsWith(QLatin1String("mend"));
    // The second question appears for "Yes,No" alone, where the retry fails again. After a mended
    // retry one question is followed by the success message, after a final No by nothing.
    const int questions = answers == QLatin1String("No") || recorded ? 1 : 2;
    QCOMPARE(shown.size(), questions + (recorded ? 1 : 0));
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(shown[i].text, question);
        QCOMPARE(shown[i].type, TMsgType::Error);
        QCOMPARE(shown[i].buttons, TMsgButtons::YesNo);
    }
    if (recorded)
        QCOMPARE(shown.last().text, Success[Riconsegna]);
    // The register holds the return either way.
    QFile registerFile(ProgramFolder() + QString::fromLatin1(RegisterFileName));
    QVERIFY(registerFile.open(QIODevice::ReadOnly));
    TSchedaMateriale stored;
    // Reads the raw bytes over the record structure, which works because a register record is
    // stored exactly as it lies in memory.
    QCOMPARE(registerFile.read(reinterpret_cast<char *>(&stored), sizeof stored), qint64(sizeof stored));
    QCOMPARE(RecordFieldText(stored, QStringLiteral("Stato")), QStringLiteral("Disponibile"));
    QCOMPARE(RecordFieldText(stored, QStringLiteral("PersonaRic")), QStringLiteral("operatore 9"));
    // The history is as it was, without a fragment, or holds the operation whole.
    QFile historyFile(historyPath);
    QVERIFY(historyFile.open(QIODevice::ReadOnly));
    const QByteArray after = historyFile.readAll();
    QCOMPARE(after.size(), history.size() + (recorded ? HistoryRecordSize : 0));
    // Together with the size this rules out a partial record: 291 bytes left behind would show in
    // the length, a damaged old record in the content.
    QCOMPARE(after.left(history.size()), history);
    if (recorded)
        QCOMPARE(HistoryFields(after, 5).at(8), QStringLiteral("operatore 9"));
}

// ---- Faults ---------------------------------------------------------------------------------------

void TestOperations::checkedRewrite_data()
{
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QString>("scheda");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<int>("expected"); // TExpectedStatus
    QTest::addColumn<bool>("writes");
    // The enumeration goes through the table as int and is turned back before the call.
    const int available = int(TExpectedStatus::Available), out = int(TExpectedStatus::NotAvailable);
    QTest::newRow("available as expected") << "Disponibile"
                                           << "00002"
                                           << "K2" << available << true;
    QTest::newRow("expected texts trimmed") << "Disponibile"
                                            << " 00002 "
                                            << "K2  " << available << true;
    QTest::newRow("withdrawn, expected available") << WithdrawnStatus << "00002"
                                                   << "K2" << available << false;
    QTest::newRow("withdrawn as expected") << WithdrawnStatus << "00002"
                                           << "K2" << out << true;
    // For this check there are two states: the exact text Disponibile and everything else. A
    // status the program does not know therefore counts as out.
    QTest::newRow("any other status counts as out") << "Smarrito"
                                                    << "00002"
                                                    << "K2" << out << true;
    QTest::newRow("available, expected out") << "Disponibile"
                                             << "00002"
                                             << "K2" << out << false;
    QTest::newRow("other card number") << "Disponibile"
                                       << "00003"
                                       << "K2" << available << false;
    // The code differs in the case of its letter alone, which is enough to refuse the write.
    QTest::newRow("other code") << "Disponibile"
                                << "00002"
                                << "k2" << available << false;
}

// Opens the register, lets another writer change it, and then asks for a rewrite through the
// handle that is already open. The decision must rest on the record now in the file: card number,
// code and status have to fit what the caller expects. Otherwise the function gives false and the
// file keeps its bytes.
void TestOperations::checkedRewrite()
{
    QFETCH(QString, stato);
    QFETCH(QString, scheda);
    QFETCH(QString, codice);
    QFETCH(int, expected);
    QFETCH(bool, writes);
    WriteRegister(*m_folder, {Material("K1"), FullRecord(QStringLiteral("K2"), QStringLiteral("Disponibile"))});
    TSchedaMateriale replacement = Material("NEW");
    TRegisterFile file = OpenRegisterFile();
    // A scan has read ahead the old record; the check must read the file as it is now.
    TSchedaMateriale scanned;
    QVERIFY(ReadNextRegisterRecord(file, scanned));
    // The nine extra bytes are a torn tail, which has to survive the rewrite of the record in
    // front of it.
    WriteRegister(*m_folder, {Material("K1"), FullRecord(QStringLiteral("K2"), stato)}, QByteArray(9, 't'));
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    // The index counts from 0, so 1 is the second record, unlike the position on the screens. The
    // expected texts come from the table, the record to write is the replacement.
    const bool wrote = RewriteRegisterRecordChecked(file, 1, scheda, codice, TExpectedStatus(expected), replacement);
    CloseRegisterFile(file);
    QCOMPARE(wrote, writes);
    QByteArray after = before;
    // The prediction is made from the old bytes: exactly one record's length is exchanged,
    // starting where the second record begins.
    if (writes)
        after.replace(RegisterRecordSize, RegisterRecordSize, RecordBytes(replacement));
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), after);
}

void TestOperations::articleChangedElsewhereWritesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("withdrawn meanwhile") << int(Ritiro) << "Stato" << WithdrawnStatus;
    QTest::newRow("other article at the position") << int(Ritiro) << "Codice"
                                                   << "K9";
    QTest::newRow("other card number") << int(Ritiro) << "Scheda"
                                       << "00007";
    QTest::newRow("returned meanwhile") << int(Riconsegna) << "Stato"
                                        << "Disponibile";
    QTest::newRow("return: other article") << int(Riconsegna) << "Codice"
                                           << "K9";
    // The trickiest row: the article is still withdrawn, so a look at available or not would let
    // the return pass. Yet the status names another person and time, and the return on the screen
    // belongs to a withdrawal that is already over.
    QTest::newRow("returned and withdrawn again meanwhile")
        << int(Riconsegna) << "Stato"
        << "Ritirato da operatore 3 in data 06/03/2025 alle ore 10:00";
}

// Lets the record change between selection and apply. The screen must notice, write neither
// register nor history, say so once and go back to its start. The second half shows that this is
// no dead end, since the article can be chosen again where its new state allows the operation.
void TestOperations::articleChangedElsewhereWritesNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    TSchedaMateriale record = FullRecord(QStringLiteral("K2"),
                                         kind == Ritiro ? QStringLiteral("Disponibile") : WithdrawnStatus);
    WriteRegister(*m_folder, {Material("K1"), record});
    auto screen = MakeScreen(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K2"));
    screen->ownPerson()->setText(QStringLiteral("operatore 8"));
    // Another workstation changes the record between selection and apply.
    SetRecordFieldText(record, field, value);
    // This is the state that must survive, so the bytes to compare with are read after it has been
    // written.
    WriteRegister(*m_folder, {Material("K1"), record});
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));

    apply(screen.get());

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ArticleChangedMessage());
    QCOMPARE(m_messages->last().type, TMsgType::Warning);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
    QVERIFY(screen->isVisible());
    // What the clerk typed is kept although the choice of the article is withdrawn.
    QCOMPARE(screen->ownPerson()->text(), QStringLiteral("operatore 8"));

    // The way on: the screen is back at its start, the refused article cannot be printed, and
    // choosing the article again lets the operation through.
    QVERIFY(screen->panAvvio()->isVisible());
    QCOMPARE(screen->focusWidget(), screen->txtScansione());
    QVERIFY(!screen->position());
    QVERIFY(!screen->btnStampa()->isVisible());
    int dialogs = 0;
    {
        // Counts dialogs and turns them away at once, so a print dialog opened against expectation
        // fails the test and does not wait for input.
        DialogHook none([&](QDialog *dialog) {
            ++dialogs;
            dialog->reject();
        });
        // The handler is called directly, because the button is hidden and a click would not show
        // whether the handler itself refuses to print without an article.
        screen->btnStampaClick();
    }
    QCOMPARE(dialogs, 0);
    if (kind == Ritiro && field == QLatin1String("Stato"))
        return; // no longer available: nothing to choose again
    if (kind == Riconsegna && value == QLatin1String("Disponibile"))
        return;
    // Where the code was changed, the list now shows K9 at that place and that is the line to
    // pick; in the other rows it is still K2.
    select(screen.get(), field == QLatin1String("Codice") ? value : QStringLiteral("K2"));
    QVERIFY(screen->panAvvio()->isHidden());
    QCOMPARE(screen->focusWidget(), screen->ownPerson());
    QTest::keyClicks(screen->ownPerson(), QStringLiteral("operatore 8"));
    apply(screen.get());
    QCOMPARE(m_messages->last().text, Success[kind]);
    // The repeated operation has to reach the file, not just report success.
    QVERIFY(m_folder->read(QString::fromLatin1(RegisterFileName)) != before);
}

void TestOperations::fileFaultsLeaveTheFileUnchanged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fault");
    for (int kind : {int(Ritiro), int(Riconsegna)}) {
        const char *k = kind == Ritiro ? "withdrawal" : "return";
        for (const char *fault : {"read-only folder", "position on a torn tail", "position 0", "position negative",
                                  "position beyond the file"})
            QTest::addRow("%s %s", k, fault) << kind << QString::fromLatin1(fault);
    }
}

// Unlike a changed article, a failure of the files leaves the screen as it was, position included,
// so the clerk can press apply again when the cause is gone. The register has to be the same to
// the last byte, torn tail included.
void TestOperations::fileFaultsLeaveTheFileUnchanged()
{
    QFETCH(int, kind);
    QFETCH(QString, fault);
    const TSchedaMateriale record = FullRecord(QStringLiteral("K2"),
                                               kind == Ritiro ? QStringLiteral("Disponibile") : WithdrawnStatus);
    // One whole record and 100 bytes that are not enough for a second: position 1 is valid,
    // position 2 falls on the tail.
    WriteRegister(*m_folder, {record}, QByteArray(100, 'z'));
    auto screen = MakeScreen(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K2"));
    // A position that no list hands back: the same article said to be elsewhere.
    const QMap<QString, int> positions = {
        {"position on a torn tail", 2}, {"position 0", 0}, {"position negative", -3}, {"position beyond the file", 40}};
    // The choice is handed over once more with a false position. The read-only case is not in the
    // map and keeps the true position from the list.
    if (positions.contains(fault))
        screen->ApplyListChoice({true, TChosenRecord{record, positions.value(fault)}});
    screen->ownPerson()->setText(QStringLiteral("operatore 8"));
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    // Taken down before apply and compared afterwards, since the expected value differs from row
    // to row.
    const std::optional<int> position = screen->position();
    if (fault == QLatin1String("read-only folder"))
        m_folder->setReadOnly(true);

    apply(screen.get());
    // The folder is opened again before the checks, because a failed check returns at once and
    // cleanup has to be able to remove the folder.
    m_folder->setReadOnly(false);

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ArchiveAccessMessage(FileError(TFileFault::Write, "a failure of the files")));
    QCOMPARE(m_messages->last().type, TMsgType::Error);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->ownPerson()->text(), QStringLiteral("operatore 8"));
    QCOMPARE(screen->position(), position);
    QCOMPARE(screen->txtCodice()->text(), QStringLiteral("K2"));
}

void TestOperations::closingWithoutApplyWritesNothing()
{
    WriteRegister(*m_folder, {Material("K1"), Material("K2")});
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    for (int kind : {int(Ritiro), int(Riconsegna)}) {
        auto screen = MakeScreen(kind);
        screen->show();
        // Both articles are available, so the return list would have nothing to choose; the return
        // screen is just opened and closed.
        if (kind == Ritiro) {
            select(screen.get(), QStringLiteral("K2"));
            screen->ownPerson()->setText(QStringLiteral("operatore 8"));
        }
        screen->close();
    }
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    QCOMPARE(m_messages->count(), 0);
}

// ---- Printed forms ----------------------------------------------------------------------------------

void TestOperations::printsTheFormAsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("withdrawal") << int(Ritiro)
                                << QStringList{"MODULO RITIRO MATERIALI",
                                               "RICHIEDENTE:",
                                               "operatore 7",
                                               "DATA RITIRO:",
                                               "05 Marzo 2025",
                                               "ORA RITIRO:",
                                               "11:45",
                                               "CODICE ID:",
                                               "K2",
                                               "FIRMA DEL RICHIEDENTE"};
    // The date is the same in both rows because the clock stays at WithdrawalTime; title, labels
    // and signature line follow the kind.
    QTest::newRow("return") << int(Riconsegna)
                            << QStringList{"MODULO RICONSEGNA MATERIALI",
                                           "RESTITUTORE:",
                                           "operatore 7",
                                           "DATA RICONSEGNA:",
                                           "05 Marzo 2025",
                                           "ORA RICONSEGNA:",
                                           "11:45",
                                           "CODICE ID:",
                                           "K2",
                                           "FIRMA DEL RESTITUTORE"};
}

void TestOperations::printsTheFormAsShown()
{
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    WriteRegister(*m_folder,
                  {FullRecord(QStringLiteral("K2"), kind == Ritiro ? QStringLiteral("Disponibile") : WithdrawnStatus)});
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    auto screen = MakeScreen(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K2"));
    // Printed as shown, not as stored.
    screen->ownPerson()->setText(QStringLiteral(" operatore 7 "));
    // The selection put 09:30 into these fields. Changing them to 11:45 without applying shows
    // whether the form reads the controls or a time kept elsewhere.
    Combo(screen.get(), "txtOre" + Suffix(kind))->setEditText(QStringLiteral("11"));
    Combo(screen.get(), "txtMinuti" + Suffix(kind))->setEditText(QStringLiteral("45"));
    // Set up before the click, so that the print run goes into a file whose text can be read back.
    PrintToPdf pdf;
    DialogHook hook([](QDialog *dialog) {
        auto *print = qobject_cast<TfrmStampaScheda *>(dialog);
        QVERIFY(print);
        // The button on the screen only opens the print dialog; the dialog's own button starts the
        // printing.
        QTest::mouseClick(print->btnStampa(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnStampa(), Qt::LeftButton);
    QCOMPARE(pdf.prints, 1);
    const QList<QStringList> pages = PdfPages(pdf.path());
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().join(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + " not in:\n" + text));
    QVERIFY(screen->isVisible());
    // Printing is not saving: the altered time and name may not reach the register.
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
}

void TestOperations::printFailureKeepsTheScreen()
{
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit the handler.
    SetReportPrintHandler(
        [](const TPreparedReport &, QWidget *) -> TPrintOutcome { throw ReportError(QStringLiteral("paper jam")); });
    TfrmRitiri screen;
    screen.show();
    screen.panAvvio()->hide(); // as after a choice: no form is printed under the panel
    DialogHook hook([](QDialog *dialog) {
        QTest::mouseClick(static_cast<TfrmStampaScheda *>(dialog)->btnStampa(), Qt::LeftButton);
    });
    QTest::mouseClick(screen.btnStampa(), Qt::LeftButton);
    // Restored before the checks, so that a failing one does not leave the throwing handler in
    // place for the tests that follow.
    SetReportPrintHandler({});
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, PrintFailureMessage());
    QCOMPARE(m_messages->last().type, TMsgType::Warning);
    QVERIFY(screen.isVisible());
}

// ---- The whole road -----------------------------------------------------------------------------------

void TestOperations::endToEndThroughTheRealScreens()
{
    StorePassword(QStringLiteral("girasolemarino"));
    WriteRegister(*m_folder, {Material("A1", "Chiave", "Ufficio"), Material("B2", "Trapano", "Officina")});
    // These screens are shared by the whole program and reused between the two operations, so the
    // second half also shows that the first left nothing behind. They are destroyed at the end of
    // the test, while the fixture is still alive.
    CreatePersistentScreens();
    TScreens &s = Screens();
    auto *menu = static_cast<TfrmMenuOperazioni *>(s.frmMenuOperazioni);
    auto *ritiri = static_cast<TfrmRitiri *>(s.frmRitiri);
    auto *riconsegne = static_cast<TfrmRiconsegne *>(s.frmRiconsegne);
    ShowOnly(s.frmAvvio);

    // Launcher -> menu -> withdrawal.
    QVERIFY(QMetaObject::invokeMethod(s.frmAvvio, "imgApp02Click"));
    QCOMPARE(VisibleScreens(), QStringList{"frmMenuOperazioni"});
    QTest::mouseClick(menu->btnOrizzontali(), Qt::LeftButton);
    QCOMPARE(VisibleScreens(), QStringList{"frmRitiri"});
    QVERIFY(ritiri->panAvvio()->isVisible());
    select(ritiri, QStringLiteral("B2"));
    TypeText(ritiri->txtPersonaRit(), QStringLiteral("operatore 7"));
    apply(ritiri);
    QCOMPARE(m_messages->lastText(), Success[Ritiro]);
    // After a successful apply the screen closes itself and the launcher is the only one visible
    // again, so the next operation starts from the same place.
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});

    // The article is now among those to return, and no longer available.
    const auto withdrawn = ReadListLines(
        [](const TSchedaMateriale &r) { return ListKeeps(TListFilter::Withdrawn, r); });
    // Of the two articles just B2 has changed sides; A1 must not appear among the withdrawn.
    QCOMPARE(withdrawn.size(), 1);
    QVERIFY(withdrawn.first().contains(QStringLiteral("B2")));

    // The next day: menu -> return -> summary OK.
    m_clock->set(ReturnTime);
    QVERIFY(QMetaObject::invokeMethod(s.frmAvvio, "imgApp02Click"));
    QTest::mouseClick(menu->btnVerticali(), Qt::LeftButton);
    QCOMPARE(VisibleScreens(), QStringList{"frmRiconsegne"});
    QVERIFY(riconsegne->panAvvio()->isVisible());
    select(riconsegne, QStringLiteral("B2"));
    // The date comes from the register file written in the first half, as the clock already stands
    // at the next day.
    QCOMPARE(LoadFieldText(riconsegne->record().DataRit), QStringLiteral("05/03/2025"));
    TypeText(riconsegne->txtPersonaRic(), QStringLiteral("operatore 7"));
    apply(riconsegne);
    QCOMPARE(m_messages->lastText(), Success[Riconsegna]);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});

    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), HistoryRecordSize);
    // Officina is in third place because Material puts its last text into Utilizzo; Luogo and
    // Persone were not given and stay empty. The two halves carry the two clock times, 09:30 and
    // 17:04.
    QCOMPARE(HistoryFields(history, 0), (QStringList{"B2", "Trapano", "Officina", "", "", "operatore 7", "05/03/2025",
                                                     "09:30", "operatore 7", "06/03/2025", "17:04"}));
    QCOMPARE(RecordFieldText(RegisterRecord(*m_folder, 1), QStringLiteral("Stato")), QStringLiteral("Disponibile"));
    // One success message for each of the two operations, so nothing else was reported along the
    // way.
    QCOMPARE(m_messages->count(), 2);
    DestroyPersistentScreens();
}

QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
