// Where a site keeps its archive: the record files of the program folder, or the PostgreSQL
// database that Archivio.ini in the program folder names:
//   [Archivio]
//   Connessione=host=server port=5432 dbname=velmora user=magazzino sslmode=prefer
// Plain data, known to every engine and to whoever chooses one (engines/archiveengine.h).
#pragma once

#include "core/storage/storage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

inline const char *const ArchiveSettingsFileName = "Archivio.ini";

enum class TArchiveKind {
    Files,       // no Archivio.ini
    Server,      // a usable connection string
    Unreadable,  // Archivio.ini exists but cannot be read
    Invalid,     // the connection string cannot be parsed
    HasPassword, // the connection string holds a password (or the passphrase of a key)
    Malformed,   // Archivio.ini exists, but does not hold one connection string (see layout)
};

// What is wrong with an Archivio.ini that does not hold one connection string.
enum class TArchiveLayoutFault {
    None,
    NoSection, // no [Archivio] section
    NoKey,     // no Connessione key in it
    EmptyKey,  // an empty Connessione
    SecondKey, // more than one Connessione line
    NulByte,   // a NUL byte in the file (a UTF-16 file, or damage)
};

struct TArchiveChoice
{
    TArchiveKind kind = TArchiveKind::Files;
    // Kind Malformed only.
    TArchiveLayoutFault layout = TArchiveLayoutFault::None;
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

// Archivio.ini in the program folder (UTF-8, with or without its byte-order mark, or
// Windows-1252): the choice when the file alone settles it (no file: the record files; a file
// that cannot be read; one that does not hold exactly one non-empty Connessione in [Archivio]),
// otherwise none, and its connection string in `connection`, still to be checked.
std::optional<TArchiveChoice> ReadArchiveSettings(QString &connection);
// The connection string of Archivio.ini's content, or what is wrong with its layout.
TArchiveLayoutFault ParseArchiveSettings(const QByteArray &content, QString &connection);
// Italian words for what is wrong, to follow "il file Archivio.ini " in a message.
QString ArchiveLayoutProblem(TArchiveLayoutFault fault);

struct TServerOptions
{
    // The stored password (letters a-z upper-cased) that a newly created archive starts with;
    // none when empty.
    QString firstPassword;
    // Statement timeout of every connection, unless the connection string's options set one.
    int statementTimeoutMs = 30000;
    // Where "Apri" writes the copies of documents that it hands to the desktop; a temporary
    // folder of the program's own, removed when it ends, when empty.
    QString copiesFolder;
    // An archive of an earlier version (from 2) is read as it is instead of being upgraded:
    // for the archive tool's export, which only reads.
    bool readOlderSchema = false;
    // How long a transaction whose COMMIT got no answer may stay in progress on the server before
    // its outcome counts as unknown.
    int outcomeWaitMs = 10000;
};

// The archive a program folder names, and its engine: none when the choice is not usable.
struct TChosenStorage
{
    TArchiveChoice choice;
    std::unique_ptr<TStorageEngine> engine;
};
