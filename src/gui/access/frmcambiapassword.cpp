#include "gui/access/frmcambiapassword.h"

#include "gui/access/accessscreens.h"
#include "gui/access/frmpassword.h"
#include "core/access/cipher.h"
#include "core/base/fileerror.h"
#include "core/storage/storage.h"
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
const QString TooLongMessage = QStringLiteral("Attenzione: la password pu\u00F2 contenere al massimo 255 caratteri.");
} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    panContainer = SetupDialogScreen(this, QStringLiteral(" Cambia password"), QSize(411, 418), QSize(385, 390),
                                     Argb(Colors::SteelBlue));
    // A persistent screen shown in turn with the others, never a modal box.
    setModal(false);
    QWidget *p = panContainer;

    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), QRect(8, 8, 369, 334), Argb(Colors::White),
                               Argb(Colors::White));
    shpSfondo->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));
    imgLogo = new TPicture(p, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/cambiapassword_logo.svg"),
                           QRect(16, 16, 353, 148));

    const QFont labelFont = AccessLabelFont();
    lblRigo05 = MakeLabel(p, QStringLiteral("lblRigo05"), QStringLiteral("Vecchia password:"), QRect(16, 172, 353, 17),
                          labelFont);
    txtPasswordOld = MakePasswordField(p, QStringLiteral("txtPasswordOld"), 16, 193, 353, 22);
    effPasswordOld = ApplyHighlightFrame(txtPasswordOld, QStringLiteral("effPasswordOld"));

    lblRigo06 = MakeLabel(p, QStringLiteral("lblRigo06"), QStringLiteral("Nuova password:"), QRect(16, 228, 353, 17),
                          labelFont);
    txtPasswordNew = MakePasswordField(p, QStringLiteral("txtPasswordNew"), 16, 249, 353, 22);
    effPasswordNew = ApplyHighlightFrame(txtPasswordNew, QStringLiteral("effPasswordNew"));

    lblRigo07 = MakeLabel(p, QStringLiteral("lblRigo07"), QStringLiteral("Conferma nuova password:"),
                          QRect(16, 284, 353, 17), labelFont);
    txtConferma = MakePasswordField(p, QStringLiteral("txtConferma"), 16, 305, 353, 22);
    effConferma = ApplyHighlightFrame(txtConferma, QStringLiteral("effConferma"));

    cmdEsci = MakeButton(p, QStringLiteral("cmdEsci"), QStringLiteral("Chiudi"), 8, 350, 146, 32);
    cmdOK = MakeButton(p, QStringLiteral("cmdOK"), QStringLiteral("OK"), 232, 350, 146, 32);
    cmdOK->setEnabled(false);

    lblRigo05->setBuddy(txtPasswordOld);
    lblRigo06->setBuddy(txtPasswordNew);
    lblRigo07->setBuddy(txtConferma);

    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConferma);
    setTabOrder(txtConferma, cmdOK);
    setTabOrder(cmdOK, cmdEsci);

    SetEnterNext(txtPasswordOld, txtPasswordNew);
    SetEnterNext(txtPasswordNew, txtConferma);
    SetEnterNext(txtConferma, txtPasswordOld);

    connect(txtPasswordOld, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordOldChange);
    connect(txtPasswordNew, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordNewChange);
    connect(txtConferma, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtConfermaChange);
    for (QLineEdit *field : {txtPasswordOld, txtPasswordNew, txtConferma})
        field->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

void TfrmCambiaPassword::FormShow()
{
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    UpdateOK();
    txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::UpdateOK()
{
    cmdOK->setEnabled(!TrimControls(txtPasswordOld->text()).isEmpty() && !TrimControls(txtPasswordNew->text()).isEmpty()
                      && !TrimControls(txtConferma->text()).isEmpty());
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

void TfrmCambiaPassword::cmdOKClick()
{
    try {
        const QString current = AccessStore().read();
        // An empty store matches nothing: nobody may set a password without knowing one.
        if (current.isEmpty() || NormalisedPassword(txtPasswordOld->text()) != current) {
            ShowPlainMessage(WrongOldMessage);
            txtPasswordOld->clear();
            txtPasswordOld->setFocus();
            return;
        }
        // Compared as typed: entries differing only in letter case are not a confirmation.
        if (TrimControls(txtPasswordNew->text()) != TrimControls(txtConferma->text())) {
            ShowPlainMessage(NotConfirmedMessage);
            txtPasswordNew->clear();
            txtConferma->clear();
            txtPasswordNew->setFocus();
            return;
        }
        const QString newPassword = NormalisedPassword(txtPasswordNew->text());
        // Refused as a whole rather than cut: a cut password would not match what the clerk types.
        if (newPassword.size() > MaxPasswordLength) {
            ShowMessageBox(TooLongMessage, TMsgType::Warning, TMsgButtons::Ok);
            txtPasswordNew->clear();
            txtConferma->clear();
            txtPasswordNew->setFocus();
            return;
        }
        // A character the store cannot represent would make the password impossible to type again.
        if (!FitsPasswordStore(newPassword)) {
            ShowPlainMessage(UnstorableMessage);
            txtPasswordNew->clear();
            txtConferma->clear();
            txtPasswordNew->setFocus();
            return;
        }
        AccessStore().change(newPassword);
    } catch (const CipherError &) {
        ShowPlainMessage(ChangeErrorMessage);
        return;
    } catch (const FileError &) {
        ShowPlainMessage(ServerAwareMessage(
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

void TfrmCambiaPassword::reject()
{
    close();
}

void TfrmCambiaPassword::FormClose()
{
    auto *login = static_cast<TfrmPassword *>(Screens().frmPassword);
    if (!login)
        return;
    login->txtPassword->clear();
    ShowInPlaceOf(login, this);
    login->txtPassword->setFocus();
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
    event->setAccepted(!isVisible());
}

void TfrmCambiaPassword::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintScreenGradient(this, painter);
}

bool TfrmCambiaPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease
        && (watched == txtPasswordOld || watched == txtPasswordNew || watched == txtConferma))
        UpdateOK();
    return QDialog::eventFilter(watched, event);
}
