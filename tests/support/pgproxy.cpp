/*
 * Relays connections between a Unix socket of its own and the server's, and breaks one chosen
 * COMMIT. An acceptor thread joins each client to a new server connection and starts two threads,
 * one for each direction, which share the flags of a TPair. The client side recognises the COMMIT
 * and picks the cut; for AnswerLost the server side finishes it. Cutting shuts the sockets down,
 * but their descriptors stay open until the destructor has joined the threads. On Windows the
 * class is a stub that does not listen.
 */
#include "support/pgproxy.h"

#include <QByteArray>

#ifdef Q_OS_WIN
// Windows (and Wine) has no Unix-domain sockets to stand between the program and the server:
// the proxy never listens there, and the tests that need it say so.
struct TPgProxy::TPair
{
};

TPgProxy::TPgProxy(const TPgCluster &target) : m_target(target) {}

TPgProxy::~TPgProxy() {}

TPgCluster TPgProxy::cluster() const
{
    return m_target;
}

TArchiveChoice TPgProxy::choice(const QString &database) const
{
    return CheckConnectionString(cluster().connection(database, QStringLiteral("velmora")));
}

void TPgProxy::arm(TCut) {}

void TPgProxy::release() {}

void TPgProxy::retarget(const TPgCluster &other)
{
    m_target = other;
}
#else

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int ConnectUnix(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // The path must be shorter than sun_path, because the zeroed byte after it ends the string.
    if (fd < 0 || std::size_t(bytes.size()) >= sizeof address.sun_path) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return; SIGPIPE would end the test
        // program. send may take part of the data, hence the loop.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Waits for bytes on `fd` while `stop` is not set; the bytes read, or none at the end.
bool ReadSome(int fd, const std::atomic<bool> &stop, QByteArray &into)
{
    char buffer[65536];
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        // The 50 ms limit brings the loop back to `stop`; on an idle connection an endless wait
        // would block the join in the destructor.
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into.append(buffer, n);
        return true;
    }
    return false;
}

// The bytes 00 03 00 00 give 196608. Going through unsigned char keeps bytes from 0x80 up from
// being sign-extended.
quint32 BigEndian(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

} // namespace

struct TPgProxy::TPair
{
    int client = -1;
    int server = -1;
    std::atomic<bool> done{false};
    // Set by the client side once a COMMIT to lose has gone to the server.
    std::atomic<bool> swallowing{false};
    // Keeps the server connection open through cut(), so it has to be set before that call.
    std::atomic<bool> held{false};

    void cut()
    {
        // Shutdown wakes a thread waiting on the socket, while the descriptor number stays taken
        // and cannot pass to a new connection that the other thread would then use by mistake.
        done = true;
        ::shutdown(client, SHUT_RDWR);
        if (!held)
            ::shutdown(server, SHUT_RDWR);
    }
};

TPgProxy::TPgProxy(const TPgCluster &target)
    : m_target(target), m_serverPath(target.socketFolder + QStringLiteral("/.s.PGSQL.%1").arg(target.port))
{
    if (!m_folder.isValid())
        return;
    // A client builds the socket's file name from folder and port, so keeping the port and
    // changing the folder is enough to lead it here.
    const QString path = m_folder.path() + QStringLiteral("/.s.PGSQL.%1").arg(target.port);
    m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    if (m_listen < 0 || std::size_t(bytes.size()) >= sizeof address.sun_path) {
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listen, 16) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    // Started last, once the socket listens. After an earlier return there is no thread and
    // m_listen is -1.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

TPgProxy::~TPgProxy()
{
    // The acceptor is joined first, so that no pair or thread is added while the lists below are
    // walked.
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &pair : m_pairs) {
            // Without this, cut() would leave a held server connection open.
            pair->held = false;
            pair->cut();
        }
    }
    for (std::thread &t : m_threads)
        t.join();
    for (auto &pair : m_pairs) {
        ::close(pair->client);
        ::close(pair->server);
    }
    if (m_listen >= 0)
        ::close(m_listen);
}

TPgCluster TPgProxy::cluster() const
{
    TPgCluster through = m_target;
    through.socketFolder = m_folder.path();
    return through;
}

TArchiveChoice TPgProxy::choice(const QString &database) const
{
    return CheckConnectionString(cluster().connection(database, QStringLiteral("velmora")));
}

void TPgProxy::arm(TCut cut)
{
    m_armed = int(cut);
}

void TPgProxy::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &pair : m_pairs)
        if (pair->held) {
            // Clearing the flag makes a second call pass over this pair. The server sees its
            // client gone and rolls the open transaction back.
            pair->held = false;
            ::shutdown(pair->server, SHUT_RDWR);
        }
}

void TPgProxy::retarget(const TPgCluster &other)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_target stays as it is, so cluster() gives the same folder and port as before and clients
    // need no new settings.
    m_serverPath = other.socketFolder + QStringLiteral("/.s.PGSQL.%1").arg(other.port);
}

void TPgProxy::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        QString target;
        {
            // Held just for the copy, so that a slow connect does not block retarget() or
            // release().
            std::lock_guard<std::mutex> lock(m_mutex);
            target = m_serverPath;
        }
        const int server = ConnectUnix(target);
        if (server < 0) {
            ::close(client);
            // The client sees its connection close at once, much as when a server goes away.
            continue;
        }
        auto pair = std::make_shared<TPair>();
        pair->client = client;
        pair->server = server;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pairs.push_back(pair);
        m_threads.emplace_back([this, pair] { clientToServer(pair); });
        m_threads.emplace_back([this, pair] { serverToClient(pair); });
    }
}

// Passes the client's messages one by one, so that a COMMIT is seen whole: first the untyped
// start-up packets, then typed messages.
void TPgProxy::clientToServer(std::shared_ptr<TPair> pair)
{
    QByteArray pending;
    bool started = false;
    while (!pair->done && ReadSome(pair->client, m_stop, pending)) {
        for (;;) {
            // Start-up packets begin with a four-byte length; later messages have a type byte
            // before it. The length counts itself but not the type: a query COMMIT; has 7
            // characters and a zero byte, so its length is 12 and the whole message 13 bytes.
            const int header = started ? 5 : 4;
            if (pending.size() < header)
                break;
            const quint32 length = BigEndian(pending.constData() + (started ? 1 : 0));
            const qsizetype whole = qsizetype(length) + (started ? 1 : 0);
            // The rest of the message comes with a later read, which appends to `pending`.
            if (pending.size() < whole)
                break;
            const QByteArray message = pending.left(whole);
            pending.remove(0, whole);
            if (!started) {
                // A start-up packet (protocol 3.0) ends the untyped part; an SSL or GSS request
                // is answered by the server and followed by another packet.
                started = message.size() >= 8 && BigEndian(message.constData() + 4) == 196608u;
            } else if (message[0] == 'Q' && m_armed != int(TCut::None)
                       && message.mid(5).trimmed().toUpper().startsWith("COMMIT")) {
                // Taking the cut and disarming are one atomic step, so two clients committing at
                // the same time cannot both get it.
                const TCut cut = TCut(m_armed.exchange(int(TCut::None)));
                ++m_cuts;
                if (cut == TCut::AnswerLost) {
                    // Set before the COMMIT is sent; otherwise the other thread could pass on a
                    // quick answer.
                    pair->swallowing = true;
                    SendAll(pair->server, message.constData(), std::size_t(message.size()));
                    // The other side reads the answer, then cuts.
                    continue;
                }
                // The message itself is dropped in both remaining cases. CommitLost leaves `held`
                // false, so cut() ends the server connection too.
                pair->held = cut == TCut::CommitHeld;
                pair->cut();
                return;
            }
            if (!SendAll(pair->server, message.constData(), std::size_t(message.size()))) {
                pair->cut();
                return;
            }
        }
    }
    pair->cut();
}

void TPgProxy::serverToClient(std::shared_ptr<TPair> pair)
{
    QByteArray answer;
    QByteArray pending;
    while (!pair->done && ReadSome(pair->server, m_stop, pending)) {
        if (!pair->swallowing) {
            if (!SendAll(pair->client, pending.constData(), std::size_t(pending.size()))) {
                pair->cut();
                return;
            }
            // Until a COMMIT is being swallowed, bytes pass on as they come, without regard to
            // message boundaries.
            pending.clear();
            continue;
        }
        // The answer to the COMMIT, up to its ReadyForQuery, is read and never passed on.
        answer += pending;
        pending.clear();
        // The answer may arrive in pieces, so it is collected whole and walked again from its
        // start after each read. A CommandComplete for COMMIT takes 12 bytes, which puts the Z of
        // ReadyForQuery at offset 12.
        qsizetype at = 0;
        while (answer.size() - at >= 5) {
            const qsizetype whole = qsizetype(BigEndian(answer.constData() + at + 1)) + 1;
            if (answer.size() - at < whole)
                break;
            // The server sends this once it has finished the COMMIT, so the client loses its
            // connection after the outcome is settled.
            if (answer[at] == 'Z') {
                pair->cut();
                return;
            }
            at += whole;
        }
    }
    pair->cut();
}
#endif
