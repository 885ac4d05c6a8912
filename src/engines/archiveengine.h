// The one place that knows every engine: the archive a program folder names, and the engine for it.
// The program's start and the archive tool choose through it; no engine knows another.
#pragma once

#include "core/storage/archivechoice.h"

// Archivio.ini of the program folder read and its connection string checked.
TArchiveChoice ReadArchiveChoice();
// That choice and its engine (the record files, or the server with `options`); no engine when
// the choice is not usable.
TChosenStorage ChooseStorage(const TServerOptions &options = {});
