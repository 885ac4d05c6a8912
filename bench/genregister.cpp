// velmora_genregister <file> <records> [randomStart] [appends]: writes a register file for trials and
// benchmarks; with "appends", one write per record, as a register grown by the program.
#include "registergenerator.h"

#include "core/base/fileerror.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() >= 3;
    const int count = ok ? args.at(2).toInt(&ok) : 0;
    if (!ok || count < 0) {
        std::fprintf(stderr, "usage: velmora_genregister <file> <records> [randomStart] [appends]\n");
        return 2;
    }
    try {
        GenerateRegister(args.at(1), count, args.size() > 3 ? args.at(3).toUInt() : 1,
                         args.size() > 4 && args.at(4) == QLatin1String("appends") ? TRegisterGrowth::RecordAppends
                                                                                   : TRegisterGrowth::Chunks);
    } catch (const FileError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
