// The database server engine on a real server: the connection string and Archivio.ini, bytes
// that come back as stored, the faults a clerk meets (a read-only standby, a statement timed out,
// a refused write, a newer archive, no server, a blocked link, the server stopped in the middle
// of a save) and two workstations in their own processes saving and withdrawing at once.
#include "core/access/cipher.h"
#include "core/records/documentname.h"
#include "core/storage/archivemove.h"
#include "core/storage/passwordstore.h"
#include "engines/archiveengine.h"
#include "server/pgstorage.h"
#include "core/storage/recordcolumns.h"
#include "core/storage/registerfile.h"
#include "support/coresupport.h"
#include "support/pgproxy.h"
#include "support/pgtest.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <winsock2.h>
using socklen_t = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstring>

namespace {

const char *const Worker = VELMORA_PGWORKER;

QByteArray Bytes(const TSchedaMateriale &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
}

TSchedaMateriale Card(const QString &codice)
{
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Tipo, QStringLiteral("Chiave"));
    StoreFieldText(r.Stato, QString::fromLatin1(StatoDisponibile));
    return r;
}

// A field filled to its capacity with the given bytes, whatever they are.
template <int C>
void Fill(ShortText<C> &field, int firstByte)
{
    field.bytes[0] = C;
    for (int i = 0; i < C; ++i)
        field.bytes[i + 1] = std::uint8_t((firstByte + i) % 256);
}

// The last server failure FaultOf caught, as the screens' messages read it.
ServerError &LastServerError()
{
    static ServerError error(TServerFault::None, TFileFault::Open, "none");
    return error;
}

TServerFault FaultOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ServerError &e) {
        LastServerError() = e;
        return e.serverFault();
    } catch (const FileError &) {
        return TServerFault::None;
    }
    return TServerFault(-1);
}

// A session of the superuser that holds the register's table lock until it is destroyed.
class THeldLock
{
public:
    explicit THeldLock(const TPgTestDatabase &database)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setConnectOptions(database.cluster().connection(database.name(), QStringLiteral("postgres")));
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN"))
                 && QSqlQuery(db).exec(QStringLiteral("LOCK TABLE velmora.schedario IN ACCESS EXCLUSIVE MODE"));
    }
    ~THeldLock()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool held() const { return m_held; }

private:
    const QString m_name = QStringLiteral("velmora-test-lock");
    bool m_held = false;
};

// A listening socket that accepts connections (the system completes them) and never answers.
class TSilentServer
{
public:
    TSilentServer()
    {
#ifdef Q_OS_WIN
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
#endif
        m_socket = int(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(m_socket, 8) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~TSilentServer()
    {
#ifdef Q_OS_WIN
        if (m_socket >= 0)
            ::closesocket(m_socket);
#else
        if (m_socket >= 0)
            ::close(m_socket);
#endif
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A line from a worker's standard output.
// How a worker process ended, for a failure's message: still running, or its exit and its
// standard error.
QString WorkerState(QProcess &process)
{
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.state() != QProcess::NotRunning)
        return QStringLiteral("still running; standard error: \"%1\"").arg(err);
    return QStringLiteral("%1 with code %2 (%3); standard error: \"%4\"")
        .arg(process.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended") : QStringLiteral("crashed"))
        .arg(process.exitCode())
        .arg(QStringLiteral("0x") + QString::number(uint(process.exitCode()), 16))
        .arg(err);
}

QString ReadLineFrom(QProcess &process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(120000))
            return QStringLiteral("(no answer: %1)").arg(WorkerState(process));
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// The run's own cluster, for a test that stops the server; removed when it ends.
class TPrivateCluster
{
public:
    TPrivateCluster() : m_info(m_dir.filePath(QStringLiteral("cluster.info")))
    {
        m_started = RunClusterScript({QStringLiteral("start"), m_info}, &m_output)
                    && ReadPgCluster(m_info, m_cluster, &m_output);
    }
    ~TPrivateCluster() { RunClusterScript({QStringLiteral("stop"), m_info}); }
    bool started() const { return m_started; }
    QString output() const { return m_output; }
    const TPgCluster &cluster() const { return m_cluster; }
    bool halt(const QString &mode) { return RunClusterScript({QStringLiteral("halt"), m_info, mode}, &m_output); }
    bool resume() { return RunClusterScript({QStringLiteral("resume"), m_info}, &m_output); }

private:
    QTemporaryDir m_dir;
    QString m_info;
    TPgCluster m_cluster;
    bool m_started = false;
    QString m_output;
};

enum TFaultCase { ReadOnlyDatabase, StatementTimedOut, NoWriteRight, NewerArchive };

} // namespace

Q_DECLARE_METATYPE(TArchiveKind)
Q_DECLARE_METATYPE(TArchiveLayoutFault)
Q_DECLARE_METATYPE(TServerFault)
Q_DECLARE_METATYPE(TPgProxy::TCut)

class TestPgServer : public QObject
{
    Q_OBJECT

private slots:
    void connectionString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TArchiveKind>("kind");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("connectTimeout");
        const auto server = TArchiveKind::Server;
        QTest::newRow("empty") << "  " << TArchiveKind::Files << "" << 0;
        QTest::newRow("pairs") << "host=srv01 port=5433 dbname=velmora user=magazzino" << server << "srv01:5433/velmora"
                               << 10;
        QTest::newRow("own connect timeout")
            << "host=srv01 dbname=velmora connect_timeout=4" << server << "srv01/velmora" << 4;
        QTest::newRow("address form") << "postgresql://magazzino@srv01:5433/velmora?sslmode=require" << server
                                      << "srv01:5433/velmora" << 10;
        QTest::newRow("service") << "service=velmora" << server << "servizio velmora" << 10;
        QTest::newRow("quoted value") << "host=srv01 dbname='archivio magazzino'" << server
                                      << "srv01/archivio magazzino" << 10;
        QTest::newRow("password") << "host=srv01 dbname=velmora password=segreta" << TArchiveKind::HasPassword << ""
                                  << 0;
        QTest::newRow("password in the address")
            << "postgresql://magazzino:segreta@srv01/velmora" << TArchiveKind::HasPassword << "" << 0;
        QTest::newRow("passphrase of the key") << "host=srv01 dbname=velmora sslkey=/home/m/k.key sslpassword=segreta"
                                               << TArchiveKind::HasPassword << "" << 0;
        QTest::newRow("passphrase in the address")
            << "postgresql://magazzino@srv01/velmora?sslpassword=segreta" << TArchiveKind::HasPassword << "" << 0;
        QTest::newRow("not key=value") << "host=srv01 dbname" << TArchiveKind::Invalid << "" << 0;
        QTest::newRow("unknown key") << "host=srv01 colore=blu" << TArchiveKind::Invalid << "" << 0;
        QTest::newRow("semicolon") << "host=srv01 application_name='a;b'" << TArchiveKind::Invalid << "" << 0;
    }
    void connectionString()
    {
        QFETCH(QString, text);
        QFETCH(TArchiveKind, kind);
        QFETCH(QString, server);
        QFETCH(int, connectTimeout);
        const TArchiveChoice choice = CheckConnectionString(text);
        QCOMPARE(choice.kind, kind);
        QCOMPARE(choice.server, server);
        QCOMPARE(choice.connectTimeout, connectTimeout);
        if (kind != TArchiveKind::Server) {
            QCOMPARE(choice.connection, QString());
            return;
        }
        QVERIFY(!choice.connection.contains(QLatin1String("segreta")));
        QVERIFY(choice.connection.contains(QStringLiteral("connect_timeout='%1'").arg(connectTimeout)));
        QVERIFY(choice.connection.contains(QLatin1String("keepalives_idle=")));
        QVERIFY(choice.connection.contains(QLatin1String("fallback_application_name='Velmora'")));
        // What the driver gets reads again as the same server.
        const TArchiveChoice again = CheckConnectionString(choice.connection);
        QCOMPARE(again.kind, TArchiveKind::Server);
        QCOMPARE(again.server, server);
        QCOMPARE(again.connection, choice.connection);
    }

    void archiveChoice_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file; "<folder>": a folder of that name
        QTest::addColumn<TArchiveKind>("kind");
        QTest::addColumn<TArchiveLayoutFault>("layout");
        QTest::addColumn<QString>("server");
        const auto malformed = TArchiveKind::Malformed;
        const auto fine = TArchiveLayoutFault::None;
        // Notepad writes CRLF, no line end after the last line, and (as UTF-8) a byte-order mark.
        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("no file") << QByteArray() << TArchiveKind::Files << fine << "";
        QTest::newRow("server") << QByteArray("; sede\n[archivio]\nCONNESSIONE = host=srv01 dbname=velmora\n")
                                << TArchiveKind::Server << fine << "srv01/velmora";
        QTest::newRow("Notepad, UTF-8 with its mark") << bom + "[Archivio]\r\nConnessione=host=srv01 dbname=velmora"
                                                      << TArchiveKind::Server << fine << "srv01/velmora";
        QTest::newRow("Notepad, mark and accents")
            << bom + "[Archivio]\r\nConnessione=host=srv01 dbname=magazzino_citt\xC3\xA0\r\n"
            << TArchiveKind::Server << fine << "srv01/magazzino_citt\u00E0";
        QTest::newRow("UTF-8 without the mark")
            << QByteArray("[Archivio]\r\nConnessione=host=srv01 dbname=magazzino_citt\xC3\xA0\r\n")
            << TArchiveKind::Server << fine << "srv01/magazzino_citt\u00E0";
        QTest::newRow("Windows-1252") << QByteArray("[Archivio]\r\nConnessione=host=srv01 dbname=magazzino_citt\xE0")
                                      << TArchiveKind::Server << fine << "srv01/magazzino_citt\u00E0";
        QTest::newRow("a commented line is no second key")
            << bom + "[Archivio]\r\n;Connessione=host=vecchio\r\nConnessione=host=srv01 dbname=velmora\r\n"
            << TArchiveKind::Server << fine << "srv01/velmora";
        QTest::newRow("Notepad, Unicode (UTF-16)")
            << QByteArray("\xFF\xFE[\0A\0r\0c\0h\0i\0v\0i\0o\0]\0\r\0\n\0C\0=\0h\0", 30) << malformed
            << TArchiveLayoutFault::NulByte << "";
        QTest::newRow("a NUL inside") << QByteArray("[Archivio]\r\nConnessione=host=srv01\0 dbname=velmora\r\n", 48)
                                      << malformed << TArchiveLayoutFault::NulByte << "";
        QTest::newRow("empty file") << QByteArray("") << malformed << TArchiveLayoutFault::NoSection << "";
        QTest::newRow("mark alone") << bom << malformed << TArchiveLayoutFault::NoSection << "";
        QTest::newRow("other section") << QByteArray("[Altro]\r\nConnessione=host=srv01\r\n") << malformed
                                       << TArchiveLayoutFault::NoSection << "";
        QTest::newRow("no key") << bom + "[Archivio]\r\nConnesione=host=srv01\r\n"
                                << malformed << TArchiveLayoutFault::NoKey << "";
        QTest::newRow("key in another section") << QByteArray("[Archivio]\r\n[Altro]\r\nConnessione=host=srv01\r\n")
                                                << malformed << TArchiveLayoutFault::NoKey << "";
        QTest::newRow("empty key") << QByteArray("[Archivio]\r\nConnessione=\r\n") << malformed
                                   << TArchiveLayoutFault::EmptyKey << "";
        QTest::newRow("second key") << bom + "[Archivio]\r\nConnessione=host=srv01\r\nConnessione=host=srv02\r\n"
                                    << malformed << TArchiveLayoutFault::SecondKey << "";
        QTest::newRow("second key in a second section")
            << QByteArray("[Archivio]\r\nConnessione=host=srv01\r\n[Altro]\r\n[ARCHIVIO]\r\nconnessione = \r\n")
            << malformed << TArchiveLayoutFault::SecondKey << "";
        QTest::newRow("password") << QByteArray("[Archivio]\r\nConnessione=host=srv01 password=x\r\n")
                                  << TArchiveKind::HasPassword << fine << "";
        QTest::newRow("Notepad, passphrase of the key")
            << bom + "[Archivio]\r\nConnessione=host=srv01 sslpassword=x" << TArchiveKind::HasPassword << fine << "";
        QTest::newRow("unreadable") << QByteArray("<folder>") << TArchiveKind::Unreadable << fine << "";
    }
    void archiveChoice()
    {
        QFETCH(QByteArray, content);
        QFETCH(TArchiveKind, kind);
        QFETCH(TArchiveLayoutFault, layout);
        QFETCH(QString, server);
        TempProgramFolder folder;
        if (content == "<folder>")
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Archivio.ini")));
        else if (!content.isNull())
            folder.write(QStringLiteral("Archivio.ini"), content);
        const TArchiveChoice choice = ReadArchiveChoice();
        QCOMPARE(choice.kind, kind);
        QCOMPARE(choice.layout, layout);
        QCOMPARE(choice.server, server);
    }

    // Every byte value, fields full to their capacity: what is read back is what was stored.
    void everyByteComesBack()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        auto engine = MakeServerStorage(database.choice());
        TSchedaMateriale card = EmptyScheda();
        Fill(card.Codice, 200);
        Fill(card.Note, 0);
        Fill(card.Desc01, 250);
        Fill(card.Smarrita, 0xEC);
        Fill(card.Stato, 128);
        QCOMPARE(engine->registerStore().appendNew(card), 1);
        QCOMPARE(Bytes(engine->registerStore().read(0)), Bytes(card));
        QByteArray scanned;
        engine->registerStore().scan([&](const TSchedaMateriale &r, int) {
            scanned = Bytes(r);
            return true;
        });
        QCOMPARE(scanned, Bytes(card));
        TSchedaMateriale changed = card;
        Fill(changed.Note, 7);
        QVERIFY(engine->registerStore().rewriteIfUnchanged(0, card, changed));
        QCOMPARE(Bytes(MakeServerStorage(database.choice())->registerStore().read(0)), Bytes(changed));
        TOperazioneStorico operation = EmptyOperazione();
        Fill(operation.Luogo, 3);
        Fill(operation.Persone, 253);
        engine->historyStore().append(operation);
        QByteArray history;
        engine->historyStore().scan(
            [&](const TOperazioneStorico &r) { history = QByteArray(reinterpret_cast<const char *>(&r), sizeof r); });
        QCOMPARE(history, QByteArray(reinterpret_cast<const char *>(&operation), sizeof operation));
    }

    // Columns a hand-made change left NULL or longer than their field (the tables' own rules
    // dropped): a scan reads them as a read of the one record does, a NULL as an empty field, a
    // longer value as its first bytes up to the field's capacity.
    void nullAndOverlongColumns()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        auto engine = MakeServerStorage(database.choice());
        TSchedaMateriale card = Card(QStringLiteral("K1"));
        Fill(card.Note, 40);
        Fill(card.Desc03, 1);
        QCOMPARE(engine->registerStore().appendNew(card), 1);
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QCOMPARE(engine->registerStore().appendNew(second), 2);
        TOperazioneStorico operation = EmptyOperazione();
        Fill(operation.Luogo, 9);
        engine->historyStore().append(operation);
        QVERIFY(database.inDatabase(QStringLiteral(
            "ALTER TABLE velmora.schedario ALTER COLUMN note DROP NOT NULL, ALTER COLUMN codice DROP NOT NULL, "
            "DROP CONSTRAINT schedario_codice_check, DROP CONSTRAINT schedario_desc03_check; "
            "UPDATE velmora.schedario SET note = NULL, codice = decode(repeat('41', 20) || repeat('5a', 300), 'hex'), "
            "desc03 = desc03 || desc03 WHERE posizione = 1; "
            "UPDATE velmora.schedario SET codice = NULL WHERE posizione = 2; "
            "ALTER TABLE velmora.storico ALTER COLUMN luogo DROP NOT NULL, ALTER COLUMN persone DROP NOT NULL, "
            "DROP CONSTRAINT storico_persone_check; "
            "UPDATE velmora.storico SET luogo = NULL, persone = decode(repeat('42', 260), 'hex')")));
        TSchedaMateriale expected = card;
        StoreFieldText(expected.Note, QString());
        StoreFieldText(expected.Codice, QString(20, QLatin1Char('A')));
        TSchedaMateriale expectedSecond = second;
        StoreFieldText(expectedSecond.Codice, QString());
        QList<QByteArray> scanned;
        engine->registerStore().scan([&](const TSchedaMateriale &r, int) {
            scanned << Bytes(r);
            return true;
        });
        QCOMPARE(scanned, QList<QByteArray>({Bytes(expected), Bytes(expectedSecond)}));
        QCOMPARE(Bytes(engine->registerStore().read(0)), Bytes(expected));
        QCOMPARE(Bytes(engine->registerStore().read(1)), Bytes(expectedSecond));
        TOperazioneStorico expectedOperation = operation;
        StoreFieldText(expectedOperation.Luogo, QString());
        StoreFieldText(expectedOperation.Persone, QString(250, QLatin1Char('B')));
        QList<QByteArray> history;
        engine->historyStore().scan([&](const TOperazioneStorico &r) {
            history << QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
        });
        QCOMPARE(history, QList<QByteArray>({QByteArray(reinterpret_cast<const char *>(&expectedOperation),
                                                        sizeof expectedOperation)}));
    }

    // A scan broken off in the middle of its rows (a row the server refuses, the statement's time
    // run out, the connection ended as a server that stops ends it): nothing is handed over, the
    // failure is told for what it is, and once the cause is gone the same engine scans every row.
    void scanBrokenOff_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("trap");
        QTest::addColumn<TServerFault>("expected");
        QTest::addColumn<QString>("words");
        const struct
        {
            const char *name, *trap;
            TServerFault fault;
            const char *words;
        } traps[] = {
            {"row refused", "RAISE EXCEPTION 'riga rifiutata'", TServerFault::Refused, "ERROR:  riga rifiutata"},
            {"timed out", "PERFORM pg_sleep(60)", TServerFault::Timeout,
             "ERROR:  canceling statement due to statement timeout"},
            {"connection ended", "PERFORM pg_terminate_backend(pg_backend_pid())", TServerFault::Lost,
             "FATAL:  terminating connection due to administrator command"},
        };
        for (const auto &t : traps) {
            QTest::addRow("register, %s", t.name) << "schedario" << t.trap << t.fault << t.words;
            QTest::addRow("history, %s", t.name) << "storico" << t.trap << t.fault << t.words;
        }
    }
    void scanBrokenOff()
    {
        QFETCH(QString, table);
        QFETCH(QString, trap);
        QFETCH(TServerFault, expected);
        QFETCH(QString, words);
        const bool cards = table == QLatin1String("schedario");
        const QString key = cards ? QStringLiteral("posizione") : QStringLiteral("progressivo");
        const QByteArray columns = ColumnList(cards ? RegisterColumns() : HistoryColumns());
        const int rows = 3000;
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        {
            auto engine = MakeServerStorage(database.choice());
            TSchedaMateriale card = Card(QStringLiteral("K1"));
            engine->registerStore().appendNew(card);
            engine->historyStore().append(EmptyOperazione());
        }
        // The rows come in the key's order as they are read (no sort first), each through a
        // function that springs the trap at the middle one.
        QVERIFY(database.inDatabase(
            QStringLiteral("INSERT INTO velmora.%1 (%2, %3) SELECT g, %3 FROM velmora.%1, generate_series(2, %4) g; "
                           "ALTER TABLE velmora.%1 RENAME TO %1_righe; "
                           "CREATE FUNCTION velmora.trappola(n integer) RETURNS boolean LANGUAGE plpgsql AS "
                           "$$BEGIN IF n = %5 THEN %6; END IF; RETURN true; END$$; "
                           "CREATE VIEW velmora.%1 AS SELECT * FROM velmora.%1_righe WHERE velmora.trappola(%2); "
                           "GRANT SELECT ON velmora.%1 TO velmora; "
                           "ALTER DATABASE %7 SET enable_sort = off")
                .arg(table, key, QString::fromLatin1(columns))
                .arg(rows)
                .arg(rows / 2)
                .arg(trap, database.name())));
        auto engine = MakeServerStorage(database.choice(QStringLiteral("options='-c statement_timeout=2000'")));
        int handed = 0;
        const auto scan = [&] {
            if (cards)
                engine->registerStore().scan([&](const TSchedaMateriale &, int) { return ++handed > 0; });
            else
                engine->historyStore().scan([&](const TOperazioneStorico &) { ++handed; });
        };
        QCOMPARE(FaultOf(scan), expected);
        QCOMPARE(handed, 0);
        QCOMPARE(LastServerError().fault(), TFileFault::Read);
        QVERIFY2(LastServerError().serverWords().startsWith(words), qPrintable(LastServerError().serverWords()));
        QVERIFY(database.inDatabase(
            QStringLiteral("CREATE OR REPLACE FUNCTION velmora.trappola(n integer) RETURNS boolean LANGUAGE sql AS "
                           "'SELECT true'")));
        scan();
        QCOMPARE(handed, rows);
        QCOMPARE(engine->registerStore().count(), cards ? rows : 1);
    }

    // The tables' columns are named after the records' fields: databases made before keep
    // matching them, whatever the field tables grow into.
    void tablesKeepTheirColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("register")
            << "schedario"
            << "posizione, scheda, codice, tipo, utilizzo, stato, duplicati, luogo, responsabile, "
               "recapiti, persone, note, smarrita, giornorit, meserit, annorit, datarit, orerit, "
               "minutirit, orarit, giornoric, meseric, annoric, dataric, oreric, minutiric, "
               "oraric, personarit, personaric, file01, file02, file03, desc01, desc02, desc03";
        QTest::newRow("history") << "storico"
                                 << "progressivo, codice, tipo, utilizzo, luogo, persone, personarit, datarit, "
                                    "orarit, personaric, dataric, oraric, operazione";
    }
    void tablesKeepTheirColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        MakeServerStorage(database.choice())->registerStore().count();
        const QString names = database
                                  .value(QStringLiteral("SELECT string_agg(attname, ', ' ORDER BY attnum) FROM "
                                                        "pg_attribute WHERE attrelid = 'velmora.%1'::regclass AND "
                                                        "attnum > 0 AND NOT attisdropped")
                                             .arg(table))
                                  .toString();
        QCOMPARE(names, columns);
    }

    // A new archive starts with the password it is given, once: a change is never undone.
    void firstPassword()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TServerOptions options;
        options.firstPassword = QStringLiteral("GIRASOLEMARINO");
        QCOMPARE(MakeServerStorage(database.choice(), options)->accessStore().read(), options.firstPassword);
        MakeServerStorage(database.choice(), options)->accessStore().change(QStringLiteral("NUOVA"));
        QCOMPARE(MakeServerStorage(database.choice(), options)->accessStore().read(), QStringLiteral("NUOVA"));
        // The stored value is the store file's: the same cipher, the same text.
        QCOMPARE(database.value(QStringLiteral("SELECT valore FROM velmora.accesso")).toString(),
                 EncryptText(QStringLiteral("NUOVA")));
    }

    // An archive made by the first server version (no documents yet) gets its documents table at
    // the next connection, keeping every card; two workstations starting at once upgrade it once.
    void upgradeFromFirstVersion()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TSchedaMateriale card = Card(QStringLiteral("K1"));
        MakeServerStorage(database.choice())->registerStore().appendNew(card);
        QVERIFY(database.inDatabase(
            QStringLiteral("DROP TABLE velmora.documenti; ALTER TABLE velmora.storico DROP COLUMN operazione")));
        QVERIFY(database.inDatabase(QStringLiteral("UPDATE velmora.versione SET versione = 1")));
        auto first = MakeServerStorage(database.choice());
        auto second = MakeServerStorage(database.choice());
        QVERIFY(!first->documentStore().contains(QStringLiteral("manuale.pdf")));
        QVERIFY(!second->documentStore().contains(QStringLiteral("manuale.pdf")));
        QCOMPARE(second->registerStore().count(), 1);
        QCOMPARE(Bytes(second->registerStore().read(0)), Bytes(card));
        QCOMPARE(
            database.value(QStringLiteral("SELECT string_agg(versione::text, ',') FROM velmora.versione")).toString(),
            QString::number(ServerSchemaVersion));
    }

    // One table of names for the one rule: the rule in the program and the server's own check on
    // the table of documents take and refuse the same names.
    void documentNames_data()
    {
        QTest::addColumn<QByteArray>("name"); // Windows-1252 bytes
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QByteArray("manuale.pdf") << true;
        QTest::newRow("blanks inside") << QByteArray("Manuale trapano v2.pdf") << true;
        QTest::newRow("dots inside") << QByteArray("a..b.pdf") << true;
        QTest::newRow("leading dot") << QByteArray(".nascosto") << true;
        QTest::newRow("euro and accents") << QByteArray("prezzo \x80 perch\xE9.odt") << true;
        QTest::newRow("250 bytes") << QByteArray(250, 'x') << true;
        QTest::newRow("251 bytes") << QByteArray(251, 'x') << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank only") << QByteArray(" ") << false;
        QTest::newRow("leading blank") << QByteArray(" a.pdf") << false;
        QTest::newRow("trailing blank") << QByteArray("a.pdf ") << false;
        QTest::newRow("dot") << QByteArray(".") << false;
        QTest::newRow("dot dot") << QByteArray("..") << false;
        QTest::newRow("up and out") << QByteArray("../../outside/planted.sh") << false;
        QTest::newRow("backslash") << QByteArray("..\\Archivio.ini") << false;
        QTest::newRow("absolute") << QByteArray("/etc/passwd") << false;
        QTest::newRow("drive") << QByteArray("C:evil.exe") << false;
        QTest::newRow("stream") << QByteArray("a.pdf:flusso") << false;
        QTest::newRow("line feed") << QByteArray("a\nb.pdf") << false;
        QTest::newRow("tab at start") << QByteArray("\ta.pdf") << false;
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
        QTest::newRow("DEL") << QByteArray("a\x7F.pdf") << false;
        QTest::newRow("undefined byte") << QByteArray("a\x81.pdf") << false;
    }
    void documentNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, accepted);
        QCOMPARE(CheckDocumentName(FromWindows1252(name)) == TNameProblem::None, accepted);
        static TPgTestDatabase *database = nullptr;
        if (!database) {
            database = new TPgTestDatabase;
            QVERIFY2(database->ok(), qPrintable(database->why()));
            MakeServerStorage(database->choice())->registerStore().count();
        }
        QVERIFY(database->inDatabase(QStringLiteral("DELETE FROM velmora.documenti")));
        QString why;
        const bool stored = database->inDatabase(
            QStringLiteral("INSERT INTO velmora.documenti (nome, contenuto) VALUES ('\\x%1'::bytea, ''::bytea)")
                .arg(QString::fromLatin1(name.toHex())),
            &why);
        QVERIFY2(stored == accepted, qPrintable(why));
        if (!accepted)
            QVERIFY2(why.contains(QLatin1String("documenti")), qPrintable(why));
    }

    // An archive of the previous version holding a planted name is not upgraded: it stays as it
    // was, and the workstation is told which row stops it; once the row is gone it is upgraded.
    void upgradeBlockedByPlantedName()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TSchedaMateriale card = Card(QStringLiteral("K1"));
        MakeServerStorage(database.choice())->registerStore().appendNew(card);
        QVERIFY(database.inDatabase(QStringLiteral(
            "ALTER TABLE velmora.documenti DROP CONSTRAINT documenti_nome_ammesso; "
            "ALTER TABLE velmora.storico DROP COLUMN operazione; UPDATE velmora.versione SET versione = 2; "
            "INSERT INTO velmora.documenti (nome, contenuto) VALUES ('manuale.pdf'::bytea, 'x'::bytea)")));
        QVERIFY(database.inDatabase(
            QStringLiteral("INSERT INTO velmora.documenti (nome, contenuto) VALUES ('\\x%1'::bytea, 'x'::bytea)")
                .arg(QString::fromLatin1(QByteArray("../../outside/planted\n.sh").toHex()))));
        auto engine = MakeServerStorage(database.choice());
        for (int attempt = 0; attempt < 2; ++attempt) {
            QCOMPARE(FaultOf([&] { engine->accessStore().read(); }), TServerFault::UpgradeBlocked);
            QCOMPARE(LastServerError().serverFault(), TServerFault::UpgradeBlocked);
            QCOMPARE(LastServerError().detail(), QStringLiteral("../../outside/planted\\x0a.sh"));
        }
        QCOMPARE(database.value(QStringLiteral("SELECT versione FROM velmora.versione")).toInt(), 2);
        QCOMPARE(database
                     .value(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname = "
                                           "'documenti_nome_ammesso'"))
                     .toInt(),
                 0);
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.documenti")).toInt(), 2);
        QVERIFY(database.inDatabase(QStringLiteral("DELETE FROM velmora.documenti WHERE nome <> 'manuale.pdf'")));
        QCOMPARE(engine->registerStore().count(), 1);
        QCOMPARE(database.value(QStringLiteral("SELECT versione FROM velmora.versione")).toInt(), ServerSchemaVersion);
        QVERIFY(engine->documentStore().contains(QStringLiteral("manuale.pdf")));
    }

    // The answer to a COMMIT is lost (the link is cut after the server committed): every write
    // goes on as done, exactly once, on the same engine.
    void lostCommitAnswer_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path :
             {"new card", "card rewrite", "withdrawal", "return", "summary", "password change", "document", "import"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void lostCommitAnswer()
    {
        QFETCH(QString, path);
        PROXIED_TEST_DATABASE();
        TServerOptions options;
        options.firstPassword = QStringLiteral("GIRASOLE");
        auto engine = MakeServerStorage(proxy.choice(database.name()), options);
        TRegisterStore &store = engine->registerStore();
        TSchedaMateriale card = Card(QStringLiteral("K1"));
        QCOMPARE(store.appendNew(card), 1);
        const QString withdrawn = MakeWithdrawnStatus(QStringLiteral("Anna"), QStringLiteral("05/03/2025"),
                                                      QStringLiteral("09:30"));
        TSchedaMateriale out = card;
        StoreFieldText(out.Stato, withdrawn);
        if (path == QLatin1String("return"))
            QVERIFY(store.rewriteIfStill(
                0, {QStringLiteral("00001"), QStringLiteral("K1"), TExpectedStatus::Available, {}}, out));
        TempProgramFolder folder;
        QTemporaryDir files;
        const QString source = files.filePath(QStringLiteral("manuale.pdf"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("%PDF manuale") == 12);
        }
        if (path == QLatin1String("import")) {
            TSchedaMateriale imported = Card(QStringLiteral("IMP"));
            StoreFieldText(imported.Scheda, MakeSchedaNumber(1));
            folder.write(QString::fromLatin1(RegisterFileName),
                         QByteArray(reinterpret_cast<const char *>(&imported), sizeof imported));
            WriteStoredPasswordTo(folder.file(QString::fromLatin1(PasswordStoreFileName)), QStringLiteral("IMPORTATA"));
        }
        const QUuid operation = QUuid::createUuid();
        TOperazioneStorico record = EmptyOperazione();
        StoreFieldText(record.Codice, QStringLiteral("K1"));

        proxy.arm(TPgProxy::TCut::AnswerLost);
        if (path == QLatin1String("new card")) {
            TSchedaMateriale second = Card(QStringLiteral("K2"));
            QCOMPARE(store.appendNew(second), 2);
            QCOMPARE(LoadFieldText(second.Scheda), MakeSchedaNumber(2));
        } else if (path == QLatin1String("card rewrite")) {
            TSchedaMateriale changed = card;
            StoreFieldText(changed.Luogo, QStringLiteral("Cassetto"));
            QVERIFY(store.rewriteIfUnchanged(0, card, changed));
        } else if (path == QLatin1String("withdrawal")) {
            QVERIFY(store.rewriteIfStill(
                0, {QStringLiteral("00001"), QStringLiteral("K1"), TExpectedStatus::Available, {}}, out));
        } else if (path == QLatin1String("return")) {
            QVERIFY(store.rewriteIfStill(
                0, {QStringLiteral("00001"), QStringLiteral("K1"), TExpectedStatus::NotAvailable, withdrawn}, card));
        } else if (path == QLatin1String("summary")) {
            QCOMPARE(engine->historyStore().appendOnce(record, operation), 1);
        } else if (path == QLatin1String("password change")) {
            engine->accessStore().change(QStringLiteral("NUOVA"));
        } else if (path == QLatin1String("document")) {
            engine->documentStore().store(QStringLiteral("manuale.pdf"), source);
        } else {
            const TMoveReport report = ImportArchive(*engine, true);
            QCOMPARE(report.counts.cards, 1);
            QVERIFY2(report.notDone.isEmpty(), qPrintable(report.notDone.join(QLatin1Char('\n'))));
            QVERIFY(QFile::exists(folder.file(QStringLiteral("Schedario_Materiali.pro.importato"))));
            QVERIFY(!QFile::exists(folder.file(QStringLiteral("Schedario_Materiali.pro"))));
        }
        QCOMPARE(proxy.cuts(), 1);

        auto codes = [&] {
            return database
                .value(
                    QStringLiteral("SELECT string_agg(encode(codice, 'escape') || '/' || encode(luogo, 'escape') "
                                   "|| '/' || encode(stato, 'escape'), ',' ORDER BY posizione) FROM velmora.schedario"))
                .toString();
        };
        if (path == QLatin1String("new card"))
            QCOMPARE(codes(), QStringLiteral("K1//Disponibile,K2//Disponibile"));
        else if (path == QLatin1String("card rewrite"))
            QCOMPARE(codes(), QStringLiteral("K1/Cassetto/Disponibile"));
        else if (path == QLatin1String("withdrawal"))
            QCOMPARE(codes(), QStringLiteral("K1//") + withdrawn);
        else if (path == QLatin1String("return"))
            QCOMPARE(codes(), QStringLiteral("K1//Disponibile"));
        else if (path == QLatin1String("summary")) {
            // Confirmed again with the same id, as "Riprovare? S\u00EC" does: nothing more is written.
            QCOMPARE(engine->historyStore().appendOnce(record, operation), 1);
            QCOMPARE(engine->historyStore().appendOnce(record, QUuid::createUuid()), 2);
            QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.storico")).toInt(), 2);
        } else if (path == QLatin1String("password change"))
            QCOMPARE(engine->accessStore().read(), QStringLiteral("NUOVA"));
        else if (path == QLatin1String("document"))
            QCOMPARE(
                database.value(QStringLiteral("SELECT encode(contenuto, 'escape') FROM velmora.documenti")).toString(),
                QStringLiteral("%PDF manuale"));
        else {
            QCOMPARE(codes(), QStringLiteral("IMP//Disponibile"));
            QCOMPARE(engine->accessStore().read(), QStringLiteral("IMPORTATA"));
        }
    }

    // The COMMIT itself is lost: the server rolls the work back, and the write is "not done" as
    // before. It never arrives and the server keeps the transaction open: the outcome is unknown,
    // and said so; nothing is stored once the server ends it.
    void lostCommit_data()
    {
        QTest::addColumn<TPgProxy::TCut>("cut");
        QTest::addColumn<TServerFault>("expected");
        QTest::newRow("rolled back") << TPgProxy::TCut::CommitLost << TServerFault::Lost;
        QTest::newRow("still in progress") << TPgProxy::TCut::CommitHeld << TServerFault::Unknown;
    }
    void lostCommit()
    {
        QFETCH(TPgProxy::TCut, cut);
        QFETCH(TServerFault, expected);
        PROXIED_TEST_DATABASE();
        TServerOptions options;
        options.outcomeWaitMs = 1500;
        auto engine = MakeServerStorage(proxy.choice(database.name()), options);
        TSchedaMateriale first = Card(QStringLiteral("K1"));
        QCOMPARE(engine->registerStore().appendNew(first), 1);
        proxy.arm(cut);
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QCOMPARE(FaultOf([&] { engine->registerStore().appendNew(second); }), expected);
        QCOMPARE(LastServerError().serverFault(), expected);
        QCOMPARE(proxy.cuts(), 1);
        proxy.release();
        QTRY_COMPARE_WITH_TIMEOUT(
            database
                .value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' AND state LIKE "
                                      "'idle in transaction%'")
                           .arg(database.name()))
                .toInt(),
            0, 30000);
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.schedario")).toInt(), 1);
        TSchedaMateriale again = Card(QStringLiteral("K2"));
        QCOMPARE(engine->registerStore().appendNew(again), 2);
    }

    // The answer to a COMMIT is lost, and the connection made afterwards reaches another server
    // (a failover to a copy that is behind): that server cannot know the transaction, and the
    // outcome is unknown, never "not done".
    void lostCommitAnswerThenAnotherServer()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TPrivateCluster other;
        QVERIFY2(other.started(), qPrintable(other.output()));
        TPgTestDatabase elsewhere(other.cluster());
        QVERIFY2(elsewhere.ok(), qPrintable(elsewhere.why()));
        QVERIFY(elsewhere.inCluster(QStringLiteral("CREATE DATABASE %1 OWNER velmora").arg(database.name())));
        // This server's transaction ids run ahead of the other's.
        const qint64 behind = elsewhere.value(QStringLiteral("SELECT pg_current_xact_id()::text::bigint")).toLongLong();
        const qint64 ahead = database.value(QStringLiteral("SELECT pg_current_xact_id()::text::bigint")).toLongLong();
        if (ahead < behind + 100)
            QVERIFY(database.inDatabase(QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP PERFORM pg_current_xact_id(); "
                                                       "COMMIT; END LOOP; END $$")
                                            .arg(behind + 100 - ahead)));
        TPgProxy proxy(database.cluster());
        QVERIFY(proxy.listening());
        auto engine = MakeServerStorage(proxy.choice(database.name()));
        TSchedaMateriale first = Card(QStringLiteral("K1"));
        QCOMPARE(engine->registerStore().appendNew(first), 1);
        proxy.retarget(other.cluster());
        proxy.arm(TPgProxy::TCut::AnswerLost);
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QCOMPARE(FaultOf([&] { engine->registerStore().appendNew(second); }), TServerFault::Unknown);
        QCOMPARE(LastServerError().serverFault(), TServerFault::Unknown);
        QCOMPARE(proxy.cuts(), 1);
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.schedario")).toInt(), 2);
        QVERIFY(elsewhere.inCluster(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database.name())));
    }

    // Each fault fails the save with its kind, writes nothing, and the next save after it is
    // mended works on the same engine, with the next number.
    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<TServerFault>("expected");
        QTest::newRow("read-only database") << int(ReadOnlyDatabase) << TServerFault::ReadOnly;
        QTest::newRow("statement timed out") << int(StatementTimedOut) << TServerFault::Timeout;
        QTest::newRow("no right to write") << int(NoWriteRight) << TServerFault::Refused;
        QTest::newRow("archive of a newer program") << int(NewerArchive) << TServerFault::Incompatible;
    }
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(TServerFault, expected);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        const QString db = database.name();
        auto engine = MakeServerStorage(
            database.choice(fault == StatementTimedOut ? QStringLiteral("options='-c statement_timeout=1500'") : ""));
        TSchedaMateriale first = Card(QStringLiteral("K1"));
        QCOMPARE(engine->registerStore().appendNew(first), 1);
        std::unique_ptr<THeldLock> lock;
        switch (fault) {
        case ReadOnlyDatabase:
            QVERIFY(
                database.inCluster(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(db)));
            QVERIFY(database.endSessions());
            break;
        case StatementTimedOut:
            lock = std::make_unique<THeldLock>(database);
            QVERIFY(lock->held());
            break;
        case NoWriteRight:
            QVERIFY(database.inDatabase(QStringLiteral("REVOKE INSERT, UPDATE ON velmora.schedario FROM velmora")));
            break;
        case NewerArchive:
            QVERIFY(database.inDatabase(QStringLiteral("UPDATE velmora.versione SET versione = versione + 1")));
            QVERIFY(database.endSessions());
            break;
        }
        TSchedaMateriale second = Card(QStringLiteral("K2"));
        QCOMPARE(FaultOf([&] { engine->registerStore().appendNew(second); }), expected);
        QCOMPARE(LastServerError().serverFault(), expected);
        QCOMPARE(LastServerError().serverName(), engine->serverStatus().server);
        QVERIFY(!engine->serverStatus().server.isEmpty());
        if (fault != StatementTimedOut)
            QCOMPARE(FaultOf([&] { engine->registerStore().checkWritable(); }), expected);
        // Mended.
        switch (fault) {
        case ReadOnlyDatabase:
            QVERIFY(
                database.inCluster(QStringLiteral("ALTER DATABASE %1 RESET default_transaction_read_only").arg(db)));
            QVERIFY(database.endSessions());
            break;
        case StatementTimedOut: lock.reset(); break;
        case NoWriteRight:
            QVERIFY(database.inDatabase(QStringLiteral("GRANT INSERT, UPDATE ON velmora.schedario TO velmora")));
            break;
        case NewerArchive:
            QVERIFY(database.inDatabase(QStringLiteral("UPDATE velmora.versione SET versione = versione - 1")));
            break;
        }
        engine->registerStore().checkWritable();
        QCOMPARE(engine->registerStore().appendNew(second), 2);
        QCOMPARE(database
                     .value(QStringLiteral("SELECT string_agg(encode(codice, 'escape'), ',' ORDER BY posizione) "
                                           "FROM velmora.schedario"))
                     .toString(),
                 QStringLiteral("K1,K2"));
    }

    // No server at the address, or a link that accepts and then never answers: a message, never a
    // frozen program, at login as at every later attempt.
    void noServer_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<TServerFault>("expected");
        QTest::newRow("nothing listening") << false << TServerFault::Unreachable;
        QTest::newRow("blocked link") << true << TServerFault::Timeout;
    }
    void noServer()
    {
        QFETCH(bool, blocked);
        QFETCH(TServerFault, expected);
        TSilentServer silent;
        QTemporaryDir empty;
        const QString address = blocked ? QStringLiteral("host=127.0.0.1 port=%1 connect_timeout=2").arg(silent.port())
                                        : QStringLiteral("host=%1 port=5432").arg(empty.path());
        QVERIFY(!blocked || silent.port() > 0);
        auto engine = MakeServerStorage(
            CheckConnectionString(address + QStringLiteral(" dbname=velmora user=velmora")));
        for (int attempt = 0; attempt < 2; ++attempt) {
            QCOMPARE(FaultOf([&] { engine->accessStore().read(); }), expected);
            QCOMPARE(LastServerError().serverFault(), expected);
        }
    }

    // Two workstations, each in its own process, save new cards at once on a database that has no
    // tables yet: every card is stored once, numbered 1 to n without a gap or a repeat.
    void twoWorkstationsAppend_data()
    {
        QTest::addColumn<int>("each");
        QTest::newRow("3000 cards each") << 3000;
    }
    void twoWorkstationsAppend()
    {
        QFETCH(int, each);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        const QString connection = database.choice().connection;
        QProcess a, b;
        a.start(QString::fromLocal8Bit(Worker), {connection, "append", QString::number(each), "A"});
        b.start(QString::fromLocal8Bit(Worker), {connection, "append", QString::number(each), "B"});
        QVERIFY(a.waitForStarted() && b.waitForStarted());
        a.write("go\n");
        b.write("go\n");
        QVERIFY(a.waitForFinished(280000) && b.waitForFinished(280000));
        for (QProcess *p : {&a, &b})
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(WorkerState(*p)));
        auto engine = MakeServerStorage(database.choice());
        QCOMPARE(engine->registerStore().count(), 2 * each);
        QSet<QString> codes;
        int fromA = 0;
        bool numbered = true;
        engine->registerStore().scan([&](const TSchedaMateriale &r, int index) {
            numbered = numbered && LoadFieldText(r.Scheda) == MakeSchedaNumber(index + 1);
            codes.insert(LoadFieldText(r.Codice));
            fromA += LoadFieldText(r.Codice).startsWith(QLatin1Char('A'));
            return true;
        });
        QVERIFY(numbered);
        QCOMPARE(codes.size(), 2 * each);
        QCOMPARE(fromA, each);
        QCOMPARE(database.value(QStringLiteral("SELECT min(posizione) || '-' || max(posizione) FROM velmora.schedario"))
                     .toString(),
                 QStringLiteral("1-%1").arg(2 * each));
    }

    // Two workstations start at the same moment on an empty database (or on an archive that
    // needs its upgrade): both start, and the schema is made once.
    void twoWorkstationsStart_data()
    {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("empty database") << false;
        QTest::newRow("archive to upgrade") << true;
    }
    void twoWorkstationsStart()
    {
        QFETCH(bool, upgrade);
        for (int round = 1; round <= 12; ++round) {
            TPgTestDatabase database;
            QVERIFY2(database.ok(), qPrintable(database.why()));
            if (upgrade) {
                TSchedaMateriale card = Card(QStringLiteral("K1"));
                MakeServerStorage(database.choice())->registerStore().appendNew(card);
                QVERIFY(database.inDatabase(QStringLiteral(
                    "DROP TABLE velmora.documenti; ALTER TABLE velmora.storico DROP COLUMN operazione")));
                QVERIFY(database.inDatabase(QStringLiteral("UPDATE velmora.versione SET versione = 1")));
            }
            const QString connection = database.choice().connection;
            QProcess a, b;
            a.start(QString::fromLocal8Bit(Worker), {connection, "start"});
            b.start(QString::fromLocal8Bit(Worker), {connection, "start"});
            QCOMPARE(ReadLineFrom(a), QStringLiteral("ready"));
            QCOMPARE(ReadLineFrom(b), QStringLiteral("ready"));
            {
                // Both wait on the schema's lock together, then race for it.
                const QString name = QStringLiteral("velmora-test-schema-lock");
                {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                    db.setConnectOptions(database.cluster().connection(database.name(), QStringLiteral("postgres")));
                    QVERIFY(db.open());
                    QVERIFY(QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(ServerSchemaLockKey)));
                    a.write("go\n");
                    b.write("go\n");
                    QTRY_COMPARE_WITH_TIMEOUT(
                        database
                            .value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                                                  "AND NOT granted"))
                            .toInt(),
                        2, 30000);
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            }
            QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
            QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0,
                     qPrintable(QStringLiteral("round %1: %2 %3 %4%5")
                                    .arg(round)
                                    .arg(a.exitCode())
                                    .arg(b.exitCode())
                                    .arg(QString::fromLocal8Bit(a.readAllStandardError()),
                                         QString::fromLocal8Bit(b.readAllStandardError()))));
            QCOMPARE(database.value(QStringLiteral("SELECT string_agg(versione::text, ',') FROM velmora.versione"))
                         .toString(),
                     QString::number(ServerSchemaVersion));
        }
    }

    // Two workstations withdraw the same article at the same moment: exactly one succeeds, the
    // other is told the article changed, and the card names the one that took it.
    void twoWorkstationsWithdraw()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TSchedaMateriale card = Card(QStringLiteral("K1"));
        MakeServerStorage(database.choice())->registerStore().appendNew(card);
        const QString connection = database.choice().connection;
        QProcess a, b;
        a.start(QString::fromLocal8Bit(Worker), {connection, "withdraw", "1", "Anna"});
        b.start(QString::fromLocal8Bit(Worker), {connection, "withdraw", "1", "Bruno"});
        // Both have read the article as available before either writes.
        QCOMPARE(ReadLineFrom(a), QStringLiteral("read"));
        QCOMPARE(ReadLineFrom(b), QStringLiteral("read"));
        a.write("go\n");
        b.write("go\n");
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        const QList<int> codes{a.exitCode(), b.exitCode()};
        QVERIFY2(codes == QList<int>({0, 3}) || codes == QList<int>({3, 0}),
                 qPrintable(QString::number(codes[0]) + QLatin1Char(' ') + QString::number(codes[1])));
        const QString winner = codes[0] == 0 ? QStringLiteral("Anna") : QStringLiteral("Bruno");
        const TSchedaMateriale stored = MakeServerStorage(database.choice())->registerStore().read(0);
        QCOMPARE(LoadFieldText(stored.Stato),
                 MakeWithdrawnStatus(winner, QStringLiteral("05/03/2025"), QStringLiteral("09:30")));
        QCOMPARE(LoadFieldText(stored.PersonaRit), winner);
    }

    // The server stops while a save waits inside its transaction: the workstation is told, nothing
    // of the save stays, and once the server is back the same program saves again, with the
    // number the failed save did not take.
    void serverStoppedMidSave_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("shut down") << "fast";
        QTest::newRow("crashed") << "immediate";
    }
    void serverStoppedMidSave()
    {
        QFETCH(QString, mode);
        TPrivateCluster server;
        QVERIFY2(server.started(), qPrintable(server.output()));
        TPgTestDatabase database(server.cluster());
        QVERIFY2(database.ok(), qPrintable(database.why()));
        QProcess workstation;
        workstation.start(QString::fromLocal8Bit(Worker), {database.choice().connection, "session"});
        QVERIFY(workstation.waitForStarted());
        workstation.write("append K1\n");
        QCOMPARE(ReadLineFrom(workstation), QStringLiteral("ok 1"));
        QString answer;
        {
            THeldLock lock(database);
            QVERIFY(lock.held());
            workstation.write("append K2\n");
            // The save has begun its transaction and waits for the table.
            QTRY_COMPARE_WITH_TIMEOUT(
                database.value(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")).toInt(), 1, 60000);
            QVERIFY2(server.halt(mode), qPrintable(server.output()));
            answer = ReadLineFrom(workstation);
        }
        // The stop ends the lock's holder too: on a loaded machine the save may get the table and
        // commit before its own end reaches it. Either way the workstation is told what the server holds.
        const bool savedBeforeStop = answer == QStringLiteral("ok 2");
        if (!savedBeforeStop)
            QCOMPARE(answer, QStringLiteral("error %1").arg(int(TServerFault::Lost)));
        // While it is down, every attempt is told so at once.
        workstation.write("count\n");
        QCOMPARE(ReadLineFrom(workstation), QStringLiteral("error %1").arg(int(TServerFault::Unreachable)));
        QVERIFY2(server.resume(), qPrintable(server.output()));
        workstation.write("count\n");
        QCOMPARE(ReadLineFrom(workstation), savedBeforeStop ? QStringLiteral("ok 2") : QStringLiteral("ok 1"));
        if (!savedBeforeStop) {
            workstation.write("append K2\n");
            QCOMPARE(ReadLineFrom(workstation), QStringLiteral("ok 2"));
        }
        workstation.write("quit\n");
        QVERIFY(workstation.waitForFinished(30000));
        QCOMPARE(database
                     .value(QStringLiteral("SELECT string_agg(encode(codice, 'escape'), ',' ORDER BY posizione) "
                                           "FROM velmora.schedario"))
                     .toString(),
                 QStringLiteral("K1,K2"));
    }
};

QTEST_GUILESS_MAIN(TestPgServer)
#include "tst_pgserver.moc"
