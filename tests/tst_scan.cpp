// Scan to select: a code typed (as a scanner types it, fast, then Enter) into the selection
// panel's code field chooses the article as its line in the list does; the refusals; the cards
// that share a code; a code typed while the list is open.
#include "core/register/materiallist.h"
#include "core/storage/registerfile.h"
#include "gui/kit/recordbinding.h"
#include "gui/kit/screenkit.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmriep.h"
#include "gui/register/materiallistview.h"
#include "materialfixtures.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The time the fixed clock reports. Two screens filled one after the other get the same date and
// time, so they can be compared field by field.
const QDateTime Moment(QDate(2025, 3, 5), QTime(9, 30, 12));
// The status text names the same person, date and time that Card() puts into the separate
// withdrawal fields; keep the two in step.
const QString Withdrawn = QStringLiteral("Ritirato da operatore 7 in data 04/03/2025 alle ore 08:15");

// Ritiro takes an article out and Riconsegna brings it back. The data rows carry the value as an
// int.
enum Kind { Ritiro = 0, Riconsegna = 1 };

// The caller owns the screen. A value other than Ritiro gives the return screen.
std::unique_ptr<TfrmOperazione> MakeScreen(int kind)
{
    if (kind == Ritiro)
        return std::make_unique<TfrmRitiri>();
    return std::make_unique<TfrmRiconsegne>();
}

TSchedaMateriale Card(const QString &codice, const QString &tipo, const QString &stato = QStringLiteral("Disponibile"),
                      const QString &smarrita = QStringLiteral("No"))
{
    TSchedaMateriale r = Material(codice, tipo, QStringLiteral("Officina"), QString(), smarrita, stato);
    // The place is derived from the type, so cards that share a code still differ on screen:
    // "Armadio Prima copia" against "Armadio Seconda copia".
    StoreFieldText(r.Luogo, QStringLiteral("Armadio ") + tipo);
    // Any status other than Disponibile counts as withdrawn and gets the withdrawal details as
    // well, so a card never has the status without them.
    if (stato != QLatin1String("Disponibile")) {
        StoreFieldText(r.PersonaRit, QStringLiteral("operatore 7"));
        StoreFieldText(r.DataRit, QStringLiteral("04/03/2025"));
        StoreFieldText(r.OraRit, QStringLiteral("08:15"));
    }
    return r;
}

// The register of these tests: positions 1..7.
QList<TSchedaMateriale> Register()
{
    // A position is the index in this list plus one: K1 is 1 and the last DOPPIO is 10. The data
    // rows use these numbers literally, so new cards belong at the end. DOPPIO is shared by 5, 6
    // and 10, of which only 10 is withdrawn; RIT-A is shared by 8 and 9, both withdrawn. GUASTO is
    // in the store but marked so that it cannot be withdrawn.
    return {
        Card(QStringLiteral("K1"), QStringLiteral("Chiave")),
        Card(QStringLiteral("TRAPANO 7"), QStringLiteral("Trapano")),
        Card(QStringLiteral("  SCALA-3 "), QStringLiteral("Scala"), Withdrawn),
        Card(QStringLiteral("GUASTO"), QStringLiteral("Flessibile"), QStringLiteral("Disponibile"),
             QStringLiteral("S\u00EC")),
        Card(QStringLiteral("DOPPIO"), QStringLiteral("Prima copia")),
        Card(QStringLiteral("doppio"), QStringLiteral("Seconda copia")),
        Card(QStringLiteral("CITT\u00C0-1"), QStringLiteral("Accentato"), Withdrawn),
        Card(QStringLiteral("RIT-A"), QStringLiteral("Primo ritirato"), Withdrawn),
        Card(QStringLiteral("Rit-a"), QStringLiteral("Secondo ritirato"), Withdrawn),
        Card(QStringLiteral("DOPPIO"), QStringLiteral("Terza copia, ritirata"), Withdrawn),
    };
}

// What the screen shows and would write.
QStringList Shown(TfrmOperazione *screen)
{
    QStringList out;
    // Holds the control names of both screens. A name the given screen does not have is skipped,
    // and the name put before each value keeps the entries distinguishable.
    for (const char *name : {"txtCodice", "txtTipo", "txtUtilizzo", "txtLuogo", "txtResponsabile", "txtRecapiti",
                             "txtPersone", "txtGiornoRit", "txtMeseRit", "lblAnnoRit", "txtOreRit", "txtMinutiRit",
                             "txtGiornoRic", "txtMeseRic", "lblAnnoRic", "txtOreRic", "txtMinutiRic"})
        if (QWidget *w = screen->findChild<QWidget *>(QString::fromLatin1(name)))
            out << QString::fromLatin1(name) + QLatin1Char('=') + BoundControlText(w);
    return out;
}

} // namespace

// Drives the real screens by keyboard and mouse against a register written to a temporary folder.
// Most tests install a DialogHook, which runs while the article list is open and acts as the user
// there; then they compare position, fields, focus, messages and, where it matters, the bytes of
// the register file. Choosing by code is held to the same result as choosing by line.
class TestScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void panelLooksAndTakesTheFocus_data();
    void panelLooksAndTakesTheFocus();
    void scanChoosesAsTheList_data();
    void scanChoosesAsTheList();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void sharedCodeListsOnlyThoseCards_data();
    void sharedCodeListsOnlyThoseCards();
    void codeTypedWhileTheListIsOpen_data();
    void codeTypedWhileTheListIsOpen();
    void sharedCodeTypedInTheListIsAFind();

private:
    void showActive(QWidget *screen);
    // Types the code into whatever has the focus, as a scanner does, then Enter.
    static void scan(const QString &code);
    // Chooses the line of `codice` on the list that cmdSeleziona opens.
    void chooseOnList(TfrmOperazione *screen, int position);
    // The fixtures are held by pointer so that init() can build them afresh and cleanup() can
    // destroy them in a fixed order.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};

void TestScan::init()
{
    // Qt Test calls init() before every data row too, so no row sees a register changed by
    // another. The folder has to exist before the register is written, and the register before a
    // test creates its screen.
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_clock = std::make_unique<FixedClock>(Moment);
    WriteRegister(*m_folder, Register());
}

void TestScan::cleanup()
{
    // cleanup() also runs after a failed test, so a hook that refers to locals of that test is
    // dropped before the next one opens a dialog. The fixtures then go in the reverse order of
    // their creation.
    SetDialogOpenedHook({});
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestScan::showActive(QWidget *screen)
{
    screen->show();
    // QApplication::focusWidget() is null while no window of the program is active, so the tests
    // wait for activation before they type or check the focus.
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

void TestScan::scan(const QString &code)
{
    // The receiver is not passed in: the keys go wherever the focus is, so a screen that puts it
    // in the wrong place fails the test.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    for (QChar c : code) {
        // A key of its own for ASCII; an accented letter comes as the text of its key event.
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The focus is asked for again, since the typed characters may have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void TestScan::chooseOnList(TfrmOperazione *screen, int position)
{
    // The line is built from the card in the same way as the list builds its own, and is then
    // looked up by its full text, so the test does not depend on how the list is sorted.
    const QString line = MakeListLine(Register().at(position - 1));
    // Must be installed before the click below, because the list is opened and handled while that
    // click is still being processed.
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        for (int row = 0; row < list->lstRecords()->count(); ++row)
            if (list->lstRecords()->itemText(row) == line)
                list->lstRecords()->selectRow(row);
        // Stops here if the card is not on the list, rather than letting the double click act
        // without a selection.
        QVERIFY(list->lstRecords()->selectedRow() >= 0);
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
}

void TestScan::panelLooksAndTakesTheFocus_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

void TestScan::panelLooksAndTakesTheFocus()
{
    QFETCH(int, kind);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    QLineEdit *field = screen->txtScansione();
    QVERIFY(field);
    QCOMPARE(field->parentWidget(), screen->panAvvio());
    QVERIFY(field->isVisible());
    QCOMPARE(QApplication::focusWidget(), field);
    auto *caption = screen->panAvvio()->findChild<QLabel *>(QStringLiteral("lblScansione"));
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("Codice articolo:"));
    QCOMPARE(caption->buddy(), field);
    // Below the panel's button, inside the panel.
    QVERIFY(field->geometry().top() > screen->cmdSeleziona()->geometry().bottom());
    // geometry() is relative to the parent, which was checked above to be the panel, so the
    // panel's own rectangle has to start at 0,0 for the comparison.
    QVERIFY(QRect(QPoint(0, 0), screen->panAvvio()->size()).contains(field->geometry()));
    // Shown again (the screen is reopened): empty, focused.
    field->setText(QStringLiteral("K1"));
    // Hiding and showing stands for closing and reopening the screen; a code left from the last
    // use must not survive it.
    screen->hide();
    screen->show();
    QCOMPARE(field->text(), QString());
    // Asks the window for its focus child instead of the application, because the window may not
    // be active again yet.
    QCOMPARE(screen->focusWidget(), field);
}

void TestScan::scanChoosesAsTheList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::newRow("withdrawal, as stored") << int(Ritiro) << "K1" << 1;
    // Blanks around the typed code are ignored and a-z equals A-Z, so this finds "TRAPANO 7". The
    // inner blank is part of the code.
    QTest::newRow("withdrawal, blanks and A-Z folded") << int(Ritiro) << "  trapano 7   " << 2;
    // Here the blanks are in the register: the stored "  SCALA-3 " is trimmed as well before it is
    // compared.
    QTest::newRow("return, stored with blanks") << int(Riconsegna) << "scala-3" << 3;
    // Accented capitals are not folded, as in the searches.
    QTest::newRow("return, accented") << int(Riconsegna) << "citt\u00C0-1" << 7;
}

void TestScan::scanChoosesAsTheList()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(int, position);
    // Read before any screen opens and compared at the end: choosing an article and typing a
    // person must not write to the register.
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));

    // The reference: a first screen on which the same card is chosen by its line. The second
    // screen must then match it in the shown fields and in the record's bytes.
    auto listed = MakeScreen(kind);
    showActive(listed.get());
    chooseOnList(listed.get(), position);
    QVERIFY(listed->panAvvio()->isHidden());

    auto scanned = MakeScreen(kind);
    showActive(scanned.get());
    scan(typed);
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(scanned->panAvvio()->isHidden());
    QCOMPARE(scanned->position(), position);
    QCOMPARE(Shown(scanned.get()), Shown(listed.get()));
    QCOMPARE(RecordBytes(scanned->record()), RecordBytes(listed->record()));
    // The date and time of now, as the list fills them.
    QCOMPARE(scanned->ownGroup().minute->currentText(), QStringLiteral("30"));
    QCOMPARE(scanned->ownGroup().day->currentText(), QStringLiteral("05"));
    // Typing goes on into the person.
    QCOMPARE(QApplication::focusWidget(), scanned->ownPerson());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("operatore 9"));
    QCOMPARE(scanned->ownPerson()->text(), QStringLiteral("operatore 9"));
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
}

void TestScan::refusalsChangeNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The message quotes the code as typed but trimmed: " X9 " appears as X9, and "scala-3" below
    // keeps its small letters although the register has capitals.
    QTest::newRow("withdrawal, no such code")
        << int(Ritiro) << " X9 " << QStringLiteral("Attenzione: nessun articolo ha il codice identificativo X9.");
    // The register holds this code with a capital accented letter. Folding covers A-Z only, so the
    // small one is a different code and not found.
    QTest::newRow("withdrawal, accent not folded")
        << int(Ritiro) << "citt\u00E0-1"
        << QStringLiteral("Attenzione: nessun articolo ha il codice identificativo citt\u00E0-1.");
    QTest::newRow("withdrawal, out of the store")
        << int(Ritiro) << "scala-3"
        << QStringLiteral("Attenzione: l'articolo con codice scala-3 non \u00E8 disponibile per il ritiro.");
    // The card is in the store, so the refusal comes from its mark and has a wording of its own.
    QTest::newRow("withdrawal, not withdrawable")
        << int(Ritiro) << "GUASTO"
        << QStringLiteral("Attenzione: l'articolo con codice GUASTO non \u00E8 prelevabile.");
    // Two cards share the code but neither can be withdrawn, so the answer is the single-card
    // message and no list opens.
    QTest::newRow("withdrawal, both sharing cards out")
        << int(Ritiro) << "rit-a"
        << QStringLiteral("Attenzione: l'articolo con codice rit-a non \u00E8 disponibile per il ritiro.");
    QTest::newRow("return, in the store")
        << int(Riconsegna) << "K1" << QStringLiteral("Attenzione: l'articolo con codice K1 non risulta ritirato.");
    // On the return screen the mark plays no part: the card is refused because it was never taken
    // out, with the same message as K1.
    QTest::newRow("return, not withdrawable")
        << int(Riconsegna) << "GUASTO"
        << QStringLiteral("Attenzione: l'articolo con codice GUASTO non risulta ritirato.");
    // K1 exists, so this shows that the whole code must match and a common beginning is not
    // enough.
    QTest::newRow("return, no such code")
        << int(Riconsegna) << "K10" << QStringLiteral("Attenzione: nessun articolo ha il codice identificativo K10.");
}

void TestScan::refusalsChangeNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    const QStringList shown = Shown(screen.get());
    bool listed = false;
    // Notes that a dialog opened; a refusal has to be a message and never the list.
    DialogHook hook([&](QDialog *) { listed = true; });
    scan(typed);
    QVERIFY(!listed);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, message);
    QCOMPARE(m_messages->last().type, TMsgType::Warning);
    QCOMPARE(m_messages->last().buttons, TMsgButtons::OkCancel);
    QVERIFY(screen->panAvvio()->isVisible());
    QVERIFY(!screen->position());
    // Apart from the message the screen must look as it did before the scan, with no field filled
    // and the selection panel still in front.
    QCOMPARE(Shown(screen.get()), shown);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    // The next scan replaces the refused code.
    QCOMPARE(QApplication::focusWidget(), screen->txtScansione());
    // The refused text is wholly selected, so the first key of the next scan overwrites it;
    // otherwise the two codes would run together.
    QCOMPARE(screen->txtScansione()->selectedText(), screen->txtScansione()->text());
    // Proves that the screen still works after a refusal: a valid code is accepted and the message
    // count stays at 1.
    scan(kind == Ritiro ? QStringLiteral("K1") : QStringLiteral("SCALA-3"));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(screen->position(), kind == Ritiro ? 1 : 3);
}

void TestScan::sharedCodeListsOnlyThoseCards_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("listed"); // the positions the list shows, in its order
    QTest::addColumn<int>("chosen");
    // The withdrawn third copy is not on the withdrawal list.
    QTest::newRow("withdrawal") << int(Ritiro) << "Doppio" << QList<int>{5, 6} << 6;
    QTest::newRow("return") << int(Riconsegna) << "RIT-A" << QList<int>{8, 9} << 8;
    // One of the sharing cards is withdrawn: still the list, with the one it keeps.
    QTest::newRow("return, one of three withdrawn") << int(Riconsegna) << "doppio" << QList<int>{10} << 10;
}

void TestScan::sharedCodeListsOnlyThoseCards()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QList<int>, listed);
    QFETCH(int, chosen);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    QStringList lines;
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        // The shortened list keeps the filter of the full one: cards in the store for a
        // withdrawal, withdrawn cards for a return.
        QCOMPARE(list->kind().filter, kind == Ritiro ? TListFilter::Available : TListFilter::Withdrawn);
        // Copied while the list is open, for the comparison after it has closed.
        lines = list->lstRecords()->lines();
        const QString line = MakeListLine(Register().at(chosen - 1));
        list->lstRecords()->selectRow(int(lines.indexOf(line)));
        list->lstRecordsDblClick();
    });
    scan(typed);
    QCOMPARE(m_messages->count(), 0);
    QStringList expected;
    for (int p : listed)
        expected << MakeListLine(Register().at(p - 1));
    // The list shows its lines sorted, not in register order, so the expected lines go through the
    // same sort.
    SortListLines(expected);
    QCOMPARE(lines, expected);
    QVERIFY(screen->panAvvio()->isHidden());
    QCOMPARE(screen->position(), chosen);
    // After the dialog closes, the screen must become active again before the application's focus
    // can be read.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    QCOMPARE(QApplication::focusWidget(), screen->ownPerson());
}

void TestScan::codeTypedWhileTheListIsOpen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::newRow("withdrawal") << int(Ritiro) << "trapano 7" << 2;
    QTest::newRow("return") << int(Riconsegna) << " SCALA-3" << 3;
}

void TestScan::codeTypedWhileTheListIsOpen()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(int, position);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    bool open = false;
    // Runs inside the click on cmdSeleziona: the code is typed while the list is open, and the
    // checks after the click see the result.
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        open = true;
        // The window manager activates the list.
        QApplication::setActiveWindow(list);
        QVERIFY(QTest::qWaitForWindowActive(list));
        // The scanner types into the open list's find field.
        QCOMPARE(QApplication::focusWidget(), list->txtTrova());
        scan(typed);
        // Enter on a code that belongs to one line chooses that line and closes the list, without
        // a step through the find button.
        QVERIFY(!list->isVisible());
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
    // Without this the test could pass the hook by: if no list opened, none of the checks inside
    // it would have run.
    QVERIFY(open);
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(screen->panAvvio()->isHidden());
    QCOMPARE(screen->position(), position);
    // The screen shows the stored code without its surrounding blanks, so "  SCALA-3 " appears as
    // SCALA-3, not as it was typed.
    QCOMPARE(screen->txtCodice()->text(), TrimControls(LoadFieldText(Register().at(position - 1).Codice)));
    // The keys went to the list, so the panel's own field must have received none of them.
    QCOMPARE(screen->txtScansione()->text(), QString());
}

void TestScan::sharedCodeTypedInTheListIsAFind()
{
    // Two lines show the code: Enter stays the find field's, which moves to "Trova".
    TfrmRitiri screen;
    showActive(&screen);
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        QApplication::setActiveWindow(list);
        QVERIFY(QTest::qWaitForWindowActive(list));
        scan(QStringLiteral("DOPPIO"));
        // On the withdrawal list the code belongs to positions 5 and 6, so Enter must not choose
        // one of them and the list stays open.
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), list->btnTrova());
        // Space presses the focused button, and the find then selects a row holding the code.
        QTest::keyClick(list->btnTrova(), Qt::Key_Space);
        QVERIFY(list->lstRecords()->selectedRow() >= 0);
        // Either of the two cards may be found, and one is stored in small letters, hence the
        // conversion to capitals.
        QCOMPARE(ListLineCode(list->lstRecords()->selectedText()).toUpper(), QStringLiteral("DOPPIO"));
        // Leaves the list without choosing, although a row is selected. The screen must then be as
        // before: panel visible, no position, focus back in the code field.
        list->reject();
    });
    QTest::mouseClick(screen.cmdSeleziona(), Qt::LeftButton);
    QVERIFY(screen.panAvvio()->isVisible());
    QVERIFY(!screen.position());
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(QApplication::focusWidget(), screen.txtScansione());
}

// As Q_OBJECT is used in a .cpp file, the generated moc code has to be included after the class,
// at the end.
QTEST_MAIN(TestScan)
#include "tst_scan.moc"
