#include "server/serverschema.h"

#include "core/access/password.h"
#include "core/records/documentname.h"
#include "core/text/fieldtext.h"
#include "server/pgstorage.h"

#include <libpq-fe.h>

namespace {

bool SchemaExists(PGconn *connection)
{
    return ExecuteRow(connection, "SELECT to_regclass('velmora.versione') IS NOT NULL").booleanAt(0, 0);
}

void LockSchema(PGconn *connection, bool lock)
{
    TParams params;
    params.number(ServerSchemaLockKey);
    Execute(connection, lock ? "SELECT pg_advisory_lock($1::bigint)" : "SELECT pg_advisory_unlock($1::bigint)",
            params);
}

// The server's copy of the one rule of document names (CheckDocumentName) over the name's
// Windows-1252 bytes, made from the same list of forbidden characters.
QByteArray DocumentNameRule()
{
    QString rule = QStringLiteral("octet_length(nome) BETWEEN 1 AND %1 AND nome NOT IN ('\\x2e'::bytea, "
                                  "'\\x2e2e'::bytea) AND substring(nome FROM 1 FOR 1) <> '\\x20'::bytea "
                                  "AND substring(nome FROM octet_length(nome) FOR 1) <> '\\x20'::bytea")
                       .arg(DocumentNameCapacity);
    for (int b = 0; b < 256; ++b)
        if (IsForbiddenNameChar(Windows1252Char(std::uint8_t(b))))
            rule += QStringLiteral(" AND position('\\x%1'::bytea IN nome) = 0").arg(b, 2, 16, QLatin1Char('0'));
    return rule.toLatin1();
}

// One row per document: its name as the register's fields hold it (Windows-1252 bytes, at
// most a field's capacity) and its bytes.
void CreateDocuments(PGconn *connection)
{
    Execute(connection, "CREATE TABLE velmora.documenti (nome bytea PRIMARY KEY CHECK (octet_length(nome) BETWEEN 1 "
                        "AND "
                            + QByteArray::number(DocumentNameCapacity)
                            + "), contenuto bytea NOT NULL)");
}

// Version 3: a document's name keeps the one rule of names (no path, no control character),
// so that no row can send a copy outside the documents folder; each operation of the history
// carries the id its summary made, so that a summary confirmed twice is stored once.
void UpgradeToVersion3(PGconn *connection)
{
    const TPgResult refused = Execute(
        connection, "SELECT nome FROM velmora.documenti WHERE NOT (" + DocumentNameRule() + ") ORDER BY nome LIMIT 1");
    if (refused.rowCount() > 0)
        throw TUpgradeBlocked{ShownDocumentName(refused.bytesAt(0, 0))};
    Execute(connection,
            "ALTER TABLE velmora.documenti ADD CONSTRAINT documenti_nome_ammesso CHECK (" + DocumentNameRule() + ")");
    Execute(connection, "ALTER TABLE velmora.storico ADD COLUMN operazione uuid UNIQUE");
}

void SetVersion(PGconn *connection, const char *sql)
{
    TParams params;
    params.number(ServerSchemaVersion);
    Execute(connection, sql, params);
}

// An archive made by an earlier version is brought up to this one, step by step, in one
// transaction; one made by a newer program is left as it is.
void UpgradeSchema(PGconn *connection)
{
    const int from = SchemaVersion(connection);
    if (from >= ServerSchemaVersion)
        return;
    // An archive of the first server version has no documents yet.
    if (from < 2)
        CreateDocuments(connection);
    if (from < 3)
        UpgradeToVersion3(connection);
    SetVersion(connection, "UPDATE velmora.versione SET versione = $1::integer");
}

void CreateSchema(PGconn *connection, const TServerOptions &options)
{
    // Each field is its significant Windows-1252 bytes, at most its capacity: what is read
    // back is byte for byte what was stored, whatever the database's own encoding.
    auto columns = [](const std::vector<TColumn> &list) {
        QByteArray ddl;
        for (const TColumn &c : list)
            ddl += ", " + QByteArray(c.name) + " bytea NOT NULL CHECK (octet_length(" + c.name
                   + ") <= " + QByteArray::number(c.capacity) + ")";
        return ddl;
    };
    Execute(connection, "CREATE SCHEMA IF NOT EXISTS velmora");
    Execute(connection, "CREATE TABLE velmora.versione (versione integer NOT NULL)");
    Execute(connection, "CREATE TABLE velmora.schedario (posizione integer PRIMARY KEY CHECK (posizione >= 1)"
                            + columns(RegisterColumns()) + ')');
    Execute(connection, "CREATE TABLE velmora.storico (progressivo integer PRIMARY KEY CHECK (progressivo >= 1)"
                            + columns(HistoryColumns()) + ')');
    Execute(connection, "CREATE TABLE velmora.accesso (unica boolean PRIMARY KEY DEFAULT true CHECK (unica), "
                        "valore text NOT NULL)");
    CreateDocuments(connection);
    UpgradeToVersion3(connection);
    SetVersion(connection, "INSERT INTO velmora.versione (versione) VALUES ($1::integer)");
    if (!options.firstPassword.isEmpty()) {
        TParams params;
        params.text(StoredPasswordValue(options.firstPassword).toUtf8());
        Execute(connection, "INSERT INTO velmora.accesso (valore) VALUES ($1::text)", params);
    }
}

} // namespace

int SchemaVersion(PGconn *connection)
{
    return int(ExecuteRow(connection, "SELECT max(versione) FROM velmora.versione").integerAt(0, 0));
}

int EnsureSchema(PGconn *connection, const TServerOptions &options)
{
    if (!SchemaExists(connection) || (SchemaVersion(connection) < ServerSchemaVersion && !options.readOlderSchema)) {
        // Two workstations may start at once on an empty database: the second one waits on
        // the lock, held by the session outside any transaction, and then looks again in a
        // transaction begun after the wait, which sees the tables the first one made (one
        // begun before would still see the catalogue as it was).
        LockSchema(connection, true);
        try {
            ExecuteControl(connection, "BEGIN");
            if (!SchemaExists(connection))
                CreateSchema(connection, options);
            else
                UpgradeSchema(connection);
            ExecuteControl(connection, "COMMIT");
        } catch (...) {
            if (ConnectionOk(connection)) {
                PQclear(PQexec(connection, "ROLLBACK"));
                LockSchema(connection, false);
            }
            throw;
        }
        LockSchema(connection, false);
    }
    return SchemaVersion(connection);
}
