// The connection transport against the scripted target: connecting, the send queue, PDU
// framing over split and joined reads, oversized and malformed input, and the close paths.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "z39_50_control/transport/CVelmorSocket.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the connection reported, in order.
struct Recorder
{
    // Each entry is the number the signal carried: 0 for a connection that is up, a Wsa error
    // number for one that failed.
    QList<int> connected;
    QList<int> proxyConnected;
    // Pairs of the two numbers closed() brings. These tests see (0, 2) when the target ends the
    // connection or its octets are refused, and (0, 0) when the socket closes itself after
    // sending.
    QList<QPair<int, int>> closed;
    QList<QByteArray> pdus;
    QList<int> errors;
    QStringList errorTexts;
    int sent = 0;

    // The lambdas hold this, so a Recorder must stay where it is once attached. Qt runs handlers
    // in the order they were connected, so a handler a test connects later runs after the event is
    // already recorded here; the deletion tests rely on that.
    void attach(CVelmorSocket* socket)
    {
        QObject::connect(socket, &CVelmorSocket::connected, [this](int e) { connected.append(e); });
        QObject::connect(socket, &CVelmorSocket::proxyConnected, [this](int e) { proxyConnected.append(e); });
        QObject::connect(socket, &CVelmorSocket::closed, [this](int e, int r) { closed.append({e, r}); });
        QObject::connect(socket, &CVelmorSocket::pduReceived, [this](const QByteArray& p) { pdus.append(p); });
        QObject::connect(socket, &CVelmorSocket::sent, [this] { ++sent; });
        QObject::connect(socket, &CVelmorSocket::transportError, [this](int id, const QString& text) {
            errors.append(id);
            errorTexts.append(text);
        });
    }
};

// The reason is the one part that varies, so two PDUs with the same tag can still be told apart
// when order or content is checked.
QByteArray closePdu(int reason)
{
    return TargetPdus::close(reason, "bye");
}

class TransportTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test starts without a
    // listening target.
    void SetUp() override
    {
        target = std::make_unique<FakeTarget>();
        ASSERT_TRUE(target->isListening());
        socket = std::make_unique<CVelmorSocket>();
        events.attach(socket.get());
    }
    // Meant for one call per test: the wait looks for any entry in events.connected, so a second
    // call would be satisfied by the entry left by the first.
    void connectAndWait()
    {
        ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), target->port(), true), 0);
        ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
        ASSERT_EQ(events.connected, QList<int>{0});
    }
    // Counts all PDUs since the start of the test, not new ones, and accepts more than n. A test
    // that needs an exact number checks the size afterwards.
    bool waitPdus(int n)
    {
        return FakeTarget::waitUntil([&] { return events.pdus.size() >= n; }, tarnictest::kEventWaitMs);
    }
    bool waitClosed()
    {
        return FakeTarget::waitUntil([&] { return !events.closed.isEmpty(); }, tarnictest::kEventWaitMs);
    }

    std::unique_ptr<FakeTarget> target;
    // Owned by pointer so that a handler can destroy the connection with reset() while it is
    // emitting, and the test can then see the null.
    std::unique_ptr<CVelmorSocket> socket;
    Recorder events;
};

TEST_F(TransportTest, QueuedPdusAreSentInOrderOnceConnected)
{
    const QByteArray first = closePdu(1);
    const QByteArray second = closePdu(2);
    target->expectPdu(TargetPdus::CloseTag).expectPdu(TargetPdus::CloseTag);
    // A silent connection, with the requests queued before it is up (a reconnection).
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), target->port(), false), 0);
    // The event loop has not run since ConnectTo, so these are handed over before connected could
    // have been reported and have to wait in the queue.
    socket->SendBuffer(first);
    socket->SendBuffer(QByteArray()); // ignored
    socket->SendBuffer(second);
    ASSERT_TRUE(target->waitForScript(tarnictest::kEventWaitMs));
    EXPECT_EQ(target->receivedPdus(), (QList<QByteArray>{first, second}));
    EXPECT_TRUE(events.connected.isEmpty()); // silent: the host sees no new association
    EXPECT_TRUE(socket->isReady());
    // The target can have read the octets before the socket reports them as sent, hence a wait.
    // Only one report is required, not one for each PDU.
    EXPECT_TRUE(FakeTarget::waitUntil([&] { return events.sent > 0; }, tarnictest::kEventWaitMs));
}

TEST_F(TransportTest, LargeSendArrivesWhole)
{
    const QByteArray big = TargetPdus::largePresentResponse(3 * 1024 * 1024);
    target->expectPdu(TargetPdus::PresentResponseTag);
    connectAndWait();
    socket->SendBuffer(big);
    ASSERT_TRUE(target->waitForScript(tarnictest::kEventWaitMs));
    ASSERT_EQ(target->receivedPdus().size(), 1);
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of octets, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(target->receivedPdus().first() == big);
}

struct SplitCase
{
    const char* name;
    // Otherwise the number of octets in each write.
    int chunk;            // 0: all in one write
    qsizetype lastOctets; // record size of the last PDU
};

class TransportSplitTest : public TransportTest, public ::testing::WithParamInterface<SplitCase>
{};

TEST_P(TransportSplitTest, ResponsesAreCutIntoWholePdus)
{
    // A definite-length PDU, an indefinite-length one and one with a long-form length
    // (above 49152 octets where the writes are large enough to keep that fast).
    const QByteArray a = TargetPdus::searchResponse({.resultCount = 3});
    // Tag b7, length 80 (indefinite), the integer 02 01 05, then the end marker 00 00. No size is
    // announced, so the end is found only by walking over the inner element.
    const QByteArray b = QByteArray::fromHex("b7800201050000");
    const QByteArray c = TargetPdus::largePresentResponse(GetParam().lastOctets);
    const QByteArray all = a + b + c;
    connectAndWait();
    if (GetParam().chunk == 0)
        target->replyTogether({a, b, c});
    else
        target->replyInChunks(all, GetParam().chunk, 0);
    // The wait ends at three or more, so the size check that follows is what catches a PDU cut in
    // two. value() gives an empty array for a missing index, so a short list fails the comparisons
    // instead of stopping the program.
    ASSERT_TRUE(waitPdus(3));
    EXPECT_EQ(events.pdus.size(), 3);
    EXPECT_TRUE(events.pdus.value(0) == a);
    EXPECT_TRUE(events.pdus.value(1) == b);
    EXPECT_TRUE(events.pdus.value(2) == c);
    EXPECT_TRUE(events.errors.isEmpty());
}

// The record shrinks with the chunk to keep the number of writes low: 300 octets one by one, 3000
// by sevens (at least 429 writes), 70000 by 4096 (at least 18). All three sizes are above 127 and
// so need the long form of length.
INSTANTIATE_TEST_SUITE_P(Reads, TransportSplitTest,
                         ::testing::Values(SplitCase{"joined", 0, 70000}, SplitCase{"octets", 1, 300},
                                           SplitCase{"small", 7, 3000}, SplitCase{"large", 4096, 70000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, AHalfPduWaitsForItsRest)
{
    const QByteArray first = closePdu(3);
    const QByteArray second = TargetPdus::searchResponse({.resultCount = 9});
    connectAndWait();
    // left(5) here and mid(5) below split the second PDU without loss or overlap. The first PDU
    // must be delivered although the read goes on past its end.
    target->reply(first + second.left(5));
    ASSERT_TRUE(waitPdus(1));
    // The condition is never true, so this just runs the event loop for 50 ms, time enough for a
    // wrongly delivered half to show up.
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(events.pdus.size(), 1);
    target->reply(second.mid(5));
    ASSERT_TRUE(waitPdus(2));
    EXPECT_TRUE(events.pdus.value(1) == second);
}

TEST_F(TransportTest, PduAboveTheLimitEndsTheConnectionEarly)
{
    socket->setMaxPduSize(1000);
    connectAndWait();
    // Only the header has arrived: its announced size is already too large.
    target->reply(TargetPdus::largePresentResponse(5000).left(20));
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(events.errors, QList<int>{CVelmorSocket::ReceiveErrorMessage});
    // The same pair as when the target closes by itself; only the entry in events.errors tells the
    // two apart.
    EXPECT_EQ(events.closed, (QList<QPair<int, int>>{{0, 2}}));
    EXPECT_TRUE(events.pdus.isEmpty());
    EXPECT_FALSE(socket->isOpen());
}

TEST_F(TransportTest, EndlessIndefinitePduHitsTheLimit)
{
    socket->setMaxPduSize(1000);
    connectAndWait();
    // Two header octets and 400 elements of three make 1202 octets with no end marker. No size is
    // announced, so the limit of 1000 has to be applied to what has piled up.
    target->reply(QByteArray::fromHex("3080") + QByteArray::fromHex("020101").repeated(400));
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(events.errors.size(), 1);
}

TEST_F(TransportTest, MalformedOctetsEndTheConnection)
{
    connectAndWait();
    // 85 announces five length octets, 00 00 00 00 01, which give a length of just 1. The PDU is
    // refused for the form of its length, not for its size.
    target->reply(QByteArray::fromHex("3085000000000100")); // five length octets
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(events.errors, QList<int>{CVelmorSocket::ReceiveErrorMessage});
    EXPECT_EQ(events.closed, (QList<QPair<int, int>>{{0, 2}}));
}

// The PDU and the close follow each other directly. Once closed is reported the PDU must already
// have been delivered, so the end of the stream may not overtake octets still to be cut.
TEST_F(TransportTest, TargetClosingGivesClosedZeroTwoAfterItsLastPdu)
{
    const QByteArray pdu = closePdu(7);
    connectAndWait();
    target->reply(pdu).closeConnection();
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(events.pdus, QList<QByteArray>{pdu});
    EXPECT_EQ(events.closed, (QList<QPair<int, int>>{{0, 2}}));
}

TEST_F(TransportTest, CloseAfterSendClosesOnceDrained)
{
    target->expectPdu(TargetPdus::CloseTag);
    connectAndWait();
    // Set before SendBuffer, so that the queue running empty after this PDU is what triggers the
    // close.
    socket->setCloseAfterSend(true);
    socket->SendBuffer(closePdu(0));
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(events.closed, (QList<QPair<int, int>>{{0, 0}}));
    // The socket can report its close before the target has read the last octets or noticed the
    // end, so both are waited for.
    EXPECT_TRUE(target->waitForScript(tarnictest::kEventWaitMs));
    EXPECT_TRUE(FakeTarget::waitUntil([&] { return !target->hasOpenConnection(); }, tarnictest::kEventWaitMs));
}

// Close() called by the host is silent, unlike the close after sending, which reports (0, 0).
TEST_F(TransportTest, OwnCloseReportsNothing)
{
    connectAndWait();
    socket->Close();
    EXPECT_FALSE(socket->isOpen());
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_TRUE(events.closed.isEmpty());
}

TEST_F(TransportTest, HandlerMayDeleteTheConnection)
{
    connectAndWait();
    // Connected after the recorder's handler, so the first PDU is counted before the socket goes.
    // The second was sent along with it and must not be delivered from the deleted object.
    QObject::connect(socket.get(), &CVelmorSocket::pduReceived, [this] { socket.reset(); });
    target->replyTogether({closePdu(1), closePdu(2)});
    ASSERT_TRUE(waitPdus(1));
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(events.pdus.size(), 1); // the loop stopped with the deleted connection
    EXPECT_EQ(socket, nullptr);
}

TEST_F(TransportTest, PdusAlreadyReceivedStillArriveAfterAHandlerCloses)
{
    connectAndWait();
    // Close() runs once for each PDU, the second time on a connection already closed. Unlike
    // deletion, closing does not drop PDUs that came in with the same reply.
    QObject::connect(socket.get(), &CVelmorSocket::pduReceived, [this] { socket->Close(); });
    target->replyTogether({closePdu(1), closePdu(2)});
    ASSERT_TRUE(waitPdus(2));
    EXPECT_TRUE(events.closed.isEmpty());
}

TEST_F(TransportTest, ConnectionFailuresAreReported)
{
    quint16 unused = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // The system picked this free port. The probe stops listening at the end of the block, so
        // a later connect to the port is refused.
        unused = probe.serverPort();
    }
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), unused, true), 0);
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(events.connected, QList<int>{CVelmorSocket::WsaConnectionRefused});
    EXPECT_TRUE(events.closed.isEmpty());

    // An empty host or port 0 is rejected by the return value itself, whereas the refused
    // connection above returned 0 and was reported later through connected().
    EXPECT_EQ(socket->ConnectTo(QString(), 210, true), CVelmorSocket::WsaHostNotFound);
    EXPECT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), 0, true), CVelmorSocket::WsaAddressNotAvailable);
}

// Gives 0 if the probe could not listen, so callers check for that first. The port is read before
// the probe is destroyed on return.
quint16 portNobodyListensOn()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Each case fails in one of two ways: ConnectTo returns the number and nothing is reported, or it
// returns 0 and connected() brings the number later.
struct FailureCase
{
    const char* name;
    const char* host;
    bool nobodyListens; // a port nothing listens on, else 210
    int returned;       // what ConnectTo returns
    int reported;       // what connected() brings; 0: nothing is reported
};

class TransportFailureTest : public TransportTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(TransportFailureTest, FailuresCarryTheirNumbers)
{
    const FailureCase& c = GetParam();
    const quint16 port = c.nobodyListens ? portNobodyListensOn() : 210;
    ASSERT_NE(port, 0);
    ASSERT_EQ(socket->ConnectTo(QString::fromLatin1(c.host), port, true), c.returned);
    EXPECT_TRUE(events.connected.isEmpty()); // never from inside ConnectTo
    if (c.reported == 0) {
        EXPECT_FALSE(socket->isOpen());
        return;
    }
    // An attempt still under way counts as open; it stops being open once the failure has been
    // reported.
    EXPECT_TRUE(socket->isOpen());
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(events.connected, QList<int>{c.reported});
    EXPECT_FALSE(socket->isOpen());
    EXPECT_TRUE(events.closed.isEmpty());
    EXPECT_TRUE(events.errors.isEmpty());
}

// The last two cases mark the border: "bad host" is accepted and fails in the lookup, while a host
// of blanks alone is rejected at once like an empty one. Names under .invalid are reserved and do
// not resolve.
INSTANTIATE_TEST_SUITE_P(
    Connecting, TransportFailureTest,
    ::testing::Values(FailureCase{"RefusedAddress", "127.0.0.1", true, 0, CVelmorSocket::WsaConnectionRefused},
                      FailureCase{"RefusedName", "localhost", true, 0, CVelmorSocket::WsaConnectionRefused},
                      FailureCase{"UnknownName", "no-such-host.invalid", false, 0, CVelmorSocket::WsaHostNotFound},
                      FailureCase{"NoHostName", "bad host", false, 0, CVelmorSocket::WsaHostNotFound},
                      FailureCase{"BlankHost", "   ", false, CVelmorSocket::WsaHostNotFound, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, NamesAreLookedUpAndConnected)
{
    target->expectPdu(TargetPdus::CloseTag);
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("localhost"), target->port(), true), 0);
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(events.connected, QList<int>{0});
    socket->SendBuffer(closePdu(1));
    EXPECT_TRUE(target->waitForScript(tarnictest::kEventWaitMs));
}

TEST_F(TransportTest, AnAbandonedConnectionGoesNoFurther)
{
    // Given up while its name resolved or before its address was tried: closed, replaced
    // by another connection, or deleted.
    const quint16 nobody = portNobodyListensOn();
    ASSERT_NE(nobody, 0);
    // Of the four attempts on this socket only the last may report. Each would leave its own
    // trace: 0 and a connection at the target, WsaHostNotFound for the unknown name,
    // WsaConnectionRefused for the last.
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("localhost"), target->port(), true), 0);
    socket->Close();
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("no-such-host.invalid"), 210, true), 0);
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), target->port(), true), 0);
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), nobody, true), 0);
    auto deleted = std::make_unique<CVelmorSocket>();
    ASSERT_EQ(deleted->ConnectTo(QStringLiteral("localhost"), target->port(), true), 0);
    deleted.reset();
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    // Lookups of the same names started later have ended: so have the abandoned ones.
    CVelmorSocket witness;
    Recorder witnessed;
    witnessed.attach(&witness);
    // One name at a time, clearing the list so that the second wait is not met by the first
    // answer. The witness uses the port nobody listens on, so it adds nothing to the target's
    // connection count.
    for (const char* host : {"no-such-host.invalid", "localhost"}) {
        witnessed.connected.clear();
        ASSERT_EQ(witness.ConnectTo(QString::fromLatin1(host), nobody, true), 0);
        ASSERT_TRUE(
            FakeTarget::waitUntil([&] { return !witnessed.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    }
    EXPECT_EQ(events.connected, QList<int>{CVelmorSocket::WsaConnectionRefused});
    // Also covers the deleted socket, which has no recorder: had its attempt gone on, it would
    // show up here.
    EXPECT_EQ(target->connectionCount(), 0);
}

// The unnamed namespace keeps this type apart from the different DeleteCase in
// tcp_stream_test.cpp.
struct DeleteCase
{
    const char* name;
    int connected; // what was reported before the handler deleted the connection
    int pdus;
    int sent;
};

class TransportDeleteTest : public TransportTest, public ::testing::WithParamInterface<DeleteCase>
{};

TEST_P(TransportDeleteTest, AHandlerOfAnyEventMayDeleteTheConnection)
{
    // The case name also selects the signal, so a new case needs its own branch here; any other
    // name falls through to closed.
    const std::string event = GetParam().name;
    auto deleteSocket = [this] { socket.reset(); };
    if (event == "Connected")
        QObject::connect(socket.get(), &CVelmorSocket::connected, deleteSocket);
    else if (event == "Sent")
        QObject::connect(socket.get(), &CVelmorSocket::sent, deleteSocket);
    else
        QObject::connect(socket.get(), &CVelmorSocket::closed, deleteSocket);
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), target->port(), true), 0);
    if (event == "Sent") {
        ASSERT_TRUE(FakeTarget::waitUntil([&] { return !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
        socket->SendBuffer(closePdu(1));
    } else if (event == "Closed") {
        target->reply(closePdu(2)).closeConnection();
    }
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return !socket; }, tarnictest::kEventWaitMs));
    // Runs the loop a little longer after the deletion, so that an event still delivered by the
    // destroyed socket would spoil the counts below.
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(events.connected.size(), GetParam().connected);
    EXPECT_EQ(events.pdus.size(), GetParam().pdus);
    EXPECT_EQ(events.sent, GetParam().sent);
    EXPECT_EQ(events.closed.size(), event == "Closed" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Events, TransportDeleteTest,
                         ::testing::Values(DeleteCase{"Connected", 1, 0, 0}, DeleteCase{"Sent", 1, 0, 1},
                                           DeleteCase{"Closed", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Negative values are ports stored as signed 16-bit numbers: -25536 + 65536 = 40000. Values
// outside -32768 to 65535 give 0 instead of wrapping; -32769 would otherwise turn into 32767.
TEST(TransportPort, PropertyValuesBecomeTcpPorts)
{
    const struct
    {
        int value;
        quint16 port;
    } cases[] = {
        {210, 210},     {32767, 32767}, {-32768, 32768}, {-1, 65535}, {-25536, 40000},
        {40000, 40000}, {65535, 65535}, {0, 0},          {65536, 0},  {-32769, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelmorSocket::portFromProperty(c.value), c.port) << c.value;
}

TEST_F(TransportTest, HighPortsWork)
{
    // Ports above 32767 are negative as signed 16-bit numbers; they must still connect.
    QTcpServer high;
    quint16 port = 0;
    // Tries 40000 to 40099 and stops at the first port that can be listened on, since some may be
    // in use.
    for (quint16 candidate = 40000; candidate < 40100 && !port; ++candidate)
        if (high.listen(QHostAddress::LocalHost, candidate))
            port = candidate;
    if (!port)
        GTEST_SKIP() << "no free port above 32767";
    bool accepted = false;
    QObject::connect(&high, &QTcpServer::newConnection, [&] { accepted = true; });
    // qint16 turns 40000 into -25536, the form portFromProperty has to turn back.
    ASSERT_EQ(socket->ConnectTo(QStringLiteral("127.0.0.1"), CVelmorSocket::portFromProperty(qint16(port)), true),
              0);
    // The two ends learn of the connection separately and in no fixed order, so both are waited
    // for.
    ASSERT_TRUE(
        FakeTarget::waitUntil([&] { return accepted && !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(events.connected, QList<int>{0});
}

TEST_F(TransportTest, IPv6AddressesNeedNoLookup)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHostIPv6, 0))
        GTEST_SKIP() << "no IPv6 loopback here";
    bool accepted = false;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { accepted = true; });
    // The blanks around the address must be dropped for it to be recognised as an address.
    ASSERT_EQ(socket->ConnectTo(QStringLiteral(" ::1 "), server.serverPort(), true), 0);
    ASSERT_TRUE(
        FakeTarget::waitUntil([&] { return accepted && !events.connected.isEmpty(); }, tarnictest::kEventWaitMs));
    EXPECT_EQ(events.connected, QList<int>{0});
}

} // namespace
