/*
 * Counts, loads and dumps a whole archive, each as one piece of work given to the session. A load
 * locks the four tables, empties them, then takes cards, operations, the stored password and the
 * documents from the feed, in that order, and returns its own tally of what it wrote. Cards and
 * operations pass through a batching insert that has to be flushed when its part of the feed ends,
 * while documents go in one by one. A dump hands the same parts to the sink in the same order.
 */
#include "server/serverarchive.h"

#include "core/text/fieldtext.h"
#include "server/serverstores.h"

#include <algorithm>

namespace {

// All four figures come from one statement, so they describe the same state of the tables even
// when other workstations are writing.
TArchiveCounts CountsOf(PGconn *connection)
{
    const TPgResult rows = ExecuteRow(connection, "SELECT (SELECT count(*) FROM velmora.schedario), "
                                                  "(SELECT count(*) FROM velmora.storico), "
                                                  "(SELECT count(*) FROM velmora.documenti), "
                                                  "EXISTS (SELECT 1 FROM velmora.accesso)");
    TArchiveCounts counts;
    counts.cards = int(rows.integerAt(0, 0));
    counts.operations = int(rows.integerAt(0, 1));
    counts.documents = int(rows.integerAt(0, 2));
    counts.password = rows.booleanAt(0, 3);
    return counts;
}

// Rows inserted a batch at a time, each batch one statement of many rows: a statement per row
// would cost a round trip each.
template <class Record>
class TBatchInsert
{
public:
    TBatchInsert(PGconn *connection, const char *table, const char *numberColumn, const std::vector<TColumn> &columns)
        : m_connection(connection), m_table(table), m_numberColumn(numberColumn), m_columns(columns)
    {
        // A few hundred rows a statement: far fewer round trips, while the server's work on one
        // statement stays small (and within the protocol's 65535 parameters).
        m_batch = std::min(200, 60000 / int(columns.size() + 1));
        m_rows.reserve(std::size_t(m_batch));
        // The text for a full batch is built once and used again; only a shorter last batch needs
        // a text of its own.
        m_fullSql = sql(m_batch);
    }

    // The record is copied, so the caller may fill the same object again for the next row. A batch
    // that becomes full is sent at once.
    void add(int number, const Record &record)
    {
        m_numbers.push_back(number);
        m_rows.push_back(record);
        if (int(m_rows.size()) == m_batch)
            flush();
    }

    // Must be called after the last add(): nothing else sends a batch that is not full, and its
    // rows would be lost without an error. With no rows waiting it does nothing, since an INSERT
    // with an empty VALUES list is not valid SQL.
    void flush()
    {
        if (m_rows.empty())
            return;
        TParams params;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // The number first, then the fields, row after row: the order in which sql() numbers
            // its parameters.
            params.number(m_numbers[i]);
            params.fields(&m_rows[i], m_columns);
        }
        Execute(m_connection, int(m_rows.size()) == m_batch ? m_fullSql : sql(int(m_rows.size())), params);
        m_rows.clear();
        m_numbers.clear();
    }

private:
    // With 2 columns the width is 3: the first row takes $1 for its number and $2, $3 for its
    // fields, the second $4 and then $5, $6.
    QByteArray sql(int rows) const
    {
        QByteArray text = "INSERT INTO " + m_table + " (" + m_numberColumn + ", " + ColumnList(m_columns) + ") VALUES ";
        const int width = int(m_columns.size()) + 1;
        for (int r = 0; r < rows; ++r) {
            text += r ? ", ($" : "($";
            text += QByteArray::number(r * width + 1) + "::integer, ";
            text += ColumnTerms(m_columns, "$%n::bytea", ", ", r * width + 2);
            text += ')';
        }
        return text;
    }

    PGconn *m_connection;
    QByteArray m_table;
    QByteArray m_numberColumn;
    // Held by reference, so the list given to the constructor must outlive this object.
    const std::vector<TColumn> &m_columns;
    int m_batch = 1;
    QByteArray m_fullSql;
    std::vector<Record> m_rows;
    std::vector<int> m_numbers;
};

} // namespace

TArchiveCounts TServerBulk::counts()
{
    return m_session.run(TWork::Read, [](PGconn *connection) { return CountsOf(connection); });
}

TArchiveCounts TServerBulk::load(TArchiveFeed &feed, bool replace)
{
    return m_session.run(TWork::Write, [&](PGconn *connection) {
        // No workstation writes while the archive is replaced; reading goes on until the commit.
        Execute(connection, "LOCK TABLE velmora.schedario, velmora.storico, velmora.documenti, velmora.accesso "
                            "IN EXCLUSIVE MODE");
        // Counted after the lock is taken, so nothing can be added by another workstation between
        // this check and the deletions.
        const TArchiveCounts before = CountsOf(connection);
        if (!before.isEmpty() && !replace)
            throw ArchiveNotEmpty(before);
        for (const char *sql : {"DELETE FROM velmora.schedario", "DELETE FROM velmora.storico",
                                "DELETE FROM velmora.documenti", "DELETE FROM velmora.accesso"})
            Execute(connection, sql);

        // The tally also numbers the rows: it is raised before each add, so the first card and the
        // first operation get 1, the lowest number the tables accept.
        TArchiveCounts after;
        TBatchInsert<TSchedaMateriale> cards(connection, "velmora.schedario", "posizione", RegisterColumns());
        feed.cards([&](const TSchedaMateriale &record) { cards.add(++after.cards, record); });
        cards.flush();
        TBatchInsert<TOperazioneStorico> operations(connection, "velmora.storico", "progressivo", HistoryColumns());
        feed.operations([&](const TOperazioneStorico &record) { operations.add(++after.operations, record); });
        operations.flush();

        // The value is written just as the feed gives it, already in its stored form;
        // TServerAccess::change() is where a plain password is converted. An empty value leaves
        // the table without a row.
        const QString password = feed.storedPassword();
        if (!password.isEmpty()) {
            TParams params;
            params.text(password.toUtf8());
            Execute(connection, "INSERT INTO velmora.accesso (unica, valore) VALUES (true, $1::text)", params);
            after.password = true;
        }
        // A plain INSERT, without the ON CONFLICT of TServerDocuments::store(): two names that
        // give the same key break the primary key and end the load with an error.
        feed.documents([&](const QString &name, const QByteArray &bytes) {
            TParams params;
            params.bytes(DocumentKey(name));
            params.bytes(bytes.constData(), int(bytes.size()));
            Execute(connection, "INSERT INTO velmora.documenti (nome, contenuto) VALUES ($1::bytea, $2::bytea)",
                    params);
            ++after.documents;
        });
        // Called while the transaction is still open, so a failure raised here undoes the whole
        // load.
        feed.finish();
        return after;
    });
}

TArchiveCounts TServerBulk::dump(TArchiveSink &sink)
{
    return m_session.run(TWork::Snapshot, [&](PGconn *connection) {
        TArchiveCounts counts;
        // Each row handed over as it comes, through the one load of a record.
        TSchedaMateriale card;
        TRecordLoader cardLoader(RegisterColumns(), &card, sizeof card);
        counts.cards = StreamRows(connection,
                                  "SELECT " + ColumnList(RegisterColumns()) + " FROM velmora.schedario ORDER BY posizione",
                                  [&](const TPgResult &row) {
                                      row.loadRow(0, 0, cardLoader);
                                      // The same record is filled again for the next row, so the
                                      // sink must copy whatever it keeps after the call.
                                      sink.card(card);
                                  });
        TOperazioneStorico operation;
        TRecordLoader operationLoader(HistoryColumns(), &operation, sizeof operation);
        counts.operations = StreamRows(
            connection, "SELECT " + ColumnList(HistoryColumns()) + " FROM velmora.storico ORDER BY progressivo",
            [&](const TPgResult &row) {
                row.loadRow(0, 0, operationLoader);
                sink.operation(operation);
            });
        {
            const TPgResult rows = Execute(connection, "SELECT valore FROM velmora.accesso WHERE unica");
            counts.password = rows.rowCount() == 1;
            // The sink is told even when there is no password: it gets an empty string, which
            // load() takes as none.
            sink.storedPassword(counts.password ? rows.textAt(0, 0) : QString());
        }
        // One document at a time, so that only one is ever in memory.
        const TPgResult names = Execute(connection, "SELECT nome FROM velmora.documenti ORDER BY nome");
        for (int i = 0; i < names.rowCount(); ++i) {
            TParams params;
            // The name goes back as the very bytes the server gave, with no conversion to text and
            // back that could miss the row.
            params.bytes(names.cell(i, 0), names.cellSize(i, 0));
            const TPgResult document =
                Execute(connection, "SELECT contenuto FROM velmora.documenti WHERE nome = $1::bytea", params);
            if (document.rowCount() == 1)
                sink.document(FromWindows1252(names.bytesAt(i, 0)), document.bytesAt(0, 0));
        }
        counts.documents = names.rowCount();
        return counts;
    });
}
