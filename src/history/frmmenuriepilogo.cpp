/*
 * Builds the working screen for the operations history and hands control to the launcher when it
 * closes.
 */
#include "history/frmmenuriepilogo.h"

#include "app/screenkit.h"
#include "app/screens.h"

#include <QCloseEvent>

TfrmMenuRiepilogo::TfrmMenuRiepilogo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenuRiepilogo"));
    ApplyProgramFormats();
    panContainer = SetupWorkingScreen(this, QStringLiteral(" Velmora - Storico Operazioni"), QSize(995, 692));
}

void TfrmMenuRiepilogo::FormClose()
{
    // Closing the history query always leads back to the launcher.
    ReturnToLauncher(this);
}

void TfrmMenuRiepilogo::closeEvent(QCloseEvent *event)
{
    FormClose();
    // The close is refused while the screen is still visible after FormClose.
    event->setAccepted(!isVisible());
}
