#pragma once
// One non-blocking TCP client stream on a POSIX socket: what the control's connection
// needs of a socket, with nothing beyond Qt Core.
//
// It owns the socket descriptor, its two notifiers, the octets received and not yet
// read, and the octets queued and not yet taken by the kernel. It trusts the thread that
// owns it to run an event loop: every outcome is a signal emitted from a notifier, a
// timer or a queued call there, never from inside one of the methods below.
//
// Connecting: a numeric IPv4 or IPv6 address is used as it is; a name is resolved on a
// worker thread, and the answer comes back queued to the owning thread (it is dropped if
// the stream was closed, reconnected or deleted meanwhile). The addresses are tried in
// turn, the whole list twice, each attempt given up after connectTimeout(); the failure
// reported is that of the last attempt. Nagle's algorithm is off: the requests are small
// and each waits for its answer.
//
// Sending: write() queues the octets and they leave as the peer takes them (partial
// writes, EAGAIN); bytesWritten() follows each round that moved some. The peer going
// away while octets are sent ends the stream as a close, never with SIGPIPE.
//
// Ending: the peer closing, or a failure of the established stream, closes the stream
// and emits disconnected() (after failed() for a failure); octets received before the
// end are announced by readyRead() first. abort() closes at once and emits nothing.
//
// A handler of any signal may call any method, or delete the stream.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include <sys/socket.h>

class QSocketNotifier;

class TARNIC_EXPORT TcpStream : public QObject
{
    Q_OBJECT

public:
    enum class State { Closed, LookingUp, Connecting, Connected };
    // Why a connection could not be made, or why an established one failed.
    enum class Failure {
        ConnectionRefused,
        HostNotFound, // the name did not resolve (or is empty)
        AccessDenied,
        NoBuffers,   // out of descriptors or memory
        TimedOut,    // no answer within connectTimeout()
        NetworkDown, // unreachable or down; also a failure of an established stream
        AddressNotAvailable,
        Other,
    };
    Q_ENUM(Failure)

    static constexpr int kDefaultConnectTimeoutMs = 30000;

    explicit TcpStream(QObject* parent = nullptr);
    ~TcpStream() override;

    // Closes what is open and starts connecting; the outcome is connected() or failed().
    void connectToHost(const QString& host, quint16 port);
    // Closes now: queued and unread octets are dropped, a pending lookup is forgotten.
    void abort();

    State state() const { return m_state; }
    // Looking up, connecting or connected.
    bool isOpen() const { return m_state != State::Closed; }

    // The octets received so far, taken out of the stream.
    QByteArray readAll();
    qsizetype bytesAvailable() const { return m_received.size(); }

    // Queues octets for sending; false (and nothing queued) when not connected.
    bool write(const QByteArray& octets);
    qsizetype bytesToWrite() const { return m_outgoing.size() - m_outgoingStart; }

    // What the last failure was, in words.
    QString errorString() const { return m_errorString; }

    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    int connectTimeout() const { return m_connectTimeoutMs; }

signals:
    void connected();
    void readyRead();
    void bytesWritten(qint64 octets);
    void disconnected();
    void failed(TcpStream::Failure failure);

private:
    struct Address
    {
        sockaddr_storage storage;
        socklen_t length;
    };
    struct Lookup;
    // How a round of reading ended.
    enum class ReadEnd { Open, PeerClosed, Failed };

    // The addresses getaddrinfo gives for name:port with these flags; none on failure.
    static std::vector<Address> resolve(const QByteArray& name, quint16 port, int flags);
    static void answerLookup(TcpStream* stream, unsigned generation, std::vector<Address> addresses);
    void startLookup(const QByteArray& name, quint16 port);
    void forgetLookup();
    void lookupFinished(std::vector<Address> addresses);
    void connectNext();
    bool startAttempt(const Address& address);
    void noteConnectError(int error);
    void attemptFinished();
    void attemptTimedOut();
    void becomeConnected();
    void connectFailed(Failure failure);
    void onReadable();
    ReadEnd readPending(qsizetype* got, int* error);
    void announceAndEnd(qsizetype got, ReadEnd end, int error);
    void endStream(ReadEnd end, int error);
    void onWritable();
    void sendQueued();
    void closeSocket();

    State m_state = State::Closed;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QTimer m_attemptTimer;
    std::shared_ptr<Lookup> m_lookup; // the pending name lookup, if any
    std::vector<Address> m_addresses; // the attempts still to make
    Failure m_lastFailure = Failure::HostNotFound;
    unsigned m_generation = 0; // bumped by every abort: stale queued calls see it
    QByteArray m_received;
    QByteArray m_outgoing; // queued octets, from m_outgoingStart
    qsizetype m_outgoingStart = 0;
    QString m_errorString;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
};
