// The persistent screens, created once at start and reachable from every screen.
// Members are plain widgets; a caller that needs a screen's own API includes its
// header and casts: static_cast<TfrmSchedario_Chiavi *>(Screens().frmSchedario_Chiavi).
#pragma once

#include <functional>

class QWidget;

struct TScreens
{
    QWidget *frmPassword = nullptr;
    QWidget *frmAvvio = nullptr;
    QWidget *frmCambiaPassword = nullptr;
    QWidget *frmMenuOperazioni = nullptr;
    QWidget *frmMenuRiepilogo = nullptr;
    QWidget *frmRiconsegne = nullptr;
    QWidget *frmSchedario_Chiavi = nullptr;
    QWidget *frmRitiri = nullptr;
};

// Filled by the start-up code (or by a test that builds only the screens it needs).
TScreens &Screens();

// Every move between persistent screens shows the target first, then hides the source.
void ShowInPlaceOf(QWidget *target, QWidget *source);
// Closing a working screen: show the launcher (when there is one), hide the screen.
void ReturnToLauncher(QWidget *source);

// Ends the event loop; the program then destroys its screens and exits.
// Tests replace the action to see that the program would end.
void TerminateProgram();
void SetTerminateHandler(std::function<void()> handler);
