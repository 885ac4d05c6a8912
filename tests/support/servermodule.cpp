// Test programs that choose the engine as the program does load the server module as built, in
// the program folder, not beside themselves.
#include "engines/archiveengine.h"

#include <QCoreApplication>

namespace {

void UseBuiltServerModule()
{
    SetServerModuleFile(QStringLiteral(VELMORA_SERVER_MODULE));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseBuiltServerModule)
