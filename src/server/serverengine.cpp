// The server engine: one session, its stores and its bulk path.
#include "server/pgstorage.h"
#include "server/serverarchive.h"
#include "server/serverstores.h"

namespace {

// All the stores and the bulk path work through one session. The accessors return the engine's own
// members, so what they give is valid only while the engine lives.
class TServerStorage final : public TStorageEngine
{
public:
    TServerStorage(const TArchiveChoice &choice, const TServerOptions &options)
        : m_session(choice, options), m_register(m_session), m_history(m_session), m_access(m_session),
          m_documents(m_session), m_bulk(m_session)
    {
    }
    TRegisterStore &registerStore() override { return m_register; }
    THistoryStore &historyStore() override { return m_history; }
    TAccessStore &accessStore() override { return m_access; }
    TDocumentStore &documentStore() override { return m_documents; }
    TServerStatus serverStatus() const override { return {m_session.server()}; }
    TArchiveBulk *bulk() override { return &m_bulk; }

private:
    // Must stay the first member: members are built in the order of declaration and destroyed in
    // reverse, so the session is ready before the parts that receive it and outlives them.
    TServerSession m_session;
    TServerRegister m_register;
    TServerHistory m_history;
    TServerAccess m_access;
    TServerDocuments m_documents;
    TServerBulk m_bulk;
};

} // namespace

std::unique_ptr<TStorageEngine> MakeServerStorage(const TArchiveChoice &choice, const TServerOptions &options)
{
    return std::make_unique<TServerStorage>(choice, options);
}
