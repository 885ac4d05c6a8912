#include "gui/access/frmpassword.h"

#include "gui/access/accessscreens.h"
#include "core/access/cipher.h"
#include "core/base/fileerror.h"
#include "core/storage/storage.h"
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
    panContainer = SetupDialogScreen(this, QStringLiteral(" Velmora - Accesso"), QSize(388, 405), QSize(360, 378),
                                     Argb(Colors::SteelBlue));
    // A persistent screen shown in turn with the others, never a modal box.
    setModal(false);
    QWidget *p = panContainer;

    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), QRect(8, 8, 344, 265), Argb(Colors::White),
                               Argb(Colors::White));
    shpSfondo->setGradient(Argb(Colors::SteelBlue), Argb(Colors::White));
    imgLogo = new TPicture(p, QStringLiteral("imgLogo"), QStringLiteral(":/pictures/accesso_logo.svg"),
                           QRect(16, 16, 328, 160));
    shpTitolo = new TRectangle(p, QStringLiteral("shpTitolo"), QRect(16, 184, 328, 81), Argb(Colors::White),
                               Argb(Colors::White));
    shpTitolo->setGradient(Argb(0xFF7DA9CD), Argb(Colors::White));
    lblRigo05 = MakeLabel(p, QStringLiteral("lblRigo05"), QStringLiteral("Immetti la password e premi OK."),
                          QRect(36, 200, 290, 17), AccessLabelFont());

    txtPassword = MakePasswordField(p, QStringLiteral("txtPassword"), 36, 222, 230, 22);
    effPassword = ApplyHighlightFrame(txtPassword, QStringLiteral("effPassword"));
    txtPassword->setMaxLength(MaxPasswordLength);
    lblRigo05->setBuddy(txtPassword);

    cmdOK = MakeButton(p, QStringLiteral("cmdOK"), QStringLiteral("OK"), 280, 216, 49, 33);
    cmdOK->setEnabled(false);
    cmdEsci = MakeButton(p, QStringLiteral("cmdEsci"), QStringLiteral("Esci"), 8, 338, 146, 32);
    btnCambiaPassword = MakeButton(p, QStringLiteral("btnCambiaPassword"), QStringLiteral("Cambia password"), 205, 338,
                                   146, 32);

    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, btnCambiaPassword);
    setTabOrder(btnCambiaPassword, cmdEsci);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    txtPassword->installEventFilter(this);
    SetEnterAction(txtPassword, [this] { txtPasswordKeyDown(); });
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

void TfrmPassword::FormShow()
{
    txtPassword->setFocus();
}

void TfrmPassword::txtPasswordChange()
{
    cmdOK->setEnabled(!TrimControls(txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordKeyUp()
{
    txtPasswordChange();
}

void TfrmPassword::txtPasswordKeyDown()
{
    if (!TrimControls(txtPassword->text()).isEmpty())
        cmdOKClick();
}

void TfrmPassword::cmdOKClick()
{
    QString stored;
    try {
        // Read at every attempt: another workstation may have changed it.
        stored = AccessStore().read();
    } catch (const CipherError &) {
        ShowPlainMessage(ReadErrorMessage);
        return;
    } catch (const FileError &) {
        // On a database server the clerk learns what happened to it, not to reinstall.
        ShowPlainMessage(ServerAwareMessage(
            ReadErrorMessage,
            QStringLiteral(
                "Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password.")));
        return;
    }

    if (NormalisedPassword(txtPassword->text()) == stored && !stored.isEmpty()) {
        ShowInPlaceOf(Screens().frmAvvio, this);
        return;
    }
    ShowPlainMessage(WrongPasswordMessage);
    txtPassword->clear();
    txtPassword->setFocus();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    ShowInPlaceOf(Screens().frmCambiaPassword, this);
}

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

bool TfrmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyRelease)
        txtPasswordKeyUp();
    return QDialog::eventFilter(watched, event);
}
