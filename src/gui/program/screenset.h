// The program's persistent screens and the process-wide settings they rely on.
#pragma once

class QApplication;

// Process-wide settings every screen relies on (date format, fonts, style).
void ApplyProgramSettings(QApplication &app);
// Chooses the archive: the record files, or the database server that Archivio.ini names. A
// setting that cannot be used is refused with a message; false then, and the program ends.
bool InstallArchiveStorage();
// Creates the persistent screens in their fixed order and fills Screens(); none is shown.
void CreatePersistentScreens();
// Destroys them and empties Screens().
void DestroyPersistentScreens();
