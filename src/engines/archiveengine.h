// The one place that knows every engine: the archive a program folder names, and the engine for it.
// The program's start and the archive tool choose through it; no engine knows another. The server
// engine is a module (velmora_server) loaded the first time a choice needs it: beside the
// executable, or in ../lib/velmora from it.
#pragma once

#include "core/storage/archivechoice.h"

// Archivio.ini of the program folder read and its connection string checked (by the server
// module; without it the string stays unchecked, and the engine says the driver is missing).
TArchiveChoice ReadArchiveChoice();
// That choice and its engine (the record files, or the server with `options`); no engine when
// the choice is not usable.
TChosenStorage ChooseStorage(const TServerOptions &options = {});

// Test seam: the server module's file; empty goes back to the folders beside the executable.
void SetServerModuleFile(const QString &file);
// Whether the server module is loaded (since the last SetServerModuleFile()).
bool ServerModuleLoaded();
