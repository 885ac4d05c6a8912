// The server engine as a module of its own, loaded only where Archivio.ini puts the archive on a
// server, so that a workstation on the record files never loads libpq. The module exports one C
// function, ServerModuleEntry, that hands over this table for the version asked (null for another).
#pragma once

#include "core/storage/archivechoice.h"

#include <memory>

inline constexpr int ServerModuleVersion = 1;
// The module's file name without its platform's suffix (.so, .dll).
inline constexpr char ServerModuleName[] = "velmora_server";
inline constexpr char ServerModuleEntry[] = "velmora_server_module";

class TServerModule
{
public:
    virtual ~TServerModule() = default;
    // CheckConnectionString() of the module.
    virtual TArchiveChoice checkConnectionString(const QString &text) const = 0;
    // MakeServerStorage() of the module.
    virtual std::unique_ptr<TStorageEngine> makeStorage(const TArchiveChoice &choice,
                                                        const TServerOptions &options) const = 0;
};

extern "C" {
using TServerModuleEntryFunction = const TServerModule *(*)(int version);
}
