// The register on the database server at 100,000 cards: opening the list of articles available for
// withdrawal and the unfiltered search (each screen created, shown and painted), beside libpq's
// COPY ... TO STDOUT of the same rows and columns on a connection of its own (the least any client
// can do to get them), and beside the same screens on the record files. Rounds are interleaved so
// that drift of the machine hits all alike. CPU time is this process's plus the server's (every
// process of the local cluster, read from /proc), since on the server the work is shared; wall
// time beside it. Then the peak memory of one opening, each in a fresh process.
//
//   velmora_bench_server [--rounds=N] [--cards=N] [--connection='<libpq string>']
// Without --connection a private cluster is started with tests/pg/cluster.sh (PostgreSQL 15 from
// Debian) and removed at the end; with it, that database (which must be empty, or be the one a
// previous run filled) is used, and the server's CPU is counted only when it runs on this machine.
#include "registergenerator.h"

#include "core/base/services.h"
#include "core/storage/archivemove.h"
#include "server/pgstorage.h"
#include "core/storage/recordcolumns.h"
#include "core/storage/registerfile.h"
#include "gui/program/screenset.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmtrovaschedario.h"
#include "gui/register/materiallistview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The register table's columns, in the order of the record's fields.
const QByteArray Columns = ColumnList(RegisterColumns());

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Min(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// user + system seconds of a process, from /proc; negative when it cannot be read.
double ProcessCpuSeconds(int pid, int *parent = nullptr)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold blanks: the fields start after its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    if (parent)
        *parent = fields[1].toInt();
    static const double ticks = double(sysconf(_SC_CLK_TCK));
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / ticks;
}

// CPU seconds of the local cluster: its processes (the postmaster's children). A backend that ends
// meanwhile (a connection closed) takes its time with it, so a measure counts only the processes
// alive at both ends; the work measured runs on connections made before it starts.
class TServerClock
{
public:
    using TSnapshot = std::map<int, double>;
    void setPostmaster(int pid) { m_postmaster = pid; }
    bool known() const { return m_postmaster > 0; }
    TSnapshot snapshot() const
    {
        TSnapshot cpu;
        if (m_postmaster <= 0)
            return cpu;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool number = false;
            const int pid = entry.toInt(&number);
            if (!number)
                continue;
            int parent = 0;
            const double seconds = ProcessCpuSeconds(pid, &parent);
            if (seconds >= 0 && (parent == m_postmaster || pid == m_postmaster))
                cpu[pid] = seconds;
        }
        return cpu;
    }
    static double between(const TSnapshot &before, const TSnapshot &after)
    {
        double total = 0;
        for (const auto &[pid, seconds] : after)
            if (const auto it = before.find(pid); it != before.end())
                total += seconds - it->second;
        return total;
    }

private:
    int m_postmaster = 0;
};

// A connection of libpq's own, for the reference.
class TNative
{
public:
    explicit TNative(const QString &connection) : m_conn(PQconnectdb(connection.toUtf8().constData())) {}
    ~TNative() { PQfinish(m_conn); }
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    QString error() const { return QString::fromUtf8(PQerrorMessage(m_conn)); }
    PGconn *get() const { return m_conn; }
    bool exec(const char *sql) const
    {
        PGresult *r = PQexec(m_conn, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(m_conn));
        PQclear(r);
        return ok;
    }
    // The rows of the register as COPY hands them over; returns the bytes received.
    qint64 copy(bool binary) const
    {
        const QByteArray sql = QByteArray("COPY (SELECT ") + Columns + " FROM velmora.schedario ORDER BY posizione) "
                               + "TO STDOUT" + (binary ? " (FORMAT binary)" : "");
        PGresult *r = PQexec(m_conn, sql.constData());
        const bool started = PQresultStatus(r) == PGRES_COPY_OUT;
        PQclear(r);
        if (!started)
            return -1;
        qint64 total = 0;
        char *buffer = nullptr;
        int got = 0;
        while ((got = PQgetCopyData(m_conn, &buffer, 0)) > 0) {
            total += got;
            PQfreemem(buffer);
        }
        while ((r = PQgetResult(m_conn)))
            PQclear(r);
        return got == -1 ? total : -1;
    }

private:
    PGconn *m_conn;
};

struct TSample
{
    double wall = 0, client = 0, server = 0;
};

struct TMeasure
{
    const char *name;
    std::function<void()> run;
    std::vector<TSample> samples;
};

TSample Timed(const std::function<void()> &run, const TServerClock &server)
{
    QElapsedTimer wall;
    const TServerClock::TSnapshot server0 = server.snapshot();
    const double client0 = CpuSeconds();
    wall.start();
    run();
    TSample s;
    s.wall = double(wall.nsecsElapsed()) * 1e-9;
    s.client = CpuSeconds() - client0;
    s.server = TServerClock::between(server0, server.snapshot());
    return s;
}

// One list screen created, shown (its show handler fills the list) and painted.
void OpenRitiro()
{
    auto screen = std::make_unique<TfrmRiepChiaviRitiro>();
    screen->show();
    screen->repaint();
    if (screen->lstRecords()->count() == 0)
        std::fprintf(stderr, "the list is empty\n");
    screen.reset();
    QCoreApplication::processEvents();
}

// The search screen with empty filters: "Cerca" and the painted results.
void SearchNoFilter()
{
    auto screen = std::make_unique<TfrmTrovaSchedario_Chiavi>();
    screen->show();
    screen->btnCercaClick();
    screen->repaint();
    if (screen->lstRecords()->count() == 0)
        std::fprintf(stderr, "the search found nothing\n");
    screen.reset();
    QCoreApplication::processEvents();
}

void ScanOnly()
{
    int records = 0;
    RegisterStore().scan([&](const TSchedaMateriale &, int) {
        ++records;
        return true;
    });
}

std::string TakeOption(int &argc, char **argv, const char *name)
{
    const size_t len = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') {
            std::string value = argv[i] + len + 1;
            for (int j = i; j < argc - 1; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return value;
        }
    }
    return {};
}

// A size in /proc/self/status, in bytes: VmHWM (the peak resident size), RssFile.
long long StatusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

long long PeakResidentBytes()
{
    return StatusBytes("VmHWM");
}

// The child of a memory measure: "copy", "server-ritiro", "server-search", "files-ritiro",
// "files-search". Prints the rise of the peak resident size over a first opening on an empty
// register (the screens' and the driver's own fixed costs).
int MemoryChild(const std::string &mode, const QString &connection, const QString &folder, const QString &empty)
{
    const bool server = mode.rfind("server", 0) == 0;
    const bool search = mode.find("search") != std::string::npos;
    if (mode == "copy") {
        TNative native(connection);
        if (!native.ok())
            return 1;
        const long long before = PeakResidentBytes();
        native.copy(true);
        std::printf("%lld\n", PeakResidentBytes() - before);
        return 0;
    }
    SetProgramFolder(empty);
    SetStorage(nullptr);
    search ? SearchNoFilter() : OpenRitiro();
    if (server) {
        SetStorage(MakeServerStorage(CheckConnectionString(connection)));
        RegisterStore().count(); // connected, the driver loaded
    } else {
        SetProgramFolder(folder);
    }
    const long long before = PeakResidentBytes(), fileBefore = StatusBytes("RssFile");
    search ? SearchNoFilter() : OpenRitiro();
    // Less the register's pages the record files' scan maps and keeps mapped (the page cache's own,
    // entered before the list's memory grows).
    std::printf("%lld\n", PeakResidentBytes() - before - (StatusBytes("RssFile") - fileBefore));
    SetStorage(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string child = TakeOption(argc, argv, "--velmora_child");
    const std::string roundsText = TakeOption(argc, argv, "--rounds");
    const std::string cardsText = TakeOption(argc, argv, "--cards");
    std::string connectionText = TakeOption(argc, argv, "--connection");
    const std::string folderText = TakeOption(argc, argv, "--velmora_folder");
    const std::string emptyText = TakeOption(argc, argv, "--velmora_empty");
    QApplication app(argc, argv);
    ApplyProgramSettings(app);
    if (!child.empty())
        return MemoryChild(child, QString::fromStdString(connectionText), QString::fromStdString(folderText),
                           QString::fromStdString(emptyText));

    const int rounds = roundsText.empty() ? 7 : std::stoi(roundsText);
    const int cards = cardsText.empty() ? 100000 : std::stoi(cardsText);
    QTemporaryDir work;
    const QString info = work.filePath(QStringLiteral("cluster.info"));
    bool ownCluster = false;
    if (connectionText.empty()) {
        // A private cluster, as the tests start theirs, with one database owned by the role velmora.
        auto script = [&](const QStringList &args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QStringLiteral("bash"), QStringList{QStringLiteral(VELMORA_PG_CLUSTER_SCRIPT)} + args);
            return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        if (!script({QStringLiteral("start"), info})) {
            std::fprintf(stderr, "cannot start a PostgreSQL cluster (tests/pg/cluster.sh)\n");
            return 1;
        }
        ownCluster = true;
        QFile f(info);
        f.open(QIODevice::ReadOnly);
        const QStringList parts = QString::fromUtf8(f.readAll()).simplified().split(QLatin1Char(' '));
        const QString admin = QStringLiteral("host=%1 port=%2 dbname=postgres user=postgres").arg(parts[0], parts[1]);
        TNative(admin).exec("CREATE DATABASE velmora_bench OWNER velmora");
        connectionText =
            QStringLiteral("host=%1 port=%2 dbname=velmora_bench user=velmora").arg(parts[0], parts[1]).toStdString();
    }
    const QString connection = QString::fromStdString(connectionText);
    const auto cleanup = qScopeGuard([&] {
        if (ownCluster)
            QProcess::execute(QStringLiteral("bash"),
                              {QStringLiteral(VELMORA_PG_CLUSTER_SCRIPT), QStringLiteral("stop"), info});
    });

    // The same generated register in a program folder for the files, and on the server.
    const QString files = work.filePath(QStringLiteral("files")) + QLatin1Char('/');
    const QString source = work.filePath(QStringLiteral("source")) + QLatin1Char('/');
    const QString empty = work.filePath(QStringLiteral("empty")) + QLatin1Char('/');
    for (const QString &folder : {files, source, empty})
        QDir().mkpath(folder);
    GenerateRegister(files + QString::fromLatin1(RegisterFileName), cards);
    QFile::copy(files + QString::fromLatin1(RegisterFileName), source + QString::fromLatin1(RegisterFileName));
    auto server = MakeServerStorage(CheckConnectionString(connection));
    SetProgramFolder(source);
    try {
        if (server->bulk()->counts().cards != cards) {
            const TMoveReport report = ImportArchive(*server, true);
            std::printf("imported %d cards into the server\n", report.counts.cards);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot fill the server: %s\n", e.what());
        return 1;
    }
    TNative native(connection);
    if (!native.ok()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(native.error()));
        return 1;
    }
    native.exec("VACUUM ANALYZE velmora.schedario");
    TServerClock serverClock;
    int postmaster = 0;
    if (ProcessCpuSeconds(PQbackendPID(native.get()), &postmaster) >= 0)
        serverClock.setPostmaster(postmaster);

    std::vector<TMeasure> measures = {
        {"COPY binary (reference)", [&] { native.copy(true); }, {}},
        {"COPY text", [&] { native.copy(false); }, {}},
        {"server: scan only", [&] { ScanOnly(); }, {}},
        {"server: open Ritiro list", [&] { OpenRitiro(); }, {}},
        {"server: search, no filter", [&] { SearchNoFilter(); }, {}},
        {"files: open Ritiro list", [&] { OpenRitiro(); }, {}},
        {"files: search, no filter", [&] { SearchNoFilter(); }, {}},
    };
    auto engineFor = [&](const TMeasure &m) {
        if (std::strncmp(m.name, "files", 5) == 0) {
            SetStorage(nullptr);
            SetProgramFolder(files);
        } else {
            SetStorage(MakeServerStorage(CheckConnectionString(connection)));
            RegisterStore().count(); // connected before the clock starts, as a running program is
        }
    };
    // Warm: caches, fonts, the connection.
    for (TMeasure &m : measures) {
        engineFor(m);
        m.run();
    }
    for (int round = 0; round < rounds; ++round)
        for (TMeasure &m : measures) {
            engineFor(m);
            m.samples.push_back(Timed(m.run, serverClock));
        }
    SetStorage(nullptr);

    std::printf("\n%d cards, %d interleaved rounds; medians (min) in ms; CPU = this process + the server%s\n", cards,
                rounds, serverClock.known() ? "" : " (not on this machine: client only)");
    std::printf("%-28s %18s %18s %18s %10s %10s\n", "measure", "CPU", "client CPU", "wall", "CPU/COPY", "wall/COPY");
    auto cpu = [](const std::vector<TSample> &v, bool median) {
        std::vector<double> x;
        for (const TSample &s : v)
            x.push_back(s.client + s.server);
        return (median ? Median(x) : Min(x)) * 1e3;
    };
    auto client = [](const std::vector<TSample> &v, bool median) {
        std::vector<double> x;
        for (const TSample &s : v)
            x.push_back(s.client);
        return (median ? Median(x) : Min(x)) * 1e3;
    };
    auto wall = [](const std::vector<TSample> &v, bool median) {
        std::vector<double> x;
        for (const TSample &s : v)
            x.push_back(s.wall);
        return (median ? Median(x) : Min(x)) * 1e3;
    };
    const auto &reference = measures[0].samples;
    for (const TMeasure &m : measures) {
        char a[40], b[40], c[40];
        std::snprintf(a, sizeof a, "%.1f (%.1f)", cpu(m.samples, true), cpu(m.samples, false));
        std::snprintf(b, sizeof b, "%.1f (%.1f)", client(m.samples, true), client(m.samples, false));
        std::snprintf(c, sizeof c, "%.1f (%.1f)", wall(m.samples, true), wall(m.samples, false));
        std::printf("%-28s %18s %18s %18s %10.2f %10.2f\n", m.name, a, b, c,
                    cpu(m.samples, true) / cpu(reference, true), wall(m.samples, true) / wall(reference, true));
    }

    // Peak memory, each opening in a fresh process.
    std::printf("\nPeak memory of one opening (rise of the peak resident size less the file pages it maps, MB)\n");
    for (const char *mode : {"copy", "server-ritiro", "server-search", "files-ritiro", "files-search"}) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--velmora_child=") + QLatin1String(mode), QStringLiteral("--connection=") + connection,
                 QStringLiteral("--velmora_folder=") + files, QStringLiteral("--velmora_empty=") + empty});
        p.waitForFinished(600000);
        const long long rise = p.readAllStandardOutput().trimmed().toLongLong();
        std::printf("%-28s %10.1f\n", mode, double(rise) / 1048576.0);
    }
    return 0;
}
