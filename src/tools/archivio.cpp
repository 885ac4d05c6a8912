// velmora_archivio: moves a site's archive from its program folder onto the database server that the
// folder's Archivio.ini names, and back.
//   velmora_archivio importa [--sostituisci] <cartella del programma>
//   velmora_archivio esporta [--sostituisci] <cartella del programma>
//   velmora_archivio --help
// Exit codes: 0 done; 1 failed, nothing changed; 2 wrong use; 3 refused (an archive is already
// there); 4 imported, but some files could not be renamed; 5 exported, but some files could not
// be put in place; 6 the connection broke while the work was being committed, and whether it was
// done is not known.
#include "core/base/services.h"
#include "core/storage/archivemove.h"
#include "core/storage/passwordstore.h"
#include "engines/archiveengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A line of the tool's report. A Windows console is written in UTF-16, which shows every character
// whatever its code page; a file or a pipe gets UTF-8, as on Linux: the ANSI code page has no room
// for the arrows of the report, and a redirected report has no code page to be read back with.
void Print(FILE *to, const QString &text)
{
#ifdef Q_OS_WIN
    const HANDLE handle = GetStdHandle(to == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(to);
        const QString line = text + QStringLiteral("\r\n");
        const auto *chars = reinterpret_cast<const wchar_t *>(line.utf16());
        DWORD left = DWORD(line.size());
        while (left > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(handle, chars, left, &written, nullptr) || written == 0)
                break;
            chars += written;
            left -= written;
        }
        return;
    }
#endif
    std::fputs(text.toUtf8().constData(), to);
    std::fputc('\n', to);
}

QString UsageText()
{
    return QStringLiteral("Uso: velmora_archivio importa|esporta [--sostituisci] <cartella del programma>\n"
                          "  importa     copia l'archivio della cartella (Schedario_Materiali.pro,\n"
                          "              Storico_Operazioni.pro, la password di unins000.dll e i documenti di\n"
                          "              Documenti_Allegati) nel database indicato da Archivio.ini, poi rinomina\n"
                          "              i file copiati aggiungendo \"%1\"\n"
                          "  esporta     riscrive nella cartella l'archivio del database\n"
                          "  --sostituisci  importa in un database che contiene già un archivio, o esporta\n"
                          "              sopra file .pro già presenti, sostituendoli\n"
                          "  --help      mostra questo aiuto")
        .arg(QLatin1String(ImportedSuffix));
}

int Usage()
{
    Print(stderr, UsageText());
    return 2;
}

// No connection could be made: what to check, then the server's own words.
QString ConnectionFailure(const QString &server, const ServerError &e)
{
    QString text = QStringLiteral(
                       "Non è stato possibile collegarsi al server %1: nulla è stato cambiato.\n"
                       "Verificare che:\n"
                       "  - il server PostgreSQL sia in funzione e raggiungibile da questa macchina (host e port "
                       "della stringa di Archivio.ini);\n"
                       "  - il file delle password ~/.pgpass di questo utente (modo 600) contenga la riga "
                       "server:porta:database:utente:password di questa connessione;\n"
                       "  - il certificato indicato da sslrootcert (se manca, ~/.postgresql/root.crt) sia quello "
                       "dell'autorità che ha firmato il certificato del server.")
                       .arg(server);
    if (!e.serverWords().isEmpty())
        text += QStringLiteral("\nRisposta del server:\n") + e.serverWords();
    return text;
}

bool IsConnectionFailure(const ServerError &e)
{
    return e.fault() == TFileFault::Open
           && (e.serverFault() == TServerFault::Unreachable || e.serverFault() == TServerFault::Timeout);
}

QString CountsText(const TArchiveCounts &counts)
{
    return QStringLiteral("  Schede: %1\n  Operazioni dello storico: %2\n  Documenti allegati: %3\n"
                          "  Password di accesso: %4")
        .arg(counts.cards)
        .arg(counts.operations)
        .arg(counts.documents)
        .arg(counts.password ? QStringLiteral("copiata") : QStringLiteral("nessuna"));
}

void PrintList(const QString &title, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    Print(stdout, title);
    for (const QString &line : lines)
        Print(stdout, QStringLiteral("  - ") + line);
}

// Why the folder's Archivio.ini does not lead to a server, or an empty text.
QString ChoiceProblem(const TArchiveChoice &choice)
{
    switch (choice.kind) {
    case TArchiveKind::Server: return QString();
    case TArchiveKind::Files:
        return QStringLiteral("Nella cartella non c'è un file Archivio.ini con la chiave Connessione della sezione "
                              "[Archivio]: scriverlo prima (vedere il README).");
    case TArchiveKind::Unreadable:
        return QStringLiteral("Il file Archivio.ini non può essere letto: verificarne i permessi.");
    case TArchiveKind::Invalid:
        return QStringLiteral("La stringa di connessione di Archivio.ini non è valida: correggerla secondo le regole "
                              "di PostgreSQL (coppie chiave=valore).");
    case TArchiveKind::HasPassword:
        return QStringLiteral("La stringa di connessione di Archivio.ini contiene una password: toglierla e usare il "
                              "file delle password di PostgreSQL (pgpass) o l'autenticazione del server.");
    case TArchiveKind::Malformed:
        return QStringLiteral("Il file Archivio.ini ") + ArchiveLayoutProblem(choice.layout)
               + QStringLiteral(": correggerlo (una sola riga Connessione= nella sezione [Archivio], testo UTF-8 o "
                                "ANSI).");
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        Print(stdout, UsageText());
        return 0;
    }
    const bool replace = args.removeAll(QStringLiteral("--sostituisci")) > 0;
    if (args.size() != 2)
        return Usage();
    const QString action = args[0];
    const bool importing = action == QLatin1String("importa");
    if (!importing && action != QLatin1String("esporta"))
        return Usage();
    const QFileInfo folder(args[1]);
    if (!folder.isDir()) {
        Print(stderr, QStringLiteral("La cartella %1 non esiste.").arg(args[1]));
        return 2;
    }
    SetProgramFolder(folder.absoluteFilePath() + QLatin1Char('/'));

    TServerOptions options;
    // A large archive or document may take its time; the connect timeout still applies.
    options.statementTimeoutMs = 30 * 60 * 1000;
    // The export only reads: an archive of an earlier version is read as it is, planted rows and all.
    options.readOlderSchema = !importing;
    // Nothing is connected before the first call: a wrong choice costs nothing.
    const TChosenStorage chosen = ChooseStorage(options);
    const TArchiveChoice &choice = chosen.choice;
    if (const QString problem = ChoiceProblem(choice); !problem.isEmpty()) {
        Print(stderr, problem);
        return 1;
    }
    TStorageEngine *const server = chosen.engine.get();
    const QString where = QDir::toNativeSeparators(ProgramFolder());
    try {
        if (importing) {
            const TMoveReport report = ImportArchive(*server, replace);
            Print(stdout, QStringLiteral("Importazione da %1 nel server %2 eseguita.").arg(where, choice.server));
            Print(stdout, CountsText(report.counts));
            PrintList(QStringLiteral("Da sapere:"), report.notes);
            PrintList(QStringLiteral("Rinominati:"), report.done);
            PrintList(QStringLiteral("NON rinominati:"), report.notDone);
            Print(stdout,
                  QStringLiteral("Passi successivi:\n"
                                 "  - copiare Archivio.ini nella cartella del programma di ogni postazione di lavoro "
                                 "(un programma rimasto aperto durante l'importazione va chiuso e riavviato);\n"
                                 "  - controllato l'archivio sul server, eliminare i file e le cartelle che terminano "
                                 "con %1: tra questi c'è il vecchio archivio della password (%2%1).")
                      .arg(QLatin1String(ImportedSuffix), QLatin1String(PasswordStoreFileName)));
            if (!report.notDone.isEmpty())
                return 4;
        } else {
            const TMoveReport report = ExportArchive(*server, replace);
            Print(stdout, QStringLiteral("Esportazione dal server %1 in %2 eseguita.").arg(choice.server, where));
            Print(stdout, CountsText(report.counts));
            PrintList(QStringLiteral("Da sapere:"), report.notes);
            PrintList(QStringLiteral("Scritti:"), report.done);
            if (!report.notDone.isEmpty()) {
                PrintList(QStringLiteral("NON scritti:"), report.notDone);
                return 5;
            }
            Print(stdout, QStringLiteral("Per usare i file della cartella togliere Archivio.ini dalla cartella del "
                                         "programma (e da quella di ogni postazione di lavoro): finché c'è, il "
                                         "programma usa l'archivio sul server %1.")
                              .arg(choice.server));
        }
    } catch (const ArchiveNotEmpty &e) {
        Print(stderr, QStringLiteral("Il database del server %1 contiene già un archivio (%2 schede, %3 operazioni, %4 "
                                     "documenti): nulla è stato importato. Per sostituirlo ripetere con --sostituisci.")
                          .arg(choice.server)
                          .arg(e.counts().cards)
                          .arg(e.counts().operations)
                          .arg(e.counts().documents));
        return 3;
    } catch (const MoveRefused &e) {
        Print(stderr, e.why());
        if (e.replaceable()) {
            Print(stderr, QStringLiteral("Per sostituirli ripetere con --sostituisci."));
            return 3;
        }
        return 1;
    } catch (const ServerError &e) {
        if (e.serverFault() == TServerFault::Unknown) {
            // The link broke while the import was being committed, and the server could not say
            // afterwards whether it was: nothing in the folder was renamed.
            Print(stderr, QStringLiteral("La connessione con il server %1 si è interrotta mentre l'operazione veniva "
                                         "confermata: non è possibile sapere se è stata eseguita. Nessun file della "
                                         "cartella è stato rinominato o scritto. Prima di ripetere, verificare sul "
                                         "server se il database contiene l'archivio (schede, operazioni, documenti): "
                                         "se lo contiene, ripetere con --sostituisci.\n%2")
                              .arg(choice.server, QString::fromUtf8(e.what())));
            return 6;
        }
        if (e.serverFault() == TServerFault::NoDriver) {
            Print(stderr, QStringLiteral("Su questa macchina manca il driver PostgreSQL necessario per raggiungere il "
                                         "server %1 (il driver QPSQL di Qt o il modulo velmora_server del "
                                         "programma): reinstallare il software. Nulla è stato cambiato.\n%2")
                              .arg(choice.server, QString::fromLocal8Bit(e.what())));
            return 1;
        }
        if (IsConnectionFailure(e)) {
            Print(stderr, ConnectionFailure(choice.server, e));
            return 1;
        }
        Print(stderr, QStringLiteral("Il server %1 non ha completato l'operazione: nulla è stato cambiato.\n%2")
                          .arg(choice.server, QString::fromUtf8(e.what())));
        return 1;
    } catch (const std::exception &e) {
        Print(stderr, QStringLiteral("L'operazione non è riuscita: nulla è stato cambiato.\n%1")
                          .arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
