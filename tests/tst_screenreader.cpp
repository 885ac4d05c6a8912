// What a screen reader is told, read through QAccessible as the accessibility bridge reads it:
// the date and time fields named by their captions with the year, the attachment buttons by
// their slot, links as links, working screens as windows, decoration kept out, instructions
// readable and required fields marked.
#include "gui/history/frmmenuriepilogo.h"
#include "gui/kit/accessibleroles.h"
#include "gui/kit/screenkit.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/frmtrovaschedario.h"
#include "gui/register/materiallistview.h"
#include "materialfixtures.h"
#include "support/testsupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Qt keeps the returned interface in its own cache and owns it, so callers must not delete it.
QAccessibleInterface *Reader(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// Asks the interface and not QWidget::accessibleName, so names that the interface derives, such as
// a window's title or a link's text, are covered too.
QString Name(QWidget *w)
{
    return Reader(w)->text(QAccessible::Name);
}

} // namespace

// Opens the real screens and checks the role, name, value and state that their accessible
// interfaces report. Each test, and each data row, runs between init and cleanup with a fresh
// program folder, message recorder and fixed clock, so nothing written or shown by one can reach
// the next. Where a screen opens a dialog, a hook installed beforehand answers it.
class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dateFieldsNamedWithTheYear_data();
    void dateFieldsNamedWithTheYear();
    void queryFieldsNamed();
    void attachmentButtonsSayTheirSlot();
    void linksAreLinks();
    void workingScreensAreWindows();
    void decorationIsNotAnnouncedAndInstructionsAreRead();
    void requiredFieldsSaySo();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<FixedClock> m_clock;
};

// The clock stands at 19 December 2025, 09:05. The date test relies on this: it expects day 19 in
// the field and the year 2025 in the captions.
void TestScreenReader::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 12, 19), QTime(9, 5)));
}

void TestScreenReader::cleanup()
{
    // The hook is emptied first, so no dialog opened later can call one left by a test. The
    // fixtures are then released in the reverse order of their creation.
    SetDialogOpenedHook({});
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestScreenReader::dateFieldsNamedWithTheYear_data()
{
    QTest::addColumn<bool>("withdrawal");
    QTest::newRow("withdrawal") << true;
    QTest::newRow("return") << false;
}

void TestScreenReader::dateFieldsNamedWithTheYear()
{
    QFETCH(bool, withdrawal);
    TSchedaMateriale record = Material("K1");
    // The return case starts from a record whose Stato already says that it was withdrawn, while
    // the withdrawal case uses the record as Material makes it.
    if (!withdrawal)
        SetRecordFieldText(record, QStringLiteral("Stato"),
                           QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30"));
    // The register is written before the screen is created, so the record is there when the
    // selection list opens.
    WriteRegister(*m_folder, {record});
    // Both screens are handled through their common base, so the selection and the checks below
    // are written once for the two rows.
    std::unique_ptr<TfrmOperazione> screen;
    if (withdrawal)
        screen = std::make_unique<TfrmRitiri>();
    else
        screen = std::make_unique<TfrmRiconsegne>();
    screen->show();
    // Must be installed before the click that opens the list. It picks the first row and confirms
    // it as a double click would, since no user is there to answer.
    DialogHook hook([](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        list->lstRecords()->selectRow(0);
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
    QVERIFY(screen->panAvvio()->isHidden());
    const QString what = withdrawal ? QStringLiteral("del ritiro") : QStringLiteral("della riconsegna");
    const TDateTimeGroup &g = screen->ownGroup();
    // Day and month carry the year in their captions, hour and minute do not. For a withdrawal the
    // day reads "Giorno del ritiro, anno 2025, obbligatorio" and the hour "Ore del ritiro,
    // obbligatorio".
    const QList<QPair<QComboBox *, QString>> expected{
        {g.day, "Giorno " + what + ", anno 2025, obbligatorio"},
        {g.month, "Mese " + what + ", anno 2025, obbligatorio"},
        {g.hour, "Ore " + what + ", obbligatorio"},
        {g.minute, "Minuti " + what + ", obbligatorio"},
    };
    for (const auto &[field, name] : expected) {
        // Not the value ("19", "Dicembre"): the caption; the inner edit says the same.
        QCOMPARE(Name(field), name);
        QCOMPARE(Name(field->lineEdit()), name);
        // The chosen entry is still reported, but as the value, so a reader can say caption and
        // content separately.
        QCOMPARE(Reader(field)->text(QAccessible::Value), field->currentText());
    }
    QCOMPARE(g.day->currentText(), QStringLiteral("19"));
    // The year is checked apart from the others because its name includes the value itself and has
    // no required mark.
    QCOMPARE(Name(g.year), "Anno " + what + ": 2025");
}

void TestScreenReader::queryFieldsNamed()
{
    TfrmMenuRiepilogo s;
    s.show();
    const QList<QPair<QWidget *, QString>> expected{
        {s.txtAnno(), "Anno, obbligatorio"},
        {s.txtGiornoInizio(), "Giorno di inizio intervallo, obbligatorio"},
        {s.txtMeseInizio(), "Mese di inizio intervallo, obbligatorio"},
        {s.txtGiornoFine(), "Giorno di fine intervallo, obbligatorio"},
        {s.txtMeseFine(), "Mese di fine intervallo, obbligatorio"},
    };
    for (const auto &[field, name] : expected)
        QCOMPARE(Name(field), name);
    // The inner edit of an editable combo box has an accessible interface of its own, so it needs
    // the same name as the box around it.
    QCOMPARE(Name(s.txtMeseFine()->lineEdit()), QStringLiteral("Mese di fine intervallo, obbligatorio"));
}

void TestScreenReader::attachmentButtonsSayTheirSlot()
{
    TfrmAllegaCartella d;
    d.show();
    const QList<QPushButton *> browse{d.btnSfoglia01(), d.btnSfoglia02(), d.btnSfoglia03()};
    const QList<QPushButton *> open{d.btnApri01(), d.btnApri02(), d.btnApri03()};
    for (int i = 0; i < 3; ++i) {
        // The slot number counts from one: index 0 gives " (1° file allegato)". Without this
        // ending the three buttons of each kind would all be announced alike.
        const QString slot = QStringLiteral(" (%1\u00B0 file allegato)").arg(i + 1);
        QCOMPARE(Name(browse[i]), QStringLiteral("Sfoglia...") + slot);
        QCOMPARE(Name(open[i]), QStringLiteral("Apri") + slot);
        QCOMPARE(Reader(open[i])->role(), QAccessible::Button);
    }
}

void TestScreenReader::linksAreLinks()
{
    TfrmMenuRiepilogo s;
    s.show();
    auto *link = s.findChild<TTextLink *>(QStringLiteral("lnkWeb"));
    QVERIFY(link);
    QAccessibleInterface *a = Reader(link);
    QCOMPARE(a->role(), QAccessible::Link);
    QCOMPARE(a->text(QAccessible::Name), link->text());
    QVERIFY(a->state().linked);
    QVERIFY(a->state().focusable);
    // The reader's own press follows the link, as Enter does.
    int opened = 0;
    // Following the link opens a dialog. The hook counts it and rejects it at once, so the test is
    // not left waiting, and a count of one shows that a press follows the link just once.
    DialogHook hook([&](QDialog *dialog) {
        ++opened;
        dialog->reject();
    });
    QVERIFY(a->actionInterface());
    QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened, 1);
}

void TestScreenReader::workingScreensAreWindows()
{
    TfrmRitiri ritiri;
    TfrmMenuRiepilogo query;
    TfrmSchedario_Chiavi card;
    // The screens are never shown here, so role and name must be right as soon as they are
    // constructed.
    for (QWidget *w : QList<QWidget *>{&ritiri, &query, &card}) {
        QCOMPARE(Reader(w)->role(), QAccessible::Window);
        QCOMPARE(Reader(w)->text(QAccessible::Name), w->windowTitle());
    }
    TfrmAllegaCartella dialog;
    // The counterpart: a real dialog must keep the dialog role and not be reported as a window.
    QCOMPARE(Reader(&dialog)->role(), QAccessible::Dialog);
}

void TestScreenReader::decorationIsNotAnnouncedAndInstructionsAreRead()
{
    TfrmMenuRiepilogo s;
    s.show();
    // No picture without an action is a button; unnamed ones are not presented at all.
    int decorative = 0;
    for (TPicture *p : s.findChildren<TPicture *>()) {
        QAccessibleInterface *a = Reader(p);
        // A clickable picture must be a button with a name. Any other must not be a button, and if
        // it has no name it must also be reported as invisible so that readers pass over it.
        if (p->isClickable()) {
            QCOMPARE(a->role(), QAccessible::Button);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(p->objectName()));
            continue;
        }
        QVERIFY2(a->role() != QAccessible::Button, qPrintable(p->objectName()));
        if (a->text(QAccessible::Name).isEmpty()) {
            ++decorative;
            QVERIFY2(a->state().invisible, qPrintable(p->objectName()));
        }
    }
    // Guards the loop: if the screen held no unnamed picture, the check on the invisible state
    // would never have run.
    QVERIFY(decorative > 0);
    auto *instructions = s.findChild<TPicture *>(QStringLiteral("icoIstruzioni01"));
    QCOMPARE(Reader(instructions)->role(), QAccessible::StaticText);
    QVERIFY(!Reader(instructions)->state().invisible);
    // Only a fragment is compared, so the rest of the instructions can change without breaking the
    // test.
    QVERIFY(Name(instructions).contains(QStringLiteral("Indicare l'anno solare da consultare.")));

    TfrmSchedario_Chiavi card;
    TfrmTrovaSchedario_Chiavi search(&card);
    search.show();
    auto *spiega = search.findChild<TPicture *>(QStringLiteral("imgSpiega"));
    QVERIFY(spiega);
    QCOMPARE(Reader(spiega)->role(), QAccessible::StaticText);
    QVERIFY(Name(spiega).contains(QStringLiteral("premere \"Cerca\"")));
    auto *listHelp = search.findChild<TPicture *>(QStringLiteral("icoIstruzioni"));
    QVERIFY(listHelp);
    QVERIFY(Name(listHelp).contains(QStringLiteral("premere \"Trova\"")));
}

void TestScreenReader::requiredFieldsSaySo()
{
    TfrmSchedario_Chiavi card;
    for (const char *name : {"txtCodice", "txtTipo", "txtUtilizzo", "txtLuogo", "txtPersone"}) {
        auto *field = card.findChild<QLineEdit *>(name);
        QVERIFY2(Name(field).endsWith(RequiredSuffix()), name);
    }
    // Looked up as QWidget because these optional fields need not all be line edits. The bare word
    // is searched for, so a required mark in any position would be caught.
    for (const char *name : {"txtResponsabile", "txtRecapiti", "txtNote"}) {
        auto *field = card.findChild<QWidget *>(name);
        QVERIFY2(!Name(field).contains(QStringLiteral("obbligatorio")), name);
    }
    TfrmRitiri ritiri;
    QCOMPARE(Name(ritiri.txtPersonaRit()), QStringLiteral("Persona che ritira l'articolo, obbligatorio"));
    TfrmRiconsegne riconsegne;
    QCOMPARE(Name(riconsegne.txtPersonaRic()), QStringLiteral("Persona che riconsegna l'articolo, obbligatorio"));
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
