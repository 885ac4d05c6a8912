// Program start: creates the persistent screens, shows the login screen, runs the event loop.
#pragma once

class QApplication;

// Process-wide settings every screen relies on (date format, fonts, style).
void ApplyProgramSettings(QApplication &app);
// Creates the persistent screens in their fixed order and fills Screens(); none is shown.
void CreatePersistentScreens();
// Destroys them and empties Screens().
void DestroyPersistentScreens();
int RunProgram(QApplication &app);
