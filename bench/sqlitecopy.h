// The register's rows in an SQLite database, and a search over them with LIKE: the alternative a
// user could build, as the reference of the two-filter search.
#pragma once

#include <QString>

// Writes every record of the register file at `registerPath` into a new SQLite database at `dbPath`
// (table "schede", one TEXT column per field in stored order, each field's loaded text in UTF-8).
// Throws std::runtime_error when either file fails.
void WriteSqliteCopy(const QString &registerPath, const QString &dbPath);

struct TSqliteAnswer
{
    long long rows = 0;
    long long bytes = 0; // bytes of the four columns a list line shows, read from every row
};

// Opens the database read-only, runs SELECT Codice, Tipo, Utilizzo, Note FROM schede WHERE
// Tipo LIKE '%tipo%' AND Utilizzo LIKE '%utilizzo%', reads every answer's columns and closes it.
TSqliteAnswer SqliteLikeSearch(const QString &dbPath, const QString &tipo, const QString &utilizzo);
