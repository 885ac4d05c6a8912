// The database server engine: register, history and access password in a PostgreSQL database,
// reached through Qt's QPSQL driver. A site chooses it with Archivio.ini in the program folder:
//   [Archivio]
//   Connessione=host=server port=5432 dbname=velmora user=magazzino sslmode=prefer
// Transactions stand where the files take locks; every call is one short transaction (or one
// statement), so nothing stays open while a screen waits for the clerk.
#pragma once

#include "core/storage/storage.h"

#include <QString>
#include <memory>

inline const char *const ArchiveSettingsFileName = "Archivio.ini";

enum class TArchiveKind {
    Files,       // no Archivio.ini, or no connection string in it
    Server,      // a usable connection string
    Unreadable,  // Archivio.ini exists but cannot be read
    Invalid,     // the connection string cannot be parsed
    HasPassword, // the connection string holds a password
};

struct TArchiveChoice
{
    TArchiveKind kind = TArchiveKind::Files;
    // The connection string as handed to the driver (kind Server only).
    QString connection;
    // The server as messages name it: host, port and database (or the service).
    QString server;
    // connect_timeout in force, in seconds (0: none).
    int connectTimeout = 0;
    // Whether the string's own options set a statement timeout.
    bool ownStatementTimeout = false;
};

// Connect timeout added when the connection string has none.
inline constexpr int DefaultConnectTimeoutSeconds = 10;

// [Archivio] Connessione of Archivio.ini in the program folder. A missing file, section or key,
// or an empty value, means the record files.
TArchiveChoice ReadArchiveChoice();
// Checks a libpq connection string (key=value pairs or a postgresql:// address) and prepares it
// for the driver: a password is refused; connect_timeout, TCP keepalives and an application name
// are added when missing.
TArchiveChoice CheckConnectionString(const QString &text);

struct TServerOptions
{
    // The stored password (letters a-z upper-cased) that a newly created archive starts with;
    // none when empty.
    QString firstPassword;
    // Statement timeout of every connection, unless the connection string's options set one.
    int statementTimeoutMs = 30000;
};

// The schema version this program creates and reads.
inline constexpr int ServerSchemaVersion = 1;

// The engine on the server of a choice of kind Server. Nothing is connected until the first call.
std::unique_ptr<TStorageEngine> MakeServerStorage(const TArchiveChoice &choice, const TServerOptions &options = {});
