/*
 * Builds the working screen for withdrawals and passes control to the launcher on closing.
 */
#include "operations/frmritiri.h"

#include "app/screenkit.h"
#include "app/screens.h"

#include <QCloseEvent>

TfrmRitiri::TfrmRitiri(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRitiri"));
    ApplyProgramFormats();
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Registrazione Operazioni"), QSize(995, 692));
}

void TfrmRitiri::FormClose()
{
    // Closing the withdrawal screen always leads back to the launcher.
    ReturnToLauncher(this);
}

void TfrmRitiri::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Visibility is read after FormClose, so a screen still shown refuses the close.
    event->setAccepted(!isVisible());
}
