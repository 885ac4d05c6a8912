// The program's persistent screens and the process-wide settings they rely on.
#pragma once

class QApplication;

// Process-wide settings every screen relies on (date format, fonts, style).
void ApplyProgramSettings(QApplication &app);
// Creates the persistent screens in their fixed order and fills Screens(); none is shown.
void CreatePersistentScreens();
// Destroys them and empties Screens().
void DestroyPersistentScreens();
