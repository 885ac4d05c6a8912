// Start-up: process settings, the archive's engine, the login screen, the other persistent screens, the
// register made ready for scans, the event loop.
#include "core/storage/storage.h"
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
    // The register made ready for the first list while the clerk logs in.
    RegisterStore().prepareScans();
    const int result = app.exec();
    DestroyPersistentScreens();
    return result;
}
