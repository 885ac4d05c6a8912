// velmora_genhistory <file> <records> [randomStart] [year]: writes a history file for trials and benchmarks.
#include "historygenerator.h"

#include "core/base/fileerror.h"

#include <QCoreApplication>
#include <cstdio>

// Turns the command line into one GenerateHistory call and its outcome into an exit code: 0 done,
// 1 on a FileError, 2 on bad usage.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() >= 3;
    // toInt resets ok, so "abc" ends in the usage message like a missing argument; 0 is accepted.
    const int count = ok ? args.at(2).toInt(&ok) : 0;
    if (!ok || count < 0) {
        std::fprintf(stderr, "usage: velmora_genhistory <file> <records> [randomStart] [year]\n");
        return 2;
    }
    try {
        // Arguments are positional: a year can be given only after a random start.
        GenerateHistory(args.at(1), count, args.size() > 3 ? args.at(3).toUInt() : 1,
                        args.size() > 4 ? args.at(4).toInt() : 2024);
    } catch (const FileError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
