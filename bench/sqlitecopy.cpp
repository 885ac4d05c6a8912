/*
 * Copies register records into an SQLite table and runs a two-filter LIKE search over such a
 * table. The copy takes its column list from the register's field names, then passes each record
 * through one prepared insert inside one transaction. The search opens the database on its own, so
 * the copy must have been completed before. Most SQLite results go through a shared check that
 * turns an error code into an exception.
 */
#include "sqlitecopy.h"

#include "core/records/materialrecord.h"
#include "core/storage/registerfile.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

// SQLITE_ROW and SQLITE_DONE are normal results of a step, so they pass like SQLITE_OK. Without a
// connection the message comes from the code alone.
void Check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

} // namespace

void WriteSqliteCopy(const QString &registerPath, const QString &dbPath)
{
    // An old database would already hold the table, and CREATE TABLE would fail.
    QFile::remove(dbPath);
    QFile in(registerPath);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + registerPath.toStdString());
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          nullptr),
          db, "open");
    const QStringList names = RegisterFieldNames();
    QString create = QStringLiteral("CREATE TABLE schede (");
    QString insert = QStringLiteral("INSERT INTO schede VALUES (");
    // Both statements grow from the same names, so placeholder and column positions agree: names A
    // and B give "A TEXT, B TEXT" and "?, ?".
    for (int i = 0; i < names.size(); ++i) {
        create += (i ? QStringLiteral(", ") : QString()) + names[i] + QStringLiteral(" TEXT");
        insert += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    create += QLatin1Char(')');
    insert += QLatin1Char(')');
    Check(sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr), db, "create");
    // One transaction for all rows; otherwise SQLite would commit after each insert, which is far
    // slower.
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *stmt = nullptr;
    Check(sqlite3_prepare_v2(db, insert.toUtf8().constData(), -1, &stmt, nullptr), db, "prepare");
    TSchedaMateriale record;
    // A tail shorter than a record ends the loop and is not copied.
    while (in.read(reinterpret_cast<char *>(&record), RegisterRecordSize) == RegisterRecordSize) {
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray text = RecordFieldText(record, names[i]).toUtf8();
            // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it take its own copy,
            // needed because the text is gone before the step runs.
            Check(sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT), db, "bind");
        }
        Check(sqlite3_step(stmt), db, "insert");
        // A stepped statement must be reset before it accepts new bindings.
        sqlite3_reset(stmt);
    }
    // sqlite3_close refuses a connection that still has a statement open.
    sqlite3_finalize(stmt);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    Check(sqlite3_close(db), nullptr, "close");
}

TSqliteAnswer SqliteLikeSearch(const QString &dbPath, const QString &tipo, const QString &utilizzo)
{
    sqlite3 *db = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt *stmt = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT Codice, Tipo, Utilizzo, Note FROM schede WHERE Tipo LIKE ?1 AND Utilizzo LIKE ?2",
                             -1, &stmt, nullptr),
          db, "prepare");
    // LIKE ignores case for ASCII letters by default, so "chiav" becomes "%chiav%" and finds
    // "Chiavetta USB". A % or _ inside the filter acts as a wildcard.
    const QByteArray t = (QLatin1Char('%') + tipo + QLatin1Char('%')).toUtf8();
    const QByteArray u = (QLatin1Char('%') + utilizzo + QLatin1Char('%')).toUtf8();
    sqlite3_bind_text(stmt, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    TSqliteAnswer answer;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++answer.rows;
        for (int c = 0; c < 4; ++c) {
            // Asked for as text first, so that the byte count is that of the UTF-8 form.
            sqlite3_column_text(stmt, c);
            answer.bytes += sqlite3_column_bytes(stmt, c);
        }
    }
    // The loop also stops on an error; only SQLITE_DONE passes here.
    Check(rc, db, "select");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}
