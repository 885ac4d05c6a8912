/*
 * Holds the single shared set of screen pointers and switches screens by showing the target before
 * hiding the source.
 */
#include "app/screens.h"

#include <QWidget>

TScreens &Screens()
{
    static TScreens screens;
    return screens;
}

void ShowInPlaceOf(QWidget *target, QWidget *source)
{
    if (target)
        target->show();
    if (source && source != target)
        source->hide();
}

void ReturnToLauncher(QWidget *source)
{
    ShowInPlaceOf(Screens().frmAvvio, source);
}
