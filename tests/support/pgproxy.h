// A proxy between the program and the test cluster, on a Unix socket of its own: it passes every
// byte both ways, and once armed it loses the answer to the next COMMIT a client sends, as a link
// that breaks at that moment would.
#pragma once

#include "support/pgtest.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TPgProxy
{
public:
    enum class TCut {
        None,
        // The COMMIT reaches the server, which commits; its answer is read and thrown away, then
        // the client's connection is cut.
        AnswerLost,
        // The COMMIT never reaches the server: both connections are cut, and the server rolls back.
        CommitLost,
        // The COMMIT never reaches the server, and the server's connection stays open (its
        // transaction in progress) until the proxy ends or release() is called.
        CommitHeld,
    };

    explicit TPgProxy(const TPgCluster &target);
    ~TPgProxy();
    TPgProxy(const TPgProxy &) = delete;
    TPgProxy &operator=(const TPgProxy &) = delete;

    bool listening() const { return m_listen >= 0; }
    // The cluster as reached through the proxy (same port number, the proxy's socket folder).
    TPgCluster cluster() const;
    // The engine's choice for `database` as the role velmora, through the proxy.
    TArchiveChoice choice(const QString &database) const;
    // The next COMMIT of any client is treated so; afterwards the proxy passes everything again.
    void arm(TCut cut);
    // How many COMMITs have been cut so far.
    int cuts() const { return m_cuts; }
    // Closes the server connections kept open by CommitHeld.
    void release();
    // New connections go to `other` from now on (as after a failover to another server); those
    // open stay where they are.
    void retarget(const TPgCluster &other);

private:
    struct TPair;
    void acceptLoop();
    void clientToServer(std::shared_ptr<TPair> pair);
    void serverToClient(std::shared_ptr<TPair> pair);

    TPgCluster m_target;
    QString m_serverPath; // guarded by m_mutex
    QTemporaryDir m_folder;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_armed{int(TCut::None)};
    std::atomic<int> m_cuts{0};
    std::mutex m_mutex;
    std::vector<std::shared_ptr<TPair>> m_pairs;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

// A fresh test database and a proxy in front of its cluster, named `database` and `proxy`; the
// test fails where either cannot be had.
#define PROXIED_TEST_DATABASE()                                                                                        \
    TPgTestDatabase database;                                                                                          \
    QVERIFY2(database.ok(), qPrintable(database.why()));                                                               \
    TPgProxy proxy(database.cluster());                                                                                \
    QVERIFY(proxy.listening())
