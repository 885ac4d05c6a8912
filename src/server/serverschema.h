// The archive's tables on the server, made by the first workstation that finds none and brought
// up to this program's version, step by step, by the first one of a newer program.
#pragma once

#include "core/storage/archivechoice.h"
#include "server/pglink.h"

// The archive holds a row that the next version's rules refuse: it stays at its version.
struct TUpgradeBlocked
{
    QString why;
};

// The schema version of the archive.
int SchemaVersion(PGconn *connection);
// Makes the schema when there is none, or brings an older one up to this version (unless
// `options.readOlderSchema`), under the schema lock; returns the version found afterwards.
// TStatementFailed or TUpgradeBlocked when it cannot, leaving the archive as it was.
int EnsureSchema(PGconn *connection, const TServerOptions &options);
