// The program's persistent screens and the process-wide settings they rely on.
#pragma once

#include "core/storage/archivechoice.h"

class QApplication;

// Process-wide settings every screen relies on (date format, fonts, style).
void ApplyProgramSettings(QApplication &app);
// The options of the server engine in the program: a new archive starts with the first-access
// password.
TServerOptions ProgramServerOptions();
// Puts the chosen engine in use (engines/archiveengine.h chooses it). A setting that cannot be
// used is refused with a message; false then, and the program ends.
bool InstallArchiveStorage(TChosenStorage chosen);
// Creates the persistent screens in their fixed order and fills Screens(); none is shown.
void CreatePersistentScreens();
// Destroys them and empties Screens().
void DestroyPersistentScreens();
