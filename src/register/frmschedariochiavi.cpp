#include "register/frmschedariochiavi.h"

#include "app/screenkit.h"
#include "app/screens.h"

#include <QCloseEvent>
#include <QShowEvent>

TfrmSchedario_Chiavi::TfrmSchedario_Chiavi(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSchedario_Chiavi"));
    buildControls();
}

void TfrmSchedario_Chiavi::buildControls()
{
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Schedario Materiali"), QSize(994, 692));
    cmdEsci = new TPicture(panContainer, QStringLiteral("cmdEsci"), QString(), QRect(934, 26, 37, 39), true);
    connect(cmdEsci, &TPicture::clicked, this, &TfrmSchedario_Chiavi::cmdEsciClick);
}

void TfrmSchedario_Chiavi::ShowRecordOnCard(const TSchedaMateriale &, int) {}
void TfrmSchedario_Chiavi::ClearCard() {}
TSchedaMateriale TfrmSchedario_Chiavi::RecordFromCard() const { return EmptyScheda(); }

void TfrmSchedario_Chiavi::FormShow() { ClearCard(); }
void TfrmSchedario_Chiavi::cmdNuovoClick() {}
void TfrmSchedario_Chiavi::cmdDuplicaClick() {}
void TfrmSchedario_Chiavi::cmdSalvaClick() {}
void TfrmSchedario_Chiavi::cmdTrovaClick() {}
void TfrmSchedario_Chiavi::cmdFileClick() {}
void TfrmSchedario_Chiavi::cmdStampaClick() {}
void TfrmSchedario_Chiavi::cmdPrimoClick() {}
void TfrmSchedario_Chiavi::cmdIndietroClick() {}
void TfrmSchedario_Chiavi::cmdAvantiClick() {}
void TfrmSchedario_Chiavi::cmdUltimoClick() {}
void TfrmSchedario_Chiavi::cmdEsportaClick() {}
void TfrmSchedario_Chiavi::cmdSmarriteClick() {}
void TfrmSchedario_Chiavi::cmdGuidaClick() {}

void TfrmSchedario_Chiavi::cmdEsciClick()
{
    close();
}

void TfrmSchedario_Chiavi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSchedario_Chiavi::closeEvent(QCloseEvent *event)
{
    // Closing the register always leads back to the launcher.
    event->accept();
    ReturnToLauncher(this);
}
