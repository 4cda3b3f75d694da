#pragma once
// The POSIX calls the local line server and client share: the AF_UNIX address
// of a file-system path, the account at the other end of a connection, and
// writing a few bytes whole to a non-blocking socket within a time. No state;
// nothing raises SIGPIPE.

#include <QByteArray>
#include <QDeadlineTimer>

struct sockaddr_un;

namespace platform::unixsocket {

// False when path is empty or too long for an AF_UNIX address.
bool addressOf(const QByteArray& path, sockaddr_un* address);
// True when the process at the other end of the connected socket fd runs
// under this user's account (SO_PEERCRED: for a server, the account that made
// it listen).
bool peerIsThisUser(int fd);
// Writes all of bytes, waiting for room at most timeoutMs; false when the peer
// went or the time ran out first.
bool sendAll(int fd, const QByteArray& bytes, int timeoutMs);
// The next wait: step, or what is left of deadline when that is less.
int nextWaitMs(const QDeadlineTimer& deadline, int step);

} // namespace platform::unixsocket
