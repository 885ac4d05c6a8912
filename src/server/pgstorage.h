// The database server engine: register, history, access password and documents in a PostgreSQL
// database. Its layers: the connection string (connectionstring.cpp); the session with its schema
// (serversession, serverschema), every statement through libpq (pglink); the stores
// (serverrecords.cpp, serverdocuments.cpp); the archive's load and dump (serverarchive.cpp).
// Transactions stand where the files take locks.
#pragma once

#include "core/storage/archivechoice.h"
#include "core/storage/archivetransfer.h"
#include "core/storage/storage.h"

#include <QString>
#include <memory>

// Checks a libpq connection string (key=value pairs or a postgresql:// address) and prepares it
// for the driver: a secret (password, sslpassword) is refused; connect_timeout, TCP keepalives and
// an application name are added when missing.
TArchiveChoice CheckConnectionString(const QString &text);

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
// Its bulk() loads and dumps a whole archive in one transaction; failures raise ServerError (or
// what the feed or the sink raise), and leave the database as it was.
std::unique_ptr<TStorageEngine> MakeServerStorage(const TArchiveChoice &choice, const TServerOptions &options = {});
