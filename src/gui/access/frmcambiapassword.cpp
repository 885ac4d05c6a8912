/*
 * Lets the user replace the access password through three masked fields: the old password, the new
 * one and its confirmation. When OK is pressed, the old entry is normalised and compared with what
 * AccessStore() reads; the new pair is compared as typed, then normalised, checked by
 * CheckNewPassword and handed to AccessStore().change(). UpdateOK keeps the button in step with
 * the fields. After a successful change, or with Chiudi or Escape, the screen closes through
 * closeEvent and FormClose, which asks the login screen to show in its place.
 */
#include "gui/access/frmcambiapassword.h"

#include "gui/access/accessscreens.h"
#include "gui/access/frmpassword.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
const QString WrongOldMessage = QStringLiteral("Attenzione: vecchia password errata.");
const QString NotConfirmedMessage = QStringLiteral(
    "Attenzione: la nuova password non è stata confermata correttamente. "
    "E' necessario reinserire entrambi i valori.");
const QString UnstorableMessage = QStringLiteral(
    "Attenzione: la nuova password contiene caratteri che non possono essere memorizzati "
    "(ad esempio il simbolo dell'euro o lettere di alfabeti non latini). "
    "E' necessario reinserire entrambi i valori.");
const QString SuccessMessage = QStringLiteral("Modifica della password completata con successo.");
const QString ChangeErrorMessage = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");
// The limit is filled in from MaxPasswordLength, the constant that also caps the login field, so
// the text follows when it changes.
const QString TooLongMessage =
    QStringLiteral("Attenzione: la password pu\u00F2 contenere al massimo %1 caratteri.").arg(MaxPasswordLength);
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    QWidget *panel = SetupDialogScreen(this, QStringLiteral(" Cambia password"), QSize(411, 418), QSize(385, 390),
                                       Argb(Colors::SteelBlue));
    // A persistent screen shown in turn with the others, never a modal box.
    setModal(false);

    using K = TControlKind;
    const QColor white = Argb(Colors::White);
    const QFont labelFont = AccessLabelFont();
    // BuildControls fills the member pointers named in the rows, so the code below that uses the
    // fields and buttons must come after it.
    BuildControls(panel,
                  {
                      {.kind = K::Box,
                       .name = "shpSfondo",
                       .geometry = QRect(8, 8, 369, 334),
                       .fill = white,
                       .border = white,
                       .gradientTop = Argb(Colors::SteelBlue)},
                      {.kind = K::Picture,
                       .name = "imgLogo",
                       .geometry = QRect(16, 16, 353, 148),
                       .picture = "cambiapassword_logo.svg"},
                      {.kind = K::Label,
                       .name = "lblRigo05",
                       .geometry = QRect(16, 172, 353, 17),
                       .text = QStringLiteral("Vecchia password:"),
                       .font = labelFont,
                       .buddy = "txtPasswordOld"},
                      PasswordFieldRow("txtPasswordOld", QRect(16, 193, 353, 22), &m_txtPasswordOld),
                      {.kind = K::HighlightFrame, .name = "effPasswordOld", .buddy = "txtPasswordOld"},
                      {.kind = K::Label,
                       .name = "lblRigo06",
                       .geometry = QRect(16, 228, 353, 17),
                       .text = QStringLiteral("Nuova password:"),
                       .font = labelFont,
                       .buddy = "txtPasswordNew"},
                      PasswordFieldRow("txtPasswordNew", QRect(16, 249, 353, 22), &m_txtPasswordNew),
                      {.kind = K::HighlightFrame, .name = "effPasswordNew", .buddy = "txtPasswordNew"},
                      {.kind = K::Label,
                       .name = "lblRigo07",
                       .geometry = QRect(16, 284, 353, 17),
                       .text = QStringLiteral("Conferma nuova password:"),
                       .font = labelFont,
                       .buddy = "txtConferma"},
                      PasswordFieldRow("txtConferma", QRect(16, 305, 353, 22), &m_txtConferma),
                      {.kind = K::HighlightFrame, .name = "effConferma", .buddy = "txtConferma"},
                      {.kind = K::PushButton,
                       .name = "cmdEsci",
                       .geometry = QRect(8, 350, 146, 32),
                       .member = &m_cmdEsci,
                       .text = QStringLiteral("Chiudi")},
                      {.kind = K::PushButton,
                       .name = "cmdOK",
                       .geometry = QRect(232, 350, 146, 32),
                       .member = &m_cmdOK,
                       .text = "OK"},
                  },
                  nullptr, {});
    // No maximum length is set on these fields, so an over-long new password can reach cmdOKClick
    // and be answered with TooLongMessage instead of being cut short unseen.
    for (QLineEdit *field : {m_txtPasswordOld, m_txtPasswordNew, m_txtConferma})
        MaskPasswordField(field);
    m_cmdOK->setEnabled(false);

    setTabOrder(m_txtPasswordOld, m_txtPasswordNew);
    setTabOrder(m_txtPasswordNew, m_txtConferma);
    setTabOrder(m_txtConferma, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdEsci);

    // The Enter order is a ring of the three fields: from the confirmation it goes back to the old
    // password, not on to OK as Tab does.
    SetEnterNext(m_txtPasswordOld, m_txtPasswordNew);
    SetEnterNext(m_txtPasswordNew, m_txtConferma);
    SetEnterNext(m_txtConferma, m_txtPasswordOld);

    connect(m_txtPasswordOld, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordOldChange);
    connect(m_txtPasswordNew, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordNewChange);
    connect(m_txtConferma, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtConfermaChange);
    // Lets eventFilter see the key releases of these fields, a second trigger for UpdateOK beside
    // textChanged.
    for (QLineEdit *field : {m_txtPasswordOld, m_txtPasswordNew, m_txtConferma})
        field->installEventFilter(this);
    connect(m_cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(m_cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

// Called from showEvent. The same object serves one visit after another, so the fields are emptied
// here; otherwise passwords typed on an earlier visit would still be in them.
void TfrmCambiaPassword::FormShow()
{
    m_txtPasswordOld->clear();
    m_txtPasswordNew->clear();
    m_txtConferma->clear();
    UpdateOK();
    m_txtPasswordOld->setFocus();
}

// An entry that TrimControls reduces to nothing counts as empty. With the old and new password
// filled in and the confirmation empty, for example, OK stays disabled.
void TfrmCambiaPassword::UpdateOK()
{
    m_cmdOK->setEnabled(!TrimControls(m_txtPasswordOld->text()).isEmpty()
                        && !TrimControls(m_txtPasswordNew->text()).isEmpty()
                        && !TrimControls(m_txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::txtPasswordOldChange()
{
    UpdateOK();
}

void TfrmCambiaPassword::txtPasswordNewChange()
{
    UpdateOK();
}

void TfrmCambiaPassword::txtConfermaChange()
{
    UpdateOK();
}

// The first check that fails shows its message, empties the fields to be retyped and leaves the
// screen open. One try block covers both the read and the change, so the success message is
// reached only when neither threw.
void TfrmCambiaPassword::cmdOKClick()
{
    try {
        // Read again at each press, so the comparison is with the password stored now and not with
        // one remembered from when the screen opened.
        const QString current = AccessStore().read();
        // An empty store matches nothing: nobody may set a password without knowing one.
        if (current.isEmpty() || NormalisedPassword(m_txtPasswordOld->text()) != current) {
            ShowPlainMessage(WrongOldMessage);
            m_txtPasswordOld->clear();
            m_txtPasswordOld->setFocus();
            return;
        }
        // Compared as typed: entries differing only in letter case are not a confirmation.
        if (TrimControls(m_txtPasswordNew->text()) != TrimControls(m_txtConferma->text())) {
            ShowPlainMessage(NotConfirmedMessage);
            // The old password has already matched, so it stays and only the new pair is typed
            // again.
            m_txtPasswordNew->clear();
            m_txtConferma->clear();
            m_txtPasswordNew->setFocus();
            return;
        }
        // The login compares the normalised entry with the stored text, so the new password must
        // be stored normalised too; stored as typed, it might not match at the next login.
        const QString newPassword = NormalisedPassword(m_txtPasswordNew->text());
        const TPasswordProblem problem = CheckNewPassword(newPassword);
        if (problem != TPasswordProblem::None) {
            // Problems other than TooLong are all reported as characters that cannot be stored, so
            // a new TPasswordProblem value would need a branch of its own here.
            if (problem == TPasswordProblem::TooLong)
                ShowMessageBox(TooLongMessage, TMsgType::Warning, TMsgButtons::Ok);
            else
                ShowPlainMessage(UnstorableMessage);
            m_txtPasswordNew->clear();
            m_txtConferma->clear();
            m_txtPasswordNew->setFocus();
            return;
        }
        AccessStore().change(newPassword);
    } catch (const CipherError &) {
        ShowPlainMessage(ChangeErrorMessage);
        return;
    } catch (const FileError &cause) {
        // When the outcome is unknown the new password may already be stored, so the user is told
        // to try it before changing it again. Other failures pass both texts to
        // ServerAwareMessage, one with the advice to reinstall and one without.
        if (OutcomeUnknown(cause))
            ShowPlainMessage(OutcomeUnknownMessage(
                cause, 
                QStringLiteral("Attenzione: non \u00E8 possibile sapere se la password \u00E8 stata modificata."),
                QStringLiteral("Prima di modificarla di nuovo, provare ad accedere con la nuova password.")));
        else
            ShowPlainMessage(ServerAwareMessage(
                cause, 
                ChangeErrorMessage,
                QStringLiteral(
                    "Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della password.")));
        return;
    }
    ShowPlainMessage(SuccessMessage);
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

// QDialog's own reject() hides the dialog without a close event, so FormClose would not run and
// the login screen would not come back.
void TfrmCambiaPassword::reject()
{
    close();
}

// ReturnFrom empties the login field and shows that screen in place of this one. With no login
// screen registered nothing is swapped, and closeEvent then finds this screen still visible and
// refuses the close.
void TfrmCambiaPassword::FormClose()
{
    // The cast is not checked at run time: frmPassword must be null or point to a TfrmPassword.
    auto *login = static_cast<TfrmPassword *>(Screens().frmPassword);
    if (!login)
        return;
    login->ReturnFrom(this);
}

void TfrmCambiaPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent *event)
{
    // Not QDialog's: that would route the close through reject().
    FormClose();
    // Accepted only when FormClose has taken this screen off the display. If it is still visible,
    // no other screen took its place, and closing would leave the user without a window.
    event->setAccepted(!isVisible());
}

void TfrmCambiaPassword::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintScreenGradient(this, painter);
}

// Only watches: the result comes from the base class, so the key release still reaches the field.
bool TfrmCambiaPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease
        && (watched == m_txtPasswordOld || watched == m_txtPasswordNew || watched == m_txtConferma))
        UpdateOK();
    return QDialog::eventFilter(watched, event);
}
