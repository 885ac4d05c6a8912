/*
 * Finds the PostgreSQL test cluster through its info file and gives a test a database of its own,
 * dropped again at the end. Administrative SQL runs through AsSuperuser, which opens a connection
 * for one piece of work and closes it, while choice() describes a connection as the role velmora.
 * Set-up errors do not throw: they leave m_ok false and the reason in m_why, so a test has to look
 * at ok() first.
 */
#include "support/pgtest.h"

#include "support/coresupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {

std::atomic<int> g_databases{0};

// Runs `work` on a superuser connection to `database`, closed afterwards.
template <class Work>
bool AsSuperuser(const TPgCluster &cluster, const QString &database, Work &&work, QString *why)
{
    static std::atomic<int> connections{0};
    const QString name = QStringLiteral("velmora-test-admin-%1").arg(++connections);
    bool ok = false;
    {
        // The inner block destroys the query and the handle before removeDatabase, which would
        // otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(cluster.connection(database, QStringLiteral("postgres")));
        if (!db.open()) {
            if (why)
                *why = db.lastError().text();
        } else {
            QSqlQuery query(db);
            ok = work(query);
            if (!ok && why)
                *why = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString TPgCluster::connection(const QString &database, const QString &user) const
{
    // A host that begins with a slash is taken by libpq as a socket folder. The last two values go
    // in through one arg() call, so a percent sign in the database name is not taken for a place
    // marker.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 connect_timeout=10")
        .arg(socketFolder)
        .arg(port)
        .arg(database, user);
}

// `cluster` is changed on success alone; `why` may be null.
bool ReadPgCluster(const QString &infoFile, TPgCluster &cluster, QString *why)
{
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("no PostgreSQL test cluster (%1 is missing): the CTest fixture pg_cluster starts "
                                  "it, so run the test through ctest")
                       .arg(infoFile);
        return false;
    }
    const QStringList parts = QString::fromUtf8(file.readAll()).simplified().split(QLatin1Char(' '));
    if ((parts.size() != 2 && parts.size() != 3) || parts[1].toInt() <= 0) {
        if (why)
            *why = QStringLiteral("the cluster info file %1 is damaged").arg(infoFile);
        return false;
    }
    // A third word is the address it listens on as well, for a system without Unix sockets.
    cluster.socketFolder = parts.value(2, parts[0]);
    cluster.port = parts[1].toInt();
    return true;
}

bool TestPgCluster(TPgCluster &cluster, QString *why)
{
    return ReadPgCluster(QStringLiteral(VELMORA_PG_INFO), cluster, why);
}

bool RunClusterScript(const QStringList &arguments, QString *output)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    QStringList unixArguments;
    for (const QString &argument : arguments)
        unixArguments << UnixToolPath(argument);
    script.start(QStringLiteral("bash"), QStringList{QStringLiteral(VELMORA_PG_CLUSTER_SCRIPT)} + unixArguments);
    // Waits up to three minutes. On a timeout the result is false, and `output` gets what the
    // script had printed by then.
    const bool finished = script.waitForFinished(180000);
    if (output)
        *output = QString::fromLocal8Bit(script.readAll());
    // The exit code has a meaning just after a normal exit, so the status is tested before it.
    return finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

TPgTestDatabase::TPgTestDatabase()
{
    if (!TestPgCluster(m_cluster, &m_why))
        return;
    create();
}

TPgTestDatabase::TPgTestDatabase(const TPgCluster &cluster) : m_cluster(cluster)
{
    create();
}

void TPgTestDatabase::create()
{
    // Test programs run in parallel: the process id keeps their databases apart.
    m_name = QStringLiteral("velmora_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    // The name, such as velmora_t4711_1, consists of lower-case letters, digits and underscores,
    // so it can stand in the SQL without quotes.
    m_ok = inCluster(QStringLiteral("CREATE DATABASE %1 OWNER velmora").arg(m_name), &m_why);
    if (!m_ok)
        m_why = QStringLiteral("cannot create the test database on the PostgreSQL test cluster: ") + m_why;
}

TPgTestDatabase::~TPgTestDatabase()
{
    // FORCE ends sessions still connected, which would otherwise make the drop fail.
    if (m_ok)
        inCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

TArchiveChoice TPgTestDatabase::choice(const QString &extra) const
{
    return CheckConnectionString(m_cluster.connection(m_name, QStringLiteral("velmora")) + QLatin1Char(' ') + extra);
}

bool TPgTestDatabase::inDatabase(const QString &sql, QString *why) const
{
    return AsSuperuser(
        m_cluster, m_name, [&](QSqlQuery &q) { return q.exec(sql); }, why);
}

bool TPgTestDatabase::inCluster(const QString &sql, QString *why) const
{
    // Connects to the postgres database, since a database cannot be dropped over a connection to
    // itself.
    return AsSuperuser(
        m_cluster, QStringLiteral("postgres"), [&](QSqlQuery &q) { return q.exec(sql); }, why);
}

// A failed statement and one that returns no row both give an invalid QVariant; the error text is
// not kept.
QVariant TPgTestDatabase::value(const QString &sql) const
{
    QVariant result;
    AsSuperuser(
        m_cluster, m_name,
        [&](QSqlQuery &q) {
            if (!q.exec(sql) || !q.next())
                return false;
            result = q.value(0);
            return true;
        },
        nullptr);
    return result;
}

// True means that the statement ran, even if it found no session to end.
bool TPgTestDatabase::endSessions() const
{
    // pg_terminate_backend waits (up to the timeout given) until each session has ended.
    return inCluster(QStringLiteral("SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                                    "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                         .arg(m_name));
}
