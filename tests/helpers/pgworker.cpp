// Test helper: another workstation on the database server, in its own process.
//   velmora_pgworker <connection string> append <count> <tag>
//       waits for a line on standard input, then stores <count> new cards coded <tag>-<i>.
//   velmora_pgworker <connection string> withdraw <position> <person>
//       reads the card, prints "read", waits for a line, then withdraws it as the withdrawal
//       screen does. Exit code 0: written; 3: the article changed meanwhile.
//   velmora_pgworker <connection string> start
//       prints "ready", waits for a line, then starts as a workstation does (reads the access
//       password, which makes the schema on an empty database). Exit code 0: started.
//   velmora_pgworker <connection string> session
//       one engine for the whole run, as a program that stays open: each line "append <code>" or
//       "count" is answered "ok <n>" or "error <fault number>"; "quit" ends.
// Exit code 1: a storage error (its text on standard error); 2: bad arguments.
#include "server/pgstorage.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string ReadLine()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

TSchedaMateriale Card(const QString &codice)
{
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Tipo, QStringLiteral("Chiave"));
    StoreFieldText(r.Utilizzo, QStringLiteral("Ufficio"));
    StoreFieldText(r.Stato, QString::fromLatin1(StatoDisponibile));
    StoreFieldText(r.Luogo, QStringLiteral("Armadio"));
    StoreFieldText(r.Persone, QStringLiteral("Tutti"));
    return r;
}

int Session(TStorageEngine &engine)
{
    for (;;) {
        const QString line = QString::fromStdString(ReadLine()).trimmed();
        if (line.isEmpty() || line == QLatin1String("quit"))
            return 0;
        try {
            int n = 0;
            if (line.startsWith(QLatin1String("append "))) {
                TSchedaMateriale r = Card(line.mid(7));
                n = engine.registerStore().appendNew(r);
            } else {
                n = engine.registerStore().count();
            }
            std::printf("ok %d\n", n);
        } catch (const ServerError &e) {
            std::printf("error %d\n", int(e.serverFault()));
        } catch (const FileError &e) {
            std::printf("error %d\n", int(TServerFault::None));
        }
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const TArchiveChoice choice = CheckConnectionString(QString::fromLocal8Bit(argv[1]));
    if (choice.kind != TArchiveKind::Server)
        return 2;
    const QByteArray action = argv[2];
    try {
        auto engine = MakeServerStorage(choice);
        if (action == "session")
            return Session(*engine);
        if (action == "start") {
            std::printf("ready\n");
            std::fflush(stdout);
            ReadLine();
            engine->accessStore().read();
            return 0;
        }
        if (argc != 5)
            return 2;
        const int number = std::atoi(argv[3]);
        const QString text = QString::fromLocal8Bit(argv[4]);
        if (action == "append") {
            // Both workstations start together, on a database that may not have its tables yet.
            ReadLine();
            for (int i = 1; i <= number; ++i) {
                TSchedaMateriale r = Card(QStringLiteral("%1-%2").arg(text).arg(i));
                engine->registerStore().appendNew(r);
            }
            return 0;
        }
        if (action == "withdraw") {
            const TSchedaMateriale shown = engine->registerStore().read(number - 1);
            std::printf("read\n");
            std::fflush(stdout);
            ReadLine();
            TSchedaMateriale changed = shown;
            StoreFieldText(changed.Stato,
                           MakeWithdrawnStatus(text, QStringLiteral("05/03/2025"), QStringLiteral("09:30")));
            StoreFieldText(changed.PersonaRit, text);
            const bool written = engine->registerStore().rewriteIfStill(
                number - 1, {LoadFieldText(shown.Scheda), LoadFieldText(shown.Codice), TExpectedStatus::Available, {}},
                changed);
            return written ? 0 : 3;
        }
    } catch (const ServerError &e) {
        std::fprintf(stderr, "fault %d: %s\n", int(e.serverFault()), e.what());
        return 1;
    } catch (const FileError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
