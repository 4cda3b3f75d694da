// SOCKS5 in the transport: the requests byte for byte, every branch of the exchange
// against a scripted proxy, and the real microsocks with and without credentials.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/TarnicTestSupport.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/Microsocks.h"
#include "tests/z39_50_control/peers/PeerSkip.h"
#include "z39_50_control/transport/CVelmorSocket.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tarnictest::hex;
using tarnictest::toHex;

// ---- the requests ----

TEST(SocksRequests, GreetingConnectAndAuthentication)
{
    // The flag says whether credentials are set. With them the greeting lists two methods, 00 (no
    // authentication) and 02 (user name and password); without them it lists only 00, so the
    // request shrinks from four octets to three.
    EXPECT_EQ(toHex(CVelmorSocket::socksGreeting(true)), "05 02 00 02");
    EXPECT_EQ(toHex(CVelmorSocket::socksGreeting(false)), "05 01 00");
    // Address type 01 is followed by four address octets and the port with its high octet first:
    // 210 is 00 D2.
    EXPECT_EQ(toHex(CVelmorSocket::socksConnectRequest("10.1.2.3", 210)), "05 01 00 01 0A 01 02 03 00 D2");
    const QByteArray name = "catalog.example";
    ASSERT_EQ(name.size(), 15);
    // A name goes out as type 03 with a length octet in front of it: 4 header octets, 1 length
    // octet, 15 for the name and 2 for the port make 22.
    const QByteArray byName = CVelmorSocket::socksConnectRequest(QString::fromLatin1(name), 210);
    EXPECT_EQ(byName.size(), 22);
    EXPECT_EQ(toHex(byName), toHex(hex("05 01 00 03 0F") + name + hex("00 D2")));
    // The highest port fills both octets, which shows that the value is not cut or treated as
    // signed.
    EXPECT_EQ(toHex(CVelmorSocket::socksConnectRequest("127.0.0.1", 65535)), "05 01 00 01 7F 00 00 01 FF FF");
    EXPECT_EQ(toHex(CVelmorSocket::socksConnectRequest("::1", 210)),
              "05 01 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 D2");
    // Not a dotted address: sent as a name.
    EXPECT_EQ(CVelmorSocket::socksConnectRequest("10.1.2.300", 1).at(3), '\x03');
    // The length has to fit in one octet, so 255 is the longest name. One character more gives an
    // empty request instead of a wrapped length.
    EXPECT_TRUE(CVelmorSocket::socksConnectRequest(QString(256, QLatin1Char('a')), 1).isEmpty());

    // Each half carries its own length octet: 01, 04 and "user", then 06 and "secret".
    EXPECT_EQ(toHex(CVelmorSocket::socksAuthRequest("user", "secret")),
              toHex(hex("01 04") + "user" + hex("06") + "secret"));
    // Both halves need at least one octet; if either one is empty, the result is an empty request.
    EXPECT_TRUE(CVelmorSocket::socksAuthRequest("user", "").isEmpty());
    EXPECT_TRUE(CVelmorSocket::socksAuthRequest("", "secret").isEmpty());
    EXPECT_TRUE(CVelmorSocket::socksAuthRequest(QString(256, QLatin1Char('u')), "p").isEmpty());
    // The longest user name still passes: 1 version octet, 1 length octet, 255 for the name, 1
    // length octet and 1 for the password make 259.
    EXPECT_EQ(CVelmorSocket::socksAuthRequest(QString(255, QLatin1Char('u')), "p").size(), 259);
}

TEST(SocksRequests, UnusualAddressFormsKeepTheirOctets)
{
    // The address column starts at the type octet (01 for IPv4, 04 for IPv6). The fixed front "05
    // 01 00" and the port are added in the loop below.
    const struct
    {
        const char* host;
        const char* address;
    } cases[] = {
        // A dotted part with a leading zero is octal; a dotted form that does not parse
        // still goes as an IPv4 address.
        {"010.0.0.1", "01 08 00 00 01"},
        {"09.1.1.1", "01 00 00 00 00"},
        // IPv6: white space around it and a zone are no part of the address.
        {" ::1 ", "04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
        {"fe80::1%eth0", "04 FE 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
        {"::ffff:1.2.3.4", "04 00 00 00 00 00 00 00 00 00 00 FF FF 01 02 03 04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toHex(CVelmorSocket::socksConnectRequest(QString::fromLatin1(c.host), 210)),
                  "05 01 00 " + std::string(c.address) + " 00 D2")
            << c.host;
    // Neither address form: a name, or nothing when it cannot be one.
    EXPECT_EQ(CVelmorSocket::socksConnectRequest("127.1", 210).at(3), '\x03');
    // An IPv6 address in brackets is not unwrapped, and it is not sent as a name either.
    EXPECT_TRUE(CVelmorSocket::socksConnectRequest("[::1]", 210).isEmpty());
}

// ---- a scripted proxy ----

// Answers each request of the exchange with a fixed reply once it holds that many octets.
class ScriptedProxy : public QObject
{
public:
    // A step is matched by its length alone. The proxy never looks at the content of a request, so
    // the tests compare received() to find wrong octets.
    struct Exchange
    {
        // The length of this one request, not a running total over the script.
        int requestOctets;
        QByteArray reply;
    };

    explicit ScriptedProxy(QList<Exchange> script) : m_script(std::move(script))
    {
        // Listening needs an event dispatcher, so the application has to exist before listen() is
        // called.
        FakeTarget::ensureApplication();
        // Only the latest connection is kept as the peer. The received octets and the script
        // position are not reset for a new one.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            connect(m_peer, &QTcpSocket::readyRead, this, [this] { onRead(); });
        });
        // Port 0 lets the system pick a free port; port() then reads the chosen one.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray received() const { return m_received; }
    // Writes outside the script, for traffic that no request triggers. Without a peer it does
    // nothing.
    void send(const QByteArray& bytes)
    {
        if (m_peer)
            m_peer->write(bytes);
    }
    // Octets the proxy received after the last scripted request.
    QByteArray afterScript() const { return m_received.mid(m_scriptedOctets); }
    // Sends the replies one octet at a time.
    bool trickle = false;

private:
    // TCP keeps no message borders, so the octets are collected and a step is answered once enough
    // of them are there. With steps of 3 and 10 octets, the first reply goes out at 3 received
    // octets and the second at 13.
    void onRead()
    {
        m_received += m_peer->readAll();
        // A loop and not a single test, because one read can complete several steps. The bound on
        // m_step also ends the replies when the script is used up; later octets are only recorded.
        while (m_step < m_script.size()
               && m_received.size() - m_scriptedOctets >= m_script[m_step].requestOctets) {
            m_scriptedOctets += m_script[m_step].requestOctets;
            const QByteArray reply = m_script[m_step++].reply;
            // Replies are added to a shared buffer, so their octets stay in order even if a second
            // timer chain starts before the first has drained it.
            if (trickle) {
                m_trickling += reply;
                QTimer::singleShot(2, this, [this] { trickleOne(); });
            } else {
                m_peer->write(reply);
            }
        }
    }
    // Sends the front octet and re-arms itself. The chain ends when the buffer is empty or the
    // peer is gone, and the next scripted reply starts a new one.
    void trickleOne()
    {
        if (m_trickling.isEmpty() || !m_peer)
            return;
        m_peer->write(m_trickling.left(1));
        m_trickling.remove(0, 1);
        QTimer::singleShot(2, this, [this] { trickleOne(); });
    }

    QTcpServer m_server;
    // The socket can be deleted while a trickle timer is pending. The QPointer then turns null,
    // which trickleOne() and send() test before writing.
    QPointer<QTcpSocket> m_peer;
    QList<Exchange> m_script;
    qsizetype m_step = 0;
    // The sum of the request lengths already answered. It marks where the current step begins in
    // m_received, and where afterScript() starts.
    qsizetype m_scriptedOctets = 0;
    QByteArray m_received;
    QByteArray m_trickling;
};

// Records the signals of one socket in the order they arrive. {1000, 0} means that the proxy was
// reached without error and then the target was connected; {1000, 5} means that the second stage
// failed with code 5.
struct Events
{
    QList<int> order; // proxyConnected as 1000 + code, connected as the code
    QList<QByteArray> pdus;
    // The lambdas capture this object's address, so an Events must not be copied or moved after it
    // is attached.
    void attach(CVelmorSocket& socket)
    {
        QObject::connect(&socket, &CVelmorSocket::connected, [this](int e) { order.append(e); });
        QObject::connect(&socket, &CVelmorSocket::proxyConnected, [this](int e) { order.append(1000 + e); });
        QObject::connect(&socket, &CVelmorSocket::pduReceived, [this](const QByteArray& p) { pdus.append(p); });
    }
};

const QByteArray kGreeting = hex("05 02 00 02");    // with credentials set
const QByteArray kGreetingNoAuth = hex("05 01 00"); // without
const QByteArray kConnect = hex("05 01 00 01 7F 00 00 01 00 D2");
// 2 octets, 4 for the user name, 1 length octet and 4 for the password make 11, the request length
// used in the scripts with credentials.
const QByteArray kAuth = hex("01 04") + "user" + hex("04") + "pass";
// A success reply with an IPv4 bound address, 10 octets long. The length matters where a PDU
// follows directly behind it.
const QByteArray kReplyOk = hex("05 00 00 01 7F 00 00 01 04 00");

struct ExchangeCase
{
    const char* name;
    QList<ScriptedProxy::Exchange> script;
    // Decides whether SetProxyAuth() is called, and with that whether the first step of the script
    // has to expect 4 octets or 3.
    bool withAuth;
    QList<int> events; // expected order
    QByteArray sent;   // what the proxy must have received, in full
    bool trickle = false;
};

class SocksExchangeTest : public ::testing::TestWithParam<ExchangeCase>
{};

// Runs one scripted exchange and compares both sides of it: the events the socket reported and all
// the octets the proxy got. A request sent after a refusal would therefore show up in received().
TEST_P(SocksExchangeTest, FollowsTheExchange)
{
    const ExchangeCase& c = GetParam();
    ScriptedProxy proxy(c.script);
    proxy.trickle = c.trickle;
    CVelmorSocket socket;
    Events events;
    events.attach(socket);
    socket.SetProxy(true, QStringLiteral("127.0.0.1"), proxy.port());
    if (c.withAuth)
        socket.SetProxyAuth(QStringLiteral("user"), QStringLiteral("pass"));
    // The proxy settings must be in place before this call. The return value 0 only says that the
    // attempt was started; its outcome comes through the events.
    ASSERT_EQ(socket.ConnectTo(QStringLiteral("127.0.0.1"), 210, true), 0);
    ASSERT_TRUE(
        FakeTarget::waitUntil([&] { return events.order.size() >= c.events.size(); }, tarnictest::kEventWaitMs));
    // The condition never holds, so this just runs the event loop for 20 ms. A surplus event or
    // octet arriving after the expected ones then still breaks the comparisons.
    FakeTarget::waitUntil([] { return false; }, 20);
    EXPECT_EQ(events.order, c.events);
    EXPECT_EQ(toHex(proxy.received()), toHex(c.sent));
}

// The second event tells the cases apart: 0 is success, 11 means no usable method, 12 means
// authentication failed, 8 is an unknown address type, and 5 is the proxy's own reply code passed
// on. The bound address of a reply varies in length, so replies of 16 octets (a 9-octet name) and
// 22 octets (IPv6) must be read as completely as the usual 10.
INSTANTIATE_TEST_SUITE_P(
    Proxy, SocksExchangeTest,
    ::testing::Values(
        ExchangeCase{
            "NoAuthentication", {{3, hex("05 00")}, {10, kReplyOk}}, false, {1000, 0}, kGreetingNoAuth + kConnect},
        ExchangeCase{"UserPassword",
                     {{4, hex("05 02")}, {11, hex("01 00")}, {10, kReplyOk}},
                     true,
                     {1000, 0},
                     kGreeting + kAuth + kConnect},
        ExchangeCase{"UserPasswordNotSet", {{3, hex("05 02")}}, false, {1000, 12}, kGreetingNoAuth},
        ExchangeCase{"NoAcceptableMethod", {{4, hex("05 FF")}}, true, {1000, 11}, kGreeting},
        ExchangeCase{"MethodNotOffered", {{4, hex("05 01")}}, true, {1000, 11}, kGreeting},
        ExchangeCase{
            "PasswordRefused", {{4, hex("05 02")}, {11, hex("01 01")}}, true, {1000, 12}, kGreeting + kAuth},
        ExchangeCase{"TargetRefused",
                     {{3, hex("05 00")}, {10, hex("05 05 00 01 00 00 00 00 00 00")}},
                     false,
                     {1000, 5},
                     kGreetingNoAuth + kConnect},
        ExchangeCase{"BoundName",
                     {{3, hex("05 00")}, {10, hex("05 00 00 03 09") + "localhost" + hex("00 D2")}},
                     false,
                     {1000, 0},
                     kGreetingNoAuth + kConnect},
        ExchangeCase{"BoundIPv6",
                     {{3, hex("05 00")}, {10, hex("05 00 00 04") + QByteArray(16, '\1') + hex("00 D2")}},
                     false,
                     {1000, 0},
                     kGreetingNoAuth + kConnect},
        ExchangeCase{"UnknownAddressType",
                     {{3, hex("05 00")}, {10, hex("05 00 00 07 00 00")}},
                     false,
                     {1000, 8},
                     kGreetingNoAuth + kConnect},
        ExchangeCase{"RepliesOctetByOctet",
                     {{4, hex("05 02")}, {11, hex("01 00")}, {10, kReplyOk}},
                     true,
                     {1000, 0},
                     kGreeting + kAuth + kConnect,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocksExchange, ProxyConnectionFailureIsReportedFirst)
{
    // Listening briefly and closing again gives a port without a listener. The inner block
    // matters: the probe must be destroyed before the socket tries the port.
    quint16 unused = 0;
    {
        QTcpServer probe;
        FakeTarget::ensureApplication();
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        unused = probe.serverPort();
    }
    CVelmorSocket socket;
    Events events;
    events.attach(socket);
    socket.SetProxy(true, QStringLiteral("127.0.0.1"), unused);
    ASSERT_EQ(socket.ConnectTo(QStringLiteral("10.1.2.3"), 210, true), 0);
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.order.isEmpty(); }, tarnictest::kEventWaitMs));
    // The list holds exactly one entry, so the failure is reported for the proxy stage and no
    // connected event for the target comes before or with it.
    EXPECT_EQ(events.order, QList<int>{1000 + CVelmorSocket::WsaConnectionRefused});
}

TEST(SocksExchange, QueuedRequestWaitsForTheExchangeAndPdusFollowTheReply)
{
    // The two PDUs differ, so a request echoed back could not pass for the response.
    const QByteArray request = TargetPdus::close(1);
    const QByteArray response = TargetPdus::close(2);
    // The target's first PDU arrives in the same read as the proxy's reply.
    ScriptedProxy proxy({{3, hex("05 00")}, {10, kReplyOk + response}});
    // The socket has to take exactly the 10 octets of the proxy's reply and hand the rest to the
    // PDU reader. Dropping the rest of that read would lose the response.
    CVelmorSocket socket;
    Events events;
    events.attach(socket);
    socket.SetProxy(true, QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_EQ(socket.ConnectTo(QStringLiteral("127.0.0.1"), 210, false), 0);
    socket.SendBuffer(request); // a silent reconnection queues its request at once
    // afterScript() starts behind the 3 + 10 octets of the exchange, so it can equal the request
    // only if the request was held back until both steps were done.
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return proxy.afterScript() == request; }, tarnictest::kEventWaitMs));
    EXPECT_EQ(toHex(proxy.received()), toHex(kGreetingNoAuth + kConnect + request));
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.pdus.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(events.pdus, QList<QByteArray>{response});
    EXPECT_TRUE(events.order.isEmpty()); // silent: neither connection event
}

TEST(SocksExchange, SilentConnectionThatTheProxyRefusesEndsAtOnce)
{
    // A request's reconnection has no connection event to report the failure with.
    ScriptedProxy proxy({{3, hex("05 FF")}});
    CVelmorSocket socket;
    Events events;
    events.attach(socket);
    // Each closed signal adds two numbers, so {0, 2} is a single signal with error 0 and reason 2,
    // and a second signal would make the list longer.
    QList<int> closed;
    QStringList texts;
    QObject::connect(&socket, &CVelmorSocket::closed, [&](int e, int r) { closed << e << r; });
    QObject::connect(&socket, &CVelmorSocket::transportError,
                     [&](int id, const QString& text) { texts << QString::number(id) + ' ' + text; });
    socket.SetProxy(true, QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_EQ(socket.ConnectTo(QStringLiteral("127.0.0.1"), 210, false), 0);
    // Queued while the exchange is still running. The proxy must have received only the greeting
    // at the end, so the refusal has to discard this PDU.
    socket.SendBuffer(TargetPdus::close(0));
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !closed.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(closed, (QList<int>{0, 2}));
    EXPECT_TRUE(events.order.isEmpty());
    // Fatal on purpose: first() on an empty list is not allowed.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("206 ")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("none of the authentication methods"));
    EXPECT_EQ(toHex(proxy.received()), toHex(kGreetingNoAuth));
    EXPECT_FALSE(socket.isOpen());
}

TEST(SocksExchange, RefusedConnectCarriesNoTraffic)
{
    ScriptedProxy proxy({{3, hex("05 00")}, {10, hex("05 05 00 01 00 00 00 00 00 00")}});
    CVelmorSocket socket;
    Events events;
    events.attach(socket);
    socket.SetProxy(true, QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_EQ(socket.ConnectTo(QStringLiteral("127.0.0.1"), 210, true), 0);
    // Queued before the target's refusal is known. It must not reach the proxy afterwards.
    socket.SendBuffer(TargetPdus::close(0));
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return events.order.size() >= 2; }, tarnictest::kEventWaitMs));
    // The proxy talks on after its refusal. These octets belong to no target connection and must
    // not come out as a PDU, hence the fixed wait before the checks.
    proxy.send(TargetPdus::close(1));
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(events.order, (QList<int>{1000, 5}));
    EXPECT_TRUE(events.pdus.isEmpty());
    EXPECT_EQ(toHex(proxy.received()), toHex(kGreetingNoAuth + kConnect));
    EXPECT_FALSE(socket.isReady());
}

// ---- the real microsocks ----

// microsocks without credentials (the shared harness starts it with them).
class OpenMicrosocks : public PeerProcess
{
public:
    static bool available() { return Microsocks::available(); }
    bool start()
    {
        // The lambda builds the arguments from the port that launch() hands it. Both the listening
        // address (-i) and the outgoing address (-b) are loopback.
        return launch(findProgram(QStringLiteral("microsocks")), [](quint16 port) {
            return QStringList{QStringLiteral("-i"),  QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                               QString::number(port), QStringLiteral("-b"),        QStringLiteral("127.0.0.1")};
        });
    }
};

class MicrosocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first, then the recording, so that no event of the later
        // connection is missed.
        FakeTarget::ensureApplication();
        events.attach(socket);
    }
    // Connects through the proxy on proxyPort to the target and runs one exchange.
    void connectThrough(quint16 proxyPort, const QString& user, const QString& password, quint16 targetPort)
    {
        socket.SetProxy(true, QStringLiteral("127.0.0.1"), proxyPort);
        socket.SetProxyAuth(user, password);
        ASSERT_EQ(socket.ConnectTo(QStringLiteral("127.0.0.1"), targetPort, true), 0);
        // Two events are expected for success and for a refusal alike: one for the proxy and one
        // for the target.
        ASSERT_TRUE(FakeTarget::waitUntil([&] { return events.order.size() >= 2; }, tarnictest::kEventWaitMs))
            << "events: " << events.order.size();
    }
    void exchangeOnePdu()
    {
        // The answer is set up before the request is sent, so the target already knows it when the
        // PDU arrives. The values 0 and 3 keep the two directions apart.
        target.expectPdu(TargetPdus::CloseTag).reply(TargetPdus::close(3));
        socket.SendBuffer(TargetPdus::close(0));
        ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.pdus.isEmpty(); }, tarnictest::kEventWaitMs));
        EXPECT_EQ(events.pdus, QList<QByteArray>{TargetPdus::close(3)});
        EXPECT_EQ(target.receivedPdus(), QList<QByteArray>{TargetPdus::close(0)});
    }

    FakeTarget target;
    CVelmorSocket socket;
    Events events;
};

TEST_F(MicrosocksTest, WithoutCredentials)
{
    OpenMicrosocks proxy;
    QUILLON_START_PEER(proxy, OpenMicrosocks);
    connectThrough(proxy.port(), QString(), QString(), target.port());
    EXPECT_EQ(events.order, (QList<int>{1000, 0}));
    exchangeOnePdu();
}

TEST_F(MicrosocksTest, WithUserNameAndPassword)
{
    Microsocks proxy;
    QUILLON_START_PEER(proxy, Microsocks, QStringLiteral("cataloguer"), QStringLiteral("s3cret"));
    connectThrough(proxy.port(), QStringLiteral("cataloguer"), QStringLiteral("s3cret"), target.port());
    EXPECT_EQ(events.order, (QList<int>{1000, 0}));
    exchangeOnePdu();
}

TEST_F(MicrosocksTest, FailuresAreCleanAndKeepThePasswordOut)
{
    Microsocks proxy;
    QUILLON_START_PEER(proxy, Microsocks, QStringLiteral("cataloguer"), QStringLiteral("s3cret"));
    QStringList texts;
    // Collects the messages of the fixture's socket only; the second socket below is not connected
    // to the list.
    QObject::connect(&socket, &CVelmorSocket::transportError,
                     [&](int, const QString& text) { texts.append(text); });

    connectThrough(proxy.port(), QStringLiteral("cataloguer"), QStringLiteral("wrong"), target.port());
    EXPECT_EQ(events.order, (QList<int>{1000, CVelmorSocket::SocksAuthenticationFailed}));

    // No credentials while the proxy demands them.
    CVelmorSocket anonymous;
    // A separate recorder, because the first one already holds two events and would satisfy the
    // wait at once.
    Events anonymousEvents;
    anonymousEvents.attach(anonymous);
    anonymous.SetProxy(true, QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_EQ(anonymous.ConnectTo(QStringLiteral("127.0.0.1"), target.port(), true), 0);
    ASSERT_TRUE(
        FakeTarget::waitUntil([&] { return anonymousEvents.order.size() >= 2; }, tarnictest::kEventWaitMs));
    // Offered only "no authentication", the proxy has no method left to choose.
    EXPECT_EQ(anonymousEvents.order.value(1), CVelmorSocket::SocksNoAcceptableMethod);

    // The rejected password is itself the word "wrong", so a message that quoted it would be found
    // here.
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("wrong"))) << text.toStdString();
    // Both attempts ended at the proxy, so neither may have opened a connection to the target.
    EXPECT_EQ(target.connectionCount(), 0);
}

TEST_F(MicrosocksTest, RefusedTargetGivesReplyCode)
{
    OpenMicrosocks proxy;
    QUILLON_START_PEER(proxy, OpenMicrosocks);
    // The fixture's own target is listening, so another port is needed for the proxy to be
    // refused. That refusal comes back as reply code 5.
    const quint16 closedPort = PeerProcess::freePort();
    connectThrough(proxy.port(), QString(), QString(), closedPort);
    EXPECT_EQ(events.order, (QList<int>{1000, 5}));
    EXPECT_FALSE(socket.isReady());
}

} // namespace
