// The program's persistent screens and the process-wide settings they rely on.
#pragma once

#include "core/storage/archivechoice.h"

#include <functional>

class QApplication;
class QWidget;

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
// The same in two steps: the login screen, then the others in their order.
void CreateLoginScreen();
void CreateOtherPersistentScreens();
// The program's start-up: the login screen created, shown and painted first, then the other
// persistent screens built in their order. Until they all exist no user input reaches any screen
// and a request to close the login waits; such a request is then carried out in the event loop,
// which ends the program as a close of the login always does. `loginShown` (tests) runs once the
// login is shown, before it is painted; `loginPainted` (the benchmark) right after its first paint.
void StartPersistentScreens(const std::function<void()> &loginShown = {},
                            const std::function<void()> &loginPainted = {});
// Shows the screen and handles window events (no user input) until it is on screen and painted;
// `shown` runs right after the show.
void ShowAndPaint(QWidget *screen, const std::function<void()> &shown = {});
// Destroys them and empties Screens().
void DestroyPersistentScreens();
