// The control against the scripted target over real sockets: Init with the target's
// private items, refusals, how PDUs arrive (split, together, large), segments, the Close
// exchanges, silence, silent reconnection with the session record, and the upload.

#include "tests/z39_50_control/EventWait.h"
#include "TarnicTestSupport.h"

#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/Microsocks.h"
#include "tests/z39_50_control/peers/PeerSkip.h"
#include "z39_50_control/ber/Ber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tarnictest;
namespace tp = TargetPdus;

namespace {

constexpr int kWait = tarnictest::kEventWaitMs;
const QByteArray kSessionOid = "1.2.840.10003.10.1000.17.2";

// Shared fixture: a scripted target, the control under test and a sink for its messages. Handlers
// turn each connected signal into a line of text in events, so a test can compare order, count and
// arguments in one list comparison. A test queues target steps first, then calls the control, then
// waits for an event or for the script to finish.
class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
    {
        control.setServer("127.0.0.1");
        control.setPort(target.port());
        control.setMessageSink(&sink);
        record();
    }

    // Arguments that no test compares are left out of the recorded text. Empty strings still leave
    // their commas, so an accepted Init without texts reads "OnInitResponse(1,0,,,)".
    void record()
    {
        QObject::connect(&control, &Tarnic::OnConnected, [this](int e) {
            events << QString("OnConnected(%1)").arg(e);
            // Init runs inside the connection signal, and only when the connection succeeded. The
            // credentials are read here, so a test may set them at any time before it calls
            // Connect.
            if (e == 0 && initOnConnect)
                control.Init(userId, password, "", false, 0);
        });
        QObject::connect(&control, &Tarnic::OnProxyConnected,
                         [this](int e) { events << QString("OnProxyConnected(%1)").arg(e); });
        QObject::connect(
            &control, &Tarnic::OnInitResponse,
            [this](const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString& charset, const QString& url, bool result, int code, const QString& msg) {
                // The three texts go through a single arg call, which fills %3 to %5 in one pass.
                // A percent sign inside a message therefore can't be taken for another
                // placeholder.
                events << QString("OnInitResponse(%1,%2,%3,%4,%5)").arg(result).arg(code).arg(msg, charset, url);
            });
        QObject::connect(&control, &Tarnic::OnSearchResponse,
                         [this](const QString&, int count, int, bool ok, int code, const QString&,
                                const QString&) {
                             events << QString("OnSearchResponse(%1,%2,%3)").arg(count).arg(ok).arg(code);
                         });
        QObject::connect(
            &control, &Tarnic::OnPresentResponse,
            [this](const QString&, int n, int status, int code, const QString& msg) {
                events << QString("OnPresentResponse(%1,%2,%3,%4)").arg(n).arg(status).arg(code).arg(msg);
                // Records are read while the handler is still running, as for segments and upload
                // answers. That makes the records list grow in arrival order across several PDUs.
                readRecords();
            });
        QObject::connect(&control, &Tarnic::OnSegmentArrive, [this](int n, int code, const QString&) {
            events << QString("OnSegmentArrive(%1,%2)").arg(n).arg(code);
            readRecords();
        });
        QObject::connect(
            &control, &Tarnic::OnESResponse,
            [this](int s, const QString& e, int us, const QString&, int code, const QString& msg) {
                events << QString("OnESResponse(%1,%2,%3,%4,%5)").arg(s).arg(e).arg(us).arg(code).arg(msg);
                readRecords();
            });
        QObject::connect(&control, &Tarnic::OnClosed, [this](int e, int reason) {
            // The event is stored before the hook runs, so it is on record even if the hook tears
            // the connection down.
            events << QString("OnClosed(%1,%2)").arg(e).arg(reason);
            if (onClosed)
                onClosed();
        });
    }

    // Collects the records of the answer being signalled. The first one is already current when
    // the handler starts, so the loop reads before it advances. A TarnicError from either call
    // just ends the reading and keeps what was appended so far, which lets answers without a
    // readable record pass through here too.
    void readRecords()
    {
        try {
            do {
                records.append(control.RecordBytes());
            } while (control.PrepareNextRecord());
        } catch (const TarnicError&) {
        }
    }

    // Counts matches over the whole list, including events that came before the call. A second
    // wait for the same prefix needs a higher count or a cleared list, or it returns at once.
    // "OnConnected" does not match "OnProxyConnected", because the match starts at the first
    // character.
    bool waitForEvent(const QString& prefix, int count = 1)
    {
        return FakeTarget::waitUntil(
            [&] {
                return std::count_if(events.begin(), events.end(),
                                     [&](const QString& e) { return e.startsWith(prefix); })
                       >= count;
            },
            kWait);
    }

    // Connect, Init from OnConnected, and wait for the answer.
    void initialise(const tp::InitResponse& response = {})
    {
        // The script step is queued before Connect, so the target already knows its answer when
        // the request comes in. A failed ASSERT leaves only this helper, not the calling test.
        target.expectPdu(tp::InitRequestTag).reply(tp::initResponse(response));
        ASSERT_TRUE(control.Connect());
        ASSERT_TRUE(waitForEvent("OnInitResponse")) << events.join(' ').toStdString();
    }

    void expectScriptDone()
    {
        // On failure the target's own list of mismatches is printed, which tells a wrong PDU from
        // a missing one.
        ASSERT_TRUE(target.waitForScript(kWait)) << target.failures().join('\n').toStdString();
    }

    static BerTree parse(const QByteArray& pdu)
    {
        // The tree is created with its own pool and handed to the caller. The check below is an
        // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
        BerTree tree(berNewPool());
        EXPECT_TRUE(berParse(pdu, tree.get()));
        return tree;
    }

    // Builds the session record a target can attach to its Init answer: host under tag 124, port
    // under 125, token under 126. The control uses the same layout when it sends the record back
    // on reconnection.
    static QByteArray sessionItem(const QByteArray& host, int port, const QByteArray& token)
    {
        return tp::externalItem(kSessionOid, {tp::contextText(124, host), tp::contextInteger(125, port),
                                              tp::contextText(126, token)});
    }

    FakeTarget target;
    Tarnic control;
    RecordingSink sink;
    QStringList events;
    // Bytes of the records read so far, over all answers in the test; nothing resets it between
    // answers.
    QList<QByteArray> records;
    bool initOnConnect = true;
    QString userId;
    QString password;
    // Optional hook called inside OnClosed; it stays empty unless a test sets it, hence the check
    // before the call.
    std::function<void()> onClosed;
};

// ---- Connect ----

TEST_F(SessionTest, ConnectThatCannotStart)
{
    // Both failures show at once in the return value and in Status, so there is no event to wait
    // for.
    control.setServer("");
    EXPECT_FALSE(control.Connect());
    EXPECT_EQ(control.Status(), "Connect return code:11001");
    control.setServer("127.0.0.1");
    control.setPort(0);
    EXPECT_FALSE(control.Connect());
    EXPECT_EQ(control.Status(), "Connect return code:10049");
    // With no connection, Init is refused on the spot and the reason is left in ErrorMsg.
    EXPECT_FALSE(control.Init("", "", "", false, 0));
    EXPECT_EQ(control.ErrorMsg(), "connection has close");
}

TEST_F(SessionTest, ConnectionRefusedIsReported)
{
    control.setPort(PeerProcess::freePort());
    // Connect returns true because the attempt could be started; the refusal comes later through
    // OnConnected. Status therefore still shows 0 here, and 10061 appears only in the event.
    ASSERT_TRUE(control.Connect());
    EXPECT_EQ(control.Status(), "Connect return code:0");
    ASSERT_TRUE(waitForEvent("OnConnected"));
    EXPECT_EQ(events, QStringList{"OnConnected(10061)"});
}

// ---- Init ----

TEST_F(SessionTest, InitRequestAndPrivateItems)
{
    tp::InitResponse response;
    // The two private items end up in different places: the binary one becomes LibraryCode, while
    // the text under tag 127 is passed as the url argument of OnInitResponse.
    response.otherInfo = {
        tp::binaryItem("LIB0042"),
        tp::externalItem("1.2.840.10003.100", {tp::contextText(127, "http://n.example/list")}),
    };
    initialise(response);
    expectScriptDone();
    EXPECT_EQ(events, (QStringList{"OnConnected(0)", "OnInitResponse(1,0,,,http://n.example/list)"}));
    ASSERT_EQ(target.receivedPdus().size(), 1);
    // Size of the whole encoded Init request with empty user name and password. Any field that is
    // added, dropped or encoded with another length shows up here.
    EXPECT_EQ(target.receivedPdus()[0].size(), 77);
    EXPECT_EQ(control.LibraryCode(), "LIB0042");
    EXPECT_TRUE(control.NamedResultSets());
}

TEST_F(SessionTest, RefusedInitWithAndWithoutDiagnostic)
{
    // Must be set before initialise, since the OnConnected handler passes them to Init.
    userId = "cataloguer";
    password = "s3cretPW";
    tp::InitResponse refused;
    refused.result = false;
    initialise(refused);
    // Without a diagnostic from the target the control reports code 502. Only the start is
    // compared, so the wording of the message stays free.
    EXPECT_TRUE(events.last().startsWith("OnInitResponse(0,502,")) << events.last().toStdString();

    tp::InitResponse withDiagnostic;
    withDiagnostic.result = false;
    withDiagnostic.otherInfo = {tp::externalItem(
        "1.2.840.10003.4.4", {tp::constructed(1, BerContext, {tp::defaultDiagFormat({1011, "Bad password"})})})};
    // Without this, the wait inside the second initialise would be met by the first refusal and
    // the test would check the wrong answer.
    events.clear();
    initialise(withDiagnostic);
    EXPECT_EQ(events.last(), "OnInitResponse(0,1011,Bad password,,)");
    // The password went to the target and nowhere else.
    EXPECT_TRUE(target.receivedPdus()[0].contains("s3cretPW"));
    // The password must not leak into any text the host can show or log: error message, status or
    // sink messages.
    EXPECT_FALSE(control.ErrorMsg().contains("s3cretPW"));
    EXPECT_FALSE(control.Status().contains("s3cretPW"));
    for (const RecordedMessage& m : sink.messages)
        EXPECT_FALSE(m.text.contains("s3cretPW"));
}

TEST_F(SessionTest, PropertyErrorEscapingAHandlerEndsOnlyThatNotification)
{
    initialise();
    // Connected after the fixture's own handler and so called after it: the event is already
    // recorded when RecordLength throws. The second Search shows that the control goes on working,
    // and the two sink messages are one for each failed notification.
    QObject::connect(&control, &Tarnic::OnSearchResponse, [this] { control.RecordLength(); });
    target.expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse());
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse"));
    ASSERT_TRUE(control.Search("", "Set1", "Default", "b/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse", 2));
    ASSERT_EQ(sink.messages.size(), 2);
    EXPECT_EQ(sink.messages[0].text, "394 get not supported: RecordLength");
}

// ---- how PDUs arrive ----

TEST_F(SessionTest, ResponseSplitOverManyReads)
{
    initialise();
    tp::SearchResponse found;
    found.resultCount = 1234;
    // The count 1234 can come out right only if the control keeps the partial bytes until the PDU
    // is complete.
    target.expectPdu(tp::SearchRequestTag).replyInChunks(tp::searchResponse(found), 3, 2);
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse"));
    EXPECT_EQ(events.last(), "OnSearchResponse(1234,1,0)");
    expectScriptDone();
}

TEST_F(SessionTest, SegmentsAndAPresentResponseInOneRead)
{
    initialise();
    // A segment carries its record count under tag 24 and the records under context tag 0. The
    // counts 2 and 1 return as the first argument of OnSegmentArrive.
    const QByteArray segment1 = C(45, {I(24, 2), C(0, {MarcRecord("s1"), MarcRecord("s2")})}).encode();
    const QByteArray segment2 = C(45, {I(24, 1), C(0, {MarcRecord("s3")})}).encode();
    tp::PresentResponse last;
    last.presentStatus = 2;
    last.records = {tp::Record{.data = "p1"}};
    // All three PDUs are handed over together, so the control must go on parsing after the first
    // one instead of waiting for more data.
    target.expectPdu(tp::PresentRequestTag).replyTogether({segment1, segment2, tp::presentResponse(last)});
    ASSERT_TRUE(control.Present("", "Set1", 1, 4, ""));
    ASSERT_TRUE(waitForEvent("OnPresentResponse"));
    // mid(2) skips the connection and Init events. Four records were asked for and arrive as 2 + 1
    // + 1; the Present event counts only the one in the final response, not the total.
    EXPECT_EQ(events.mid(2), (QStringList{"OnSegmentArrive(2,0)", "OnSegmentArrive(1,0)",
                                          "OnPresentResponse(1,2,0,Partial results returned)"}));
    EXPECT_EQ(records, (QList<QByteArray>{"s1", "s2", "s3", "p1"}));
}

TEST_F(SessionTest, PduLargerThanTheOldReceiveBuffer)
{
    initialise();
    // The full content is compared below, not only its length, so a lost, repeated or misplaced
    // chunk is noticed.
    target.expectPdu(tp::PresentRequestTag).replyInChunks(tp::largePresentResponse(200000), 65536, 1);
    ASSERT_TRUE(control.Present("", "Set1", 1, 1, ""));
    ASSERT_TRUE(waitForEvent("OnPresentResponse"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0], QByteArray(200000, 'x'));
}

TEST_F(SessionTest, PduBeyondTheCapEndsTheConnectionCleanly)
{
    initialise();
    // A present response that announces 100 MiB.
    target.expectPdu(tp::PresentRequestTag).reply(hex("B9 84 06 40 00 00 98 01 01"));
    // The script sends only nine bytes. 84 announces four length bytes, and 06 40 00 00 is
    // 104,857,600, so the control has to give up on the announced length alone; the content never
    // comes.
    ASSERT_TRUE(control.Present("", "Set1", 1, 1, ""));
    ASSERT_TRUE(waitForEvent("OnClosed(0,2)"));
    EXPECT_FALSE(sink.messages.isEmpty());
    EXPECT_FALSE(events.join(' ').contains("OnPresentResponse"));
}

// ---- what the target may send ----

// A PDU with the same tag number as the real one, in another class.
QByteArray inClass(QByteArray pdu, quint8 cls)
{
    // The top two bits of the first octet hold the class. Masking with 0x3F keeps the constructed
    // bit and the tag number: 0xB9 becomes 0x39, and class 1 then gives 0x79. The PDU is taken by
    // value, so the caller's copy stays as it was.
    pdu[0] = char((pdu[0] & 0x3F) | (cls << 6));
    return pdu;
}

// Each case gets its own target and control, because the association ends in every one of them.
// The target answers the Init properly and then sends 50 copies of a PDU that no request is
// waiting for.
TEST_F(SessionTest, ResponsesNobodyAskedForEndTheAssociationOnce)
{
    struct Case
    {
        const char* name;
        QByteArray unasked;
        // The exact list of signals expected, in order. An unasked response must not be signalled
        // at all, so "search" and "segment" do not appear in their cases.
        QStringList events;
    };
    const QByteArray segment = C(45, {I(24, 1), C(0, {MarcRecord("s")})}).encode();
    const QByteArray challenge = C(28, {P(37, "who?")}).encode();
    const QStringList once{"init", "closed 0 6"};
    const Case cases[] = {
        {"init", tp::initResponse(), once},
        {"search", tp::searchResponse({.resultCount = 7}), once},
        {"segment", segment, once},
        // The first challenge is fair; the next ones come before its answer.
        {"access", challenge, {"init", "access", "closed 0 6"}},
    };
    for (const Case& c : cases) {
        FakeTarget flooding;
        Tarnic origin;
        RecordingSink messages;
        origin.setMessageSink(&messages);
        origin.setServer("127.0.0.1");
        origin.setPort(flooding.port());
        QStringList seen;
        QObject::connect(&origin, &Tarnic::OnConnected, [&] { origin.Init("", "", "", false, 0); });
        QObject::connect(&origin, &Tarnic::OnInitResponse, [&] { seen << "init"; });
        QObject::connect(&origin, &Tarnic::OnSearchResponse, [&] { seen << "search"; });
        QObject::connect(&origin, &Tarnic::OnSegmentArrive, [&] { seen << "segment"; });
        QObject::connect(&origin, &Tarnic::OnAccessRequest, [&] { seen << "access"; });
        QObject::connect(&origin, &Tarnic::OnClosed,
                         [&](int e, int r) { seen << QString("closed %1 %2").arg(e).arg(r); });
        // The answer to the Init, then the same kind of PDU again and again.
        flooding.expectPdu(tp::InitRequestTag)
            .replyTogether(QList<QByteArray>{tp::initResponse()} + QList<QByteArray>(50, c.unasked))
            .expectPdu(tp::CloseTag);
        ASSERT_TRUE(origin.Connect());
        ASSERT_TRUE(flooding.waitForScript(kWait)) << c.name;
        // Waiting for the socket to close gives any surplus signals time to show up in seen before
        // the lists are compared.
        ASSERT_TRUE(FakeTarget::waitUntil([&] { return !flooding.hasOpenConnection(); }, kWait)) << c.name;
        EXPECT_EQ(seen, c.events) << c.name;
        const BerTree close = parse(flooding.receivedPdus().last());
        EXPECT_EQ(berGetInteger(berFindChild(close.get(), 211)), 6) << c.name; // protocolError
        // One message and one error text, however many of the 50 copies arrived.
        EXPECT_EQ(messages.messages.size(), 1) << c.name;
        EXPECT_EQ(origin.ErrorMsg().count("answers no request"), 1) << c.name;
    }
}

TEST_F(SessionTest, OnlyContextTagsAreResponses)
{
    initialise();
    tp::SearchResponse found;
    found.resultCount = 3;
    // The genuine answer says 3 and the two altered ones say 0, and the altered ones are sent
    // first. If the control accepted one, the list below would hold a count of 0.
    const QByteArray real = tp::searchResponse(found);
    found.resultCount = 0;
    const QByteArray fake = tp::searchResponse(found);
    target.expectPdu(tp::SearchRequestTag)
        .replyTogether({inClass(fake, BerUniversal), inClass(fake, BerApplication), real});
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse"));
    // The condition is never true, so this simply lets 50 ms pass for a wrong extra event to
    // appear.
    FakeTarget::waitUntil([] { return false; }, 50);
    EXPECT_EQ(events.filter("OnSearchResponse"), QStringList{"OnSearchResponse(3,1,0)"});
    // One complaint for each of the two PDUs with a foreign class.
    EXPECT_EQ(control.ErrorMsg().count("Unknow response"), 2);
}

// ---- Close ----

TEST_F(SessionTest, TargetCloseIsAnsweredBeforeTheSocketCloses)
{
    // Every reason is tried with a fresh target and control, as the Close ends the connection.
    for (int reason : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        FakeTarget closing;
        Tarnic c;
        c.setServer("127.0.0.1");
        c.setPort(closing.port());
        QList<int> reasons;
        QObject::connect(&c, &Tarnic::OnConnected, [&] { c.Init("", "", "", false, 0); });
        // Stores two numbers per event, so a size of 2 means exactly one OnClosed.
        QObject::connect(&c, &Tarnic::OnClosed, [&](int e, int r) { reasons << e << r; });
        closing.expectPdu(tp::InitRequestTag)
            .reply(tp::initResponse())
            .reply(tp::close(reason, "bye", "ref7"))
            .expectPdu(tp::CloseTag);
        ASSERT_TRUE(c.Connect());
        ASSERT_TRUE(closing.waitForScript(kWait)) << reason;
        EXPECT_EQ(reasons, (QList<int>{0, reason}));
        // The control's answer repeats what the target sent: the reason under tag 211, the
        // reference under tag 2 and the text under tag 3.
        const BerTree answer = parse(closing.receivedPdus().last());
        EXPECT_EQ(berGetInteger(berFindChild(answer.get(), 211)), reason);
        EXPECT_EQ(berGetString(berFindChild(answer.get(), 2)), "ref7");
        EXPECT_EQ(berGetString(berFindChild(answer.get(), 3)), "bye");
        EXPECT_TRUE(FakeTarget::waitUntil([&] { return !closing.hasOpenConnection(); }, kWait));
        EXPECT_FALSE(TarnicTestAccess::hasConnection(c));
        EXPECT_EQ(reasons.size(), 2); // no further event
    }
}

TEST_F(SessionTest, HostThatDropsTheConnectionInOnClosedSendsNoAnswer)
{
    initialise();
    // The host drops the connection from within OnClosed, before the control has sent its
    // answering Close. The control must cope with the socket being gone when the handler returns.
    onClosed = [this] { control.CloseTimeOut(); };
    // The pause keeps the script running for a while, so a Close sent by mistake would be among
    // the received tags checked below.
    target.reply(tp::close(3)).pause(100);
    expectScriptDone();
    EXPECT_TRUE(waitForEvent("OnClosed(0,3)"));
    EXPECT_TRUE(control.ErrorMsg().endsWith("socket error"));
    EXPECT_EQ(target.receivedTags(), QList<int>{tp::InitRequestTag});
}

TEST_F(SessionTest, OwnCloseDropsLaterResponses)
{
    initialise();
    // The target sends a search response ahead of its Close. Having sent its own Close, the
    // control must discard that response and report only the end of the association.
    target.expectPdu(tp::CloseTag).replyTogether({tp::searchResponse(), tp::close(0)});
    ASSERT_TRUE(control.Close("", 0));
    // While the first Close is still under way, a second one is refused.
    EXPECT_FALSE(control.Close("", 0));
    ASSERT_TRUE(waitForEvent("OnClosed"));
    EXPECT_EQ(events.mid(2), QStringList{"OnClosed(0,0)"});
    EXPECT_TRUE(control.ErrorMsg().endsWith("close_apdu is NULL"));
    EXPECT_EQ(target.receivedPdus().last(), TarnicTestAccess::closeRequest(control, "", 0));
}

TEST_F(SessionTest, SilenceThenCloseTimeOut)
{
    initialise();
    target.expectPdu(tp::SearchRequestTag).staySilent();
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    // Makes sure the Search has reached the target before the silence is measured; otherwise the
    // wait could pass with the request still on its way.
    expectScriptDone();
    FakeTarget::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(control.CloseTimeOut());
    EXPECT_TRUE(FakeTarget::waitUntil([&] { return !target.hasOpenConnection(); }, kWait));
    FakeTarget::waitUntil([] { return false; }, 50);
    // The list is compared in full: neither the unanswered Search nor the drop by CloseTimeOut
    // raises an event, not even OnClosed.
    EXPECT_EQ(events, (QStringList{"OnConnected(0)", "OnInitResponse(1,0,,,)"}));
    // Without a session record only Present may reconnect.
    EXPECT_FALSE(control.Search("", "Set1", "Default", "a/1"));
    EXPECT_TRUE(control.ErrorMsg().endsWith("connection has close"));
}

// ---- silent reconnection ----

TEST_F(SessionTest, SessionRecordResumesOnTheConfiguredServerOnly)
{
    tp::InitResponse response;
    // The target names another host and port: the control keeps to its own server.
    response.otherInfo = {sessionItem("elsewhere.example", 9, "TOKEN42")};
    initialise(response);
    control.CloseTimeOut();
    // The Search is scripted as the first PDU on the new connection, so an Init sent before it
    // would not fit the script.
    target.expectConnection().expectPdu(tp::SearchRequestTag).reply(tp::searchResponse());
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse"));
    expectScriptDone();
    EXPECT_EQ(target.connectionCount(), 2);
    // Two connections reached the target but the host heard of only one: the reconnection is
    // silent.
    EXPECT_EQ(events.filter("OnConnected").size(), 1);
    // The item expected at the end of the resumed request. The token is the target's, but host and
    // port are the control's own settings instead of "elsewhere.example" and 9.
    const QByteArray expected =
        C(201,
          {Seq({C(4, {Oid(kSessionOid), C(0, {P(124, "127.0.0.1"), I(125, target.port()), P(126, "TOKEN42")})})})})
            .encode();
    EXPECT_TRUE(target.receivedPdus().last().endsWith(expected)) << toHex(target.receivedPdus().last());
}

TEST_F(SessionTest, RequestAfterTheTargetDroppedTheConnectionReconnects)
{
    tp::InitResponse response;
    response.otherInfo = {sessionItem("", 0, "T1")};
    initialise(response);
    target.closeConnection();
    // Waits until the control has noticed the drop, so that the Search starts from a closed
    // connection and doesn't race with the disconnect.
    ASSERT_TRUE(waitForEvent("OnClosed(0,2)"));
    target.expectConnection().expectPdu(tp::SearchRequestTag).reply(tp::searchResponse());
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse"));
    EXPECT_EQ(events.filter("OnConnected").size(), 1);
}

// The Init answer here carries no session record. Search is refused in that state, as the time-out
// test shows, but Present opens a new connection and is sent there without a new Init.
TEST_F(SessionTest, PresentReconnectsToTheServerWithoutSessionRecord)
{
    initialise();
    control.CloseTimeOut();
    target.expectConnection()
        .expectPdu(tp::PresentRequestTag)
        .reply(tp::presentResponse({.records = {tp::Record{.data = "r1"}}}));
    ASSERT_TRUE(control.Present("", "Set1", 1, 1, ""));
    ASSERT_TRUE(waitForEvent("OnPresentResponse"));
    EXPECT_EQ(records, QList<QByteArray>{"r1"});
    EXPECT_EQ(events.filter("OnConnected").size(), 1);
}

// microsocks demands "proxyuser" and "proxypass"; the control gives them when told to.
class ProxySessionTest : public SessionTest
{
protected:
    // Runs after the fixture's constructor, so the target's address is already set and only the
    // proxy settings are added.
    void SetUp() override
    {
        QUILLON_START_PEER(proxy, Microsocks, "proxyuser", "proxypass");
        control.setUseProxy(true);
        control.setProxyServer("127.0.0.1");
        control.setProxyPort(proxy.port());
    }
    // Kept apart from SetUp so that a test can leave the credentials unset.
    void giveCredentials()
    {
        control.setProxyUserName("proxyuser");
        control.setProxyPassword("proxypass");
    }
    Microsocks proxy;
};

TEST_F(ProxySessionTest, ReconnectKeepsTheRequestAndStaysSilent)
{
    giveCredentials();
    tp::InitResponse response;
    response.otherInfo = {sessionItem("", 0, "T2")};
    initialise(response);
    EXPECT_EQ(events.mid(0, 2), (QStringList{"OnProxyConnected(0)", "OnConnected(0)"}));
    control.CloseTimeOut();
    target.expectConnection().expectPdu(tp::SearchRequestTag).reply(tp::searchResponse());
    ASSERT_TRUE(control.Search("", "Set1", "Default", "a/1"));
    ASSERT_TRUE(waitForEvent("OnSearchResponse")) << events.join(' ').toStdString();
    // "Connected" matches both the proxy and the server event. Two in all means one of each from
    // the first connection and none from the reconnection.
    EXPECT_EQ(events.filter("Connected").size(), 2);
    EXPECT_FALSE(control.ErrorMsg().contains("proxypass"));
}

TEST_F(ProxySessionTest, CredentialsNobodySetFailAtOnce)
{
    ASSERT_TRUE(control.Connect());
    ASSERT_TRUE(waitForEvent("OnConnected")) << events.join(' ').toStdString();
    // Reaching the proxy succeeds and is reported as such; the missing credentials then fail the
    // connection to the target with code 11.
    EXPECT_EQ(events.mid(0, 2), (QStringList{"OnProxyConnected(0)", "OnConnected(11)"}));
    waitForEvent("OnClosed"); // the proxy hangs up after its refusal
    // Remembers how many events there are, whether or not the OnClosed waited for above has come,
    // so that only later ones are compared.
    const qsizetype before = events.size();
    // A request that reconnects on its own ends at once as well, instead of waiting for
    // the host's time-out.
    control.CloseTimeOut();
    // Present returns true because the reconnection could be started. Its failure is then reported
    // as OnClosed, with no second OnConnected, since the host did not ask for this connection
    // itself.
    ASSERT_TRUE(control.Present("", "Set1", 1, 1, ""));
    ASSERT_TRUE(FakeTarget::waitUntil([&] { return events.size() > before; }, kWait));
    EXPECT_EQ(events.mid(before), QStringList{"OnClosed(0,2)"});
    // One message for each of the two attempts, both naming the cause.
    ASSERT_EQ(sink.messages.size(), 2);
    for (const RecordedMessage& message : sink.messages) {
        EXPECT_EQ(message.stringId, 206);
        EXPECT_TRUE(message.text.contains("authentication methods")) << message.text.toStdString();
    }
    // The proxy never passed anything on to the target.
    EXPECT_EQ(target.connectionCount(), 0);
}

// ---- upload ----

TEST_F(SessionTest, UploadAndTheTaskPackageRecord)
{
    initialise();
    // The part of the answer that holds the record, buried inside the task package. Only "CN0001"
    // is record content and should reach the records list.
    const El taskRecords = C(3, {Seq({C(1, {C(1, {Oid("1.2.840.10003.5.1"), P(1, "CN0001")})})})});
    const QByteArray answer =
        C(47, {I(3, 1),
               C(5, {Oid("1.2.840.10003.9.5"),
                     C(0, {C(2, {C(1, {Seq({I(1, 1), P(2, "db")})}), C(2, {Seq({I(1, 1), taskRecords})})})})})})
            .encode();
    target.expectPdu(tp::ExtendedServicesRequestTag).reply(answer);
    // The upload is prepared first, then given its bytes, syntax and library code, and only then
    // sent.
    ASSERT_TRUE(control.PrepareUploadRecord(3));
    control.setUploadRecordBytes("ABC");
    control.setRecordSyntax("1.2.840.10003.5.1");
    control.setLibraryCode("LIB01");
    ASSERT_TRUE(control.Upload("db", 1));
    ASSERT_TRUE(waitForEvent("OnESResponse"));
    EXPECT_EQ(events.last(), "OnESResponse(1,,1,0,)");
    EXPECT_EQ(records, QList<QByteArray>{"CN0001"});
    const BerTree request = parse(target.receivedPdus().last());
    EXPECT_EQ(berGetOid(berFindChild(request.get(), 4)), "1.2.840.10003.9.5");
    // The record must travel as its syntax identifier followed by the unchanged bytes, so the
    // encoded pair is searched for as a whole.
    EXPECT_TRUE(target.receivedPdus().last().contains(C(4, {Oid("1.2.840.10003.5.1"), P(1, "ABC")}).encode()));
    // A second Upload without a new PrepareUploadRecord is refused.
    EXPECT_FALSE(control.Upload("db", 1));
}

} // namespace
