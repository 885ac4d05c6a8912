// The one way a statement reaches the server: libpq on the connection that Qt's QPSQL driver
// opened. Values go and rows come back in binary (bytea as its bytes, integers in network order):
// no escaping, no QVariant per value; the scans' binary COPY and the archive's single-row mode on
// the same session.
#pragma once

#include "core/storage/recordcolumns.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <list>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// A statement the server (or libpq) refused: its words and its SQLSTATE.
struct TStatementFailed
{
    QString message;
    QString state;
};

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
    ~TPgResult();
    int rowCount() const;
    bool isNullAt(int row, int column) const;
    const char *cell(int row, int column) const;
    int cellSize(int row, int column) const;
    QByteArray bytesAt(int row, int column) const { return QByteArray(cell(row, column), cellSize(row, column)); }
    // An integer (4 or 8 bytes, network order), a boolean, a text.
    qint64 integerAt(int row, int column) const;
    bool booleanAt(int row, int column) const { return cellSize(row, column) == 1 && cell(row, column)[0] != 0; }
    QString textAt(int row, int column) const { return QString::fromUtf8(cell(row, column), cellSize(row, column)); }
    // Columns first.. of a row into a record, each field as StoreFieldText leaves it.
    void loadRow(int row, int first, TRecordLoader &record) const;

private:
    PGresult *m_result;
};

// The values of one statement: byte strings sent as they are, numbers and texts as text.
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
    void null()
    {
        m_values.push_back(nullptr);
        m_sizes.push_back(0);
        m_formats.push_back(0);
    }
    void number(qint64 value) { text(QByteArray::number(value)); }
    void text(const QByteArray &utf8)
    {
        m_owned.push_back(utf8);
        m_values.push_back(m_owned.back().constData());
        m_sizes.push_back(0);
        m_formats.push_back(0);
    }
    // The one bind of a record: each column's significant bytes, pointing into the record.
    void fields(const void *record, const std::vector<TColumn> &columns)
    {
        for (const TColumn &c : columns) {
            const TFieldView field = FieldOf(record, c);
            bytes(field.data, field.size);
        }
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

// One statement; TStatementFailed when it fails. The SQL text is always the program's own: every
// outside value is a parameter.
TPgResult Execute(PGconn *connection, const QByteArray &sql, const TParams &params = {});
// A statement of transaction control (BEGIN, COMMIT, ROLLBACK), as the simple query of the
// protocol: what every client sends for it.
void ExecuteControl(PGconn *connection, const char *sql);
// A statement that must return one row.
TPgResult ExecuteRow(PGconn *connection, const QByteArray &sql, const TParams &params = {});
// Runs `sql` (the program's own, without parameters) and hands each row to `take` as it arrives:
// libpq's single-row mode keeps one row in memory at a time, where a whole result of a large
// register would take many times the register's size. Returns the number of rows.
int StreamRows(PGconn *connection, const QByteArray &sql, const std::function<void(const TPgResult &)> &take);
// Runs `sql`, a COPY ... TO STDOUT of the program's own (without parameters), and hands each piece
// of its data to `take` as it arrives: a piece per row as the server sends them, with no result
// made per row. The COPY and its final result are read to their end whatever happens, so the
// connection is free again afterwards; the server's failure is a TStatementFailed, and what `take`
// throws comes out once the rest of the answer has been let go.
void CopyOut(PGconn *connection, const QByteArray &sql, const std::function<void(const char *, int)> &take);
// Whether libpq still holds the connection for good.
bool ConnectionOk(PGconn *connection);
