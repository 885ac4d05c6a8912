/*
 * Runs statements through libpq and turns its results and failures into TPgResult and
 * TStatementFailed. Execute and its two relatives wait for one whole result, while StreamRows and
 * CopyOut send the statement and hand the answer on as it arrives. These two hold back an
 * exception from the callback, ask the server to cancel, read the answer out and only then throw,
 * because libpq accepts no new statement while results are pending.
 */
#include "server/pglink.h"

#include <libpq-fe.h>

#include <exception>
#include <optional>

namespace {

// Must run before PQclear, as the message and state point into the result; the returned strings
// are copies. With no result, the connection's last message serves and the state stays empty.
TStatementFailed Failure(PGconn *connection, const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = connection ? PQerrorMessage(connection) : "no connection";
    return {QString::fromUtf8(message).trimmed(), state ? QString::fromLatin1(state) : QString()};
}

void Need(PGconn *connection)
{
    if (!connection)
        throw TStatementFailed{QStringLiteral("no connection"), QString()};
}

// The rest of an answer that is not wanted any more: the server is asked to stop sending it.
void Cancel(PGconn *connection)
{
    if (PGcancel *cancel = PQgetCancel(connection)) {
        char why[256];
        // This is only a request: the pending answer must still be read to its end, and a refusal
        // is ignored because the callers read on either way.
        PQcancel(cancel, why, sizeof why);
        PQfreeCancel(cancel);
    }
}

} // namespace

TPgResult::~TPgResult()
{
    // PQclear accepts null, which is what a moved-from result holds.
    PQclear(m_result);
}

int TPgResult::rowCount() const
{
    return PQntuples(m_result);
}

bool TPgResult::isNullAt(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

const char *TPgResult::cell(int row, int column) const
{
    // The pointer lasts only as long as the result. A NULL gives an empty string here, so isNullAt
    // is needed to tell the two apart.
    return PQgetvalue(m_result, row, column);
}

int TPgResult::cellSize(int row, int column) const
{
    return PQgetlength(m_result, row, column);
}

qint64 TPgResult::integerAt(int row, int column) const
{
    const int n = cellSize(row, column);
    const auto *b = reinterpret_cast<const std::uint8_t *>(cell(row, column));
    quint64 value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | b[i];
    // Four bytes need their sign widened: FF FF FF FE is gathered as 4294967294 and comes out as
    // -2. Eight bytes fill the value already, and a NULL, having no bytes, gives 0.
    if (n == 4)
        return qint64(qint32(quint32(value)));
    return qint64(value);
}

void TPgResult::loadRow(int row, int first, TRecordLoader &record) const
{
    // Columns are matched by position alone, so the statement must list them in the order of the
    // record's columns.
    for (std::size_t i = 0; i < record.columns().size(); ++i)
        record.field(i, cell(row, first + int(i)), cellSize(row, first + int(i)));
}

TPgResult Execute(PGconn *connection, const QByteArray &sql, const TParams &params)
{
    Need(connection);
    // The closing 1 asks for binary results, which integerAt depends on; the null types leave the
    // server to infer each parameter's type.
    PGresult *result = PQexecParams(connection, sql.constData(), params.count(), nullptr, params.values(),
                                    params.sizes(), params.formats(), 1);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const TStatementFailed failed = Failure(connection, result);
        PQclear(result);
        throw failed;
    }
    return TPgResult(result);
}

void ExecuteControl(PGconn *connection, const char *sql)
{
    Need(connection);
    PGresult *result = PQexec(connection, sql);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    // Returned rows count as a failure here, unlike in Execute.
    if (status != PGRES_COMMAND_OK) {
        const TStatementFailed failed = Failure(connection, result);
        PQclear(result);
        throw failed;
    }
    PQclear(result);
}

TPgResult ExecuteRow(PGconn *connection, const QByteArray &sql, const TParams &params)
{
    TPgResult rows = Execute(connection, sql, params);
    // No row and several rows both end here. The statement has already run by then, so undoing it
    // is up to the caller's transaction.
    if (rows.rowCount() != 1)
        throw TStatementFailed{QStringLiteral("no row returned"), QString()};
    return rows;
}

int StreamRows(PGconn *connection, const QByteArray &sql, const std::function<void(const TPgResult &)> &take)
{
    Need(connection);
    if (!PQsendQueryParams(connection, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1))
        throw Failure(connection, nullptr);
    // This works only between sending the statement and the first PQgetResult.
    PQsetSingleRowMode(connection);
    // Every result is read, whatever happens, so the connection is free again afterwards.
    std::optional<TStatementFailed> error;
    std::exception_ptr thrown;
    int rows = 0;
    while (PGresult *raw = PQgetResult(connection)) {
        const TPgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE) {
            // Rows still arriving after a failure are not handed on; the result's destructor frees
            // them.
            if (error || thrown)
                continue;
            try {
                take(result);
                ++rows;
            } catch (...) {
                thrown = std::current_exception();
                Cancel(connection);
            }
        } else if (status != PGRES_TUPLES_OK && !error && !thrown) {
            // The closing PGRES_TUPLES_OK carries no row and is passed over. Once the callback has
            // thrown, an error here is usually the echo of the cancel and is not recorded.
            error = Failure(connection, raw);
        }
    }
    if (thrown)
        std::rethrow_exception(thrown);
    if (error)
        throw *error;
    return rows;
}

void CopyOut(PGconn *connection, const QByteArray &sql, const std::function<void(const char *, int)> &take)
{
    Need(connection);
    if (!PQsendQueryParams(connection, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1))
        throw Failure(connection, nullptr);
    std::optional<TStatementFailed> error;
    std::optional<TStatementFailed> linkBroke;
    std::exception_ptr thrown;
    bool copied = false;
    while (PGresult *raw = PQgetResult(connection)) {
        const TPgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COPY_OUT) {
            // libpq offers the COPY again until its data has been read; once it has broken off
            // on a dead link, only the failure is left to take.
            if (copied)
                break;
            copied = true;
            char *piece = nullptr;
            int size = 0;
            while ((size = PQgetCopyData(connection, &piece, 0)) > 0) {
                if (!thrown) {
                    try {
                        take(piece, size);
                    } catch (...) {
                        thrown = std::current_exception();
                        Cancel(connection);
                    }
                }
                // Each piece belongs to the caller of libpq and is freed even after a throw, as
                // the loop keeps draining.
                PQfreemem(piece);
            }
            // -1: the data has ended, the COPY's own result follows; -2: the link broke, and
            // libpq's failure follows (its words kept here should none come).
            if (size == -2)
                linkBroke = Failure(connection, nullptr);
        } else if (status != PGRES_COMMAND_OK && !error) {
            error = Failure(connection, raw);
        }
    }
    // The callback's exception goes first, since a server error after it is usually just the
    // answer to the cancel.
    if (thrown)
        std::rethrow_exception(thrown);
    if (error)
        throw *error;
    if (linkBroke)
        throw *linkBroke;
    // A COPY of no rows still announces itself, so this meets statements that succeed without
    // being a COPY, such as a plain UPDATE.
    if (!copied)
        throw TStatementFailed{QStringLiteral("the statement gave no COPY data"), QString()};
}

bool ConnectionOk(PGconn *connection)
{
    // Reads the state libpq has noted without asking the server, so a link that died while idle
    // shows only after its next use.
    return connection && PQstatus(connection) == CONNECTION_OK;
}
