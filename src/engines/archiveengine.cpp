#include "engines/archiveengine.h"

#include "server/pgstorage.h"

TArchiveChoice ReadArchiveChoice()
{
    QString connection;
    if (std::optional<TArchiveChoice> settled = ReadArchiveSettings(connection))
        return *settled;
    return CheckConnectionString(connection);
}

TChosenStorage ChooseStorage(const TServerOptions &options)
{
    TChosenStorage chosen;
    chosen.choice = ReadArchiveChoice();
    switch (chosen.choice.kind) {
    case TArchiveKind::Files: chosen.engine = MakeFileStorage(); break;
    case TArchiveKind::Server: chosen.engine = MakeServerStorage(chosen.choice, options); break;
    case TArchiveKind::Unreadable:
    case TArchiveKind::Invalid:
    case TArchiveKind::HasPassword:
    case TArchiveKind::Malformed: break;
    }
    return chosen;
}
