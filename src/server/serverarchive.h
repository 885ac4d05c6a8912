// The server engine's bulk path: a whole archive loaded or dumped in one transaction.
#pragma once

#include "core/storage/archivetransfer.h"
#include "server/serversession.h"

class TServerBulk final : public TArchiveBulk
{
public:
    explicit TServerBulk(TServerSession &session) : m_session(session) {}
    TArchiveCounts counts() override;
    TArchiveCounts load(TArchiveFeed &feed, bool replace) override;
    TArchiveCounts dump(TArchiveSink &sink) override;

private:
    TServerSession &m_session;
};
