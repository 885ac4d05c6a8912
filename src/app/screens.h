// The persistent screens, created once at start and reachable from every screen.
#pragma once

class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmMenuOperazioni;
class TfrmMenuRiepilogo;
class TfrmRiconsegne;
class TfrmSchedario_Chiavi;
class TfrmRitiri;

struct TScreens
{
    TfrmPassword *frmPassword = nullptr;
    TfrmAvvio *frmAvvio = nullptr;
    TfrmCambiaPassword *frmCambiaPassword = nullptr;
    TfrmMenuOperazioni *frmMenuOperazioni = nullptr;
    TfrmMenuRiepilogo *frmMenuRiepilogo = nullptr;
    TfrmRiconsegne *frmRiconsegne = nullptr;
    TfrmSchedario_Chiavi *frmSchedario_Chiavi = nullptr;
    TfrmRitiri *frmRitiri = nullptr;
};

// Filled by the start-up code (or by a test that builds only the screens it needs).
TScreens &Screens();
