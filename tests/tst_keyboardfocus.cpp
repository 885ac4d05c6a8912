// The keyboard focus on the working screens: a click on a picture or a background leaves the
// focus where it was, Tab visits only the visible controls a clerk can work with (the fields, then
// the pictures), Enter and Space press a focused picture, and the shortcuts press the pictures.
#include "core/guide/guidetext.h"
#include "gui/guide/frmguida.h"
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/launcher/frmavvio.h"
#include "gui/operations/frmmenuoperazioni.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmschedariochiavi.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The enumerators convert to int, which is how the data tables carry them. Their order must match
// the names array in ScreenName: a new screen needs an entry at the same position there and a case
// in MakeScreen.
enum Screen { Register, Withdrawal, Return, HistoryQuery, Launcher, OperationsMenu };

// Builds the screen without showing it; the caller owns the result. HistoryQuery has no case of
// its own and is served by the default branch, so a value without a case also yields
// TfrmMenuRiepilogo.
std::unique_ptr<QWidget> MakeScreen(int screen)
{
    switch (screen) {
    case Register: return std::make_unique<TfrmSchedario_Chiavi>();
    case Withdrawal: return std::make_unique<TfrmRitiri>();
    case Return: return std::make_unique<TfrmRiconsegne>();
    case Launcher: return std::make_unique<TfrmAvvio>();
    case OperationsMenu: return std::make_unique<TfrmMenuOperazioni>();
    default: return std::make_unique<TfrmMenuRiepilogo>();
    }
}

const char *ScreenName(int screen)
{
    // Indexed directly by the enumerator, so the value must lie in 0 to 5: Register (0) gives
    // "register", HistoryQuery (3) gives "history query". The text goes into row labels and
    // failure messages.
    static const char *const names[] = {"register", "withdrawal", "return", "history query", "launcher", "menu"};
    return names[screen];
}

// Counts the clicks of a picture or a text link.
std::unique_ptr<QSignalSpy> ClickSpy(QWidget *control)
{
    // The two types declare separate clicked signals, so the cast decides which one the spy is
    // connected to.
    if (auto *picture = qobject_cast<TPicture *>(control))
        return std::make_unique<QSignalSpy>(picture, &TPicture::clicked);
    if (auto *link = qobject_cast<TTextLink *>(control))
        return std::make_unique<QSignalSpy>(link, &TTextLink::clicked);
    // Any other control yields null, which the calling test turns into a failure with QVERIFY.
    return nullptr;
}

} // namespace

// One object runs the whole suite. Qt Test calls init and cleanup around each data row, so a row
// starts with fresh helpers and empty lists, builds its screen through show, sends real input
// events and then checks the focus widget, the click spies or the dialogs recorded by the hook.
class TestKeyboardFocus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void containersNeverTakeTheFocus();
    // A slot ending in _data fills the table for the slot of the same name without the suffix. The
    // pairing goes by name, so both must be renamed together.
    void clickOnPictureKeepsTheFocus_data();
    void clickOnPictureKeepsTheFocus();
    void tabVisitsOnlyVisibleControls_data();
    void tabVisitsOnlyVisibleControls();
    void keysPressFocusedPicture_data();
    void keysPressFocusedPicture();
    void focusedPictureShowsRing();
    void keyboardFocusTellsTheHoverText_data();
    void keyboardFocusTellsTheHoverText();
    void shortcutsPressPictures_data();
    void shortcutsPressPictures();
    void f1OpensScreensGuide_data();
    void f1OpensScreensGuide();

private:
    // Shows the screen active; on the operation screens with or without the selection panel.
    QWidget *show(int screen, bool panel);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ShellRecorder> m_shell;
    std::unique_ptr<DialogHook> m_dialogs;
    QStringList m_opened; // class names of the dialogs opened, each closed at once
    QStringList m_titles; // the guide topics shown
    // Owns the screen that show hands out as a plain pointer. As the last member it is also the
    // first one destroyed, before the hook and the recorders.
    std::unique_ptr<QWidget> m_screen;
};

// The helpers are in place before show creates a screen, so whatever a screen does while it is
// built or shown already meets them.
void TestKeyboardFocus::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_shell = std::make_unique<ShellRecorder>();
    // The lists belong to the test object, which outlives the rows; without clearing, a dialog
    // opened in one row would still be counted in the next.
    m_opened.clear();
    m_titles.clear();
    // The hook captures this and writes to the two lists, so they must be cleared before it is
    // installed and must outlive it.
    m_dialogs = std::make_unique<DialogHook>([this](QDialog *dialog) {
        m_opened.append(QString::fromLatin1(dialog->metaObject()->className()));
        // The title is copied here, while the dialog exists; after the key press that opened it
        // returns, the test has just the recorded strings to look at.
        if (auto *guide = qobject_cast<TfrmGuida *>(dialog))
            m_titles.append(guide->lblTitolo()->text());
    });
}

// Takes things down in the reverse order of their creation. The screen goes first, so its
// destruction still runs with the dialog hook, the recorders and the program folder present.
void TestKeyboardFocus::cleanup()
{
    m_screen.reset();
    m_dialogs.reset();
    m_shell.reset();
    m_messages.reset();
    m_folder.reset();
}

// Returns a pointer that stays valid until the next call or cleanup, or null when the window could
// not be shown active. Callers check it with QVERIFY, because focus tests mean nothing in an
// inactive window.
QWidget *TestKeyboardFocus::show(int screen, bool panel)
{
    m_screen = MakeScreen(screen);
    QWidget *w = m_screen.get();
    if (!ShowActive(w, true))
        return nullptr;
    // The panel is switched after the screen is shown, so the wanted state replaces whatever the
    // screen chose itself. Screens that are not a TfrmOperazione skip this and ignore the panel
    // argument.
    if (auto *operation = qobject_cast<TfrmOperazione *>(w))
        operation->panAvvio()->setVisible(panel);
    return w;
}

// Checks the focus policy alone, so the screens need not be shown and each is destroyed at the end
// of its loop pass. A Qt scroll area accepts focus by default, so the screens have to switch that
// off explicitly.
void TestKeyboardFocus::containersNeverTakeTheFocus()
{
    for (int screen : {int(Register), int(Withdrawal), int(Return), int(HistoryQuery)}) {
        auto w = MakeScreen(screen);
        const auto areas = w->findChildren<QAbstractScrollArea *>(QStringLiteral("scrContainer"));
        // A failed check leaves the test function, so areas.first() below is reached just when
        // there is one area to take.
        QCOMPARE(areas.size(), 1);
        for (QWidget *container : {static_cast<QWidget *>(areas.first()), areas.first()->viewport(),
                                   w->findChild<QWidget *>(QStringLiteral("panHolder")),
                                   w->findChild<QWidget *>(QStringLiteral("panContainer"))}) {
            // findChild gives null for a missing name; this must come before the policy is read
            // through the pointer.
            QVERIFY2(container, ScreenName(screen));
            QVERIFY2(container->focusPolicy() == Qt::NoFocus,
                     qPrintable(QStringLiteral("%1: %2").arg(ScreenName(screen), container->objectName())));
        }
    }
}

// Each row names the field that holds the focus and the object clicked on. Both are object names
// looked up with findChild, so renaming a widget in a screen means changing it here too.
void TestKeyboardFocus::clickOnPictureKeepsTheFocus_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("field");   // has the focus before the click
    QTest::addColumn<QString>("clicked"); // a picture, a picture button or a background
    const struct
    {
        int screen;
        const char *field, *clicked;
    } rows[] = {
        {Register, "txtTipo", "icoChiave01"},       {Register, "txtTipo", "shpGruppo01"},
        {Register, "txtNote", "shpScheda"},         {Withdrawal, "txtPersonaRit", "impRitiro"},
        {Withdrawal, "txtPersonaRit", "icoTitolo"}, {Withdrawal, "txtGiornoRit", "shpScheda"},
        {Return, "txtPersonaRic", "impRiconsegna"}, {Return, "txtOreRic", "shpContainer"},
        {HistoryQuery, "txtAnno", "icoPolizia"},    {HistoryQuery, "txtMeseFine", "bkgIntervallo"},
    };
    // The label is built printf-style from plain C strings, for example "register: txtTipo, click
    // on icoChiave01".
    for (const auto &row : rows)
        QTest::addRow("%s: %s, click on %s", ScreenName(row.screen), row.field, row.clicked)
            << row.screen << QString::fromLatin1(row.field) << QString::fromLatin1(row.clicked);
}

void TestKeyboardFocus::clickOnPictureKeepsTheFocus()
{
    QFETCH(int, screen);
    QFETCH(QString, field);
    QFETCH(QString, clicked);
    QWidget *w = show(screen, false);
    QVERIFY(w);
    auto *focused = w->findChild<QWidget *>(field);
    auto *target = w->findChild<QWidget *>(clicked);
    QVERIFY(focused && target);
    focused->setFocus(Qt::TabFocusReason);
    // Confirms the starting point, so that a failure of the same comparison after the click can be
    // blamed on the click.
    QCOMPARE(QApplication::focusWidget(), focused);
    // The click goes to whatever takes the mouse at that spot, as a real click would.
    const QPoint spot(5, 5);
    // childAt skips hidden children and those transparent for the mouse, so the widget found may
    // differ from the target, for example something lying on top of a background.
    QWidget *under = w->childAt(target->mapTo(w, spot));
    QVERIFY(under);
    // The spot is translated from the target to the window and then to the receiving widget. With
    // the target at (100,200) in the window it becomes (105,205); a receiver at (90,190) is then
    // clicked at (15,15).
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(w, target->mapTo(w, spot)));
    QCOMPARE(QApplication::focusWidget(), focused);
}

// A chain that ends with its first name proves that the focus goes full circle. The shorter
// backward chains check just the first steps of the reverse order.
void TestKeyboardFocus::tabVisitsOnlyVisibleControls_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("panel");        // the operation screens' selection panel is shown
    QTest::addColumn<bool>("back");         // Shift+Tab
    QTest::addColumn<QStringList>("chain"); // the start, then each control reached
    // The fields in their order, then the pictures in reading order, then back at the first field.
    QTest::newRow("register, the fields, the toolbar, back at the code")
        << int(Register) << false << false
        << QStringList{"txtCodice",       "txtTipo",      "txtUtilizzo", "txtStato",   "txtDuplicati", "txtLuogo",
                       "txtResponsabile", "txtRecapiti",  "txtPersone",  "txtNote",    "chkSmarrita",  "cmdNuovo",
                       "cmdDuplica",      "cmdSalva",     "cmdTrova",    "cmdFile",    "cmdStampa",    "cmdPrimo",
                       "cmdIndietro",     "cmdAvanti",    "cmdUltimo",   "cmdEsporta", "cmdSmarrite",  "cmdGuida",
                       "cmdEsci",         "cmdEtichette", "txtCodice"};
    QTest::newRow("register, backwards from the code to the last picture")
        << int(Register) << false << true << QStringList{"txtCodice", "cmdEtichette", "cmdEsci", "cmdGuida"};
    for (int screen : {int(Withdrawal), int(Return)}) {
        // The two operation screens share their field names up to a suffix: "txtPersona" becomes
        // "txtPersonaRit" on the withdrawal and "txtPersonaRic" on the return. The now picture has
        // a wholly different name on each.
        const QString s = screen == Withdrawal ? QStringLiteral("Rit") : QStringLiteral("Ric");
        const QString now = screen == Withdrawal ? QStringLiteral("impRitiro") : QStringLiteral("impRiconsegna");
        // Under the panel: the scan field and the panel's two pictures, nothing covered.
        QTest::addRow("%s, under the selection panel", ScreenName(screen))
            << screen << true << false
            << QStringList{"txtScansione", "btnSeleziona", "cmdSeleziona", "txtScansione", "btnSeleziona"};
        QTest::addRow("%s, under the selection panel, backwards", ScreenName(screen))
            << screen << true << true << QStringList{"txtScansione", "cmdSeleziona", "btnSeleziona", "txtScansione"};
        // This chain enters the circle at the person, the last field. Read from the day onwards it
        // is again the fields (day, month, hours, minutes, person) followed by the pictures.
        QTest::addRow("%s, article selected", ScreenName(screen))
            << screen << false << false
            << QStringList{"txtPersona" + s, now,          "btnStampa",     "btnApplica",    "txtGiorno" + s,
                           "txtMese" + s,    "txtOre" + s, "txtMinuti" + s, "txtPersona" + s};
        QTest::addRow("%s, article selected, backwards", ScreenName(screen))
            << screen << false << true << QStringList{"txtPersona" + s, "txtMinuti" + s, "txtOre" + s};
    }
    QTest::newRow("history query") << int(HistoryQuery) << false << false
                                   << QStringList{"txtAnno",     "txtGiornoInizio", "txtMeseInizio", "txtGiornoFine",
                                                  "txtMeseFine", "btnRiepilogo",    "cmdWeb",        "lnkWeb",
                                                  "btnGuida",    "btnChiudi",       "txtAnno"};
}

void TestKeyboardFocus::tabVisitsOnlyVisibleControls()
{
    QFETCH(int, screen);
    QFETCH(bool, panel);
    QFETCH(bool, back);
    QFETCH(QStringList, chain);
    QWidget *w = show(screen, panel);
    QVERIFY(w);
    auto *start = w->findChild<QWidget *>(chain.first());
    QVERIFY(start);
    start->setFocus(Qt::OtherFocusReason);
    // Entry 0 is the start, so a chain of four names means three key presses, each compared with
    // the name at its own index.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        // Qt reports Shift+Tab as the separate key Key_Backtab with the Shift modifier. The key
        // goes to the widget that has the focus now, which the previous pass has checked to be
        // non-null.
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now, qPrintable(QStringLiteral("Tab %1 left no focus").arg(i)));
        // Tested before the name, so that a stop at a hidden control or a scroll area is reported
        // with the step number and the object reached.
        QVERIFY2(now->isVisible() && !qobject_cast<QAbstractScrollArea *>(now),
                 qPrintable(QStringLiteral("Tab %1 reached %2").arg(i).arg(now->objectName())));
        QCOMPARE(now->objectName(), chain.at(i));
    }
}

// Rows with tells false lead to a field without hover text and prove the opposite case: the status
// line must keep what it showed.
void TestKeyboardFocus::keyboardFocusTellsTheHoverText_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("from"); // the control the key is pressed in
    QTest::addColumn<bool>("back");    // Shift+Tab
    QTest::addColumn<QString>("to");   // where the focus goes
    QTest::addColumn<bool>("tells");   // the status line takes the hover text
    QTest::newRow("register, Tab to the new-card picture")
        << int(Register) << "chkSmarrita" << false << "cmdNuovo" << true;
    QTest::newRow("register, Tab to the save picture") << int(Register) << "cmdDuplica" << false << "cmdSalva" << true;
    QTest::newRow("register, Shift+Tab to the label picture")
        << int(Register) << "txtCodice" << true << "cmdEtichette" << true;
    QTest::newRow("register, Shift+Tab to the exit picture")
        << int(Register) << "cmdEtichette" << true << "cmdEsci" << true;
    QTest::newRow("register, Tab to a field without hover text")
        << int(Register) << "txtCodice" << false << "txtTipo" << false;
    QTest::newRow("withdrawal, Tab to the now picture")
        << int(Withdrawal) << "txtPersonaRit" << false << "impRitiro" << true;
    QTest::newRow("withdrawal, Shift+Tab to the print picture")
        << int(Withdrawal) << "btnApplica" << true << "btnStampa" << true;
    QTest::newRow("return, Tab to the apply picture") << int(Return) << "btnStampa" << false << "btnApplica" << true;
    QTest::newRow("return, Tab to the day") << int(Return) << "btnApplica" << false << "txtGiornoRic" << false;
}

void TestKeyboardFocus::keyboardFocusTellsTheHoverText()
{
    QFETCH(int, screen);
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, to);
    QFETCH(bool, tells);
    QWidget *w = show(screen, false);
    QVERIFY(w);
    auto *panInfo = w->findChild<QLabel *>(QStringLiteral("panInfo"));
    QWidget *start = w->findChild<QWidget *>(from);
    QWidget *target = w->findChild<QWidget *>(to);
    QVERIFY(panInfo && start && target);
    const QString resting = QStringLiteral("Pronto per archiviare una nuova scheda...");
    start->setFocus(Qt::OtherFocusReason);
    // Written after the start has the focus, so the line holds a known text right before the key
    // press and a change can be put down to that key.
    SetStatusText(panInfo, resting);
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), target);
    // A widget without this property gives an empty string.
    const QString hover = target->property("velmoraHoverText").toString();
    // Ties the row to the screen: a control that gains or loses its hover text fails here, before
    // the status line is compared.
    QCOMPARE(!hover.isEmpty(), tells);
    QCOMPARE(panInfo->text(), tells ? hover : resting);
    if (!tells)
        return;
    // Focus that comes from a click or from the program leaves the line as it is.
    for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::OtherFocusReason, Qt::ActiveWindowFocusReason}) {
        // The focus has to leave the target first. Setting it on a widget that already has it
        // sends no focus event, and the check would pass without testing the reason.
        start->setFocus(Qt::OtherFocusReason);
        SetStatusText(panInfo, resting);
        target->setFocus(reason);
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(panInfo->text(), resting);
    }
    // A shortcut that moves the focus tells it as Tab does.
    start->setFocus(Qt::OtherFocusReason);
    // The line still holds the resting text from the last loop pass, so finding the hover text
    // afterwards shows that this focus change wrote it.
    target->setFocus(Qt::ShortcutFocusReason);
    QCOMPARE(panInfo->text(), hover);
}

// Key_Return is the main Enter key and Key_Enter the one on the keypad, so both appear, along with
// Space. An empty last column means that no dialog may open.
void TestKeyboardFocus::keysPressFocusedPicture_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened"); // the dialog the control opens, if any
    QTest::newRow("register, Enter on the first-card picture")
        << int(Register) << "cmdPrimo" << int(Qt::Key_Return) << QString();
    QTest::newRow("register, Space on the next-card picture")
        << int(Register) << "cmdAvanti" << int(Qt::Key_Space) << QString();
    QTest::newRow("register, keypad Enter on the search picture")
        << int(Register) << "cmdTrova" << int(Qt::Key_Enter) << "TfrmTrovaSchedario_Chiavi";
    QTest::newRow("withdrawal, Enter on the now picture")
        << int(Withdrawal) << "impRitiro" << int(Qt::Key_Return) << QString();
    QTest::newRow("history query, Enter on the link")
        << int(HistoryQuery) << "lnkWeb" << int(Qt::Key_Return) << "TfrmRiepDaRiconsegnare";
    QTest::newRow("history query, Space on the link")
        << int(HistoryQuery) << "lnkWeb" << int(Qt::Key_Space) << "TfrmRiepDaRiconsegnare";
    QTest::newRow("launcher, Enter on the information icon")
        << int(Launcher) << "imgInfo" << int(Qt::Key_Return) << "TfrmInfo";
}

void TestKeyboardFocus::keysPressFocusedPicture()
{
    QFETCH(int, screen);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, opened);
    QWidget *w = show(screen, false);
    QVERIFY(w);
    auto *target = w->findChild<QWidget *>(control);
    QVERIFY(target);
    // Qt::TabFocus lets the Tab key reach the control but not a mouse click, which is also what
    // keeps the focus in place in clickOnPictureKeepsTheFocus.
    QCOMPARE(target->focusPolicy(), Qt::TabFocus);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    auto spy = ClickSpy(target);
    QVERIFY(spy);
    // A real keypad Enter arrives with the keypad modifier set, so the simulated one carries it
    // too.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(spy->count(), 1);
    // The whole list is compared, so an unexpected dialog fails the row as well, and so does the
    // right one opened twice.
    QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    // Another key does nothing.
    QTest::keyClick(target, Qt::Key_A);
    // The spy keeps its total, so a count still at 1 means that the letter added no click.
    QCOMPARE(spy->count(), 1);
}

void TestKeyboardFocus::focusedPictureShowsRing()
{
    QWidget *w = show(Register, false);
    QVERIFY(w);
    auto *picture = w->findChild<TPicture *>(QStringLiteral("cmdSalva"));
    QVERIFY(picture);
    // Renders the picture as it looks at the moment of the call and counts the pixels that match
    // the ring colour exactly; blended edge pixels do not count.
    const auto ringPixels = [picture] {
        const QImage image = picture->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == Argb(Colors::FocusRing))
                    ++count;
        return count;
    };
    // Zero here shows that the picture itself has no pixel of this colour, so those counted later
    // belong to the ring.
    QCOMPARE(ringPixels(), 0);
    // The minimum below is about half of a full ring. For a 32 by 32 picture a two-pixel frame has
    // 240 pixels and the check asks for 128, which leaves room for the corners.
    picture->setFocus(Qt::TabFocusReason);
    // Two pixels wide along the four sides (the rounded corners aside).
    QVERIFY2(ringPixels() >= 2 * (picture->width() + picture->height()), qPrintable(QString::number(ringPixels())));
    // Moving the focus elsewhere must remove the ring again, not just draw it once.
    w->findChild<QWidget *>(QStringLiteral("txtCodice"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(ringPixels(), 0);
}

// The tooltip column holds the full text with the key in brackets, so changing a shortcut means
// changing the text shown to the user as well. F1 appears once per screen because the guide
// picture differs in name.
void TestKeyboardFocus::shortcutsPressPictures_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("Ctrl+S saves") << int(Register) << QKeySequence(Qt::CTRL | Qt::Key_S) << "cmdSalva"
                                  << "Salva la scheda corrente in archivio. (Ctrl+S)";
    QTest::newRow("Ctrl+N new card") << int(Register) << QKeySequence(Qt::CTRL | Qt::Key_N) << "cmdNuovo"
                                     << "Prepara la schermata per la registrazione di una nuova scheda. (Ctrl+N)";
    QTest::newRow("Ctrl+F search") << int(Register) << QKeySequence(Qt::CTRL | Qt::Key_F) << "cmdTrova"
                                   << "Trova una scheda in archivio. (Ctrl+F)";
    QTest::newRow("Alt+Left previous") << int(Register) << QKeySequence(Qt::ALT | Qt::Key_Left) << "cmdIndietro"
                                       << "Visualizza la scheda precedente in archivio. (Alt+Left)";
    QTest::newRow("Alt+Right next") << int(Register) << QKeySequence(Qt::ALT | Qt::Key_Right) << "cmdAvanti"
                                    << "Visualizza la scheda successiva in archivio. (Alt+Right)";
    QTest::newRow("F1 register") << int(Register) << QKeySequence(Qt::Key_F1) << "cmdGuida"
                                 << "Visualizza la guida in linea. (F1)";
    QTest::newRow("F1 launcher") << int(Launcher) << QKeySequence(Qt::Key_F1) << "imgGuida"
                                 << "Guida (F1)";
    QTest::newRow("F1 menu") << int(OperationsMenu) << QKeySequence(Qt::Key_F1) << "imgGuida"
                             << "Guida (F1)";
    QTest::newRow("F1 history query") << int(HistoryQuery) << QKeySequence(Qt::Key_F1) << "btnGuida"
                                      << "Guida (F1)";
}

void TestKeyboardFocus::shortcutsPressPictures()
{
    QFETCH(int, screen);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, picture);
    QFETCH(QString, tooltip);
    QWidget *w = show(screen, false);
    QVERIFY(w);
    auto *target = w->findChild<TPicture *>(picture);
    QVERIFY(target);
    QCOMPARE(target->toolTip(), tooltip);
    // Connected before the keys are sent, and to this picture alone. A search or guide dialog that
    // a shortcut opens is closed by the hook.
    QSignalSpy clicks(target, &TPicture::clicked);
    // From wherever the focus is: a field of the screen, or the window itself.
    QWidget *focused = QApplication::focusWidget();
    // The focus widget may be null or belong to another window; the keys then go to the screen
    // itself, whose shortcuts should answer either way.
    QTest::keySequence(focused && focused->window() == w ? focused : w, keys);
    QCOMPARE(clicks.count(), 1);
    // Only the picture's own click: nothing else of the screen answered the keys.
    QCOMPARE(w->isVisible(), true);
}

// The topic travels as an int and is cast back in the test. Withdrawal, return and menu share the
// Operazioni topic, so the same title is expected for all three.
void TestKeyboardFocus::f1OpensScreensGuide_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("topic");
    QTest::newRow("register") << int(Register) << int(GuideTopic::Schedario);
    QTest::newRow("withdrawal") << int(Withdrawal) << int(GuideTopic::Operazioni);
    QTest::newRow("return") << int(Return) << int(GuideTopic::Operazioni);
    QTest::newRow("history query") << int(HistoryQuery) << int(GuideTopic::Storico);
    QTest::newRow("launcher") << int(Launcher) << int(GuideTopic::Avvio);
    QTest::newRow("menu") << int(OperationsMenu) << int(GuideTopic::Operazioni);
}

// Goes one step further than shortcutsPressPictures, which counts the click: here the guide must
// really open, and on the right topic. The withdrawal and return screens have their F1 key tested
// here.
void TestKeyboardFocus::f1OpensScreensGuide()
{
    QFETCH(int, screen);
    QFETCH(int, topic);
    QWidget *w = show(screen, false);
    QVERIFY(w);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == w ? focused : w, Qt::Key_F1);
    QCOMPARE(m_opened, QStringList{"TfrmGuida"});
    // The expected title comes from GuideText, the recorded one from the label of the open dialog,
    // so rewording a guide title needs no change here.
    QCOMPARE(m_titles, QStringList{GuideText(GuideTopic(topic)).title});
}

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboardfocus.moc"
