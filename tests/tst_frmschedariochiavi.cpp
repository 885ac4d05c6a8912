// The register screen driven as a user would: navigation, new, duplicate, save.
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "gui/register/frmschedariochiavi.h"
#include "core/storage/registerfile.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

// Drives the register screen through its named controls and checks three results of each action:
// what the card shows, which messages were raised, and the exact bytes of the register file. A
// typical test sets up a temporary program folder, writes records built by Article() and
// WithdrawnArticle(), starts a message recorder, calls open(), clicks buttons and then reads the
// file back. The folder has to exist before the screen touches the archive, and open() has to come
// before any helper that looks up a control. The screen is shared through one member, which
// cleanup() destroys after each run.
const QString EmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString SavedNew = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString SavedChanges = QStringLiteral(
    "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// Messages are compared as whole strings, so the wording, the accents and the line breaks in the
// order \n\r\n\r must match what the screen raises character for character.
const QString DuplicateDone = QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                             "corrente.\n\r\n\rAl termine premere Salva per inserire la scheda in "
                                             "archivio.");
const QString DuplicateRefused = QStringLiteral("Attenzione: la duplicazione di una scheda pu\u00F2 avvenire "
                                                "soltanto dopo che questa \u00E8 stata inserita in archivio.");
const QString AccessMessage = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di possedere i privilegi di "
    "scrittura nella cartella di installazione del programma.");
// This status text repeats the person, date and time that WithdrawnArticle() puts in PersonaRit,
// DataRit and OraRit. Change them together, or the test record stops being consistent with itself.
const QString Withdrawn = QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30");
const char *const RegisterFile = "Schedario_Materiali.pro";

// Takes the raw memory of the record as its file image, which works because the struct is stored
// as it lies in memory. Comparing two such images also compares the bytes lying behind a short
// text in its field, so it is stricter than comparing the texts.
QByteArray Bytes(const TSchedaMateriale &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
}

// Index counts from 0 while the position label counts from 1: index 2 starts at byte 2 * 3581 =
// 7162 and is the card shown as "3". There is no bounds check, so the caller must pass a file
// holding at least index + 1 whole records.
TSchedaMateriale RecordAt(const QByteArray &file, int index)
{
    TSchedaMateriale r;
    memcpy(&r, file.constData() + qsizetype(index) * RegisterRecordSize, sizeof r);
    return r;
}

// An available article numbered n, every descriptive field filled.
TSchedaMateriale Article(int n, const QString &smarrita = QStringLiteral("No"))
{
    // Starting from EmptyScheda() gives the fields not set below the same content as on a blank
    // card. The duplicate test depends on this when it compares a saved copy with Article(4) byte
    // by byte.
    TSchedaMateriale r = EmptyScheda();
    // The number n goes into several fields so that a wrong record is noticed at once: for n = 3
    // the card carries number "00003", code "COD-3" and place "Scaffale 3".
    StoreFieldText(r.Scheda, MakeSchedaNumber(n));
    StoreFieldText(r.Codice, QStringLiteral("COD-%1").arg(n));
    StoreFieldText(r.Tipo, QStringLiteral("Trapano %1").arg(n));
    StoreFieldText(r.Utilizzo, QStringLiteral("Foratura"));
    StoreFieldText(r.Stato, QString::fromLatin1(StatoDisponibile));
    StoreFieldText(r.Duplicati, QStringLiteral("Batteria 18 V"));
    StoreFieldText(r.Luogo, QStringLiteral("Scaffale %1").arg(n));
    StoreFieldText(r.Responsabile, QStringLiteral("Rossi"));
    StoreFieldText(r.Recapiti, QStringLiteral("int. 221"));
    StoreFieldText(r.Persone, QStringLiteral("Tutto il reparto"));
    StoreFieldText(r.Note, QStringLiteral("Nota %1").arg(n));
    StoreFieldText(r.Smarrita, smarrita);
    return r;
}

// An article that is out, with every withdrawal, return and attachment field filled.
TSchedaMateriale WithdrawnArticle(int n)
{
    // Built on Article(n), so the twelve leading fields differ from the available article in Stato
    // and Smarrita alone. That lets a test predict a duplicate of WithdrawnArticle(4) simply by
    // starting from Article(4).
    TSchedaMateriale r = Article(n, QStringLiteral("S\u00EC"));
    StoreFieldText(r.Stato, Withdrawn);
    StoreFieldText(r.GiornoRit, QStringLiteral("05"));
    StoreFieldText(r.MeseRit, QStringLiteral("Marzo"));
    StoreFieldText(r.AnnoRit, QStringLiteral("2025"));
    StoreFieldText(r.DataRit, QStringLiteral("05/03/2025"));
    StoreFieldText(r.OreRit, QStringLiteral("09"));
    StoreFieldText(r.MinutiRit, QStringLiteral("30"));
    StoreFieldText(r.OraRit, QStringLiteral("09:30"));
    StoreFieldText(r.GiornoRic, QStringLiteral("28"));
    StoreFieldText(r.MeseRic, QStringLiteral("Febbraio"));
    StoreFieldText(r.AnnoRic, QStringLiteral("2025"));
    StoreFieldText(r.DataRic, QStringLiteral("28/02/2025"));
    StoreFieldText(r.OreRic, QStringLiteral("17"));
    StoreFieldText(r.MinutiRic, QStringLiteral("05"));
    StoreFieldText(r.OraRic, QStringLiteral("17:05"));
    StoreFieldText(r.PersonaRit, QStringLiteral("operatore 7"));
    StoreFieldText(r.PersonaRic, QStringLiteral("operatore 12"));
    // File names and descriptions are paired by their number, and the screen hands them out
    // counted from 0: files[0] is File01 and files[1] is File02.
    StoreFieldText(r.File01, QStringLiteral("manuale.pdf"));
    StoreFieldText(r.File02, QStringLiteral("foto.jpg"));
    StoreFieldText(r.File03, QStringLiteral("garanzia.pdf"));
    StoreFieldText(r.Desc01, QStringLiteral("Manuale d'uso"));
    StoreFieldText(r.Desc02, QStringLiteral("Foto"));
    StoreFieldText(r.Desc03, QStringLiteral("Garanzia"));
    return r;
}

// Record n lands at position n with code COD-n, which lets the navigation tests derive the
// expected code from the expected position. A count of 0 gives empty bytes, hence a file that
// exists but holds no record.
QByteArray Register(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += Bytes(Article(n));
    return bytes;
}

// Bytes 13..34 of the record: withdrawal, return and attachment fields.
QByteArray CarriedFields(const TSchedaMateriale &r)
{
    // The first twelve fields, Scheda to Smarrita, take bytes 0 to 1888; Smarrita is the last of
    // them, three bytes from 1886. What follows, up to byte 3580, is data the card carries along
    // without an edit field of its own.
    return Bytes(r).mid(1889);
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, calling it once for each row. Helpers therefore stay in the plain private section; moved
// under the slots, those without parameters would be run as tests themselves.
class TestRegisterScreen : public QObject
{
    Q_OBJECT

private:
    // Empty between tests. The helpers below dereference it without a check, so a test has to call
    // open() first.
    std::unique_ptr<TfrmSchedario_Chiavi> screen;

    template <class T = QWidget>
    T *child(const char *name)
    {
        // Controls are found by object name and type, at any depth below the screen. Renaming a
        // control, or asking for a type it does not have, ends the whole run through qFatal
        // instead of failing a single test, since no caller could go on with a null pointer.
        T *w = screen->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString text(const char *name) { return child<QLineEdit>(name)->text(); }
    QString position() { return child<QLabel>("lblPosizione")->text(); }
    // The number is read from the record and not from a control, so it can be checked apart from
    // the position label: a stored first card has position "1" and number "00001", an unsaved one
    // has both empty.
    QString scheda() { return LoadFieldText(screen->record().Scheda); }
    // The card as if the record at `start` (1-based; empty: a new card) were on it.
    void startAt(const QString &start)
    {
        // Puts an empty record on the card under the given position without reading the file. The
        // position may thus lie outside the archive, such as 5 with three records stored, which
        // clicking alone could not reach.
        if (!start.isEmpty())
            screen->showRecord(EmptyScheda(), start.toInt());
    }
    // click() runs the directly connected handlers before it returns, so the checks can follow at
    // once. It does not move the keyboard focus to the button, which the focus checks count on.
    void click(const char *name) { child<QAbstractButton>(name)->click(); }
    void open(bool active = false)
    {
        screen = std::make_unique<TfrmSchedario_Chiavi>();
        // The test screen is smaller than a workstation's: give the window its design size.
        screen->setWindowState(Qt::WindowNoState);
        screen->resize(1016, 713);
        screen->show();
        // Widgets report keyboard focus only inside an active window. Tests that check the focus
        // or the colours depending on it pass true and wait here; the others skip the wait.
        if (active) {
            QApplication::setActiveWindow(screen.get());
            QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        }
    }
    void fillValidCard()
    {
        // Fills exactly the five fields that saving demands and leaves the rest as they are. A
        // test for a missing field can start from here and blank what it needs.
        child<QLineEdit>("txtCodice")->setText(QStringLiteral("CH-001"));
        child<QLineEdit>("txtTipo")->setText(QStringLiteral("Chiave"));
        child<QLineEdit>("txtUtilizzo")->setText(QStringLiteral("Magazzino"));
        child<QLineEdit>("txtLuogo")->setText(QStringLiteral("Armadio 1"));
        child<QLineEdit>("txtPersone")->setText(QStringLiteral("Bianchi"));
    }

private slots:
    void cleanup()
    {
        // Runs after each test and after each data row, also when a check has failed, so no card
        // or position leaks into the next run.
        screen.reset();
        // The table of screens is global. closingReturnsToTheLauncher() stores the address of a
        // local widget in it, and that address must not outlive its test.
        Screens() = TScreens{};
    }

    // Opening must neither read nor create the register: the folder starts without one and must
    // still have none afterwards. The second half proves that showing the screen again resets it,
    // including the parts of the record that have no field on the card.
    void opensOnEmptyCardWithoutReading()
    {
        TempProgramFolder folder;
        open();
        QCOMPARE(text("txtStato"), QStringLiteral("Disponibile"));
        QCOMPARE(position(), QString());
        QCOMPARE(child<QLabel>("panInfo")->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
        QVERIFY(!QFile::exists(folder.file(RegisterFile)));

        // A stored record shown, then the screen closed and opened again: empty card.
        screen->showRecord(WithdrawnArticle(4), 4);
        QCOMPARE(text("txtStato"), Withdrawn);
        QVERIFY(child<QCheckBox>("chkSmarrita")->isChecked());
        screen->hide();
        screen->show();
        for (const char *name : {"txtCodice", "txtTipo", "txtUtilizzo", "txtDuplicati", "txtLuogo", "txtResponsabile",
                                 "txtRecapiti", "txtPersone", "txtNote"})
            QCOMPARE(text(name), QString());
        QCOMPARE(LoadFieldText(screen->record().PersonaRit), QString());
        QCOMPARE(LoadFieldText(screen->record().PersonaRic), QString());
        QCOMPARE(text("txtStato"), QStringLiteral("Disponibile"));
        QVERIFY(!child<QCheckBox>("chkSmarrita")->isChecked());
        QCOMPARE(position(), QString());
        // Covers the withdrawal, return and attachment fields in one comparison. Data of the
        // previous card left here would be invisible on the screen but would be stored with the
        // next save.
        QCOMPARE(Bytes(screen->record()).mid(1889), Bytes(EmptyScheda()).mid(1889));
        QCOMPARE(scheda(), QString());
    }

    // Values are streamed in the order of the columns and their types must match. Qt Test turns
    // plain literals into QString, which is why "" and the button names fit the text columns.
    void navigation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("start"); // position label before the click
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expectedPosition");
        QTest::addColumn<QString>("expectedCode"); // "typed" when the card must be left alone
        QTest::addColumn<QString>("expectedMessage");

        // On an empty archive these buttons raise the message and leave the typed code in place.
        // The button name is part of the row name to keep the rows distinct.
        for (const char *b : {"cmdPrimo", "cmdIndietro", "cmdUltimo"})
            QTest::addRow("empty %s", b) << 0 << "" << b << ""
                                         << "typed" << EmptyArchive;
        QTest::addRow("empty next") << 0 << ""
                                    << "cmdAvanti"
                                    << ""
                                    << "typed" << EmptyArchive;
        // The two directions differ when the archive is empty but the label still shows a
        // position: next clears the label, while previous, in the row after this one, leaves "3"
        // standing.
        QTest::addRow("empty next empties label") << 0 << "3"
                                                  << "cmdAvanti"
                                                  << ""
                                                  << "typed" << EmptyArchive;
        QTest::addRow("empty previous keeps label") << 0 << "3"
                                                    << "cmdIndietro"
                                                    << "3"
                                                    << "typed" << EmptyArchive;
        // From position 1 there is nothing before the card, so previous does nothing and the empty
        // archive is not reported either.
        QTest::addRow("empty previous on 1 is silent") << 0 << "1"
                                                       << "cmdIndietro"
                                                       << "1"
                                                       << "typed"
                                                       << "";

        QTest::addRow("1: first") << 1 << ""
                                  << "cmdPrimo"
                                  << "1"
                                  << "COD-1"
                                  << "";
        QTest::addRow("1: last") << 1 << ""
                                 << "cmdUltimo"
                                 << "1"
                                 << "COD-1"
                                 << "";
        // A new card has no position, and from there next leads to record 1. Previous does the
        // same, as the following row shows, instead of staying on the new card.
        QTest::addRow("1: next from new") << 1 << ""
                                          << "cmdAvanti"
                                          << "1"
                                          << "COD-1"
                                          << "";
        QTest::addRow("1: previous from new") << 1 << ""
                                              << "cmdIndietro"
                                              << "1"
                                              << "COD-1"
                                              << "";
        // At the last record next leaves the card alone without a message. The code "typed" proves
        // that the record was not read again, which would have replaced the text by COD-1.
        QTest::addRow("1: next on last") << 1 << "1"
                                         << "cmdAvanti"
                                         << "1"
                                         << "typed"
                                         << "";
        QTest::addRow("1: previous on first") << 1 << "1"
                                              << "cmdIndietro"
                                              << "1"
                                              << "typed"
                                              << "";

        QTest::addRow("3: next from new") << 3 << ""
                                          << "cmdAvanti"
                                          << "1"
                                          << "COD-1"
                                          << "";
        QTest::addRow("3: next from 1") << 3 << "1"
                                        << "cmdAvanti"
                                        << "2"
                                        << "COD-2"
                                        << "";
        QTest::addRow("3: next on last") << 3 << "3"
                                         << "cmdAvanti"
                                         << "3"
                                         << "typed"
                                         << "";
        // A position past the end, here 5 of 3, is neither corrected nor reported by next; label
        // and card stay as they are.
        QTest::addRow("3: next beyond end") << 3 << "5"
                                            << "cmdAvanti"
                                            << "5"
                                            << "typed"
                                            << "";
        QTest::addRow("3: previous from new") << 3 << ""
                                              << "cmdIndietro"
                                              << "1"
                                              << "COD-1"
                                              << "";
        QTest::addRow("3: previous from 2") << 3 << "2"
                                            << "cmdIndietro"
                                            << "1"
                                            << "COD-1"
                                            << "";
        QTest::addRow("3: previous from 3") << 3 << "3"
                                            << "cmdIndietro"
                                            << "2"
                                            << "COD-2"
                                            << "";
        QTest::addRow("3: first from 3") << 3 << "3"
                                         << "cmdPrimo"
                                         << "1"
                                         << "COD-1"
                                         << "";
        QTest::addRow("3: last from new") << 3 << ""
                                          << "cmdUltimo"
                                          << "3"
                                          << "COD-3"
                                          << "";

        QTest::addRow("7: last") << 7 << ""
                                 << "cmdUltimo"
                                 << "7"
                                 << "COD-7"
                                 << "";
        QTest::addRow("7: previous from 7") << 7 << "7"
                                            << "cmdIndietro"
                                            << "6"
                                            << "COD-6"
                                            << "";
        QTest::addRow("7: next from 5") << 7 << "5"
                                        << "cmdAvanti"
                                        << "6"
                                        << "COD-6"
                                        << "";
        QTest::addRow("7: first from 4") << 7 << "4"
                                         << "cmdPrimo"
                                         << "1"
                                         << "COD-1"
                                         << "";
    }

    // Each row runs one click and checks label, card, message and file together, because an
    // unwanted reload or message would not show in the position alone.
    void navigation()
    {
        QFETCH(int, count);
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, expectedPosition);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedMessage);

        TempProgramFolder folder;
        folder.write(RegisterFile, Register(count));
        MessageRecorder messages;
        open();
        startAt(start);
        // This mark tells "left alone" from "loaded again": no stored article has the code
        // "typed", so it survives only if the click did not fill the card. It is set after
        // startAt(), which would overwrite it.
        child<QLineEdit>("txtCodice")->setText(QStringLiteral("typed"));

        click(button.toLatin1().constData());

        QCOMPARE(position(), expectedPosition);
        QCOMPARE(text("txtCodice"), expectedCode);
        if (expectedMessage.isEmpty()) {
            QCOMPARE(messages.count(), 0);
        } else {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.lastText(), expectedMessage);
            QCOMPARE(messages.last().type, expectedMessage == AccessMessage ? TMsgType::Error : TMsgType::Information);
            QCOMPARE(messages.last().buttons, TMsgButtons::OkCancel);
        }
        QCOMPARE(folder.read(RegisterFile), Register(count)); // navigation never writes
    }

    void oddRecordsShowWithoutCrashing()
    {
        TempProgramFolder folder;
        // The order of the three records matters. The first ticks the box, so the second can show
        // that its odd value leaves the tick in place, and the third shows that a plain "No" still
        // removes it.
        TSchedaMateriale checked = Article(1, QStringLiteral("S\u00EC"));
        TSchedaMateriale odd = Article(2, QStringLiteral("Si"));
        // The first byte of a stored text is its length. Codice has room for 20 characters, so a
        // length of 200 would reach far into the fields behind it; the expected text of twenty X
        // shows that reading stops at the capacity.
        odd.Codice.bytes[0] = 200; // longer than the field can hold
        memset(odd.Codice.bytes + 1, 'X', 20);
        TSchedaMateriale unchecked = Article(3);
        // A torn record at the end is never shown.
        folder.write(RegisterFile, Bytes(checked) + Bytes(odd) + Bytes(unchecked) + QByteArray(100, 'Z'));
        MessageRecorder messages;
        open();
        auto *box = child<QCheckBox>("chkSmarrita");

        click("cmdPrimo");
        QVERIFY(box->isChecked());
        QCOMPARE(child<QLineEdit>("txtDuplicati")->cursorPosition(), 0); // long texts show their start
        click("cmdAvanti");
        QCOMPARE(text("txtCodice"), QString(20, 'X'));
        QVERIFY(box->isChecked()); // neither "Sì" nor "No": the box stays as it was
        click("cmdAvanti");
        QVERIFY(!box->isChecked());
        // The file is 3 * 3581 + 100 = 10843 bytes long, which makes three whole records. Neither
        // next nor last may step onto the remaining 100 bytes, and this raises no message.
        click("cmdAvanti");
        QCOMPARE(position(), QStringLiteral("3"));
        click("cmdUltimo");
        QCOMPARE(position(), QStringLiteral("3"));
        QCOMPARE(messages.count(), 0);
    }

    void saveChecksRequiredFieldsInOrder_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        // The rows share the beginning of the sentence and follow the order in which the fields
        // are checked, the same order as the list in the test itself.
        const QString prefix = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare ");
        QTest::newRow("code") << "txtCodice" << prefix + "il codice identificativo dell'articolo.";
        QTest::newRow("type") << "txtTipo" << prefix + "il tipo di articolo.";
        QTest::newRow("use") << "txtUtilizzo" << prefix + "l'utilizzo dell'articolo.";
        QTest::newRow("place") << "txtLuogo" << prefix + "il luogo di conservazione dell'articolo.";
        QTest::newRow("persons") << "txtPersone" << prefix + "chi \u00E8 autorizzato al ritiro dell'articolo.";
    }

    // For the row "use", code and type stay filled, use holds blanks, and place and persons are
    // empty. Three fields are then missing, and the single message has to name the first of them.
    void saveChecksRequiredFieldsInOrder()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        TempProgramFolder folder;
        MessageRecorder messages;
        open(true);
        fillValidCard();
        // Blank-only text counts as empty; the fields after it are emptied too, so
        // the first empty one in the order is the one reported.
        child<QLineEdit>(blank.toLatin1().constData())->setText(QStringLiteral("  \t "));
        const QStringList order{"txtCodice", "txtTipo", "txtUtilizzo", "txtLuogo", "txtPersone"};
        for (qsizetype i = order.indexOf(blank) + 1; i < order.size(); ++i)
            child<QLineEdit>(order[i].toLatin1().constData())->clear();
        // The focus starts on a field that is not required, so finding it on the reported field
        // afterwards proves that the refused save moved it there.
        child<QLineEdit>("txtNote")->setFocus();

        click("cmdSalva");

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.last().type, TMsgType::Warning);
        QCOMPARE(messages.last().buttons, TMsgButtons::OkCancel);
        // The pointer is checked before its name is read, because focusWidget() is null when
        // nothing has the focus.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), blank);
        // A refused save must leave no trace: no register file is created, and the card receives
        // neither a position nor a number.
        QVERIFY(!QFile::exists(folder.file(RegisterFile)));
        QCOMPARE(position(), QString());
        QCOMPARE(scheda(), QString());
    }

    // A card shown and saved keeps every one of its 34 fields: those it shows as typed, the
    // others as they were read.
    void everyFieldRoundTrips_data()
    {
        QTest::addColumn<QString>("edit"); // what the clerk changes before saving
        QTest::newRow("saved as shown") << "";
        QTest::newRow("note typed") << "txtNote";
        QTest::newRow("box unticked") << "chkSmarrita";
        QTest::newRow("attachment cleared") << "attachment";
    }

    void everyFieldRoundTrips()
    {
        QFETCH(QString, edit);
        TempProgramFolder folder;
        // The record under test is second, so a save that wrote to the wrong offset would damage
        // Article(1), whose bytes are compared as well.
        const TSchedaMateriale full = WithdrawnArticle(2);
        folder.write(RegisterFile, Bytes(Article(1)) + Bytes(full));
        MessageRecorder messages;
        open();
        click("cmdUltimo");
        QCOMPARE(position(), QStringLiteral("2"));
        // The expectation starts as the stored record, and each edit changes one field in it. All
        // the other fields must then come back unchanged.
        TSchedaMateriale expected = full;
        if (edit == QLatin1String("txtNote")) {
            // The spaces around the note are there to be dropped: the record is expected to hold
            // "Nota nuova" without them.
            child<QLineEdit>("txtNote")->setText(QStringLiteral(" Nota nuova "));
            StoreFieldText(expected.Note, QStringLiteral("Nota nuova"));
        } else if (edit == QLatin1String("chkSmarrita")) {
            child<QCheckBox>("chkSmarrita")->setChecked(false);
            StoreFieldText(expected.Smarrita, QStringLiteral("No"));
        } else if (edit == QLatin1String("attachment")) {
            auto held = screen->attachments();
            // Index 1 is the second attachment, File02. Its description Desc02 stays in the
            // expected record, so clearing a file name must not clear the text that belongs to it.
            held.files[1].clear();
            screen->applyAttachments(held);
            StoreFieldText(expected.File02, QString());
        }
        // The record is compared before saving too. A failure here points to how the card collects
        // its fields, one further down to how the file is written.
        QCOMPARE(Hex(Bytes(screen->record())), Hex(Bytes(expected)));
        click("cmdSalva");
        QCOMPARE(messages.lastText(), SavedChanges);
        const QByteArray file = folder.read(RegisterFile);
        QCOMPARE(file.size(), 2 * RegisterRecordSize);
        QCOMPARE(file.left(RegisterRecordSize), Bytes(Article(1)));
        QCOMPARE(Hex(file.mid(RegisterRecordSize)), Hex(Bytes(expected)));
    }

    void firstSaveAppendsThenRewrites()
    {
        TempProgramFolder folder;
        MessageRecorder messages;
        open();
        fillValidCard();
        // Blanks inside the code would be kept, so the text carries them at both ends, where they
        // must be removed before it is stored.
        child<QLineEdit>("txtCodice")->setText(QStringLiteral("   CH-001  "));

        click("cmdSalva");
        QCOMPARE(messages.lastText(), SavedNew);
        QCOMPARE(messages.last().type, TMsgType::Information);
        QCOMPARE(position(), QStringLiteral("1"));
        QByteArray file = folder.read(RegisterFile);
        QCOMPARE(file.size(), 3581);
        TSchedaMateriale stored = RecordAt(file, 0);
        // The number is assigned by the save and follows the place in the file: the first record
        // gets "00001", the third "00003".
        QCOMPARE(LoadFieldText(stored.Scheda), QStringLiteral("00001"));
        // Scheda takes bytes 0 to 5, a length byte and five digits, so Codice starts at byte 6
        // with its length, 6, followed by CH-001. The literal is split in two because C is also a
        // hexadecimal digit and would otherwise be read as part of the escape.
        QCOMPARE(Hex(file.mid(6, 7)), Hex(QByteArray("\x06"
                                                     "CH-001")));
        QCOMPARE(LoadFieldText(stored.Stato), QStringLiteral("Disponibile"));
        QCOMPARE(LoadFieldText(stored.Luogo), QStringLiteral("Armadio 1"));
        QCOMPARE(LoadFieldText(stored.Note), QString());
        // A card typed from scratch must have the same withdrawal, return and attachment bytes as
        // an empty record, with no stray content written to the file.
        QCOMPARE(CarriedFields(stored), CarriedFields(EmptyScheda()));

        // The card is stored now: saving again rewrites record 1.
        child<QLineEdit>("txtNote")->setText(QStringLiteral("Seconda versione"));
        click("cmdSalva");
        QCOMPARE(messages.lastText(), SavedChanges);
        QCOMPARE(messages.last().type, TMsgType::Information);
        QCOMPARE(position(), QStringLiteral("1"));
        file = folder.read(RegisterFile);
        // The size is still that of one record, so the second save replaced the first instead of
        // adding another.
        QCOMPARE(file.size(), 3581);
        QCOMPARE(LoadFieldText(RecordAt(file, 0).Scheda), QStringLiteral("00001"));
        QCOMPARE(LoadFieldText(RecordAt(file, 0).Note), QStringLiteral("Seconda versione"));

        // Two more new cards, the second with the same code: no question asked.
        for (int n = 2; n <= 3; ++n) {
            click("cmdNuovo");
            // A new card drops the position, and this is what makes the next save append; with the
            // old position kept it would overwrite the card just stored.
            QCOMPARE(position(), QString());
            QCOMPARE(text("txtCodice"), QString());
            fillValidCard();
            click("cmdSalva");
            QCOMPARE(messages.lastText(), SavedNew);
            QCOMPARE(position(), QString::number(n));
        }
        file = folder.read(RegisterFile);
        // Three records of 3581 bytes. The rewrite above added nothing, so four saves leave three
        // cards.
        QCOMPARE(file.size(), 10743);
        QCOMPARE(LoadFieldText(RecordAt(file, 2).Scheda), QStringLiteral("00003"));
        // One message for each of the four saves. A question about the repeated code, or a message
        // from the new card button, would raise the count.
        QCOMPARE(messages.count(), 4);
    }

    void longTextIsCutToTheFieldCapacity()
    {
        TempProgramFolder folder;
        MessageRecorder messages;
        open(true);
        fillValidCard();
        auto *code = child<QLineEdit>("txtCodice");
        code->clear();
        code->setFocus();
        // Thirty characters are typed one by one and the first twenty, A to T, remain. The limit
        // already applies while typing, so the clerk sees the text that will be stored.
        QTest::keyClicks(code, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"));
        QCOMPARE(code->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        click("cmdSalva");
        QCOMPARE(LoadFieldText(RecordAt(folder.read(RegisterFile), 0).Codice), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    }

    void nonWithdrawableIsStoredAsSiOrNo_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QByteArray>("bytes");
        // A length byte of 2 comes before the two letters. The accented i takes a single byte, EC,
        // so the text fits the three bytes of the field; in UTF-8 it would need two.
        QTest::newRow("checked") << true << QByteArray("\x02\x53\xEC", 3);
        QTest::newRow("unchecked") << false << QByteArray("\x02\x4E\x6F", 3);
    }

    void nonWithdrawableIsStoredAsSiOrNo()
    {
        QFETCH(bool, checked);
        QFETCH(QByteArray, bytes);
        TempProgramFolder folder;
        MessageRecorder messages;
        open();
        fillValidCard();
        child<QCheckBox>("chkSmarrita")->setChecked(checked);
        click("cmdSalva");
        // Bytes 1886 to 1888 are Smarrita, the field just before the withdrawal data. Reading them
        // raw checks the encoding without passing through the same conversion that wrote them.
        QCOMPARE(Hex(folder.read(RegisterFile).mid(1886, 3)), Hex(bytes));
    }

    // The source is a withdrawn article with attachments, so the test can tell what a copy takes
    // over, the descriptive fields, from what it drops: number, withdrawal, return, attachments
    // and the tick.
    void duplicateMakesANewCardThatSavesAsTheNextRecord()
    {
        TempProgramFolder folder;
        const TSchedaMateriale fourth = WithdrawnArticle(4);
        const QByteArray original = Register(3) + Bytes(fourth);
        folder.write(RegisterFile, original);
        MessageRecorder messages;
        open(true);

        click("cmdUltimo");
        QCOMPARE(position(), QStringLiteral("4"));
        // Placed on another field first, so that finding the focus on the code afterwards is the
        // work of the duplicate button.
        child<QLineEdit>("txtNote")->setFocus();
        click("cmdDuplica");
        QCOMPARE(messages.lastText(), DuplicateDone);
        QCOMPARE(messages.last().type, TMsgType::Information);
        QCOMPARE(position(), QString());
        QCOMPARE(QApplication::focusWidget(), child("txtCodice"));
        QCOMPARE(text("txtCodice"), QStringLiteral("COD-4"));
        QCOMPARE(text("txtStato"), QStringLiteral("Disponibile"));
        QVERIFY(!child<QCheckBox>("chkSmarrita")->isChecked());
        QCOMPARE(scheda(), QString());
        QCOMPARE(screen->attachments().files[0], QString());
        QCOMPARE(folder.read(RegisterFile), original); // duplicating writes nothing

        click("cmdSalva");
        QCOMPARE(messages.lastText(), SavedNew);
        QCOMPARE(position(), QStringLiteral("5"));
        const QByteArray file = folder.read(RegisterFile);
        QCOMPARE(file.size(), 5 * 3581);
        QCOMPARE(file.left(4 * 3581), original); // the withdrawn original keeps everything

        // The copy must equal an available Article(4) numbered 00005. As whole records are
        // compared, this also covers the status, the "No" in Smarrita and the emptied fields that
        // are not on the card.
        TSchedaMateriale expected = Article(4);
        StoreFieldText(expected.Scheda, QStringLiteral("00005"));
        QCOMPARE(Hex(Bytes(RecordAt(file, 4))), Hex(Bytes(expected)));
    }

    // A filled card that was not yet saved counts as new, whatever has been typed on it. The
    // refusal is a warning, keeps the typed text and does not create the register.
    void duplicateOfANewCardIsRefused()
    {
        TempProgramFolder folder;
        MessageRecorder messages;
        open();
        fillValidCard();
        click("cmdDuplica");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), DuplicateRefused);
        QCOMPARE(messages.last().type, TMsgType::Warning);
        QCOMPARE(text("txtCodice"), QStringLiteral("CH-001"));
        QVERIFY(!QFile::exists(folder.file(RegisterFile)));
    }

    void savingAWithdrawnCardKeepsItsWithdrawalData()
    {
        TempProgramFolder folder;
        const TSchedaMateriale first = Article(1);
        const TSchedaMateriale second = WithdrawnArticle(2);
        folder.write(RegisterFile, Bytes(first) + Bytes(second));
        MessageRecorder messages;
        open();

        click("cmdUltimo");
        QCOMPARE(text("txtStato"), Withdrawn);
        // The clerk cannot edit the status, so its text has to travel unchanged from the record
        // read to the record written.
        QVERIFY(child<QLineEdit>("txtStato")->isReadOnly());
        child<QLineEdit>("txtNote")->setText(QStringLiteral("Manico riparato"));
        click("cmdSalva");

        QCOMPARE(messages.lastText(), SavedChanges);
        TSchedaMateriale expected = second;
        StoreFieldText(expected.Note, QStringLiteral("Manico riparato"));
        const QByteArray file = folder.read(RegisterFile);
        QCOMPARE(file.size(), 2 * 3581);
        // Both halves of the file are compared: the neighbour before the saved card must be
        // untouched, and in the saved card the note alone may differ.
        QCOMPARE(Hex(file.left(3581)), Hex(Bytes(first)));
        QCOMPARE(Hex(file.mid(3581)), Hex(Bytes(expected)));
    }

    void unreachableArchive_data()
    {
        // -1 and 0 are different cases: with 0 an empty file would be written, with -1 the file is
        // absent and must still be absent afterwards.
        QTest::addColumn<int>("records"); // register file present with this many records (-1: none)
        QTest::addColumn<bool>("stored"); // card on record 1 before the folder turns read-only
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expectedPosition");
        QTest::addColumn<QString>("expectedScheda");

        QTest::newRow("save new, no file") << -1 << false << "cmdSalva"
                                           << ""
                                           << "";
        QTest::newRow("save new, read-only file") << 2 << false << "cmdSalva"
                                                  << ""
                                                  << "";
        // A failed save of a stored card leaves its position and number in place, so it remains
        // the same card and can be saved again later.
        QTest::newRow("save stored") << 2 << true << "cmdSalva"
                                     << "1"
                                     << "00001";
        // Duplicating also needs write access and reports the failure. The card has nevertheless
        // lost its position and number by then, while the code it shows is kept.
        QTest::newRow("duplicate") << 2 << true << "cmdDuplica"
                                   << ""
                                   << "";
    }

    void unreachableArchive()
    {
        QFETCH(int, records);
        QFETCH(bool, stored);
        QFETCH(QString, button);
        QFETCH(QString, expectedPosition);
        QFETCH(QString, expectedScheda);

        TempProgramFolder folder;
        if (records >= 0)
            folder.write(RegisterFile, Register(records));
        MessageRecorder messages;
        open();
        if (stored)
            click("cmdPrimo");
        else
            fillValidCard();
        // Taken before the click: COD-1 for the stored card, CH-001 for the typed one. The same
        // comparison then works for both cases.
        const QString code = text("txtCodice");
        // Access is removed only after the card is ready, since the stored case first has to read
        // record 1 from the file.
        folder.setReadOnly(true);

        click(button.toLatin1().constData());

        // Exactly one message in total, so neither loading the first record nor opening the screen
        // may have raised one, and the failure is not reported twice.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), AccessMessage);
        QCOMPARE(messages.last().type, TMsgType::Error);
        QCOMPARE(messages.last().buttons, TMsgButtons::OkCancel);
        QCOMPARE(position(), expectedPosition);
        QCOMPARE(text("txtCodice"), code);
        QCOMPARE(scheda(), expectedScheda);
        folder.setReadOnly(false);
        if (records >= 0)
            QCOMPARE(folder.read(RegisterFile), Register(records));
        else
            QVERIFY(!QFile::exists(folder.file(RegisterFile)));
    }

    // A read-only share: browsing works from the file opened read-only; a missing file is
    // an empty archive and is not created.
    void readOnlyShareIsBrowsable_data()
    {
        QTest::addColumn<int>("records"); // -1: no file
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expectedPosition");
        QTest::addColumn<QString>("expectedMessage");

        QTest::newRow("first") << 3 << ""
                               << "cmdPrimo"
                               << "1"
                               << "";
        QTest::newRow("last") << 3 << ""
                              << "cmdUltimo"
                              << "3"
                              << "";
        QTest::newRow("next") << 3 << "1"
                              << "cmdAvanti"
                              << "2"
                              << "";
        QTest::newRow("previous") << 3 << "3"
                                  << "cmdIndietro"
                                  << "2"
                                  << "";
        // With no file, the message is the one for an empty archive and not the access error:
        // browsing has nothing to read, but nothing has gone wrong.
        QTest::newRow("no file, first") << -1 << ""
                                        << "cmdPrimo"
                                        << "" << EmptyArchive;
        QTest::newRow("no file, last") << -1 << ""
                                       << "cmdUltimo"
                                       << "" << EmptyArchive;
    }

    void readOnlyShareIsBrowsable()
    {
        QFETCH(int, records);
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, expectedPosition);
        QFETCH(QString, expectedMessage);

        TempProgramFolder folder;
        if (records >= 0)
            folder.write(RegisterFile, Register(records));
        MessageRecorder messages;
        open();
        startAt(start);
        folder.setReadOnly(true);
        click(button.toLatin1().constData());
        // Both the look at the file and the return of write access come before the checks. A
        // failing QCOMPARE leaves the function at once and would otherwise leave the folder
        // read-only.
        const bool exists = QFile::exists(folder.file(RegisterFile));
        folder.setReadOnly(false);

        QCOMPARE(position(), expectedPosition);
        QCOMPARE(messages.lastText(), expectedMessage);
        QCOMPARE(messages.count(), expectedMessage.isEmpty() ? 0 : 1);
        // Position and code share the number, so position "2" must come with COD-2. Without a
        // position there is no loaded record to compare.
        if (!expectedPosition.isEmpty())
            QCOMPARE(text("txtCodice"), QStringLiteral("COD-%1").arg(expectedPosition));
        QCOMPARE(exists, records >= 0);
    }

    // The append fails half-way (the disk runs full): the card keeps no number and no
    // position, and the next save still lands right after the whole records.
    void failedNewCardShowsNoNumber()
    {
        // The test needs a system that can cap the size of a file and is skipped elsewhere, as the
        // half-finished write could not be produced there.
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        TempProgramFolder folder;
        folder.write(RegisterFile, Register(2));
        MessageRecorder messages;
        open();
        fillValidCard();
        {
            // Two records take 7162 bytes and the cap is 8162, so the third record, which would
            // end at 10743, breaks off after at most 1000 bytes. The inner block lifts the cap
            // before the file is checked and the save is repeated.
            const FileSizeLimit limit(2 * RegisterRecordSize + 1000);
            click("cmdSalva");
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), AccessMessage);
        QCOMPARE(position(), QString());
        QCOMPARE(scheda(), QString());
        // No piece of the failed card stays in the file.
        QCOMPARE(folder.read(RegisterFile), Register(2));

        // The card still holds what was typed, so the same click simply tries again. It must count
        // as a new card and get number 00003, without a gap left by the failed attempt.
        click("cmdSalva");
        QCOMPARE(messages.lastText(), SavedNew);
        QCOMPARE(position(), QStringLiteral("3"));
        QCOMPARE(scheda(), QStringLiteral("00003"));
        const QByteArray bytes = folder.read(RegisterFile);
        QCOMPARE(bytes.size(), 3 * RegisterRecordSize);
        QCOMPARE(LoadFieldText(RecordAt(bytes, 2).Scheda), QStringLiteral("00003"));
        QCOMPARE(LoadFieldText(RecordAt(bytes, 2).Codice), QStringLiteral("CH-001"));
    }

    void statusLineAndFocusColours()
    {
        TempProgramFolder folder;
        // Needs an active window, because the yellow fill follows the keyboard focus.
        open(true);
        auto *panInfo = child<QLabel>("panInfo");
        // The event is sent straight to the widget, so the test depends neither on where the real
        // pointer is nor on whether the widget asks for moves without a pressed button.
        auto move = [](QWidget *w) {
            QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        move(child("cmdSalva"));
        QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
        // The line still shows the text for the save button, so moving over an edit field neither
        // replaces nor clears it. The empty area of the panel, further down, does clear it.
        move(child("txtCodice")); // edit fields leave the line alone
        QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
        move(child("chkSmarrita"));
        QCOMPARE(panInfo->text(),
                 QStringLiteral("Spunta questa casella per indicare che l'articolo non \u00E8 prelevabile."));
        move(child("panContainer"));
        QCOMPARE(panInfo->text(), QString());

        auto *code = child<QLineEdit>("txtCodice");
        auto *type = child<QLineEdit>("txtTipo");
        auto *status = child<QLineEdit>("txtStato");
        code->setFocus();
        // The colours are read from what is painted. The focused field is yellow and the other
        // editable one white, while the read-only status is beige and stays so when it gets the
        // focus at the end.
        QCOMPARE(PaintedFill(code), Argb(Colors::Yellow));
        QCOMPARE(PaintedFill(type), Argb(Colors::White));
        QCOMPARE(PaintedFill(status), Argb(Colors::Beige));
        QTest::keyClick(code, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), type);
        QCOMPARE(PaintedFill(code), Argb(Colors::White));
        QCOMPARE(PaintedFill(type), Argb(Colors::Yellow));
        status->setFocus();
        QCOMPARE(PaintedFill(status), Argb(Colors::Beige));
    }

    void enterMovesAroundTheRing()
    {
        TempProgramFolder folder;
        open(true);
        // Nine fields, with the first repeated at the end so that the loop also checks the step
        // from the note back to the code. The status is not a stop on this way round.
        const QStringList ring{"txtCodice",       "txtTipo",     "txtUtilizzo", "txtDuplicati", "txtLuogo",
                               "txtResponsabile", "txtRecapiti", "txtPersone",  "txtNote",      "txtCodice"};
        child(ring[0].toLatin1().constData())->setFocus();
        // Return is sent to whatever has the focus, so each step starts where the previous one
        // ended: from entry i - 1 it must arrive at entry i.
        for (qsizetype i = 1; i < ring.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), ring[i]);
        }
        // The status can still get the focus by other means. Return then leads to the field below
        // it, so the clerk is not stuck there.
        child("txtStato")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtDuplicati"));
    }

    void controlsSitWhereTheCardPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // an empty size: only the position is fixed

        // The square buttons share one size, so their rows give the corner alone. Coordinates are
        // relative to the panel and not to the window.
        const QSize button(37, 39);
        const QList<std::pair<const char *, QRect>> rows{
            {"shpContainer", QRect(8, 8, 978, 675)},
            {"cmdNuovo", QRect(QPoint(24, 26), button)},
            {"cmdDuplica", QRect(QPoint(64, 26), button)},
            {"cmdSalva", QRect(QPoint(104, 26), button)},
            {"cmdTrova", QRect(QPoint(144, 26), button)},
            {"cmdFile", QRect(200, 28, 148, 32)},
            {"cmdStampa", QRect(368, 28, 148, 32)},
            {"cmdPrimo", QRect(QPoint(538, 26), button)},
            {"cmdIndietro", QRect(QPoint(580, 26), button)},
            {"lblPosizione", QRect(619, 34, 74, 24)},
            {"cmdAvanti", QRect(QPoint(696, 26), button)},
            {"cmdUltimo", QRect(QPoint(738, 26), button)},
            {"cmdEsporta", QRect(QPoint(795, 26), button)},
            {"cmdSmarrite", QRect(QPoint(835, 26), button)},
            {"cmdGuida", QRect(QPoint(892, 26), button)},
            {"cmdEsci", QRect(QPoint(934, 26), button)},
            {"icoChiave01", QRect(43, 107, 210, 436)},
            {"icoChiave02", QRect(790, 107, 112, 120)},
            {"txtCodice", QRect(458, 122, 250, 22)},
            {"txtTipo", QRect(458, 170, 250, 22)},
            {"txtUtilizzo", QRect(458, 218, 250, 22)},
            {"txtStato", QRect(458, 266, 490, 22)},
            {"txtDuplicati", QRect(458, 314, 490, 22)},
            {"txtLuogo", QRect(458, 362, 490, 22)},
            {"txtResponsabile", QRect(458, 410, 490, 22)},
            {"txtRecapiti", QRect(458, 458, 490, 22)},
            {"txtPersone", QRect(458, 506, 490, 22)},
            {"titNote", QRect(96, 568, 0, 0)},
            {"txtNote", QRect(96, 584, 626, 22)},
            {"chkSmarrita", QRect(816, 576, 138, 25)},
            {"shpInfo", QRect(16, 642, 962, 32)},
            {"panInfo", QRect(22, 650, 0, 0)},
        };
        // The control name serves as row name too, so a failure says at once which control has
        // moved.
        for (const auto &[name, geometry] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << geometry;
    }

    void controlsSitWhereTheCardPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TempProgramFolder folder;
        open();
        auto *panel = child("panContainer");
        auto *control = panel->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        // The control must be a direct child of the panel. Inside another container its
        // coordinates would be relative to that one and the numbers in the table would mean
        // something else.
        QCOMPARE(control->parentWidget(), panel);
        // Rows of size 0 by 0 stand for labels whose size is left open, so for them the top left
        // corner alone is compared.
        if (geometry.size().isEmpty())
            QCOMPARE(control->pos(), geometry.topLeft());
        else
            QCOMPARE(control->geometry(), geometry);
    }

    void closingReturnsToTheLauncher()
    {
        TempProgramFolder folder;
        // This widget is not shown by the test, so finding it visible later proves that closing
        // the screen has shown it.
        QWidget launcher;
        // Set before open(), so the launcher is already registered when the screen starts. The
        // pointer refers to a local widget, and cleanup() removes it from the table.
        Screens().frmAvvio = &launcher;
        open();
        click("cmdEsci");
        QVERIFY(launcher.isVisible());
        // The screen is hidden, not destroyed, by the exit button; the object still belongs to the
        // test, which can go on asking it for its state.
        QVERIFY(!screen->isVisible());
    }
};

// Creates the application object that widgets need before they can be built, then runs the test
// class. As the class is defined in a source file and uses Q_OBJECT, the generated moc code has to
// be included after it.
QTEST_MAIN(TestRegisterScreen)
#include "tst_frmschedariochiavi.moc"
