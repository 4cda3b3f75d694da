/*
 * Drives one non-blocking socket through lookup, connect, transfer and close, with socket
 * notifiers and a timer calling back into it on the owning thread. Connecting runs from
 * connectToHost through answerLookup, lookupFinished and connectNext to startAttempt; a failed or
 * timed-out attempt loops back to connectNext until the list is empty. Once connected, the read
 * notifier fills m_received and the write notifier drains m_outgoing. m_generation links it all:
 * abort raises it, and code resuming after a queued call or a signal compares it before touching
 * the stream. Signals are emitted last, or followed by that check, because a handler may have
 * deleted or reconnected the stream.
 */
#include "z39_50_control/transport/TcpStream.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

// A name lookup on its worker thread. The stream clears `stream` when it gives the lookup
// up; the worker hands its answer over only while `stream` is set and holds the mutex
// while it does, so the stream cannot go away in the middle of it.
struct TcpStream::Lookup
{
    // Guards `stream`, which the owning thread clears and the worker reads.
    std::mutex mutex;
    TcpStream* stream = nullptr;
};

namespace {

// Room added to m_received for each recv; 64 full chunks reach the 4 MiB limit below.
constexpr qsizetype kReadChunk = 64 * 1024;
// Then other events get their turn; the notifier fires again for the rest.
constexpr qsizetype kReadPerNotification = 4 * 1024 * 1024;

TcpStream::Failure connectFailure(int error)
{
    using Failure = TcpStream::Failure;
    switch (error) {
    case ECONNREFUSED:
    case EINVAL: return Failure::ConnectionRefused;
    case EACCES:
    case EPERM: return Failure::AccessDenied;
    case ENFILE:
    case EMFILE:
    case ENOBUFS:
    case ENOMEM: return Failure::NoBuffers;
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
    case EADDRINUSE: return Failure::NetworkDown;
    case EADDRNOTAVAIL: return Failure::AddressNotAvailable;
    default: return Failure::Other;
    }
}

// Compared with || because the two names may share one value, which a switch would reject as a
// duplicate case.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

TcpStream::TcpStream(QObject* parent) : QObject(parent)
{
    m_attemptTimer.setSingleShot(true);
    connect(&m_attemptTimer, &QTimer::timeout, this, &TcpStream::attemptTimedOut);
}

TcpStream::~TcpStream()
{
    abort();
}

// ---- connecting ----

void TcpStream::connectToHost(const QString& host, quint16 port)
{
    // Must come before m_generation is passed on below: it raises the number, so answers still
    // queued for an earlier call no longer match.
    abort();
    m_state = State::LookingUp;
    const QString name = host.trimmed();
    // A numeric address (an IPv6 one with its zone too) is read without a lookup.
    std::vector<Address> numeric = resolve(name.toLatin1(), port, AI_NUMERICHOST);
    if (!numeric.empty()) {
        answerLookup(this, m_generation, std::move(numeric));
        return;
    }
    // Turns an international name into its ASCII form for the resolver. An invalid name comes back
    // empty and is answered with an empty list, which ends as HostNotFound.
    const QByteArray ace = QUrl::toAce(name);
    if (ace.isEmpty()) {
        answerLookup(this, m_generation, {});
        return;
    }
    startLookup(ace, port);
}

std::vector<TcpStream::Address> TcpStream::resolve(const QByteArray& name, quint16 port, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    const QByteArray service = QByteArray::number(port);
    addrinfo* found = nullptr;
    int result = getaddrinfo(name.constData(), service.constData(), &hints, &found);
    // A resolver that rejects AI_ADDRCONFIG is asked once more without it, so the flag alone
    // doesn't fail the lookup.
    if (result == EAI_BADFLAGS && (flags & AI_ADDRCONFIG)) {
        hints.ai_flags &= ~AI_ADDRCONFIG;
        result = getaddrinfo(name.constData(), service.constData(), &hints, &found);
    }
    std::vector<Address> addresses;
    // On failure there is no list to free, so freeaddrinfo is reached only after success.
    if (result != 0)
        return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Address address{};
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

void TcpStream::startLookup(const QByteArray& name, quint16 port)
{
    // Shared by the stream and the worker, since getaddrinfo can block long after the stream is
    // gone; the last holder frees it.
    auto lookup = std::make_shared<Lookup>();
    lookup->stream = this;
    m_lookup = lookup;
    // Copied here because the worker must not read m_generation, which the owning thread changes
    // without a lock.
    const unsigned generation = m_generation;
    try {
        std::thread([lookup, name, port, generation] {
            std::vector<Address> addresses = resolve(name, port, AI_ADDRCONFIG);
            // Taken only after the slow resolve, so forgetLookup waits at most for the short
            // hand-over and never for the name server.
            const std::lock_guard<std::mutex> hold(lookup->mutex);
            if (lookup->stream)
                answerLookup(lookup->stream, generation, std::move(addresses));
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started. The failure is queued like a normal answer, and dropped if
        // the stream has been aborted by then.
        forgetLookup();
        const unsigned current = m_generation;
        QMetaObject::invokeMethod(
            this,
            [this, current] {
                if (current == m_generation)
                    connectFailed(Failure::NoBuffers);
            },
            Qt::QueuedConnection);
    }
}

void TcpStream::answerLookup(TcpStream* stream, unsigned generation, std::vector<Address> addresses)
{
    // Queued even on the owning thread: connectToHost itself never reports.
    QMetaObject::invokeMethod(
        stream,
        [stream, generation, addresses = std::move(addresses)]() mutable {
            // Runs on the owning thread. An answer queued under generation 3 is ignored once abort
            // has made it 4.
            if (generation == stream->m_generation)
                stream->lookupFinished(std::move(addresses));
        },
        Qt::QueuedConnection);
}

void TcpStream::forgetLookup()
{
    if (!m_lookup)
        return;
    {
        const std::lock_guard<std::mutex> hold(m_lookup->mutex);
        m_lookup->stream = nullptr;
    }
    m_lookup.reset();
}

void TcpStream::lookupFinished(std::vector<Address> addresses)
{
    forgetLookup();
    // Every address twice: a target that does not answer is given up after two rounds.
    m_addresses = addresses;
    // Addresses A, B become A, B, A, B; with the default 30 s limit, two silent addresses take 120
    // s to fail. An empty list stays empty, so the HostNotFound set next is what connectNext
    // reports.
    m_addresses.insert(m_addresses.end(), addresses.begin(), addresses.end());
    m_lastFailure = Failure::HostNotFound;
    m_errorString = QStringLiteral("Host not found");
    m_state = State::Connecting;
    connectNext();
}

void TcpStream::connectNext()
{
    // Addresses that fail at once are passed over in this loop. It returns as soon as one attempt
    // is under way, and that attempt's outcome calls connectNext again. Each address is removed
    // before it is tried, so none is repeated beyond its two entries.
    while (!m_addresses.empty()) {
        const Address address = m_addresses.front();
        m_addresses.erase(m_addresses.begin());
        if (startAttempt(address))
            return;
    }
    connectFailed(m_lastFailure);
}

bool TcpStream::startAttempt(const Address& address)
{
    m_fd = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        noteConnectError(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    const int result = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length);
    // An interrupted connect goes on by itself, as one in progress does.
    if (result < 0 && errno != EINPROGRESS && errno != EINTR) {
        // errno is read before closeSocket, whose close call could overwrite it.
        noteConnectError(errno);
        closeSocket();
        return false;
    }
    // Also when it succeeded at once: the socket is writable, and connected() comes from there.
    m_writeNotifier = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Write);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &TcpStream::onWritable);
    m_attemptTimer.start(m_connectTimeoutMs);
    return true;
}

void TcpStream::noteConnectError(int error)
{
    m_lastFailure = connectFailure(error);
    m_errorString = qt_error_string(error);
}

void TcpStream::attemptFinished()
{
    m_attemptTimer.stop();
    // Writability only says that the connect has finished; SO_ERROR tells how, with 0 for success.
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        error = errno;
    if (error == 0) {
        becomeConnected();
        return;
    }
    noteConnectError(error);
    closeSocket();
    connectNext();
}

void TcpStream::attemptTimedOut()
{
    closeSocket();
    m_lastFailure = Failure::TimedOut;
    m_errorString = QStringLiteral("Connection timed out");
    connectNext();
}

void TcpStream::becomeConnected()
{
    m_state = State::Connected;
    m_addresses.clear();
    m_errorString.clear();
    // A connected socket is nearly always writable, so an enabled notifier with nothing to send
    // would fire without pause.
    m_writeNotifier->setEnabled(false); // until something is queued
    m_readNotifier = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &TcpStream::onReadable);
    emit connected();
}

void TcpStream::connectFailed(Failure failure)
{
    closeSocket();
    m_addresses.clear();
    m_state = State::Closed;
    emit failed(failure);
}

// ---- closing ----

void TcpStream::abort()
{
    // Raised first, so that whatever was queued or is waiting on a signal handler counts as stale.
    // m_errorString is left as it was.
    ++m_generation;
    forgetLookup();
    closeSocket();
    m_addresses.clear();
    m_received.clear();
    m_outgoing.clear();
    m_outgoingStart = 0;
    m_state = State::Closed;
}

void TcpStream::closeSocket()
{
    m_attemptTimer.stop();
    // The notifiers go before the descriptor is closed, as its number can be reused at once by
    // another open. May be called again on a closed socket; state and buffers are untouched.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TcpStream::endStream(ReadEnd end, int error)
{
    closeSocket();
    if (end == ReadEnd::Failed) {
        m_errorString = qt_error_string(error);
        // A deleted stream turns `alive` null, and an abort or reconnect in the handler changes
        // the generation. In either case disconnected() would belong to a connection that no
        // longer exists. m_received is kept, so the last octets can still be read after the end.
        QPointer<TcpStream> alive(this);
        const unsigned generation = m_generation;
        emit failed(Failure::NetworkDown);
        if (!alive || generation != m_generation)
            return;
    }
    m_state = State::Closed;
    emit disconnected();
}

// ---- receiving ----

TcpStream::ReadEnd TcpStream::readPending(qsizetype* got, int* error)
{
    *got = 0;
    while (*got < kReadPerNotification) {
        const qsizetype before = m_received.size();
        // Grown first so recv writes straight into the buffer, then cut to what arrived: with 100
        // octets held and 500 received, the size goes 100, 65636, 600. Nothing received, or an
        // error, restores the old size.
        m_received.resize(before + kReadChunk);
        const ssize_t n = ::recv(m_fd, m_received.data() + before, size_t(kReadChunk), 0);
        // Saved before the second resize, which might change errno.
        const int readError = errno;
        m_received.resize(before + (n > 0 ? qsizetype(n) : 0));
        if (n > 0) {
            *got += n;
            continue;
        }
        if (n == 0)
            return ReadEnd::PeerClosed;
        if (readError == EINTR)
            continue;
        // The kernel has nothing more for now; the connection stays open.
        if (wouldBlock(readError))
            return ReadEnd::Open;
        // A reset is the peer going away, as a close is.
        if (readError == ECONNRESET)
            return ReadEnd::PeerClosed;
        *error = readError;
        return ReadEnd::Failed;
    }
    return ReadEnd::Open;
}

void TcpStream::onReadable()
{
    qsizetype got = 0;
    int error = 0;
    const ReadEnd end = readPending(&got, &error);
    announceAndEnd(got, end, error);
}

void TcpStream::announceAndEnd(qsizetype got, ReadEnd end, int error)
{
    // Data is announced before the end. If the handler aborts, reconnects or deletes the stream,
    // `end` describes a socket that is gone and is dropped.
    if (got > 0) {
        QPointer<TcpStream> alive(this);
        const unsigned generation = m_generation;
        emit readyRead();
        if (!alive || generation != m_generation)
            return;
    }
    if (end != ReadEnd::Open)
        endStream(end, error);
}

QByteArray TcpStream::readAll()
{
    // Leaves an empty buffer behind, so each octet is handed out once.
    return std::exchange(m_received, QByteArray());
}

// ---- sending ----

bool TcpStream::write(const QByteArray& octets)
{
    // The descriptor is checked too: while endStream emits failed(), the state is still Connected
    // but the socket is already closed.
    if (m_state != State::Connected || m_fd < 0) {
        m_errorString = QStringLiteral("the connection is not open");
        return false;
    }
    m_outgoing.append(octets);
    // Sending waits for the notifier, so write never emits. An empty write with nothing queued
    // leaves the notifier off.
    if (bytesToWrite() > 0)
        m_writeNotifier->setEnabled(true);
    return true;
}

// One notifier serves two purposes: the end of a connect attempt, then room for queued octets.
void TcpStream::onWritable()
{
    if (m_state == State::Connecting)
        attemptFinished();
    else
        sendQueued();
}

void TcpStream::sendQueued()
{
    qint64 sent = 0;
    int error = 0;
    bool peerGone = false;
    while (bytesToWrite() > 0) {
        const ssize_t n = ::send(m_fd, m_outgoing.constData() + m_outgoingStart, size_t(bytesToWrite()),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            m_outgoingStart += n;
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full kernel buffer is no error: the loop stops with the notifier still enabled, and
        // the rest goes out when it next fires.
        if (n < 0 && !wouldBlock(errno)) {
            peerGone = errno == EPIPE || errno == ECONNRESET;
            error = errno;
        }
        break;
    }
    if (bytesToWrite() == 0) {
        m_outgoing.clear();
        m_outgoingStart = 0;
        m_writeNotifier->setEnabled(false);
    } else if (m_outgoingStart > m_outgoing.size() / 2) {
        // Sent octets are cut off only once they exceed half the buffer, so small sends don't
        // shift the rest each time. Of 1000 octets, 400 sent just moves the start; 600 sent
        // removes them and leaves 400 from position 0.
        m_outgoing.remove(0, m_outgoingStart);
        m_outgoingStart = 0;
    }
    if (error != 0) {
        // What the peer sent before it went is still read before the end is reported.
        qsizetype got = 0;
        int readError = 0;
        // Its own result is ignored: the failed send has already decided how the stream ends, and
        // only the octets it collects matter.
        readPending(&got, &readError);
        announceAndEnd(got, peerGone ? ReadEnd::PeerClosed : ReadEnd::Failed, error);
        return;
    }
    if (sent > 0)
        emit bytesWritten(sent);
}
