/*
 * Talks to a local stream socket with non-blocking calls and short waits. connectTo() opens the
 * one socket, send() writes to it and readLine() gathers bytes in m_received until a line is
 * complete. m_fd is -1 while unconnected, and the other calls then fail or return nothing.
 */
#include "platform/net/LocalLineClient.h"

#include "platform/net/UnixSocketCalls.h"

#include <QFile>
#include <QThread>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kWaitStepMs = 50;
// A full backlog is asked again this often until the connect time runs out.
constexpr int kConnectRetryMs = 10;
constexpr int kSendMs = 1000;

} // namespace

LocalLineClient::~LocalLineClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LocalLineClient::connectTo(const QString& path, int timeoutMs)
{
    sockaddr_un address;
    if (m_fd >= 0 || !unixsocket::addressOf(QFile::encodeName(path), &address))
        return false;
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The first attempt comes before the deadline check, so a timeout of 0 still gets one try.
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        // Only a listener whose backlog is full is worth asking again.
        if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
            break;
        QThread::msleep(ulong(unixsocket::nextWaitMs(deadline, kConnectRetryMs)));
    }
    ::close(m_fd);
    // Marks the object unconnected, so that connectTo() can be called again and the destructor
    // does not close the same number twice.
    m_fd = -1;
    return false;
}

bool LocalLineClient::serverIsThisUser() const
{
    return m_fd >= 0 && unixsocket::peerIsThisUser(m_fd);
}

bool LocalLineClient::send(const QByteArray& bytes)
{
    return m_fd >= 0 && unixsocket::sendAll(m_fd, bytes, kSendMs);
}

QByteArray LocalLineClient::readLine(const QDeadlineTimer& deadline, const std::function<bool()>& keepWaiting)
{
    if (m_fd < 0)
        return {};
    for (;;) {
        // Buffered bytes are searched first: after "a\nb" arrived, "a\n" is returned, even past
        // the deadline, and "b" is kept for the next call.
        const qsizetype end = m_received.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_received.left(end + 1);
            m_received.remove(0, end + 1);
            return line;
        }
        if (deadline.hasExpired() || (keepWaiting && !keepWaiting()))
            return {};
        pollfd readable{m_fd, POLLIN, 0};
        // A wait that timed out or was interrupted goes back to check the deadline and
        // keepWaiting.
        if (::poll(&readable, 1, unixsocket::nextWaitMs(deadline, kWaitStepMs)) <= 0)
            continue;
        char chunk[256];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n > 0)
            m_received.append(chunk, n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return {}; // the server closed before a whole line
    }
}

} // namespace platform
