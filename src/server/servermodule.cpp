// The one exported function of the server engine's module.
#include "server/servermodule.h"

#include "server/pgstorage.h"

#include <QtGlobal>

namespace {

class TPgModule final : public TServerModule
{
public:
    TArchiveChoice checkConnectionString(const QString &text) const override { return CheckConnectionString(text); }
    std::unique_ptr<TStorageEngine> makeStorage(const TArchiveChoice &choice,
                                                const TServerOptions &options) const override
    {
        return MakeServerStorage(choice, options);
    }
};

} // namespace

// C linkage keeps the exported name unmangled; it must stay equal to the text of
// ServerModuleEntry, by which the function is looked up.
extern "C" Q_DECL_EXPORT const TServerModule *velmora_server_module(int version)
{
    // One table without state, made at the first call; the caller must not delete it.
    static const TPgModule module;
    return version == ServerModuleVersion ? &module : nullptr;
}
