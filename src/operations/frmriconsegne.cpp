/*
 * Builds the working screen for returns and gives control back to the launcher when it closes.
 */
#include "operations/frmriconsegne.h"

#include "app/screenkit.h"
#include "app/screens.h"

#include <QCloseEvent>

TfrmRiconsegne::TfrmRiconsegne(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRiconsegne"));
    ApplyProgramFormats();
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Registrazione Operazioni"), QSize(995, 692));
}

void TfrmRiconsegne::FormClose()
{
    // Closing the return screen always leads back to the launcher.
    ReturnToLauncher(this);
}

void TfrmRiconsegne::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Accepted only if FormClose has left the screen hidden; otherwise the window stays.
    event->setAccepted(!isVisible());
}
