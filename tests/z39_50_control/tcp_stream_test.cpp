// The transport's own TCP stream against a plain socket peer: sending more than the peer
// takes at once, an attempt that is never answered, a peer that resets the connection
// while octets are being sent, connects given up, and handlers that delete the stream.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "z39_50_control/transport/TcpStream.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket on 127.0.0.1 and the one connection it accepts; it accepts and reads
// only when a test asks it to, and never blocks.
class PlainPeer
{
public:
    explicit PlainPeer(int backlog = 1)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::listen(m_listener, backlog) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~PlainPeer()
    {
        closeAccepted();
        stopListening();
    }
    PlainPeer(const PlainPeer&) = delete;
    PlainPeer& operator=(const PlainPeer&) = delete;

    quint16 port() const { return m_port; }

    bool accept()
    {
        m_accepted = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return m_accepted >= 0;
    }
    // Takes what has arrived so far.
    void drain()
    {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::recv(m_accepted, buffer, sizeof(buffer), 0)) > 0)
            m_received.append(buffer, n);
    }
    void send(const QByteArray& octets) { ::send(m_accepted, octets.constData(), size_t(octets.size()), 0); }
    // Ends the connection with a reset instead of an orderly close.
    void reset()
    {
        const linger now{1, 0};
        ::setsockopt(m_accepted, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
        closeAccepted();
    }
    void closeAccepted()
    {
        if (m_accepted >= 0)
            ::close(m_accepted);
        m_accepted = -1;
    }
    void stopListening()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }
    const QByteArray& received() const { return m_received; }

private:
    int m_listener = -1;
    int m_accepted = -1;
    quint16 m_port = 0;
    QByteArray m_received;
};

// What the stream reported, in order.
struct StreamEvents
{
    QStringList order;
    int failure = -1;
    qint64 written = 0;

    void attach(TcpStream* stream)
    {
        QObject::connect(stream, &TcpStream::connected, [this] { order << "connected"; });
        QObject::connect(stream, &TcpStream::readyRead, [this] { order << "readyRead"; });
        QObject::connect(stream, &TcpStream::bytesWritten, [this](qint64 n) { written += n; });
        QObject::connect(stream, &TcpStream::disconnected, [this] { order << "disconnected"; });
        QObject::connect(stream, &TcpStream::failed, [this](TcpStream::Failure f) {
            order << "failed";
            failure = int(f);
        });
    }
};

bool waitFor(const std::function<bool()>& done)
{
    return FakeTarget::waitUntil(done, tarnictest::kEventWaitMs);
}

class TcpStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeTarget::ensureApplication();
        ASSERT_NE(peer.port(), 0);
        stream = std::make_unique<TcpStream>();
        events.attach(stream.get());
    }
    void connectToPeer()
    {
        stream->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        ASSERT_TRUE(waitFor([&] { return !events.order.isEmpty(); }));
        ASSERT_EQ(events.order, QStringList{"connected"});
        ASSERT_TRUE(peer.accept());
    }

    PlainPeer peer;
    std::unique_ptr<TcpStream> stream;
    StreamEvents events;
};

TEST_F(TcpStreamTest, WhatThePeerCannotTakeAtOnceFollowsAsItReads)
{
    connectToPeer();
    QByteArray payload(32 * 1024 * 1024, Qt::Uninitialized);
    char* octet = payload.data();
    for (qsizetype i = 0; i < payload.size(); ++i)
        octet[i] = char(i * 7 + i / 4093);
    ASSERT_TRUE(stream->write(payload));
    // The peer reads nothing yet: part of the payload leaves, the rest waits.
    ASSERT_TRUE(waitFor([&] { return events.written > 0; }));
    EXPECT_GT(stream->bytesToWrite(), 0);
    ASSERT_TRUE(waitFor([&] {
        peer.drain();
        return peer.received().size() >= payload.size();
    }));
    EXPECT_TRUE(peer.received() == payload);
    EXPECT_EQ(events.written, payload.size());
    EXPECT_EQ(stream->bytesToWrite(), 0);
    EXPECT_EQ(events.order, QStringList{"connected"});
}

TEST_F(TcpStreamTest, AnAttemptThatIsNeverAnsweredTimesOut)
{
    // A listener whose queue is full drops the handshake, as an unreachable target does.
    PlainPeer full(0);
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(full.port());
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    stream->setConnectTimeout(100);
    stream->connectToHost(QStringLiteral("127.0.0.1"), full.port());
    ASSERT_TRUE(waitFor([&] { return !events.order.isEmpty(); }));
    ::close(filler);
    EXPECT_EQ(events.order, QStringList{"failed"});
    EXPECT_EQ(events.failure, int(TcpStream::Failure::TimedOut));
    EXPECT_EQ(stream->state(), TcpStream::State::Closed);
}

TEST_F(TcpStreamTest, APeerResettingWhileOctetsAreSentEndsTheStreamAsAClose)
{
    connectToPeer();
    ASSERT_TRUE(stream->write("hello"));
    ASSERT_TRUE(waitFor([&] {
        peer.drain();
        return peer.received() == "hello";
    }));
    peer.reset();
    // Whether the send or the read meets the reset first, it ends the stream as a close:
    // no failure, and no SIGPIPE (which would end the test).
    ASSERT_TRUE(stream->write(QByteArray(8 * 1024 * 1024, 'x')));
    ASSERT_TRUE(waitFor([&] { return events.order.size() > 1; }));
    EXPECT_EQ(events.order, (QStringList{"connected", "disconnected"}));
    EXPECT_FALSE(stream->isOpen());
    EXPECT_FALSE(stream->write("more"));
}

TEST_F(TcpStreamTest, AConnectGivenUpGoesNoFurther)
{
    PlainPeer nobody;
    nobody.stopListening();
    // Replaced before its address was tried, and aborted while its name resolved.
    stream->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    stream->connectToHost(QStringLiteral("127.0.0.1"), nobody.port());
    TcpStream aborted;
    StreamEvents abortedEvents;
    abortedEvents.attach(&aborted);
    aborted.connectToHost(QStringLiteral("localhost"), peer.port());
    aborted.abort();
    ASSERT_TRUE(waitFor([&] { return !events.order.isEmpty(); }));
    // A lookup of the same name started later has ended: so has the abandoned one.
    TcpStream witness;
    StreamEvents witnessed;
    witnessed.attach(&witness);
    witness.connectToHost(QStringLiteral("localhost"), nobody.port());
    ASSERT_TRUE(waitFor([&] { return !witnessed.order.isEmpty(); }));
    EXPECT_EQ(events.order, QStringList{"failed"});
    EXPECT_EQ(events.failure, int(TcpStream::Failure::ConnectionRefused));
    EXPECT_TRUE(abortedEvents.order.isEmpty());
    EXPECT_FALSE(peer.accept()); // nothing ever reached the peer
}

struct DeleteCase
{
    const char* name;
    const char* signal; // the event whose handler deletes the stream
    QStringList before; // what was reported up to that event
};

class TcpStreamDeleteTest : public TcpStreamTest, public ::testing::WithParamInterface<DeleteCase>
{};

TEST_P(TcpStreamDeleteTest, AHandlerMayDeleteTheStream)
{
    const QString signal = QString::fromLatin1(GetParam().signal);
    auto deleteStream = [this] { stream.reset(); };
    if (signal == "connected")
        QObject::connect(stream.get(), &TcpStream::connected, deleteStream);
    else if (signal == "readyRead")
        QObject::connect(stream.get(), &TcpStream::readyRead, deleteStream);
    else if (signal == "disconnected")
        QObject::connect(stream.get(), &TcpStream::disconnected, deleteStream);
    else
        QObject::connect(stream.get(), &TcpStream::failed, deleteStream);

    if (signal == "failed") {
        peer.stopListening(); // nothing listens on its port any more
        stream->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    } else {
        stream->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        ASSERT_TRUE(waitFor([&] { return peer.accept(); }));
        peer.send("answer");
        peer.closeAccepted();
    }
    ASSERT_TRUE(waitFor([&] { return !stream; }));
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(events.order, GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, TcpStreamDeleteTest,
    ::testing::Values(DeleteCase{"Connected", "connected", {"connected"}},
                      DeleteCase{"ReadyRead", "readyRead", {"connected", "readyRead"}},
                      DeleteCase{"Disconnected", "disconnected", {"connected", "readyRead", "disconnected"}},
                      DeleteCase{"Failed", "failed", {"failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
