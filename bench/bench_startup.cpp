// Start-up to the first paint of the login, as whole processes timed from outside (under Xvfb):
//   velmora_bench_startup           the program's start-up (settings, archive, login shown and painted)
//   velmora_bench_startup --before  the same with every persistent screen built before the login is shown
//   velmora_bench_startup --bare    a bare Qt window shown and painted (the reference), in this program
// velmora_bench_bare is the reference as a program of its own, linked with Qt Widgets only.
// Each ends at once after the paint, so the process's time is the time to the first paint.
#include "engines/archiveengine.h"
#include "gui/kit/screens.h"
#include "gui/program/screenset.h"

#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool before = argc > 1 && std::strcmp(argv[1], "--before") == 0;
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    auto done = [] {
        std::fflush(stdout);
        std::_Exit(0);
    };
    if (bare) {
        QLabel window(QStringLiteral("Velmora"));
        ShowAndPaint(&window);
        done();
    }
    ApplyProgramSettings(app);
    if (!InstallArchiveStorage(ChooseStorage(ProgramServerOptions())))
        return 1;
    if (before) {
        CreatePersistentScreens();
        ShowAndPaint(Screens().frmPassword);
        done();
    }
    StartPersistentScreens({}, done);
    return 1;
}
