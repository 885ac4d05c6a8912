#include "gui/program/screenset.h"

#include "gui/access/frmcambiapassword.h"
#include "gui/access/frmpassword.h"
#include "gui/launcher/frmavvio.h"
#include "gui/kit/programlook.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/operations/frmmenuoperazioni.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmschedariochiavi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void ApplyProgramSettings(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Velmora"));
    // The program ends through the launcher or the login screen's "Esci", which
    // quit explicitly; closing the last visible window is only a safety net.
    app.setQuitOnLastWindowClosed(true);
    ApplyProgramFormats();
    ApplyProgramLook(app);
    // Qt's own texts (message box buttons, print dialog) in Italian, like the screens.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

void CreatePersistentScreens()
{
    TScreens &s = Screens();
    // Creation order of the program; the login screen comes first and is the main window.
    s.frmPassword = new TfrmPassword;
    s.frmAvvio = new TfrmAvvio;
    s.frmCambiaPassword = new TfrmCambiaPassword;
    s.frmMenuOperazioni = new TfrmMenuOperazioni;
    s.frmMenuRiepilogo = new TfrmMenuRiepilogo;
    s.frmRiconsegne = new TfrmRiconsegne;
    s.frmSchedario_Chiavi = new TfrmSchedario_Chiavi;
    s.frmRitiri = new TfrmRitiri;
}

void DestroyPersistentScreens()
{
    TScreens &s = Screens();
    // Reverse order of creation.
    for (QWidget *screen : {s.frmRitiri, s.frmSchedario_Chiavi, s.frmRiconsegne, s.frmMenuRiepilogo,
                            s.frmMenuOperazioni, s.frmCambiaPassword, s.frmAvvio, s.frmPassword})
        delete screen;
    s = TScreens();
}
