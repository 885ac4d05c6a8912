#include "gui/kit/screens.h"

#include <QApplication>
#include <QWidget>

namespace {
std::function<void()> g_terminate;
}

TScreens &Screens()
{
    static TScreens screens;
    return screens;
}

void ShowInPlaceOf(QWidget *target, QWidget *source)
{
    // Without a target the source stays: the user is never left without a window.
    if (!target)
        return;
    target->show();
    target->activateWindow();
    if (source && source != target)
        source->hide();
}

void ReturnToLauncher(QWidget *source)
{
    ShowInPlaceOf(Screens().frmAvvio, source);
}

void TerminateProgram()
{
    if (g_terminate)
        g_terminate();
    else
        QApplication::quit();
}

void SetTerminateHandler(std::function<void()> handler)
{
    g_terminate = std::move(handler);
}
