// Start-up: process settings, the archive's engine, the persistent screens, the login screen, the event loop.
#include "engines/archiveengine.h"
#include "gui/kit/screens.h"
#include "gui/program/screenset.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ApplyProgramSettings(app);
    if (!InstallArchiveStorage(ChooseStorage(ProgramServerOptions())))
        return 1;
    CreatePersistentScreens();
    Screens().frmPassword->show();
    const int result = app.exec();
    DestroyPersistentScreens();
    return result;
}
