#include "platform/net/LocalLineServer.h"

#include "platform/net/UnixSocketCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kBacklog = 50;
// A request is one short line; a peer that sends more without a line end is
// not a client of ours.
constexpr int kLongestLine = 256;
constexpr int kAnswerWriteMs = 1000;
// After the process ran out of descriptors, accepting is tried again this
// soon (or as soon as a connection of ours ends).
constexpr int kAcceptRetryMs = 200;

} // namespace

LocalLineServer::LocalLineServer(QObject* parent) : QObject(parent)
{
}

LocalLineServer::~LocalLineServer()
{
    while (!m_connections.empty())
        drop(m_connections.front().id);
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
}

bool LocalLineServer::listen(const QString& path, Answerer answerer)
{
    if (m_fd >= 0)
        return false;
    m_path = QFile::encodeName(path);
    // Bound in a private folder beside the path and moved into place with its
    // mode set, so that no other account can reach the socket in between; the
    // move replaces a file a server that died left behind.
    QTemporaryDir staging(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    const QByteArray stagingPath = QFile::encodeName(staging.path() + QStringLiteral("/s"));
    sockaddr_un address;
    sockaddr_un placed; // only checked: the path must fit an address too
    if (!staging.isValid() || !unixsocket::addressOf(stagingPath, &address)
        || !unixsocket::addressOf(m_path, &placed))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(stagingPath.constData(), S_IRWXU) != 0 || ::listen(fd, kBacklog) != 0
        || ::rename(stagingPath.constData(), m_path.constData()) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_answerer = std::move(answerer);
    m_acceptor = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_acceptor, &QSocketNotifier::activated, this, &LocalLineServer::acceptPending);
    return true;
}

void LocalLineServer::acceptPending()
{
    while (m_connections.size() < size_t(kMostConnections)) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            // The peer stays queued and the notifier would fire again at
            // once: wait rather than spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            return;
        }
        // The socket file is already limited to this user; the peer's
        // credentials are checked all the same, so that no other account can
        // use the server.
        if (!unixsocket::peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        const quint64 id = ++m_nextId;
        auto* reader = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        auto* idle = new QTimer(this);
        idle->setSingleShot(true);
        m_connections.push_back({id, fd, reader, idle, {}});
        connect(reader, &QSocketNotifier::activated, this, [this, id] { readFrom(id); });
        connect(idle, &QTimer::timeout, this, [this, id] { drop(id); });
        idle->start(m_idleLimitMs);
    }
    // Full: the next peers wait in the system's queue until one of ours ends.
    m_acceptor->setEnabled(false);
}

void LocalLineServer::pauseAccepting()
{
    m_acceptor->setEnabled(false);
    if (!m_acceptRetry) {
        m_acceptRetry = new QTimer(this);
        m_acceptRetry->setSingleShot(true);
        connect(m_acceptRetry, &QTimer::timeout, this, &LocalLineServer::resumeAccepting);
    }
    m_acceptRetry->start(kAcceptRetryMs);
}

void LocalLineServer::resumeAccepting()
{
    if (m_acceptor && m_connections.size() < size_t(kMostConnections))
        m_acceptor->setEnabled(true);
}

void LocalLineServer::readFrom(quint64 id)
{
    Connection* connection = find(id);
    if (!connection)
        return;
    char chunk[kLongestLine];
    const ssize_t n = ::recv(connection->fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        drop(id);
        return;
    }
    connection->received.append(chunk, n);
    const qsizetype end = connection->received.indexOf('\n');
    if (end >= 0)
        answer(id, connection->received.left(end + 1));
    else if (connection->received.size() > kLongestLine)
        drop(id);
}

void LocalLineServer::answer(quint64 id, const QByteArray& line)
{
    // Nothing more is read from this peer while its answer is decided, which
    // may take the user's time; the answerer (a copy, should its owner go
    // meanwhile) may run events.
    Connection* asking = find(id);
    asking->reader->setEnabled(false);
    asking->idle->stop();
    const Answerer answerer = m_answerer;
    const QPointer<LocalLineServer> alive(this);
    const QByteArray reply = answerer ? answerer(line) : QByteArray();
    if (!alive)
        return;
    if (Connection* connection = find(id)) {
        // A peer that went away, or takes no answer within the time, gets none.
        unixsocket::sendAll(connection->fd, reply, kAnswerWriteMs);
        drop(id);
    }
}

std::list<LocalLineServer::Connection>::iterator LocalLineServer::at(quint64 id)
{
    return std::find_if(m_connections.begin(), m_connections.end(),
                        [id](const Connection& c) { return c.id == id; });
}

LocalLineServer::Connection* LocalLineServer::find(quint64 id)
{
    const auto it = at(id);
    return it == m_connections.end() ? nullptr : &*it;
}

void LocalLineServer::drop(quint64 id)
{
    const auto it = at(id);
    if (it == m_connections.end())
        return;
    // The notifier or the timer may be the one whose signal runs now.
    it->reader->setEnabled(false);
    it->reader->deleteLater();
    it->idle->stop();
    it->idle->deleteLater();
    ::close(it->fd);
    m_connections.erase(it);
    resumeAccepting();
}

} // namespace platform
