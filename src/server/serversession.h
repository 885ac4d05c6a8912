// The session with the server: one connection (opened by Qt's QPSQL driver, used through libpq on
// its handle), its schema made or brought up to date at the first call, its transactions, and its
// failures turned into ServerError. Every call is one short transaction (or one statement), so
// nothing stays open while a screen waits for the clerk.
#pragma once

#include "core/storage/archivechoice.h"
#include "server/pglink.h"

#include <QString>

#include <atomic>
#include <optional>
#include <type_traits>
#include <utility>

// A read as it comes; a write in one transaction; a read of many statements that must all see
// one moment of the archive, in one read-only transaction.
enum class TWork { Read, Write, Snapshot };

class TServerSession
{
public:
    TServerSession(const TArchiveChoice &choice, const TServerOptions &options);
    ~TServerSession();
    TServerSession(const TServerSession &) = delete;
    TServerSession &operator=(const TServerSession &) = delete;

    const QString &server() const { return m_choice.server; }

    const TServerOptions &options() const { return m_options; }

    // Runs `work` on an open connection: a write inside one transaction, a read as it comes (or in
    // one read-only transaction). A connection found dead (the server restarted, an idle link
    // dropped) is made again once, when nothing of the work can have happened: a write that never
    // began, or any read (reads hand nothing over before they have ended).
    // A write whose COMMIT got no answer (the link broke while it was sent) may have been
    // committed all the same: its transaction id, taken inside it, is asked about on a new
    // connection. Committed goes on as done, aborted as not done; anything else is unknown.
    template <class Work>
    auto run(TWork kind, Work &&work)
    {
        using Result = std::invoke_result_t<Work &, PGconn *>;
        const bool transaction = kind != TWork::Read;
        for (int attempt = 0;; ++attempt) {
            const bool reused = connect();
            PGconn *connection = native();
            bool begun = false;
            bool committing = false;
            std::optional<Result> result;
            QString transactionId;
            try {
                if (transaction)
                    ExecuteControl(connection, kind == TWork::Snapshot ? "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"
                                                                : "BEGIN");
                begun = true;
                result.emplace(work(connection));
                if (kind == TWork::Write)
                    transactionId = writtenTransaction(connection);
                if (transaction) {
                    committing = true;
                    ExecuteControl(connection, "COMMIT");
                }
                return std::move(*result);
            } catch (const TStatementFailed &failed) {
                const TAfterFailure after = afterFailure(failed, kind, begun, committing, reused && attempt == 0,
                                                         transactionId);
                if (after == TAfterFailure::Retry)
                    continue;
                return std::move(*result); // committed after all
            } catch (...) {
                if (transaction)
                    rollback();
                throw;
            }
        }
    }

    [[noreturn]] void raise(TServerFault fault, TFileFault step, const QString &why,
                            const QString &serverWords = QString(), const QString &detail = QString()) const;

private:
    enum class TAfterFailure { Retry, Committed };
    enum class TOutcome { Committed, Aborted, Unknown };

    PGconn *native() const;
    bool alive() const;
    void rollback();
    void disconnect();
    // Opens the connection when it is not; true when it was already open and ready.
    bool connect();
    // The id of a transaction that wrote ("-" when it wrote nothing).
    static QString writtenTransaction(PGconn *connection);
    // Raises the failure, unless the work may run again or was committed after all.
    TAfterFailure afterFailure(const TStatementFailed &failed, TWork kind, bool begun, bool committing,
                               bool mayRetry, const QString &transactionId);
    TOutcome outcomeOf(const QString &transactionId);

    static std::atomic<int> s_sessions;
    TArchiveChoice m_choice;
    TServerOptions m_options;
    QString m_name;
    // Whether Qt's PostgreSQL driver is installed, and the connection made with it.
    bool m_hasDriver = false;
    bool m_ready = false;
};
