/*
 * Gives the socket code four stateless helpers, which report failure by a false return and leave
 * closing the descriptor to the caller; sendAll() takes the length of each pause from
 * nextWaitMs().
 */
#include "platform/net/UnixSocketCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::unixsocket {

bool addressOf(const QByteArray& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The >= keeps one byte for the ending zero, which the memset has already put there: with a
    // 108-byte sun_path, 107 bytes fit and 108 are refused.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

bool peerIsThisUser(int fd)
{
    struct ucred credentials
    {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

bool sendAll(int fd, const QByteArray& bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part of the bytes, so each round goes on from sent.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || deadline.hasExpired())
            return false;
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, nextWaitMs(deadline, timeoutMs));
    }
    return true;
}

int nextWaitMs(const QDeadlineTimer& deadline, int step)
{
    const qint64 left = deadline.remainingTime();
    // A deadline that never expires reports -1.
    return left < 0 ? step : int(std::min<qint64>(left, step));
}

} // namespace platform::unixsocket
