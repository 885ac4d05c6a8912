/*
 * Runs the login: the typed password is normalised and compared with the one AccessStore() reads,
 * and a match swaps this screen for frmAvvio. A mismatch empties the field, while a failed read
 * keeps the text selected for another try. The change-password button swaps in the change screen,
 * which comes back through ReturnFrom. Both the OK button's state and the Enter key depend on the
 * entry not being empty after TrimControls. Closing this window ends the program.
 */
#include "gui/access/frmpassword.h"

#include "gui/access/accessscreens.h"
#include "core/access/cipher.h"
#include "core/access/password.h"
#include "core/base/fileerror.h"
#include "core/storage/storage.h"
#include "gui/kit/controltable.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "core/text/fieldtext.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
const QString WrongPasswordMessage = QStringLiteral("Attenzione: password errata.");
const QString ReadErrorMessage = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");
} // namespace

TfrmPassword::TfrmPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    QWidget *panel = SetupDialogScreen(this, QStringLiteral(" Velmora - Accesso"), QSize(388, 405), QSize(360, 378),
                                       Argb(Colors::SteelBlue));
    // A persistent screen shown in turn with the others, never a modal box.
    setModal(false);

    using K = TControlKind;
    const QColor white = Argb(Colors::White);
    BuildControls(
        panel,
        {
            {.kind = K::Box,
             .name = "shpSfondo",
             .geometry = QRect(8, 8, 344, 265),
             .fill = white,
             .border = white,
             .gradientTop = Argb(Colors::SteelBlue)},
            {.kind = K::Picture, .name = "imgLogo", .geometry = QRect(16, 16, 328, 160), .picture = "accesso_logo.svg"},
            {.kind = K::Box,
             .name = "shpTitolo",
             .geometry = QRect(16, 184, 328, 81),
             .fill = white,
             .border = white,
             .gradientTop = Argb(0xFF7DA9CD)},
            {.kind = K::Label,
             .name = "lblRigo05",
             .geometry = QRect(36, 200, 290, 17),
             .text = QStringLiteral("Immetti la password e premi OK."),
             .font = AccessLabelFont(),
             .buddy = "txtPassword"},
            PasswordFieldRow("txtPassword", QRect(36, 222, 230, 22), &m_txtPassword),
            {.kind = K::HighlightFrame, .name = "effPassword", .member = &m_effPassword, .buddy = "txtPassword"},
            {.kind = K::PushButton,
             .name = "cmdOK",
             .geometry = QRect(280, 216, 49, 33),
             .member = &m_cmdOK,
             .text = "OK"},
            {.kind = K::PushButton,
             .name = "cmdEsci",
             .geometry = QRect(8, 338, 146, 32),
             .member = &m_cmdEsci,
             .text = "Esci"},
            {.kind = K::PushButton,
             .name = "btnCambiaPassword",
             .geometry = QRect(205, 338, 146, 32),
             .member = &m_btnCambiaPassword,
             .text = "Cambia password"},
        },
        nullptr, {});
    // The control table has filled the member pointers by now; they are null before BuildControls
    // runs.
    MaskPasswordField(m_txtPassword);
    // The field takes at most MaxPasswordLength characters, the limit the change screen names in
    // its own message.
    m_txtPassword->setMaxLength(MaxPasswordLength);
    m_cmdOK->setEnabled(false);

    setTabOrder(m_txtPassword, m_cmdOK);
    setTabOrder(m_cmdOK, m_btnCambiaPassword);
    setTabOrder(m_btnCambiaPassword, m_cmdEsci);

    connect(m_txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    m_txtPassword->installEventFilter(this);
    SetEnterAction(m_txtPassword, [this] { txtPasswordKeyDown(); });
    connect(m_cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(m_cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(m_btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

// The field is emptied before the swap, so an entry from before the change does not show again.
// Clearing it also fires textChanged, which disables OK.
void TfrmPassword::ReturnFrom(QWidget *screen)
{
    m_txtPassword->clear();
    ShowInPlaceOf(this, screen);
    m_txtPassword->setFocus();
}

// Sets the focus only and leaves the text alone; emptying the field is the work of ReturnFrom and
// of a wrong password.
void TfrmPassword::FormShow()
{
    m_txtPassword->setFocus();
}

void TfrmPassword::txtPasswordChange()
{
    m_cmdOK->setEnabled(!TrimControls(m_txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordKeyUp()
{
    txtPasswordChange();
}

// Calls cmdOKClick directly, so the disabled OK button does not guard this path and the test for
// an empty entry is repeated here.
void TfrmPassword::txtPasswordKeyDown()
{
    if (!TrimControls(m_txtPassword->text()).isEmpty())
        cmdOKClick();
}

// A failed read and a wrong password end differently: after a failure the entry may well be right,
// so it is kept and selected, while a wrong one is cleared.
void TfrmPassword::cmdOKClick()
{
    QString stored;
    try {
        // Read at every attempt: another workstation may have changed it.
        stored = AccessStore().read();
    } catch (const CipherError &) {
        ShowPlainMessage(ReadErrorMessage);
        offerRetyping();
        return;
    } catch (const FileError &cause) {
        // On a database server the clerk learns what happened to it, not to reinstall.
        ShowPlainMessage(ServerAwareMessage(
                cause, 
            ReadErrorMessage,
            QStringLiteral(
                "Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password.")));
        offerRetyping();
        return;
    }

    // Without the second test, an entry that normalises to nothing would match an empty store and
    // open the program.
    if (NormalisedPassword(m_txtPassword->text()) == stored && !stored.isEmpty()) {
        // The screens are swapped and this one is not closed, because its closeEvent would end the
        // program.
        ShowInPlaceOf(Screens().frmAvvio, this);
        return;
    }
    ShowPlainMessage(WrongPasswordMessage);
    m_txtPassword->clear();
    m_txtPassword->setFocus();
}

void TfrmPassword::offerRetyping()
{
    // Typing again replaces what was typed instead of adding to it.
    m_txtPassword->setFocus(Qt::OtherFocusReason);
    m_txtPassword->selectAll();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    // The change screen's FormClose brings this one back through ReturnFrom.
    ShowInPlaceOf(Screens().frmCambiaPassword, this);
}

// Goes through closeEvent, so the button ends the program just as closing the window does.
void TfrmPassword::cmdEsciClick()
{
    close();
}

void TfrmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmPassword::closeEvent(QCloseEvent *event)
{
    // The main window: closing it ends the program.
    event->accept();
    TerminateProgram();
}

void TfrmPassword::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintScreenGradient(this, painter);
}

// A key release repeats the test that textChanged makes. The event is then passed on, so the field
// handles it as usual.
bool TfrmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtPassword && event->type() == QEvent::KeyRelease)
        txtPasswordKeyUp();
    return QDialog::eventFilter(watched, event);
}
