/*
 * Sets the application name and runs the event loop around one label window.
 */
#include "app/startup.h"

#include <QApplication>
#include <QLabel>

void ApplyProgramSettings(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Velmora"));
}

int RunProgram(QApplication &app)
{
    ApplyProgramSettings(app);
    QLabel window(QStringLiteral("Velmora"));
    window.show();
    return app.exec();
}
