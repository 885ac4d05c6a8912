// The register and the history on the server: a row per record, its columns as recordcolumns.h
// describes them.
#include "core/text/fieldtext.h"
#include "server/copyrows.h"
#include "server/serverstores.h"

namespace {

// Reports the index as the caller gave it, counted from 0, not the posizione of the row.
[[noreturn]] void NoRecord(int index)
{
    throw FileError(TFileFault::Read, "register record " + std::to_string(index) + " does not exist");
}

// Callers append their own WHERE or ORDER BY. The columns stand in the order of RegisterColumns(),
// which LoadCard() relies on.
const QByteArray &RegisterSelect()
{
    static const QByteArray sql = "SELECT " + ColumnList(RegisterColumns()) + " FROM velmora.schedario";
    return sql;
}

// Every row of `copy` (a COPY of the columns in binary), kept compact until the answer is complete;
// the rows are handed over once the statement has ended, so a visitor may use the store.
TCompactRows FetchAll(TServerSession &session, const QByteArray &copy, const std::vector<TColumn> &columns)
{
    return session.run(TWork::Read, [&](PGconn *connection) {
        TCompactRows rows(columns);
        TBinaryCopyReader reader(rows);
        CopyOut(connection, copy, [&](const char *data, int size) { reader.feed(data, std::size_t(size)); });
        reader.end();
        return rows;
    });
}

// The rows of `select` as a binary COPY: one message per row, no result made per row.
QByteArray CopyOf(const QByteArray &select)
{
    return "COPY (" + select + ") TO STDOUT (FORMAT binary)";
}

// Takes the first row only; the caller must have checked that there is one.
TSchedaMateriale LoadCard(const TPgResult &rows)
{
    TSchedaMateriale record;
    TRecordLoader loader(RegisterColumns(), &record, sizeof record);
    rows.loadRow(0, 0, loader);
    return record;
}

} // namespace

int TServerRegister::count()
{
    return m_session.run(TWork::Read, [](PGconn *connection) {
        return int(ExecuteRow(connection, "SELECT count(*) FROM velmora.schedario").integerAt(0, 0));
    });
}

TSchedaMateriale TServerRegister::read(int index)
{
    // Refused before the session is used, so a negative index costs no round trip.
    if (index < 0)
        NoRecord(index);
    return m_session.run(TWork::Read, [&](PGconn *connection) {
        TParams params;
        // Indexes count from 0 and posizione from 1: index 0 is the row with posizione 1. An index
        // past the last card finds no row and raises the same error as a negative one.
        params.number(index + 1);
        const TPgResult rows = Execute(connection, RegisterSelect() + " WHERE posizione = $1::integer", params);
        if (rows.rowCount() != 1)
            NoRecord(index);
        return LoadCard(rows);
    });
}

void TServerRegister::scan(const std::function<bool(const TSchedaMateriale &, int)> &visit)
{
    static const QByteArray sql = CopyOf(RegisterSelect() + " ORDER BY posizione");
    // The whole register has arrived before the first visit, so a failure of the server is raised
    // before any card is handed over.
    FetchAll(m_session, sql, RegisterColumns()).visit<TSchedaMateriale>(visit);
}

// Returns the new card's posizione, counted from 1: read() finds that card at the returned number
// less one.
int TServerRegister::appendNew(TSchedaMateriale &record)
{
    static const QByteArray insert = "INSERT INTO velmora.schedario (posizione, " + ColumnList(RegisterColumns())
                                     + ") VALUES ($1::integer, "
                                     + ColumnTerms(RegisterColumns(), "$%n::bytea", ", ", 2) + ')';
    // The work is done on a copy, so the caller's record takes its new number only once the write
    // has succeeded; after a failure it is as it was.
    TSchedaMateriale numbered = record;
    const int n = m_session.run(TWork::Write, [&](PGconn *connection) {
        // Numbers stay dense: the next one is taken and its row inserted under one lock, in
        // one transaction (a sequence would leave gaps after a failure).
        Execute(connection, "LOCK TABLE velmora.schedario IN EXCLUSIVE MODE");
        // An empty register gives 0 + 1 = 1; one whose last card is 41 gives 42.
        const int next =
            int(ExecuteRow(connection, "SELECT coalesce(max(posizione), 0) + 1 FROM velmora.schedario").integerAt(0, 0));
        // Whatever the caller had in this field is replaced, so the card's own number agrees with
        // its posizione.
        StoreFieldText(numbered.Scheda, MakeSchedaNumber(next));
        TParams params;
        params.number(next);
        params.fields(&numbered, RegisterColumns());
        Execute(connection, insert, params);
        return next;
    });
    record = numbered;
    return n;
}

bool TServerRegister::rewriteIfUnchanged(int index, const TSchedaMateriale &expected, const TSchedaMateriale &record)
{
    // The copy read earlier as the server would hand it back.
    TSchedaMateriale shown;
    TRecordLoader loader(RegisterColumns(), &shown, sizeof shown);
    // Each field goes through the same loader as a row from the server, so both sides of the
    // comparison have the same form. Compared directly, a difference only in how a field is filled
    // after its text could pass for a change.
    for (std::size_t i = 0; i < RegisterColumns().size(); ++i) {
        const TFieldView field = FieldOf(&expected, RegisterColumns()[i]);
        loader.field(i, field.data, field.size);
    }
    return rewrite(index, record, [&](const TSchedaMateriale &stored) { return StillUnchanged(stored, shown); });
}

// The caller's check judges the card as it stands on the server now, not a copy read earlier.
bool TServerRegister::rewriteIfStill(int index, const TRewriteCheck &check, const TSchedaMateriale &record)
{
    return rewrite(index, record, [&](const TSchedaMateriale &stored) { return StillPasses(stored, check); });
}

// In one transaction: the row read again and held, the one rule of the stores applied to it, and
// the row rewritten only when it still holds.
bool TServerRegister::rewrite(int index, const TSchedaMateriale &record,
                              const std::function<bool(const TSchedaMateriale &)> &still)
{
    // $1 is the posizione in the WHERE clause, so the columns are numbered from $2.
    static const QByteArray update = "UPDATE velmora.schedario SET "
                                     + ColumnTerms(RegisterColumns(), "%c = $%n::bytea", ", ", 2)
                                     + " WHERE posizione = $1::integer";
    if (index < 0)
        NoRecord(index);
    return m_session.run(TWork::Write, [&](PGconn *connection) {
        TParams where;
        where.number(index + 1);
        // FOR UPDATE holds the row until the transaction ends: another workstation rewriting the
        // same card waits at this read, and cannot slip a change in between the check and the
        // update.
        const TPgResult rows =
            Execute(connection, RegisterSelect() + " WHERE posizione = $1::integer FOR UPDATE", where);
        if (rows.rowCount() != 1)
            NoRecord(index);
        // A card that no longer holds is an ordinary answer, false with nothing written; a card
        // that does not exist raises an error instead.
        if (!still(LoadCard(rows)))
            return false;
        TParams params;
        params.number(index + 1);
        params.fields(&record, RegisterColumns());
        Execute(connection, update, params);
        return true;
    });
}

// Asks the server without writing anything. A read-only database is reported before missing
// rights, and both rights are needed because appendNew() inserts and rewrite() updates.
void TServerRegister::checkWritable()
{
    m_session.run(TWork::Read, [&](PGconn *connection) {
        const TPgResult rows = ExecuteRow(
            connection, "SELECT pg_is_in_recovery() OR current_setting('transaction_read_only')::boolean, "
                        "has_table_privilege('velmora.schedario', 'INSERT') "
                        "AND has_table_privilege('velmora.schedario', 'UPDATE')");
        if (rows.booleanAt(0, 0))
            m_session.raise(TServerFault::ReadOnly, TFileFault::Open, QStringLiteral("the database is read-only"));
        if (!rows.booleanAt(0, 1))
            m_session.raise(TServerFault::Refused, TFileFault::Open, QStringLiteral("no right to write the register"));
        return 0;
    });
}

namespace {

// Append order is the order of the numbers, dense like the register's.
const QByteArray &HistoryInsert()
{
    // max() without GROUP BY gives one row even on an empty table, so the first operation is
    // inserted with number 1. The number is worked out inside the INSERT, so the caller must
    // already hold the lock on the table.
    static const QByteArray sql = "INSERT INTO velmora.storico (progressivo, operazione, "
                                  + ColumnList(HistoryColumns())
                                  + ") SELECT coalesce(max(progressivo), 0) + 1, $1::uuid, "
                                  + ColumnTerms(HistoryColumns(), "$%n::bytea", ", ", 2)
                                  + " FROM velmora.storico RETURNING progressivo";
    return sql;
}

int InsertOperation(PGconn *connection, const TOperazioneStorico &record, const QUuid &operation)
{
    TParams params;
    // An operation without an id is stored with NULL, which the UNIQUE column accepts any number
    // of times.
    if (operation.isNull())
        params.null();
    else
        params.text(operation.toString(QUuid::WithoutBraces).toLatin1());
    params.fields(&record, HistoryColumns());
    return int(ExecuteRow(connection, HistoryInsert(), params).integerAt(0, 0));
}

} // namespace

// Returns the last number of the history either way. With 10 operations, a new one returns 11,
// while an id already stored, even on the 7th, adds nothing and returns 10.
int TServerHistory::storeOperation(const TOperazioneStorico &record, const QUuid &operation)
{
    return m_session.run(TWork::Write, [&](PGconn *connection) {
        // Locked before the id is looked up: otherwise two confirmations of one summary could both
        // find it missing, and the second would fail on the UNIQUE column.
        Execute(connection, "LOCK TABLE velmora.storico IN EXCLUSIVE MODE");
        if (!operation.isNull()) {
            TParams params;
            params.text(operation.toString(QUuid::WithoutBraces).toLatin1());
            const TPgResult seen = ExecuteRow(
                connection,
                "SELECT EXISTS (SELECT 1 FROM velmora.storico WHERE operazione = $1::uuid), "
                "coalesce(max(progressivo), 0) FROM velmora.storico",
                params);
            if (seen.booleanAt(0, 0))
                return int(seen.integerAt(0, 1));
        }
        return InsertOperation(connection, record, operation);
    });
}

void TServerHistory::scan(const std::function<void(const TOperazioneStorico &)> &visit)
{
    static const QByteArray sql =
        CopyOf("SELECT " + ColumnList(HistoryColumns()) + " FROM velmora.storico ORDER BY progressivo");
    // The shared visit wants a bool and passes a position; this visitor has neither, so the
    // position is dropped and true is returned for every row.
    FetchAll(m_session, sql, HistoryColumns()).visit<TOperazioneStorico>([&](const TOperazioneStorico &r, int) {
        visit(r);
        return true;
    });
}
