// Program start: creates the persistent screens, shows the login screen, runs the event loop.
#pragma once

class QApplication;

// Process-wide settings every screen relies on (date format, fonts, style).
void ApplyProgramSettings(QApplication &app);
int RunProgram(QApplication &app);
