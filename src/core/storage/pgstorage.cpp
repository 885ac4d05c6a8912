#include "core/storage/pgstorage.h"

#include "core/access/cipher.h"
#include "core/base/services.h"
#include "core/records/documentname.h"
#include "core/text/fieldtext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <list>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// ---- The connection string --------------------------------------------------------------

QString Quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

QString ServerName(const QList<QPair<QString, QString>> &pairs)
{
    QString host, port, dbname, service;
    for (const auto &[key, value] : pairs) {
        if (key == QLatin1String("host") || (key == QLatin1String("hostaddr") && host.isEmpty()))
            host = value;
        else if (key == QLatin1String("port"))
            port = value;
        else if (key == QLatin1String("dbname"))
            dbname = value;
        else if (key == QLatin1String("service"))
            service = value;
    }
    if (host.isEmpty() && !service.isEmpty())
        return QStringLiteral("servizio %1").arg(service);
    QString name = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty())
        name += QLatin1Char(':') + port;
    if (!dbname.isEmpty())
        name += QLatin1Char('/') + dbname;
    return name;
}

// ---- Record fields as columns -------------------------------------------------------------

struct TColumn
{
    const char *name;
    std::size_t offset;
    int capacity;
};

#define VELMORA_COLUMN(Record, Field, name)                                                                            \
    TColumn                                                                                                            \
    {                                                                                                                  \
        name, offsetof(Record, Field), decltype(Record::Field)::Capacity                                               \
    }

const std::vector<TColumn> &RegisterColumns()
{
    static const std::vector<TColumn> columns = {
        VELMORA_COLUMN(TSchedaMateriale, Scheda, "scheda"),
        VELMORA_COLUMN(TSchedaMateriale, Codice, "codice"),
        VELMORA_COLUMN(TSchedaMateriale, Tipo, "tipo"),
        VELMORA_COLUMN(TSchedaMateriale, Utilizzo, "utilizzo"),
        VELMORA_COLUMN(TSchedaMateriale, Stato, "stato"),
        VELMORA_COLUMN(TSchedaMateriale, Duplicati, "duplicati"),
        VELMORA_COLUMN(TSchedaMateriale, Luogo, "luogo"),
        VELMORA_COLUMN(TSchedaMateriale, Responsabile, "responsabile"),
        VELMORA_COLUMN(TSchedaMateriale, Recapiti, "recapiti"),
        VELMORA_COLUMN(TSchedaMateriale, Persone, "persone"),
        VELMORA_COLUMN(TSchedaMateriale, Note, "note"),
        VELMORA_COLUMN(TSchedaMateriale, Smarrita, "smarrita"),
        VELMORA_COLUMN(TSchedaMateriale, GiornoRit, "giornorit"),
        VELMORA_COLUMN(TSchedaMateriale, MeseRit, "meserit"),
        VELMORA_COLUMN(TSchedaMateriale, AnnoRit, "annorit"),
        VELMORA_COLUMN(TSchedaMateriale, DataRit, "datarit"),
        VELMORA_COLUMN(TSchedaMateriale, OreRit, "orerit"),
        VELMORA_COLUMN(TSchedaMateriale, MinutiRit, "minutirit"),
        VELMORA_COLUMN(TSchedaMateriale, OraRit, "orarit"),
        VELMORA_COLUMN(TSchedaMateriale, GiornoRic, "giornoric"),
        VELMORA_COLUMN(TSchedaMateriale, MeseRic, "meseric"),
        VELMORA_COLUMN(TSchedaMateriale, AnnoRic, "annoric"),
        VELMORA_COLUMN(TSchedaMateriale, DataRic, "dataric"),
        VELMORA_COLUMN(TSchedaMateriale, OreRic, "oreric"),
        VELMORA_COLUMN(TSchedaMateriale, MinutiRic, "minutiric"),
        VELMORA_COLUMN(TSchedaMateriale, OraRic, "oraric"),
        VELMORA_COLUMN(TSchedaMateriale, PersonaRit, "personarit"),
        VELMORA_COLUMN(TSchedaMateriale, PersonaRic, "personaric"),
        VELMORA_COLUMN(TSchedaMateriale, File01, "file01"),
        VELMORA_COLUMN(TSchedaMateriale, File02, "file02"),
        VELMORA_COLUMN(TSchedaMateriale, File03, "file03"),
        VELMORA_COLUMN(TSchedaMateriale, Desc01, "desc01"),
        VELMORA_COLUMN(TSchedaMateriale, Desc02, "desc02"),
        VELMORA_COLUMN(TSchedaMateriale, Desc03, "desc03"),
    };
    return columns;
}

const std::vector<TColumn> &HistoryColumns()
{
    static const std::vector<TColumn> columns = {
        VELMORA_COLUMN(TOperazioneStorico, Codice, "codice"),
        VELMORA_COLUMN(TOperazioneStorico, Tipo, "tipo"),
        VELMORA_COLUMN(TOperazioneStorico, Utilizzo, "utilizzo"),
        VELMORA_COLUMN(TOperazioneStorico, Luogo, "luogo"),
        VELMORA_COLUMN(TOperazioneStorico, Persone, "persone"),
        VELMORA_COLUMN(TOperazioneStorico, PersonaRit, "personarit"),
        VELMORA_COLUMN(TOperazioneStorico, DataRit, "datarit"),
        VELMORA_COLUMN(TOperazioneStorico, OraRit, "orarit"),
        VELMORA_COLUMN(TOperazioneStorico, PersonaRic, "personaric"),
        VELMORA_COLUMN(TOperazioneStorico, DataRic, "dataric"),
        VELMORA_COLUMN(TOperazioneStorico, OraRic, "oraric"),
    };
    return columns;
}

#undef VELMORA_COLUMN

QString Names(const std::vector<TColumn> &columns, const QString &pattern, const QString &separator)
{
    QStringList parts;
    for (const TColumn &c : columns)
        parts << QString(pattern).replace(QLatin1String("%c"), QLatin1String(c.name));
    return parts.join(separator);
}

QString ColumnList(const std::vector<TColumn> &columns)
{
    return Names(columns, QStringLiteral("%c"), QStringLiteral(", "));
}

QString Placeholders(const std::vector<TColumn> &columns)
{
    return Names(columns, QStringLiteral("?::bytea"), QStringLiteral(", "));
}

// A field's significant bytes: its length byte says how many, at most its capacity. Never a null
// array, which the driver would send as NULL.
QByteArray FieldBytes(const void *record, const TColumn &c)
{
    const auto *field = static_cast<const std::uint8_t *>(record) + c.offset;
    QByteArray bytes;
    bytes.reserve(c.capacity + 1);
    bytes.append(reinterpret_cast<const char *>(field + 1), std::min<int>(field[0], c.capacity));
    return bytes;
}

// The field as StoreFieldText leaves it: length, the bytes, zeros up to the capacity.
void SetField(void *record, const TColumn &c, const QByteArray &bytes)
{
    auto *field = static_cast<std::uint8_t *>(record) + c.offset;
    const int length = std::min<int>(int(bytes.size()), c.capacity);
    std::memset(field, 0, std::size_t(c.capacity) + 1);
    field[0] = std::uint8_t(length);
    std::memcpy(field + 1, bytes.constData(), std::size_t(length));
}

void BindFields(QSqlQuery &query, const void *record, const std::vector<TColumn> &columns)
{
    for (const TColumn &c : columns)
        query.addBindValue(FieldBytes(record, c));
}

// Columns first..first+n of the current row into the record.
void LoadFields(const QSqlQuery &query, int first, void *record, const std::vector<TColumn> &columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        SetField(record, columns[i], query.value(first + int(i)).toByteArray());
}

// The Windows-1252 bytes of a text as a loaded field would hold them, or none when no field of
// that capacity can load as that text.
QVariant ExpectedFieldBytes(const QString &text, int capacity)
{
    const QString trimmed = TrimControls(text);
    QByteArray bytes;
    bytes.reserve(capacity + 1);
    for (const QChar c : trimmed) {
        std::uint8_t byte;
        if (!Windows1252Byte(c.unicode(), byte))
            return QVariant(QMetaType::fromType<QByteArray>());
        bytes.append(char(byte));
    }
    if (bytes.size() > capacity)
        return QVariant(QMetaType::fromType<QByteArray>());
    return bytes;
}

// A field loads trimmed of every character up to 32, which are the bytes 0 to 32.
const char *const Blanks = "'\\x000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20'::bytea";

// ---- The session: one connection, its transactions and its failures -----------------------

struct TStatementFailed
{
    QSqlError error;
};

void Exec(QSqlQuery &query)
{
    if (!query.exec())
        throw TStatementFailed{query.lastError()};
}

void Exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw TStatementFailed{query.lastError()};
}

void Prepare(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql))
        throw TStatementFailed{query.lastError()};
}

// A statement that must return one row.
void First(QSqlQuery &query)
{
    if (!query.next())
        throw TStatementFailed{query.lastError()};
}

// ---- libpq itself, where the driver falls short ---------------------------------------------
// Qt's driver sends every value as escaped text and hands each one back as a QVariant. The scans,
// the documents and the moving of a site use the driver's own connection through libpq with
// binary values instead: the same session, the same transaction.

PGconn *NativeConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by libpq's struct (pg_conn*) or by its typedef (PGconn*).
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(handle.constData());
    return nullptr;
}

QSqlError NativeError(PGconn *connection, const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = connection ? PQerrorMessage(connection) : "no connection";
    return QSqlError(QString::fromUtf8(message).trimmed(), QString(), QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

class TPgResult
{
public:
    explicit TPgResult(PGresult *result = nullptr) : m_result(result) {}
    TPgResult(TPgResult &&other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}
    TPgResult &operator=(TPgResult &&other) noexcept
    {
        std::swap(m_result, other.m_result);
        return *this;
    }
    TPgResult(const TPgResult &) = delete;
    TPgResult &operator=(const TPgResult &) = delete;
    ~TPgResult() { PQclear(m_result); }
    int rows() const { return PQntuples(m_result); }
    const char *data(int row, int column) const { return PQgetvalue(m_result, row, column); }
    int size(int row, int column) const { return PQgetlength(m_result, row, column); }
    QByteArray bytes(int row, int column) const { return QByteArray(data(row, column), size(row, column)); }

private:
    PGresult *m_result;
};

// The values of one statement: byte strings sent as they are (bytea), numbers as text.
class TParams
{
public:
    void bytes(const char *data, int size)
    {
        m_values.push_back(data ? data : "");
        m_sizes.push_back(size);
        m_formats.push_back(1);
    }
    void bytes(const QByteArray &value)
    {
        m_owned.push_back(value);
        bytes(m_owned.back().constData(), int(m_owned.back().size()));
    }
    void number(qint64 value)
    {
        m_owned.push_back(QByteArray::number(value));
        m_values.push_back(m_owned.back().constData());
        m_sizes.push_back(0);
        m_formats.push_back(0);
    }
    int count() const { return int(m_values.size()); }
    const char *const *values() const { return m_values.data(); }
    const int *sizes() const { return m_sizes.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    std::vector<const char *> m_values;
    std::vector<int> m_sizes;
    std::vector<int> m_formats;
    std::list<QByteArray> m_owned; // stays where it is as it grows
};

// One statement through libpq; rows come back in binary (bytea as its bytes, integers in network
// order). The SQL text is always the program's own: every outside value is a parameter.
TPgResult Execute(PGconn *connection, const QByteArray &sql, const TParams &params = {})
{
    if (!connection)
        throw TStatementFailed{QSqlError(QStringLiteral("no connection"), QString(), QSqlError::ConnectionError)};
    PGresult *result = PQexecParams(connection, sql.constData(), params.count(), nullptr, params.values(),
                                    params.sizes(), params.formats(), 1);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QSqlError error = NativeError(connection, result);
        PQclear(result);
        throw TStatementFailed{error};
    }
    return TPgResult(result);
}

// An integer of a binary row (4 or 8 bytes, network order).
qint64 Integer(const TPgResult &rows, int row, int column)
{
    const int size = rows.size(row, column);
    const auto *b = reinterpret_cast<const std::uint8_t *>(rows.data(row, column));
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | b[i];
    if (size == 4)
        return qint64(qint32(quint32(value)));
    return qint64(value);
}

// Runs `sql` (the program's own, without parameters) and hands each row to `take` as it arrives:
// libpq's single-row mode keeps one row in memory at a time, where a whole result of a large
// register would take many times the register's size.
int StreamRows(PGconn *connection, const QByteArray &sql, const std::function<void(const TPgResult &)> &take)
{
    if (!connection)
        throw TStatementFailed{QSqlError(QStringLiteral("no connection"), QString(), QSqlError::ConnectionError)};
    if (!PQsendQueryParams(connection, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1))
        throw TStatementFailed{NativeError(connection, nullptr)};
    PQsetSingleRowMode(connection);
    // Every result is read, whatever happens, so the connection is free again afterwards.
    std::optional<QSqlError> error;
    std::exception_ptr thrown;
    int rows = 0;
    while (PGresult *raw = PQgetResult(connection)) {
        const TPgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE) {
            if (error || thrown)
                continue;
            try {
                take(result);
                ++rows;
            } catch (...) {
                // The rest of the answer is not wanted.
                thrown = std::current_exception();
                if (PGcancel *cancel = PQgetCancel(connection)) {
                    char why[256];
                    PQcancel(cancel, why, sizeof why);
                    PQfreeCancel(cancel);
                }
            }
        } else if (status != PGRES_TUPLES_OK && !error && !thrown) {
            error = NativeError(connection, raw);
        }
    }
    if (thrown)
        std::rethrow_exception(thrown);
    if (error)
        throw TStatementFailed{*error};
    return rows;
}

// A binary row's columns into a record, each field as StoreFieldText leaves it.
void LoadRow(const TPgResult &rows, int row, void *record, std::size_t size, const std::vector<TColumn> &columns)
{
    std::memset(record, 0, size);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TColumn &c = columns[i];
        auto *field = static_cast<std::uint8_t *>(record) + c.offset;
        const int length = std::min(rows.size(row, int(i)), c.capacity);
        field[0] = std::uint8_t(length);
        std::memcpy(field + 1, rows.data(row, int(i)), std::size_t(length));
    }
}

// A field's significant bytes as a binary parameter, pointing into the record.
void AddField(TParams &params, const void *record, const TColumn &c)
{
    const auto *field = static_cast<const std::uint8_t *>(record) + c.offset;
    params.bytes(reinterpret_cast<const char *>(field + 1), std::min<int>(field[0], c.capacity));
}

// The server's copy of the one rule of document names (CheckDocumentName) over the name's
// Windows-1252 bytes, made from the same list of forbidden characters.
QString DocumentNameRule()
{
    QString rule = QStringLiteral("octet_length(nome) BETWEEN 1 AND %1 AND nome NOT IN ('\\x2e'::bytea, "
                                  "'\\x2e2e'::bytea) AND substring(nome FROM 1 FOR 1) <> '\\x20'::bytea "
                                  "AND substring(nome FROM octet_length(nome) FOR 1) <> '\\x20'::bytea")
                       .arg(DocumentNameCapacity);
    for (int b = 0; b < 256; ++b)
        if (IsForbiddenNameChar(Windows1252Char(std::uint8_t(b))))
            rule += QStringLiteral(" AND position('\\x%1'::bytea IN nome) = 0").arg(b, 2, 16, QLatin1Char('0'));
    return rule;
}

// The archive holds a row that the next version's rules refuse: it stays at its version.
struct TUpgradeBlocked
{
    QString why;
};

// The statements of one piece of work. They outlive it, so that their prepared statements are
// freed only once its transaction has ended (an aborted transaction refuses even that).
class TQueries
{
public:
    explicit TQueries(const QSqlDatabase &db) : m_db(db) {}
    QSqlQuery &make() { return m_queries.emplace_back(m_db); }
    // The same connection, for libpq's own calls.
    PGconn *native() const { return NativeConnection(m_db); }
    void clear() { m_queries.clear(); }

private:
    QSqlDatabase m_db;
    std::list<QSqlQuery> m_queries;
};

// A read as it comes; a write in one transaction; a read of many statements that must all see
// one moment of the archive, in one read-only transaction.
enum class TWork { Read, Write, Snapshot };

constexpr qint64 SchemaLockKey = ServerSchemaLockKey;

class TServerSession
{
public:
    TServerSession(const TArchiveChoice &choice, const TServerOptions &options)
        : m_choice(choice), m_options(options), m_name(QStringLiteral("velmora-server-%1").arg(++s_sessions))
    {
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    }

    ~TServerSession()
    {
        if (QSqlDatabase::contains(m_name)) {
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
    }

    TServerStatus status() const { return {m_choice.server, m_lastFault, m_detail}; }

    // Runs `work` on an open connection: a write inside one transaction, a read as it comes (or in
    // one read-only transaction). A connection found dead (the server restarted, an idle link
    // dropped) is made again once, when nothing of the work can have happened: a write that never
    // began, or any read (reads hand nothing over before they have ended).
    // A write whose COMMIT got no answer (the link broke while it was sent) may have been
    // committed all the same: its transaction id, taken inside it, is asked about on a new
    // connection. Committed goes on as done, aborted as not done; anything else is unknown.
    template <class Work>
    auto run(TWork kind, Work &&work)
    {
        using Result = std::invoke_result_t<Work &, TQueries &>;
        const bool transaction = kind != TWork::Read;
        m_lastFault = TServerFault::None;
        m_detail.clear();
        for (int attempt = 0;; ++attempt) {
            const bool reused = connect();
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            TQueries queries(db);
            bool begun = false;
            bool committing = false;
            std::optional<Result> result;
            QString transactionId;
            try {
                if (transaction && !db.transaction())
                    throw TStatementFailed{db.lastError()};
                begun = true;
                if (kind == TWork::Snapshot) {
                    QSqlQuery &query = queries.make();
                    Exec(query, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
                }
                result.emplace(work(queries));
                if (kind == TWork::Write) {
                    // Only a transaction that wrote has an id (asking for one would make one, which
                    // a standby refuses); one that wrote nothing ends the same either way.
                    QSqlQuery &query = queries.make();
                    Exec(query, QStringLiteral("SELECT pg_current_xact_id_if_assigned()::text"));
                    First(query);
                    transactionId = query.value(0).isNull() ? QStringLiteral("-") : query.value(0).toString();
                }
                if (transaction) {
                    committing = true;
                    if (!db.commit())
                        throw TStatementFailed{db.lastError()};
                }
                return std::move(*result);
            } catch (const TStatementFailed &failed) {
                const bool alive = IsAlive(db);
                if (alive && transaction && !committing)
                    db.rollback();
                queries.clear();
                if (!alive) {
                    disconnect();
                    const bool nothingDone = kind != TWork::Write || !begun;
                    if (reused && attempt == 0 && nothingDone)
                        continue;
                }
                if (committing && !alive && transactionId == QLatin1String("-")) {
                    m_lastFault = TServerFault::None;
                    return std::move(*result);
                }
                if (committing && !alive && !transactionId.isEmpty()) {
                    switch (outcomeOf(transactionId)) {
                    case TOutcome::Committed: m_lastFault = TServerFault::None; return std::move(*result);
                    case TOutcome::Aborted: break;
                    case TOutcome::Unknown:
                        raise(TServerFault::Unknown, TFileFault::Close,
                              QStringLiteral("the outcome of transaction %1 is not known (%2)")
                                  .arg(transactionId, failed.error.text()));
                    }
                }
                const TFileFault step = committing             ? TFileFault::Close
                                        : kind == TWork::Write ? TFileFault::Write
                                                               : TFileFault::Read;
                raise(Classify(failed.error, alive), step, failed.error.text());
            } catch (...) {
                if (transaction && db.isOpen())
                    db.rollback();
                throw;
            }
        }
    }

    [[noreturn]] void raise(TServerFault fault, TFileFault step, const QString &why,
                            const QString &serverWords = QString())
    {
        m_lastFault = fault;
        throw ServerError(fault, step, "archive server " + m_choice.server.toStdString() + ": " + why.toStdString(),
                          TrimControls(serverWords.isEmpty() ? why : serverWords));
    }

    const TServerOptions &options() const { return m_options; }

private:
    enum class TOutcome { Committed, Aborted, Unknown };

    // What became of a transaction whose COMMIT got no answer, asked on a new connection. In
    // progress (the server has not yet seen the link drop) is asked again for a while; a status
    // no longer kept (NULL) or an id the server does not know (another server) is unknown.
    TOutcome outcomeOf(const QString &transactionId)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QString status;
            try {
                connect();
                QSqlDatabase db = QSqlDatabase::database(m_name, false);
                QSqlQuery query(db);
                Prepare(query, QStringLiteral("SELECT pg_xact_status(?::xid8)"));
                query.addBindValue(transactionId);
                Exec(query);
                First(query);
                if (query.value(0).isNull())
                    return TOutcome::Unknown;
                status = query.value(0).toString();
            } catch (const ServerError &) {
                // No connection yet: asked again while the wait lasts.
            } catch (const TStatementFailed &) {
                if (IsAlive(QSqlDatabase::database(m_name, false)))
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

    // A connection that libpq found broken is dead even while the driver still calls it open.
    static bool IsAlive(const QSqlDatabase &db)
    {
        if (!db.isOpen())
            return false;
        PGconn *native = NativeConnection(db);
        return !native || PQstatus(native) == CONNECTION_OK;
    }

    static TServerFault Classify(const QSqlError &error, bool alive)
    {
        const QString state = error.nativeErrorCode();
        if (state == QLatin1String("57014") || state == QLatin1String("55P03"))
            return TServerFault::Timeout; // statement or lock timeout
        if (state == QLatin1String("25006"))
            return TServerFault::ReadOnly; // read-only transaction, or a standby
        if (!alive || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
            return TServerFault::Lost;
        return TServerFault::Refused;
    }

    void disconnect()
    {
        QSqlDatabase::database(m_name, false).close();
        m_ready = false;
    }

    // Opens the connection when it is not; true when it was already open and ready.
    bool connect()
    {
        if (!QSqlDatabase::contains(m_name))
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
        TQueries queries(db);
        try {
            prepare(db, queries.make());
        } catch (const TUpgradeBlocked &blocked) {
            queries.clear();
            m_detail = blocked.why;
            raise(TServerFault::UpgradeBlocked, TFileFault::Open, blocked.why);
        } catch (const TStatementFailed &failed) {
            const bool alive = db.isOpen();
            if (alive)
                db.rollback();
            queries.clear();
            if (!alive)
                disconnect();
            raise(Classify(failed.error, alive), TFileFault::Open, failed.error.text());
        }
        m_ready = true;
        return false;
    }

    // A new connection: its statement timeout, and the schema, made when missing.
    void prepare(QSqlDatabase &db, QSqlQuery &query)
    {
        if (!m_choice.ownStatementTimeout) {
            Prepare(query, QStringLiteral("SELECT set_config('statement_timeout', ?, false)"));
            query.addBindValue(QString::number(m_options.statementTimeoutMs));
            Exec(query);
        }
        if (!schemaExists(query) || (schemaVersion(query) < ServerSchemaVersion && !m_options.readOlderSchema)) {
            // Two workstations may start at once on an empty database: the second one waits on
            // the lock, held by the session outside any transaction, and then looks again in a
            // transaction begun after the wait, which sees the tables the first one made (one
            // begun before would still see the catalogue as it was).
            Prepare(query, QStringLiteral("SELECT pg_advisory_lock(?)"));
            query.addBindValue(SchemaLockKey);
            Exec(query);
            try {
                if (!db.transaction())
                    throw TStatementFailed{db.lastError()};
                if (!schemaExists(query))
                    createSchema(query);
                else
                    upgradeSchema(query);
                if (!db.commit())
                    throw TStatementFailed{db.lastError()};
            } catch (...) {
                if (IsAlive(db)) {
                    db.rollback();
                    unlockSchema(query);
                }
                throw;
            }
            unlockSchema(query);
        }
        const int version = schemaVersion(query);
        // The archive tool may read an archive of an earlier version without changing it.
        if (m_options.readOlderSchema && version >= 2 && version < ServerSchemaVersion)
            return;
        if (version != ServerSchemaVersion)
            raise(TServerFault::Incompatible, TFileFault::Open,
                  QStringLiteral("schema version %1, this program reads %2").arg(version).arg(ServerSchemaVersion));
    }

    static void unlockSchema(QSqlQuery &query)
    {
        Prepare(query, QStringLiteral("SELECT pg_advisory_unlock(?)"));
        query.addBindValue(SchemaLockKey);
        Exec(query);
    }

    static bool schemaExists(QSqlQuery &query)
    {
        Exec(query, QStringLiteral("SELECT to_regclass('velmora.versione') IS NOT NULL"));
        First(query);
        return query.value(0).toBool();
    }

    static int schemaVersion(QSqlQuery &query)
    {
        Exec(query, QStringLiteral("SELECT max(versione) FROM velmora.versione"));
        First(query);
        return query.value(0).toInt();
    }

    // One row per document: its name as the register's fields hold it (Windows-1252 bytes, at
    // most a field's capacity) and its bytes.
    static void createDocuments(QSqlQuery &query)
    {
        Exec(query, QStringLiteral("CREATE TABLE velmora.documenti (nome bytea PRIMARY KEY "
                                   "CHECK (octet_length(nome) BETWEEN 1 AND %1), contenuto bytea NOT NULL)")
                        .arg(decltype(TSchedaMateriale::File01)::Capacity));
    }

    // Version 3: a document's name keeps the one rule of names (no path, no control character),
    // so that no row can send a copy outside the documents folder; each operation of the history
    // carries the id its summary made, so that a summary confirmed twice is stored once.
    static void upgradeToVersion3(QSqlQuery &query)
    {
        Exec(query, QStringLiteral("SELECT nome FROM velmora.documenti WHERE NOT (%1) ORDER BY nome LIMIT 1")
                        .arg(DocumentNameRule()));
        if (query.next())
            throw TUpgradeBlocked{ShownDocumentName(query.value(0).toByteArray())};
        if (query.lastError().isValid())
            throw TStatementFailed{query.lastError()};
        Exec(query, QStringLiteral("ALTER TABLE velmora.documenti ADD CONSTRAINT documenti_nome_ammesso CHECK (%1)")
                        .arg(DocumentNameRule()));
        Exec(query, QStringLiteral("ALTER TABLE velmora.storico ADD COLUMN operazione uuid UNIQUE"));
    }

    // An archive made by an earlier version is brought up to this one, step by step, in one
    // transaction; one made by a newer program is left as it is.
    void upgradeSchema(QSqlQuery &query)
    {
        const int from = schemaVersion(query);
        if (from >= ServerSchemaVersion)
            return;
        // An archive of the first server version has no documents yet.
        if (from < 2)
            createDocuments(query);
        if (from < 3)
            upgradeToVersion3(query);
        Prepare(query, QStringLiteral("UPDATE velmora.versione SET versione = ?"));
        query.addBindValue(ServerSchemaVersion);
        Exec(query);
    }

    void createSchema(QSqlQuery &query)
    {
        // Each field is its significant Windows-1252 bytes, at most its capacity: what is read
        // back is byte for byte what was stored, whatever the database's own encoding.
        auto columns = [&](const std::vector<TColumn> &list) {
            QString ddl;
            for (const TColumn &c : list)
                ddl += QStringLiteral(", %1 bytea NOT NULL CHECK (octet_length(%1) <= %2)")
                           .arg(QLatin1String(c.name))
                           .arg(c.capacity);
            return ddl;
        };
        Exec(query, QStringLiteral("CREATE SCHEMA IF NOT EXISTS velmora"));
        Exec(query, QStringLiteral("CREATE TABLE velmora.versione (versione integer NOT NULL)"));
        Exec(query,
             QStringLiteral("CREATE TABLE velmora.schedario (posizione integer PRIMARY KEY CHECK (posizione >= 1)")
                 + columns(RegisterColumns()) + QLatin1Char(')'));
        Exec(query,
             QStringLiteral("CREATE TABLE velmora.storico (progressivo integer PRIMARY KEY CHECK (progressivo >= 1)")
                 + columns(HistoryColumns()) + QLatin1Char(')'));
        Exec(query,
             QStringLiteral("CREATE TABLE velmora.accesso (unica boolean PRIMARY KEY DEFAULT true CHECK (unica), "
                            "valore text NOT NULL)"));
        createDocuments(query);
        upgradeToVersion3(query);
        Prepare(query, QStringLiteral("INSERT INTO velmora.versione (versione) VALUES (?)"));
        query.addBindValue(ServerSchemaVersion);
        Exec(query);
        if (!m_options.firstPassword.isEmpty()) {
            Prepare(query, QStringLiteral("INSERT INTO velmora.accesso (valore) VALUES (?)"));
            query.addBindValue(EncryptText(m_options.firstPassword).trimmed());
            Exec(query);
        }
    }

    static std::atomic<int> s_sessions;
    TArchiveChoice m_choice;
    TServerOptions m_options;
    QString m_name;
    bool m_ready = false;
    TServerFault m_lastFault = TServerFault::None;
    QString m_detail;
};

std::atomic<int> TServerSession::s_sessions{0};

[[noreturn]] void NoRecord(int index)
{
    throw FileError(TFileFault::Read, "register record " + std::to_string(index) + " does not exist");
}

// The rows of a scan, kept compact from the moment they arrive until they are handed over: for
// each record, each field's length (one byte: no field holds more than 250) and its bytes. Kept in
// blocks that are never moved as they grow.
class TCompactRows
{
public:
    explicit TCompactRows(const std::vector<TColumn> &columns) : m_columns(&columns)
    {
        if (columns.size() > std::size_t(MaxColumns))
            throw std::logic_error("a record of more columns than a scan keeps");
    }

    void add(const TPgResult &rows, int row)
    {
        const int columns = int(m_columns->size());
        int lengths[MaxColumns];
        std::size_t size = std::size_t(columns);
        for (int c = 0; c < columns; ++c) {
            lengths[c] = std::min(rows.size(row, c), (*m_columns)[std::size_t(c)].capacity);
            size += std::size_t(lengths[c]);
        }
        if (m_blocks.empty() || BlockSize - m_blocks.back().used < size)
            m_blocks.push_back({std::make_unique_for_overwrite<char[]>(BlockSize), 0});
        TBlock &block = m_blocks.back();
        char *out = block.bytes.get() + block.used;
        for (int c = 0; c < columns; ++c) {
            *out++ = char(lengths[c]);
            std::memcpy(out, rows.data(row, c), std::size_t(lengths[c]));
            out += lengths[c];
        }
        block.used += size;
    }

    // Each record in turn, its fields as StoreFieldText leaves them, until `visit` returns false.
    template <class Record, class Visit>
    void visit(Visit &&visit) const
    {
        // One record, rewritten for each: only the bytes that held a longer text before are zeroed.
        Record record;
        std::memset(&record, 0, sizeof record);
        int previous[MaxColumns] = {};
        int index = 0;
        for (const TBlock &block : m_blocks) {
            const char *at = block.bytes.get();
            const char *end = at + block.used;
            while (at < end) {
                for (std::size_t c = 0; c < m_columns->size(); ++c) {
                    auto *field = reinterpret_cast<std::uint8_t *>(&record) + (*m_columns)[c].offset;
                    const int length = std::uint8_t(*at++);
                    field[0] = std::uint8_t(length);
                    std::memcpy(field + 1, at, std::size_t(length));
                    if (length < previous[c])
                        std::memset(field + 1 + length, 0, std::size_t(previous[c] - length));
                    previous[c] = length;
                    at += length;
                }
                if (!visit(record, index++))
                    return;
            }
        }
    }

private:
    static constexpr std::size_t BlockSize = 1 << 20; // a whole record always fits
    static constexpr int MaxColumns = 34;
    struct TBlock
    {
        std::unique_ptr<char[]> bytes;
        std::size_t used;
    };
    const std::vector<TColumn> *m_columns;
    std::vector<TBlock> m_blocks;
};

// Every row of `sql`, kept compact until the answer is complete; the rows are handed over once the
// statement has ended, so a visitor may use the store.
TCompactRows FetchAll(TServerSession &session, const QByteArray &sql, const std::vector<TColumn> &columns)
{
    return session.run(TWork::Read, [&](TQueries &queries) {
        TCompactRows rows(columns);
        StreamRows(queries.native(), sql, [&](const TPgResult &row) { rows.add(row, 0); });
        return rows;
    });
}

// ---- The stores ---------------------------------------------------------------------------

class TServerRegister final : public TRegisterStore
{
public:
    explicit TServerRegister(TServerSession &session) : m_session(session) {}

    int count() override
    {
        return m_session.run(TWork::Read, [](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Exec(query, QStringLiteral("SELECT count(*) FROM velmora.schedario"));
            First(query);
            return query.value(0).toInt();
        });
    }

    TSchedaMateriale read(int index) override
    {
        if (index < 0)
            NoRecord(index);
        return m_session.run(TWork::Read, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Prepare(query, QStringLiteral("SELECT %1 FROM velmora.schedario WHERE posizione = ?")
                               .arg(ColumnList(RegisterColumns())));
            query.addBindValue(index + 1);
            Exec(query);
            if (!query.next()) {
                if (query.lastError().isValid())
                    throw TStatementFailed{query.lastError()};
                NoRecord(index);
            }
            TSchedaMateriale record;
            LoadFields(query, 0, &record, RegisterColumns());
            return record;
        });
    }

    void scan(const std::function<bool(const TSchedaMateriale &, int)> &visit) override
    {
        static const QByteArray sql = QStringLiteral("SELECT %1 FROM velmora.schedario ORDER BY posizione")
                                          .arg(ColumnList(RegisterColumns()))
                                          .toLatin1();
        FetchAll(m_session, sql, RegisterColumns()).visit<TSchedaMateriale>(visit);
    }

    int appendNew(TSchedaMateriale &record) override
    {
        TSchedaMateriale numbered = record;
        const int n = m_session.run(TWork::Write, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            // Numbers stay dense: the next one is taken and its row inserted under one lock, in
            // one transaction (a sequence would leave gaps after a failure).
            Exec(query, QStringLiteral("LOCK TABLE velmora.schedario IN EXCLUSIVE MODE"));
            Exec(query, QStringLiteral("SELECT coalesce(max(posizione), 0) + 1 FROM velmora.schedario"));
            First(query);
            const int next = query.value(0).toInt();
            StoreFieldText(numbered.Scheda, MakeSchedaNumber(next));
            Prepare(query, QStringLiteral("INSERT INTO velmora.schedario (posizione, %1) VALUES (?, %2)")
                               .arg(ColumnList(RegisterColumns()), Placeholders(RegisterColumns())));
            query.addBindValue(next);
            BindFields(query, &numbered, RegisterColumns());
            Exec(query);
            return next;
        });
        record = numbered;
        return n;
    }

    bool rewriteIfUnchanged(int index, const TSchedaMateriale &expected, const TSchedaMateriale &record) override
    {
        const QString unchanged = Names(RegisterColumns(), QStringLiteral("%c = ?::bytea"), QStringLiteral(" AND "));
        return rewrite(index, record, unchanged,
                       [&](QSqlQuery &query) { BindFields(query, &expected, RegisterColumns()); });
    }

    bool rewriteIfStill(int index, const TRewriteCheck &check, const TSchedaMateriale &record) override
    {
        const QString blanks = QLatin1String(Blanks);
        QString condition = QStringLiteral("btrim(scheda, %1) = ?::bytea AND btrim(codice, %1) = ?::bytea "
                                           "AND (btrim(stato, %1) = ?::bytea) = ?::boolean")
                                .arg(blanks);
        const bool withStato = !TrimControls(check.stato).isEmpty();
        if (withStato)
            condition += QStringLiteral(" AND btrim(stato, %1) = ?::bytea").arg(blanks);
        return rewrite(index, record, condition, [&](QSqlQuery &query) {
            query.addBindValue(ExpectedFieldBytes(check.scheda, decltype(record.Scheda)::Capacity));
            query.addBindValue(ExpectedFieldBytes(check.codice, decltype(record.Codice)::Capacity));
            query.addBindValue(QByteArray(StatoDisponibile));
            query.addBindValue(check.status == TExpectedStatus::Available);
            if (withStato)
                query.addBindValue(ExpectedFieldBytes(check.stato, decltype(record.Stato)::Capacity));
        });
    }

    void checkWritable() override
    {
        m_session.run(TWork::Read, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Exec(query,
                 QStringLiteral("SELECT pg_is_in_recovery() OR current_setting('transaction_read_only')::boolean, "
                                "has_table_privilege('velmora.schedario', 'INSERT') "
                                "AND has_table_privilege('velmora.schedario', 'UPDATE')"));
            First(query);
            if (query.value(0).toBool())
                m_session.raise(TServerFault::ReadOnly, TFileFault::Open, QStringLiteral("the database is read-only"));
            if (!query.value(1).toBool())
                m_session.raise(TServerFault::Refused, TFileFault::Open,
                                QStringLiteral("no right to write the register"));
            return 0;
        });
    }

private:
    // One statement: the row is rewritten only where it still passes `condition`, and the same
    // statement says whether the row exists at all.
    template <class BindCondition>
    bool rewrite(int index, const TSchedaMateriale &record, const QString &condition, BindCondition &&bindCondition)
    {
        if (index < 0)
            NoRecord(index);
        const auto [written, exists] = m_session.run(TWork::Write, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Prepare(query, QStringLiteral("WITH changed AS (UPDATE velmora.schedario SET %1 "
                                          "WHERE posizione = ?::integer AND %2 RETURNING 1) "
                                          "SELECT (SELECT count(*) FROM changed), "
                                          "(SELECT count(*) FROM velmora.schedario WHERE posizione = ?::integer)")
                               .arg(Names(RegisterColumns(), QStringLiteral("%c = ?::bytea"), QStringLiteral(", ")),
                                    condition));
            BindFields(query, &record, RegisterColumns());
            query.addBindValue(index + 1);
            bindCondition(query);
            query.addBindValue(index + 1);
            Exec(query);
            First(query);
            return std::pair<bool, bool>(query.value(0).toInt() == 1, query.value(1).toInt() == 1);
        });
        if (!exists)
            NoRecord(index);
        return written;
    }

    TServerSession &m_session;
};

class TServerHistory final : public THistoryStore
{
public:
    explicit TServerHistory(TServerSession &session) : m_session(session) {}

    int append(const TOperazioneStorico &record) override
    {
        return m_session.run(TWork::Write, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            // Append order is the order of the numbers, dense like the register's.
            Exec(query, QStringLiteral("LOCK TABLE velmora.storico IN EXCLUSIVE MODE"));
            Prepare(query, QStringLiteral("INSERT INTO velmora.storico (progressivo, %1) "
                                          "SELECT coalesce(max(progressivo), 0) + 1, %2 FROM velmora.storico "
                                          "RETURNING progressivo")
                               .arg(ColumnList(HistoryColumns()), Placeholders(HistoryColumns())));
            BindFields(query, &record, HistoryColumns());
            Exec(query);
            First(query);
            return query.value(0).toInt();
        });
    }

    int appendOnce(const TOperazioneStorico &record, const QUuid &operation) override
    {
        if (operation.isNull())
            return append(record);
        return m_session.run(TWork::Write, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Exec(query, QStringLiteral("LOCK TABLE velmora.storico IN EXCLUSIVE MODE"));
            const QString id = operation.toString(QUuid::WithoutBraces);
            Prepare(query, QStringLiteral("SELECT EXISTS (SELECT 1 FROM velmora.storico WHERE operazione = ?::uuid), "
                                          "coalesce(max(progressivo), 0) FROM velmora.storico"));
            query.addBindValue(id);
            Exec(query);
            First(query);
            if (query.value(0).toBool())
                return query.value(1).toInt();
            Prepare(query, QStringLiteral("INSERT INTO velmora.storico (progressivo, operazione, %1) "
                                          "SELECT coalesce(max(progressivo), 0) + 1, ?::uuid, %2 FROM velmora.storico "
                                          "RETURNING progressivo")
                               .arg(ColumnList(HistoryColumns()), Placeholders(HistoryColumns())));
            query.addBindValue(id);
            BindFields(query, &record, HistoryColumns());
            Exec(query);
            First(query);
            return query.value(0).toInt();
        });
    }

    void scan(const std::function<void(const TOperazioneStorico &)> &visit) override
    {
        static const QByteArray sql = QStringLiteral("SELECT %1 FROM velmora.storico ORDER BY progressivo")
                                          .arg(ColumnList(HistoryColumns()))
                                          .toLatin1();
        FetchAll(m_session, sql, HistoryColumns()).visit<TOperazioneStorico>([&](const TOperazioneStorico &r, int) {
            visit(r);
            return true;
        });
    }

private:
    TServerSession &m_session;
};

class TServerAccess final : public TAccessStore
{
public:
    explicit TServerAccess(TServerSession &session) : m_session(session) {}

    QString read() override
    {
        const QString value = m_session.run(TWork::Read, [](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Exec(query, QStringLiteral("SELECT valore FROM velmora.accesso WHERE unica"));
            return query.next() ? query.value(0).toString() : QString();
        });
        // The same enciphered value as the store file's.
        return TrimControls(DecryptText(value));
    }

    void change(const QString &password) override
    {
        m_session.run(TWork::Write, [&](TQueries &queries) {
            QSqlQuery &query = queries.make();
            Prepare(query, QStringLiteral("INSERT INTO velmora.accesso (unica, valore) VALUES (true, ?) "
                                          "ON CONFLICT (unica) DO UPDATE SET valore = EXCLUDED.valore"));
            query.addBindValue(EncryptText(password).trimmed());
            Exec(query);
            return 0;
        });
    }

private:
    TServerSession &m_session;
};

// A document's name as the register's fields hold it.
QByteArray DocumentKey(const QString &name)
{
    return ToWindows1252(name);
}

class TServerDocuments final : public TDocumentStore
{
public:
    explicit TServerDocuments(TServerSession &session) : m_session(session) {}

    void prepare() override {}

    bool contains(const QString &name) override
    {
        return m_session.run(TWork::Read, [&](TQueries &queries) {
            TParams params;
            params.bytes(DocumentKey(name));
            const TPgResult rows = Execute(queries.native(), "SELECT 1 FROM velmora.documenti WHERE nome = $1::bytea",
                                           params);
            return rows.rows() == 1;
        });
    }

    qint64 sizeLimit() const override { return ServerDocumentLimitBytes; }

    // A file chosen on this workstation is never the stored document itself.
    bool isStoredFile(const QString &, const QString &) override { return false; }

    void store(const QString &name, const QString &source) override
    {
        // Read whole before the transaction begins, so a slow disk holds no lock on the server;
        // one the server could never hold is not read at all.
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(TFileFault::Open, "cannot read the document " + source.toStdString());
        if (file.size() >= ServerDocumentLimitBytes)
            throw FileError(TFileFault::Read, "the document " + source.toStdString() + " is too large for the server");
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileError(TFileFault::Read, "cannot read the document " + source.toStdString());
        m_session.run(TWork::Write, [&](TQueries &queries) {
            TParams params;
            params.bytes(DocumentKey(name));
            params.bytes(bytes.constData(), int(bytes.size()));
            Execute(queries.native(),
                    "INSERT INTO velmora.documenti (nome, contenuto) VALUES ($1::bytea, $2::bytea) "
                    "ON CONFLICT (nome) DO UPDATE SET contenuto = EXCLUDED.contenuto",
                    params);
            return 0;
        });
    }

    QString fileToOpen(const QString &name) override
    {
        const std::optional<QByteArray> bytes = m_session.run(TWork::Read, [&](TQueries &queries) {
            TParams params;
            params.bytes(DocumentKey(name));
            const TPgResult rows = Execute(queries.native(),
                                           "SELECT contenuto FROM velmora.documenti WHERE nome = $1::bytea", params);
            return rows.rows() == 1 ? std::optional<QByteArray>(rows.bytes(0, 0)) : std::nullopt;
        });
        if (!bytes)
            return QString();
        return writeCopy(name, *bytes);
    }

private:
    // The desktop opens a file: a copy under its own name, in a folder of its own for each opening
    // (one still open in a viewer is never written over). Read-only, so that nobody takes
    // changes made to it for changes to the archive.
    QString writeCopy(const QString &name, const QByteArray &bytes)
    {
        QString base = m_session.options().copiesFolder;
        if (base.isEmpty()) {
            if (!m_copies)
                m_copies = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"));
            if (!m_copies->isValid())
                throw FileError(TFileFault::Open, "cannot make a folder for the copies of the documents");
            base = m_copies->path();
        }
        QTemporaryDir folder(base + QStringLiteral("/apri-XXXXXX"));
        if (!folder.isValid())
            throw FileError(TFileFault::Open, "cannot make a folder for the copy of " + name.toStdString());
        folder.setAutoRemove(false);
        const QString path = folder.path() + QLatin1Char('/') + name;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw FileError(TFileFault::Write, "cannot write the copy of " + name.toStdString());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
        return path;
    }

    TServerSession &m_session;
    std::unique_ptr<QTemporaryDir> m_copies;
};

class TServerStorage final : public TStorageEngine
{
public:
    TServerStorage(const TArchiveChoice &choice, const TServerOptions &options)
        : m_session(choice, options), m_register(m_session), m_history(m_session), m_access(m_session),
          m_documents(m_session)
    {
    }
    TRegisterStore &registerStore() override { return m_register; }
    THistoryStore &historyStore() override { return m_history; }
    TAccessStore &accessStore() override { return m_access; }
    TDocumentStore &documentStore() override { return m_documents; }
    TServerStatus serverStatus() const override { return m_session.status(); }
    TServerSession &session() { return m_session; }

private:
    TServerSession m_session;
    TServerRegister m_register;
    TServerHistory m_history;
    TServerAccess m_access;
    TServerDocuments m_documents;
};

} // namespace

namespace {

// The pairs a connection string sets, in libpq's own order; false when it cannot be parsed.
bool ParseConnection(const QByteArray &text, QList<QPair<QString, QString>> &pairs)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.constData(), &error);
    if (!options) {
        if (error)
            PQfreemem(error);
        return false;
    }
    pairs.clear();
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            pairs.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(options);
    return true;
}

QString Joined(const QList<QPair<QString, QString>> &pairs)
{
    QStringList parts;
    for (const auto &[key, value] : pairs)
        parts << key + QLatin1Char('=') + Quoted(value);
    return parts.join(QLatin1Char(' '));
}

} // namespace

TArchiveChoice CheckConnectionString(const QString &text)
{
    TArchiveChoice choice;
    const QByteArray raw = TrimControls(text).toUtf8();
    if (raw.isEmpty())
        return choice;
    // libpq itself reads the string, in both of its forms.
    QList<QPair<QString, QString>> pairs;
    if (!ParseConnection(raw, pairs)) {
        choice.kind = TArchiveKind::Invalid;
        return choice;
    }
    auto valueOf = [&](const char *key) {
        for (const auto &[k, v] : pairs)
            if (k == QLatin1String(key))
                return v;
        return QString();
    };
    auto has = [&](const char *key) {
        return std::any_of(pairs.cbegin(), pairs.cend(), [&](const auto &p) { return p.first == QLatin1String(key); });
    };
    // A shared folder is no place for a secret: libpq's password file or the server's own
    // authentication supply it.
    if (!valueOf("password").isEmpty() || !valueOf("sslpassword").isEmpty()) {
        choice.kind = TArchiveKind::HasPassword;
        return choice;
    }
    // The driver turns every ';' of its options into a blank.
    for (const auto &[key, value] : pairs)
        if (value.contains(QLatin1Char(';'))) {
            choice.kind = TArchiveKind::Invalid;
            return choice;
        }
    // A dead link must end in a message, not a frozen program.
    const QList<QPair<const char *, QString>> defaults = {
        {"connect_timeout", QString::number(DefaultConnectTimeoutSeconds)},
        {"keepalives_idle", QStringLiteral("15")},
        {"keepalives_interval", QStringLiteral("5")},
        {"keepalives_count", QStringLiteral("3")},
        {"tcp_user_timeout", QStringLiteral("30000")},
        {"fallback_application_name", QStringLiteral("Velmora")},
    };
    for (const auto &[key, value] : defaults)
        if (!has(key))
            pairs.append({QLatin1String(key), value});
    pairs.removeIf([](const auto &p) { return p.first == QLatin1String("password"); });
    // Read once more, so the text is in libpq's order whatever the order written.
    if (!ParseConnection(Joined(pairs).toUtf8(), pairs)) {
        choice.kind = TArchiveKind::Invalid;
        return choice;
    }
    choice.kind = TArchiveKind::Server;
    choice.connection = Joined(pairs);
    choice.server = ServerName(pairs);
    choice.connectTimeout = valueOf("connect_timeout").toInt();
    choice.ownStatementTimeout = valueOf("options").contains(QLatin1String("statement_timeout"));
    return choice;
}

TArchiveChoice ReadArchiveChoice()
{
    const QString path = ProgramFolder() + QString::fromLatin1(ArchiveSettingsFileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        TArchiveChoice choice;
        choice.kind = TArchiveKind::Unreadable;
        return choice;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TArchiveChoice choice;
        choice.kind = TArchiveKind::Unreadable;
        return choice;
    }
    QString connection;
    if (const TArchiveLayoutFault fault = ParseArchiveSettings(content, connection);
        fault != TArchiveLayoutFault::None) {
        // A file that is there never means the record files: the clerk would work on a copy.
        TArchiveChoice choice;
        choice.kind = TArchiveKind::Malformed;
        choice.layout = fault;
        return choice;
    }
    return CheckConnectionString(connection);
}

std::unique_ptr<TStorageEngine> MakeServerStorage(const TArchiveChoice &choice, const TServerOptions &options)
{
    return std::make_unique<TServerStorage>(choice, options);
}

namespace {

TServerSession &SessionOf(TStorageEngine &engine)
{
    auto *server = dynamic_cast<TServerStorage *>(&engine);
    if (!server)
        throw std::invalid_argument("not an engine on a database server");
    return server->session();
}

TArchiveCounts CountsOf(PGconn *connection)
{
    const TPgResult rows = Execute(connection, "SELECT (SELECT count(*) FROM velmora.schedario), "
                                               "(SELECT count(*) FROM velmora.storico), "
                                               "(SELECT count(*) FROM velmora.documenti), "
                                               "EXISTS (SELECT 1 FROM velmora.accesso)");
    TArchiveCounts counts;
    counts.cards = int(Integer(rows, 0, 0));
    counts.operations = int(Integer(rows, 0, 1));
    counts.documents = int(Integer(rows, 0, 2));
    counts.password = rows.size(0, 3) == 1 && rows.data(0, 3)[0] != 0;
    return counts;
}

// Rows inserted a batch at a time, each batch one statement of many rows: a statement per row
// would cost a round trip each.
template <class Record>
class TBatchInsert
{
public:
    TBatchInsert(PGconn *connection, const char *table, const char *numberColumn, const std::vector<TColumn> &columns)
        : m_connection(connection), m_table(QLatin1String(table)), m_numberColumn(QLatin1String(numberColumn)),
          m_columns(columns)
    {
        // A few hundred rows a statement: far fewer round trips, while the server's work on one
        // statement stays small (and within the protocol's 65535 parameters).
        m_batch = std::min(200, 60000 / int(columns.size() + 1));
        m_rows.reserve(std::size_t(m_batch));
        m_fullSql = sql(m_batch);
    }

    void add(int number, const Record &record)
    {
        m_numbers.push_back(number);
        m_rows.push_back(record);
        if (int(m_rows.size()) == m_batch)
            flush();
    }

    void flush()
    {
        if (m_rows.empty())
            return;
        TParams params;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            params.number(m_numbers[i]);
            for (const TColumn &c : m_columns)
                AddField(params, &m_rows[i], c);
        }
        Execute(m_connection, int(m_rows.size()) == m_batch ? m_fullSql : sql(int(m_rows.size())), params);
        m_rows.clear();
        m_numbers.clear();
    }

private:
    QByteArray sql(int rows) const
    {
        QByteArray text = "INSERT INTO " + m_table.toLatin1() + " (" + m_numberColumn.toLatin1() + ", "
                          + ColumnList(m_columns).toLatin1() + ") VALUES ";
        int n = 0;
        for (int r = 0; r < rows; ++r) {
            text += r ? ", ($" : "($";
            text += QByteArray::number(++n) + "::integer";
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                text += ", $" + QByteArray::number(++n) + "::bytea";
            text += ')';
        }
        return text;
    }

    PGconn *m_connection;
    QString m_table;
    QString m_numberColumn;
    const std::vector<TColumn> &m_columns;
    int m_batch = 1;
    QByteArray m_fullSql;
    std::vector<Record> m_rows;
    std::vector<int> m_numbers;
};

} // namespace

TArchiveCounts ServerArchiveCounts(TStorageEngine &server)
{
    return SessionOf(server).run(TWork::Read, [](TQueries &queries) { return CountsOf(queries.native()); });
}

TArchiveCounts LoadServerArchive(TStorageEngine &server, TArchiveFeed &feed, bool replace)
{
    return SessionOf(server).run(TWork::Write, [&](TQueries &queries) {
        PGconn *connection = queries.native();
        // No workstation writes while the archive is replaced; reading goes on until the commit.
        Execute(connection, "LOCK TABLE velmora.schedario, velmora.storico, velmora.documenti, velmora.accesso "
                            "IN EXCLUSIVE MODE");
        const TArchiveCounts before = CountsOf(connection);
        if (!before.isEmpty() && !replace)
            throw ArchiveNotEmpty(before);
        for (const char *sql : {"DELETE FROM velmora.schedario", "DELETE FROM velmora.storico",
                                "DELETE FROM velmora.documenti", "DELETE FROM velmora.accesso"})
            Execute(connection, sql);

        TArchiveCounts after;
        TBatchInsert<TSchedaMateriale> cards(connection, "velmora.schedario", "posizione", RegisterColumns());
        feed.cards([&](const TSchedaMateriale &record) { cards.add(++after.cards, record); });
        cards.flush();
        TBatchInsert<TOperazioneStorico> operations(connection, "velmora.storico", "progressivo", HistoryColumns());
        feed.operations([&](const TOperazioneStorico &record) { operations.add(++after.operations, record); });
        operations.flush();

        const QString password = feed.storedPassword();
        if (!password.isEmpty()) {
            TParams params;
            params.bytes(password.toUtf8());
            Execute(connection, "INSERT INTO velmora.accesso (unica, valore) VALUES (true, $1::text)", params);
            after.password = true;
        }
        feed.documents([&](const QString &name, const QByteArray &bytes) {
            TParams params;
            params.bytes(DocumentKey(name));
            params.bytes(bytes.constData(), int(bytes.size()));
            Execute(connection, "INSERT INTO velmora.documenti (nome, contenuto) VALUES ($1::bytea, $2::bytea)",
                    params);
            ++after.documents;
        });
        feed.finish();
        return after;
    });
}

TArchiveCounts DumpServerArchive(TStorageEngine &server, TArchiveSink &sink)
{
    return SessionOf(server).run(TWork::Snapshot, [&](TQueries &queries) {
        PGconn *connection = queries.native();
        TArchiveCounts counts;
        // Each row handed over as it comes.
        auto each = [&](const QByteArray &sql, const std::vector<TColumn> &columns, void *record, std::size_t size,
                        const std::function<void()> &take) {
            return StreamRows(connection, sql, [&](const TPgResult &row) {
                LoadRow(row, 0, record, size, columns);
                take();
            });
        };
        TSchedaMateriale card;
        counts.cards = each(QStringLiteral("SELECT %1 FROM velmora.schedario ORDER BY posizione")
                                .arg(ColumnList(RegisterColumns()))
                                .toLatin1(),
                            RegisterColumns(), &card, sizeof card, [&] { sink.card(card); });
        TOperazioneStorico operation;
        counts.operations = each(QStringLiteral("SELECT %1 FROM velmora.storico ORDER BY progressivo")
                                     .arg(ColumnList(HistoryColumns()))
                                     .toLatin1(),
                                 HistoryColumns(), &operation, sizeof operation, [&] { sink.operation(operation); });
        {
            const TPgResult rows = Execute(connection, "SELECT valore FROM velmora.accesso WHERE unica");
            counts.password = rows.rows() == 1;
            sink.storedPassword(counts.password ? QString::fromUtf8(rows.bytes(0, 0)) : QString());
        }
        // One document at a time, so that only one is ever in memory.
        const TPgResult names = Execute(connection, "SELECT nome FROM velmora.documenti ORDER BY nome");
        for (int i = 0; i < names.rows(); ++i) {
            TParams params;
            params.bytes(names.data(i, 0), names.size(i, 0));
            const TPgResult document = Execute(
                connection, "SELECT contenuto FROM velmora.documenti WHERE nome = $1::bytea", params);
            if (document.rows() == 1)
                sink.document(FromWindows1252(names.bytes(i, 0)), document.bytes(0, 0));
        }
        counts.documents = names.rows();
        return counts;
    });
}
