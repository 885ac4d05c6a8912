// The database server engine: register, history and access password in a PostgreSQL database,
// reached through Qt's QPSQL driver. A site chooses it with Archivio.ini in the program folder:
//   [Archivio]
//   Connessione=host=server port=5432 dbname=velmora user=magazzino sslmode=prefer
// Transactions stand where the files take locks; every call is one short transaction (or one
// statement), so nothing stays open while a screen waits for the clerk.
#pragma once

#include "core/storage/storage.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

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

// [Archivio] Connessione of Archivio.ini in the program folder (UTF-8, with or without its
// byte-order mark, or Windows-1252). Only a missing file means the record files; a file that is
// there and does not hold exactly one non-empty Connessione in [Archivio] is Malformed.
TArchiveChoice ReadArchiveChoice();
// The connection string of Archivio.ini's content, or what is wrong with its layout.
TArchiveLayoutFault ParseArchiveSettings(const QByteArray &content, QString &connection);
// Italian words for what is wrong, to follow "il file Archivio.ini " in a message.
QString ArchiveLayoutProblem(TArchiveLayoutFault fault);
// Checks a libpq connection string (key=value pairs or a postgresql:// address) and prepares it
// for the driver: a secret (password, sslpassword) is refused; connect_timeout, TCP keepalives and
// an application name are added when missing.
TArchiveChoice CheckConnectionString(const QString &text);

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

// The schema version this program creates and reads.
// 2: the attached documents (an archive of version 1 is brought up to it at the first connection).
// 3: the rule of document names on the server, and the operation id of each history record.
inline constexpr int ServerSchemaVersion = 3;

// What one bytea value on the server can hold: 1 GB. A document of this size or more can never be
// stored there, and is refused before it is read.
inline constexpr qint64 ServerDocumentLimitBytes = qint64(1) << 30;

// Key of the advisory lock under which a workstation makes or upgrades the schema.
inline constexpr qint64 ServerSchemaLockKey = 0x56454C4D4F5241; // "VELMORA"

// The engine on the server of a choice of kind Server. Nothing is connected until the first call.
std::unique_ptr<TStorageEngine> MakeServerStorage(const TArchiveChoice &choice, const TServerOptions &options = {});

// ---- Moving a site's archive onto the server and back (velmora_archivio) ---------------------

struct TArchiveCounts
{
    int cards = 0;
    int operations = 0;
    int documents = 0;
    bool password = false;
    bool isEmpty() const { return cards == 0 && operations == 0 && documents == 0; }
};

// Hands a whole archive over, each part in its order.
class TArchiveFeed
{
public:
    virtual ~TArchiveFeed() = default;
    virtual void cards(const std::function<void(const TSchedaMateriale &)> &take) = 0;
    virtual void operations(const std::function<void(const TOperazioneStorico &)> &take) = 0;
    // The access password as stored (enciphered); empty when there is none.
    virtual QString storedPassword() = 0;
    // Each document: its name (a plain name that a card's field can hold) and its bytes.
    virtual void documents(const std::function<void(const QString &, const QByteArray &)> &take) = 0;
    // Called last, before anything is made lasting: throws when what was handed over is no
    // longer what the source holds.
    virtual void finish() {}
};

// Takes a whole archive, each part in its order.
class TArchiveSink
{
public:
    virtual ~TArchiveSink() = default;
    virtual void card(const TSchedaMateriale &record) = 0;
    virtual void operation(const TOperazioneStorico &record) = 0;
    virtual void storedPassword(const QString &value) = 0;
    virtual void document(const QString &name, const QByteArray &bytes) = 0;
};

// The database already holds an archive, and replacing it was not asked for.
class ArchiveNotEmpty : public std::runtime_error
{
public:
    explicit ArchiveNotEmpty(const TArchiveCounts &counts)
        : std::runtime_error("the archive on the server is not empty"), m_counts(counts)
    {
    }
    const TArchiveCounts &counts() const { return m_counts; }

private:
    TArchiveCounts m_counts;
};

// `server` is an engine made by MakeServerStorage. Failures raise ServerError (or what the feed
// or the sink raise), and leave the database as it was.
TArchiveCounts ServerArchiveCounts(TStorageEngine &server);
// Replaces the whole archive by the feed's, in one transaction, with every card at its position
// and every field's bytes as they are; ArchiveNotEmpty when the database holds cards, operations
// or documents and `replace` is false.
TArchiveCounts LoadServerArchive(TStorageEngine &server, TArchiveFeed &feed, bool replace);
// Hands the whole archive to the sink as one moment of it (one read-only transaction).
TArchiveCounts DumpServerArchive(TStorageEngine &server, TArchiveSink &sink);
