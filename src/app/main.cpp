// Start-up: process settings, the archive's engine, the login screen, the other persistent screens, the event loop.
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
    // The login on screen first; the other screens are built before any input is handled.
    StartPersistentScreens();
    const int result = app.exec();
    DestroyPersistentScreens();
    return result;
}
