// Linked into every screen test program of the Windows build. The offscreen platform there reads
// its fonts from a folder and knows no aliases: without the families the program maps at start
// (Tahoma, Verdana, Arial, Courier New; ApplyProgramSettings does it in the program), a report or a
// screen would be drawn in whatever face the folder offers first, even a bitmap one.
#include "gui/kit/programlook.h"

#include <QCoreApplication>

namespace {
void MapFontsAsTheProgramDoes()
{
    MapProgramFonts();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(MapFontsAsTheProgramDoes)
