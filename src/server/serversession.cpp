#include "server/serversession.h"

#include "core/text/fieldtext.h"
#include "server/pgstorage.h"
#include "server/serverschema.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>

namespace {

TServerFault Classify(const TStatementFailed &failed, bool alive)
{
    const QString &state = failed.state;
    if (state == QLatin1String("57014") || state == QLatin1String("55P03"))
        return TServerFault::Timeout; // statement or lock timeout
    if (state == QLatin1String("25006"))
        return TServerFault::ReadOnly; // read-only transaction, or a standby
    if (!alive || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return TServerFault::Lost;
    return TServerFault::Refused;
}

} // namespace

std::atomic<int> TServerSession::s_sessions{0};

TServerSession::TServerSession(const TArchiveChoice &choice, const TServerOptions &options)
    : m_choice(choice), m_options(options), m_name(QStringLiteral("velmora-server-%1-%2")
                 // The counter's address too: a test program holds the engine twice (linked, and
                 // as the loaded module), each copy with its own counter, in Qt's one registry.
                 .arg(quintptr(&s_sessions), 0, 16)
                 .arg(++s_sessions))
{
    m_hasDriver = QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"));
    if (m_hasDriver)
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
}

TServerSession::~TServerSession()
{
    if (m_hasDriver) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

void TServerSession::raise(TServerFault fault, TFileFault step, const QString &why, const QString &serverWords,
                           const QString &detail) const
{
    throw ServerError(fault, step, "archive server " + m_choice.server.toStdString() + ": " + why.toStdString(),
                      TrimControls(serverWords.isEmpty() ? why : serverWords), m_choice.server, detail);
}

PGconn *TServerSession::native() const
{
    if (!m_hasDriver)
        return nullptr;
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by libpq's struct (pg_conn*) or by its typedef (PGconn*).
    if (db.isOpen() && handle.isValid()
        && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(handle.constData());
    return nullptr;
}

// A connection that libpq found broken is dead even while the driver still calls it open.
bool TServerSession::alive() const
{
    return ConnectionOk(native());
}

void TServerSession::rollback()
{
    if (alive())
        PQclear(PQexec(native(), "ROLLBACK"));
}

void TServerSession::disconnect()
{
    QSqlDatabase::database(m_name, false).close();
    m_ready = false;
}

bool TServerSession::connect()
{
    if (!m_hasDriver)
        raise(TServerFault::NoDriver, TFileFault::Open, QStringLiteral("the QPSQL driver is not installed"));
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen() && m_ready)
        return true;
    if (!db.isOpen()) {
        db.close();
        db.setConnectOptions(m_choice.connection);
        QElapsedTimer clock;
        clock.start();
        if (!db.open()) {
            // libpq's own text is translated; the time taken says whether the link hung. libpq
            // counts the timeout in whole seconds of the clock (at least 2), so it may end up
            // to a second early.
            const int limit = m_choice.connectTimeout > 0 ? (std::max(m_choice.connectTimeout, 2) - 1) * 1000 : 0;
            const bool hung = limit > 0 && clock.elapsed() >= limit - 100;
            const QString why = db.lastError().text();
            const QString words = db.lastError().databaseText();
            db.close();
            raise(hung ? TServerFault::Timeout : TServerFault::Unreachable, TFileFault::Open, why, words);
        }
    }
    PGconn *connection = native();
    int version = 0;
    try {
        if (!m_choice.ownStatementTimeout) {
            TParams params;
            params.number(m_options.statementTimeoutMs);
            Execute(connection, "SELECT set_config('statement_timeout', $1::text, false)", params);
        }
        version = EnsureSchema(connection, m_options);
    } catch (const TUpgradeBlocked &blocked) {
        raise(TServerFault::UpgradeBlocked, TFileFault::Open, blocked.why, QString(), blocked.why);
    } catch (const TStatementFailed &failed) {
        const bool isAlive = alive();
        if (!isAlive)
            disconnect();
        raise(Classify(failed, isAlive), TFileFault::Open, failed.message);
    }
    // The archive tool may read an archive of an earlier version without changing it.
    const bool olderRead = m_options.readOlderSchema && version >= 2 && version < ServerSchemaVersion;
    if (!olderRead && version != ServerSchemaVersion)
        raise(TServerFault::Incompatible, TFileFault::Open,
              QStringLiteral("schema version %1, this program reads %2").arg(version).arg(ServerSchemaVersion));
    m_ready = true;
    return false;
}

QString TServerSession::writtenTransaction(PGconn *connection)
{
    // Only a transaction that wrote has an id (asking for one would make one, which a standby
    // refuses); one that wrote nothing ends the same either way.
    const TPgResult rows = ExecuteRow(connection, "SELECT pg_current_xact_id_if_assigned()::text");
    return rows.isNullAt(0, 0) ? QStringLiteral("-") : rows.textAt(0, 0);
}

TServerSession::TAfterFailure TServerSession::afterFailure(const TStatementFailed &failed, TWork kind, bool begun,
                                                           bool committing, bool mayRetry,
                                                           const QString &transactionId)
{
    const bool transaction = kind != TWork::Read;
    const bool isAlive = alive();
    if (isAlive && transaction && !committing)
        rollback();
    if (!isAlive) {
        disconnect();
        const bool nothingDone = kind != TWork::Write || !begun;
        if (mayRetry && nothingDone)
            return TAfterFailure::Retry;
    }
    if (committing && !isAlive && transactionId == QLatin1String("-"))
        return TAfterFailure::Committed;
    if (committing && !isAlive && !transactionId.isEmpty()) {
        switch (outcomeOf(transactionId)) {
        case TOutcome::Committed: return TAfterFailure::Committed;
        case TOutcome::Aborted: break;
        case TOutcome::Unknown:
            raise(TServerFault::Unknown, TFileFault::Close,
                  QStringLiteral("the outcome of transaction %1 is not known (%2)").arg(transactionId, failed.message));
        }
    }
    const TFileFault step = committing             ? TFileFault::Close
                            : kind == TWork::Write ? TFileFault::Write
                                                   : TFileFault::Read;
    raise(Classify(failed, isAlive), step, failed.message);
}

// What became of a transaction whose COMMIT got no answer, asked on a new connection. In progress
// (the server has not yet seen the link drop) is asked again for a while; a status no longer kept
// (NULL) or an id the server does not know (another server) is unknown.
TServerSession::TOutcome TServerSession::outcomeOf(const QString &transactionId)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString status;
        try {
            connect();
            TParams params;
            params.text(transactionId.toUtf8());
            const TPgResult rows = ExecuteRow(native(), "SELECT pg_xact_status($1::xid8)", params);
            if (rows.isNullAt(0, 0))
                return TOutcome::Unknown;
            status = rows.textAt(0, 0);
        } catch (const ServerError &) {
            // No connection yet: asked again while the wait lasts.
        } catch (const TStatementFailed &) {
            if (alive())
                return TOutcome::Unknown;
            disconnect();
        }
        if (status == QLatin1String("committed"))
            return TOutcome::Committed;
        if (status == QLatin1String("aborted"))
            return TOutcome::Aborted;
        if (clock.elapsed() >= m_options.outcomeWaitMs)
            return TOutcome::Unknown;
        QThread::msleep(100);
    }
}
