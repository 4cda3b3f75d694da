// The response dispatcher and readers, fed PDUs directly: Init responses with the
// target's private items, search, present and segment records, update responses, and
// what malformed input does. Also the property errors.

#include "TarnicTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tarnictest;

namespace {

// The signal handler fills this struct by position, so the fields must keep the order of
// OnInitResponse's arguments. The seven strings share one declaration, and swapping two of them
// would still compile.
struct InitEvent
{
    QString version, options, implementId, implementName, implementVersion, charset, notifyUrl;
    bool result = false;
    int errorCode = 0;
    QString errorMsg;
};

// Serves both present and segment events. A segment event has no reference id or status, so its
// handler stores an empty string and 0 there.
struct PresentEvent
{
    QString referenceId;
    int returned = 0, status = 0, errorCode = 0;
    QString errorMsg;
};

// Each test feeds encoded PDUs to injectPdu, and the handlers connected here copy the event's
// arguments into the optionals while that call runs. The results can therefore be checked on the
// next line. An empty optional means that no event was raised. The optionals are not cleared
// between injections, so after a first event they show only the latest one.
class ResponseTest : public ::testing::Test
{
protected:
    ResponseTest()
    {
        control.setMessageSink(&sink);
        QObject::connect(&control, &Tarnic::OnInitResponse,
                         [this](const QString& v, const QString& o, const QString& id, const QString& name,
                                const QString& ver, const QString& cs, const QString& url, bool r, int code,
                                const QString& msg) {
                             init = InitEvent{v, o, id, name, ver, cs, url, r, code, msg};
                         });
        QObject::connect(&control, &Tarnic::OnPresentResponse,
                         [this](const QString& ref, int n, int status, int code, const QString& msg) {
                             present = PresentEvent{ref, n, status, code, msg};
                             // Records are read inside the handler, as hosts do.
                             readAll();
                         });
        // Segment records are gone once the handler returns, so they have to be read here.
        QObject::connect(&control, &Tarnic::OnSegmentArrive, [this](int n, int code, const QString& msg) {
            present = PresentEvent{QString(), n, 0, code, msg};
            readAll();
        });
    }

    // The first record is current without any preparation, so reading comes before
    // PrepareNextRecord. When there is no record, RecordBytes throws and the list stays empty,
    // which the tests use as the sign of none.
    void readAll()
    {
        records.clear();
        try {
            do {
                records.append(control.RecordBytes());
            } while (control.PrepareNextRecord());
        } catch (const TarnicError&) {
        }
    }

    // Builds the usual answer, with the private items appended after the fixed elements. The
    // implementation name is child 6, and the test that replaces it by index depends on this
    // order.
    static El initPdu(bool accepted, std::vector<El> extra = {}, const char* options = "yynnnnnnnnnnnny")
    {
        El pdu = C(21, {P(3, bits("yyy")), P(4, bits(options)), I(5, 32767), I(6, 49052), I(12, accepted ? 1 : 0),
                        P(110, "81"), P(111, "Zebra"), P(112, "2.2")});
        for (El& e : extra)
            pdu.children.push_back(std::move(e));
        return pdu;
    }
    // Wraps a value as one private item: the identifier that tells the reader what it is, then the
    // content under tag 0.
    static El external(const char* oid, std::vector<El> value)
    {
        return Seq({C(4, {Oid(oid), C(0, std::move(value))})});
    }

    Tarnic control;
    RecordingSink sink;
    std::optional<InitEvent> init;
    std::optional<PresentEvent> present;
    QList<QByteArray> records;
};

// ---- property errors ----

TEST_F(ResponseTest, SessionPropertiesNeedAnInitResponse)
{
    // A call that returns normally is recorded as a failure, so a property that silently gives a
    // default does not pass.
    auto expectError = [](auto call, int number) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const TarnicError& e) {
            EXPECT_EQ(e.number(), number);
        }
    };
    // Reading too early gives 394 and writing where it is not allowed gives 383. The record
    // properties follow the same split while there is no record.
    expectError([&] { control.NamedResultSets(); }, 394);
    expectError([&] { control.Options(); }, 394);
    expectError([&] { control.UsingUnicode(); }, 394);
    expectError([&] { control.IsExplain(); }, 394);
    expectError([&] { control.LibraryCode(); }, 394);
    expectError([&] { control.RecordLength(); }, 394);
    expectError([&] { control.RecordData(0); }, 394);
    expectError([&] { control.setErrorMsg("x"); }, 383);
    expectError([&] { control.setStatus("x"); }, 383);
    expectError([&] { control.setOptions("x"); }, 383);
    expectError([&] { control.setIsMervoSer(true); }, 383);
    expectError([&] { control.setRecordSyntax("1.2"); }, 383);
    // UsingUnicode can be set before Init; reading it still waits for the response.
    control.setUsingUnicode(8);
    expectError([&] { control.UsingUnicode(); }, 394);
    control.injectPdu(initPdu(true).encode());
    // The response carried no charset item, so the value set before it is kept.
    EXPECT_EQ(control.UsingUnicode(), 8);
    EXPECT_TRUE(control.NamedResultSets());
    EXPECT_FALSE(control.IsExplain());
}

// ---- Init responses ----

TEST_F(ResponseTest, AcceptedInitSetsPropertiesBeforeTheEvent)
{
    bool seenGranted = false;
    // Reading the property inside the handler is the point of the test: if the event came before
    // the properties were set, NamedResultSets would throw 394 here.
    QObject::connect(&control, &Tarnic::OnInitResponse, [&] { seenGranted = control.NamedResultSets(); });
    control.injectPdu(initPdu(true).encode());
    ASSERT_TRUE(init);
    EXPECT_TRUE(seenGranted);
    EXPECT_TRUE(init->result);
    EXPECT_EQ(init->version, "yyy");
    EXPECT_EQ(init->options, "yynnnnnnnnnnnny");
    // The name was sent with a capital letter and is reported in lower case.
    EXPECT_EQ(init->implementName, "zebra");
    EXPECT_EQ(init->implementVersion, "2.2");
    EXPECT_EQ(init->errorCode, 0);
    EXPECT_TRUE(init->charset.isEmpty());
    EXPECT_EQ(control.Options(), "yynnnnnnnnnnnny");
}

TEST_F(ResponseTest, NamedResultSetsNeedTheFifteenthOption)
{
    // Fourteen letters stop just short of the option that matters, and a string that is too short
    // counts as not granted. The second response has sixteen, with the fifteenth set.
    control.injectPdu(initPdu(true, {}, "yynnnnnnnnnnnn").encode());
    EXPECT_FALSE(control.NamedResultSets());
    control.injectPdu(initPdu(true, {}, "yynnnnnnnnnnnnyy").encode());
    EXPECT_TRUE(control.NamedResultSets());
}

TEST_F(ResponseTest, RefusedInitCodes)
{
    control.injectPdu(initPdu(false).encode());
    ASSERT_TRUE(init);
    // A refusal without a diagnostic gets its code from what the request contained: 507 when no
    // user name was given, 502 when one was.
    EXPECT_EQ(init->errorCode, 507);
    EXPECT_EQ(init->errorMsg, QString::fromUtf8("Init failure:Invalid Anonymous User/不支持匿名用户"));

    // Building the request is enough for the control to remember that a user name was given.
    // Without this line the next refusal would again be 507.
    TarnicTestAccess::initRequest(control, "u1", "", "", false, 0); // a user name was sent
    control.injectPdu(initPdu(false).encode());
    EXPECT_EQ(init->errorCode, 502);
    EXPECT_EQ(init->errorMsg, QString::fromUtf8("Unmatched username and password/用户名和口令错误"));

    // A diagnostic from the target takes precedence over both built-in codes, and its own number
    // and text are passed on.
    control.injectPdu(
        initPdu(false, {C(201, {external("1.2.840.10003.4.4", {C(1, {Diag(1011, "bad password")})})})}).encode());
    EXPECT_EQ(init->errorCode, 1011);
    EXPECT_EQ(init->errorMsg, "bad password");
}

TEST_F(ResponseTest, PrivateInitItems)
{
    // All three items share one wrapper and are told apart by their form: the library code has no
    // identifier, the address and the charset answer each have their own. The charset answer sits
    // under tag 2, where the proposals in a request use tag 1.
    const El other = C(201, {
                                Seq({P(3, "LIB0042")}),
                                external("1.2.840.10003.100", {P(127, "http://notices.example/list")}),
                                external("1.2.840.10003.15.3",
                                         {C(2, {C(1, {C(2, {P(2, oidContents("1.0.10646.1.0.2"))})})})}),
                            });
    control.injectPdu(initPdu(true, {other}).encode());
    ASSERT_TRUE(init);
    EXPECT_EQ(init->notifyUrl, "http://notices.example/list");
    EXPECT_EQ(init->charset, "unicode(ucs-2)");
    // The identifier ending in 2 is turned into the session's charset value, so the target's
    // choice takes effect without a call from the host.
    EXPECT_EQ(control.UsingUnicode(), 2);
    EXPECT_EQ(control.LibraryCode(), "LIB0042");
}

TEST_F(ResponseTest, CharsetResponses)
{
    struct Case
    {
        El choice;
        const char* charset;
        int usingUnicode;
    };
    // Unicode sets are recognised by identifier and the others by name. The event reports the name
    // as the target wrote it, even when the control does not know it.
    const Case cases[] = {
        {C(2, {P(2, oidContents("1.0.10646.1.0.8"))}), "unicode(utf-8)", 8},
        {C(3, {P(2, "big5")}), "big5", 3},
        {C(3, {P(2, "GBK")}), "GBK", 0},
        {C(3, {P(2, "koi8")}), "koi8", 2}, // unknown: left as it was
    };
    control.setUsingUnicode(2);
    for (const Case& c : cases) {
        control.injectPdu(
            initPdu(true, {C(201, {external("1.2.840.10003.15.3", {C(2, {C(1, {c.choice})})})})}).encode());
        EXPECT_EQ(init->charset, c.charset);
        EXPECT_EQ(control.UsingUnicode(), c.usingUnicode) << c.charset;
        // Puts back the starting value so that each case begins at 2. The koi8 case could not
        // otherwise show that an unknown name leaves the setting alone.
        if (c.usingUnicode != 2)
            control.setUsingUnicode(2);
    }
}

TEST_F(ResponseTest, SessionRecordOnlyFromAnAcceptedInit)
{
    const El session = C(201, {external("1.2.840.10003.10.1000.17.2",
                                        {P(124, "other.example"), I(125, 9), P(126, "TOK")})});
    // The server and port are set before the responses so that they differ from those in the
    // session item, and the closing check can tell which pair was used.
    control.setServer("z.example");
    control.setPort(2100);
    control.injectPdu(initPdu(false, {session}).encode());
    // A refused Init must leave no token behind, or the later Close would name a session that was
    // never granted.
    EXPECT_FALSE(TarnicTestAccess::closeRequest(control, "", 0).contains("TOK"));
    control.injectPdu(initPdu(true, {session}).encode());
    const QByteArray close = TarnicTestAccess::closeRequest(control, "", 0);
    // The item names the configured server, whatever host and port the target gave.
    EXPECT_TRUE(close.endsWith(
        C(201, {external("1.2.840.10003.10.1000.17.2", {P(124, "z.example"), I(125, 2100), P(126, "TOK")})})
            .encode()))
        << toHex(close);
}

TEST_F(ResponseTest, MakerNameInImplementationNameMarksTheUnionServer)
{
    El pdu = initPdu(true);
    // Replaces the implementation name that initPdu put at index 6, so the response still has a
    // single name element.
    pdu.children[6] = P(111, "MERVO Union Server");
    control.injectPdu(pdu.encode());
    EXPECT_TRUE(control.IsMervoSer());
    // The event gives the name in lower case here as well, while the match succeeds on a name sent
    // in capitals.
    EXPECT_EQ(init->implementName, "mervo union server");
}

// ---- search ----

TEST_F(ResponseTest, SearchResponseReportsCountsDiagnosticsAndHitMessages)
{
    struct Search
    {
        QString ref;
        int count, setStatus;
        bool ok;
        int code;
        QString msg, extra;
    };
    std::optional<Search> got;
    QObject::connect(&control, &Tarnic::OnSearchResponse,
                     [&](const QString& ref, int count, int setStatus, bool ok, int code, const QString& msg,
                         const QString& extra) { got = Search{ref, count, setStatus, ok, code, msg, extra}; });

    // Each database entry is a name and three numbers. They are flattened to "db1,12,0,5;", with a
    // semicolon after the last entry too.
    const El hits = C(201, {Seq({C(4, {Seq({P(0, "db1"), I(1, 12), I(2, 0), I(3, 5)}),
                                       Seq({P(0, "db2"), I(1, 3), I(2, 0), I(3, 0)})})})});
    // The total of 15 agrees with the 12 and 3 of the two entries. Tag 24 announces zero records,
    // and none are sent.
    control.injectPdu(C(23, {P(2, "r1"), I(23, 15), I(24, 0), I(22, 1), hits}).encode());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->ref, "r1");
    EXPECT_EQ(got->count, 15);
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->msg, "");
    EXPECT_EQ(got->extra, "db1,12,0,5;db2,3,0,0;");

    // Tag 130 holds a diagnostic for the search as a whole. Its number and text reach the event,
    // along with the result set status 3. With no hit entries the extra text becomes "None
    // provided".
    control.injectPdu(
        C(23, {I(23, 0), I(24, 0), I(22, 0), I(26, 3),
               El{130, 2, true, {}, {Oid("1.2.840.10003.4.1"), UInt(114), Univ(26, "Unsupported use")}}})
            .encode());
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->code, 114);
    EXPECT_EQ(got->setStatus, 3);
    EXPECT_EQ(got->msg, "Unsupported use");
    EXPECT_EQ(got->extra, "None provided");

    // A successful search keeps its diagnostic code but no text; a failed one
    // without text says so.
    control.injectPdu(C(23, {I(23, 1), I(22, 1), El{130, 2, true, {}, {UInt(5), Univ(26, "x")}}}).encode());
    EXPECT_EQ(got->code, 5);
    EXPECT_EQ(got->msg, "");
    control.injectPdu(C(23, {I(23, 0), I(22, 0)}).encode());
    EXPECT_EQ(got->msg, "None provided");
}

// ---- present ----

TEST_F(ResponseTest, PresentStatuses)
{
    const El three = C(28, {MarcRecord("r1"), MarcRecord("r22"), MarcRecord("r333")});
    struct Case
    {
        int status;
        const char* message;
        int readable;
    };
    // All four responses carry the same three records, so the status alone decides whether they
    // can be read. Status 5 and the unknown status 9 withhold them, and 9 gives no message either.
    for (const Case& c :
         {Case{0, "", 3}, Case{2, "Partial results returned", 3}, Case{5, "Present failed", 0}, Case{9, "", 0}}) {
        Tarnic fresh;
        fresh.setMessageSink(&sink);
        std::optional<PresentEvent> got;
        QObject::connect(&fresh, &Tarnic::OnPresentResponse,
                         [&](const QString& ref, int n, int status, int code, const QString& msg) {
                             got = PresentEvent{ref, n, status, code, msg};
                         });
        fresh.injectPdu(C(25, {I(24, 3), I(27, c.status), three}).encode());
        ASSERT_TRUE(got) << c.status;
        EXPECT_EQ(got->errorMsg, c.message);
        EXPECT_EQ(got->status, c.status);
        int readable = 0;
        try {
            // Reading takes place after injectPdu has returned, so a present response's records
            // outlast its handler. Where none are readable, RecordLength throws on the first pass
            // and the count stays 0.
            do {
                EXPECT_GT(fresh.RecordLength(), 0);
                ++readable;
            } while (fresh.PrepareNextRecord());
        } catch (const TarnicError& e) {
            EXPECT_EQ(e.number(), 394);
        }
        EXPECT_EQ(readable, c.readable) << c.status;
    }
}

TEST_F(ResponseTest, RecordPropertiesAndBytes)
{
    // The 3 after the syntax identifier is what RecrodClass returns. The data ends in FF, which
    // must come back as 255 and not as a negative number.
    const El record = Seq(
        {P(0, "Books"), C(1, {C(1, {Ext({Oid("1.2.840.10003.5.1"), UInt(3), P(1, hex("30 31 FF"))})})})});
    Tarnic fresh; // read outside any handler
    fresh.setMessageSink(&sink);
    fresh.injectPdu(C(25, {I(24, 1), I(27, 0), C(28, {record})}).encode());
    EXPECT_EQ(fresh.RecordLength(), 3);
    EXPECT_EQ(fresh.RecordSyntax(), "1.2.840.10003.5.1");
    EXPECT_EQ(fresh.RecordDatabaseName(), "Books");
    EXPECT_EQ(fresh.RecrodClass(), 3);
    EXPECT_EQ(fresh.RecordData(0), 0x30);
    EXPECT_EQ(fresh.RecordData(2), 0xFF);
    // An index outside 0 to 2 returns 0 and posts message 204 instead of throwing. A caller sees
    // the same 0 for a real zero octet, so the message is the only difference.
    EXPECT_EQ(fresh.RecordData(-1), 0);
    EXPECT_EQ(fresh.RecordData(3), 0);
    ASSERT_EQ(sink.messages.size(), 2);
    EXPECT_EQ(sink.messages[0].stringId, 204);
    EXPECT_EQ(sink.messages[0].text, "Data you read out of rang: -1");
    EXPECT_EQ(sink.messages[1].text, "Data you read out of rang: 3");
    // Moving past the last record returns false and also gives that record up. The next read
    // throws, so data still needed has to be taken before this call.
    EXPECT_FALSE(fresh.PrepareNextRecord());
    EXPECT_THROW(fresh.RecordLength(), TarnicError);
}

TEST_F(ResponseTest, SutrsTextAndSurrogateDiagnostics)
{
    // This record's content is a string inside tag 0, and its bytes are returned without the
    // string's own header.
    const El sutrs = Seq({C(1, {C(1, {Ext({Oid("1.2.840.10003.5.101"), C(0, {Univ(27, "plain text")})})})})});
    // A diagnostic takes the place of a record, so it counts towards the two announced. Its code
    // and text go to the event, and reading it yields no bytes.
    const El diagnostic = Seq({P(0, "Default"), C(1, {C(2, {Diag(14, "x")})})});
    control.injectPdu(C(25, {P(2, "ref"), I(24, 2), I(27, 0), C(28, {sutrs, diagnostic})}).encode());
    ASSERT_TRUE(present);
    EXPECT_EQ(present->referenceId, "ref");
    EXPECT_EQ(present->errorCode, 14);
    EXPECT_EQ(present->errorMsg, "x");
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], "plain text");
    EXPECT_TRUE(records[1].isEmpty());
}

TEST_F(ResponseTest, SegmentRecordsLiveOnlyInTheHandler)
{
    control.injectPdu(C(45, {I(24, 2), C(0, {MarcRecord("s1"), MarcRecord("s2")})}).encode());
    ASSERT_TRUE(present);
    EXPECT_EQ(present->returned, 2);
    EXPECT_EQ(records, (QList<QByteArray>{"s1", "s2"}));
    // The handler read both records, but they are released when it returns. This differs from a
    // present response.
    EXPECT_THROW(control.RecordLength(), TarnicError);
}

TEST_F(ResponseTest, RecordCountsMustMatchTheRecordsSent)
{
    // A count far above the single record sent is refused before a host could loop over it. A
    // negative count and a segment with too few records are refused in the same way.
    control.injectPdu(C(25, {I(24, 1000000), I(27, 0), C(28, {MarcRecord("r")})}).encode());
    EXPECT_FALSE(present);
    EXPECT_TRUE(control.ErrorMsg().endsWith("present_response is NULL"));
    control.injectPdu(C(25, {I(24, -1), I(27, 0)}).encode());
    EXPECT_FALSE(present);
    control.injectPdu(C(45, {I(24, 5), C(0, {MarcRecord("r")})}).encode());
    EXPECT_FALSE(present);
    EXPECT_TRUE(control.ErrorMsg().endsWith("segment_request is NULL"));
}

TEST_F(ResponseTest, MoreRecordsThanAnnouncedAreAMismatchToo)
{
    const El three = C(28, {MarcRecord("a"), MarcRecord("b"), MarcRecord("c")});
    struct Case
    {
        QByteArray pdu;
        const char* failure;
    };
    // The count is compared for present, segment and search responses alike, and an announced 0 is
    // no exception when records are present.
    const Case cases[] = {
        {C(25, {I(24, 1), I(27, 0), three}).encode(), "present_response is NULL"},
        {C(25, {I(24, 0), I(27, 0), three}).encode(), "present_response is NULL"},
        {C(45, {I(24, 1), C(0, {MarcRecord("a"), MarcRecord("b")})}).encode(), "segment_request is NULL"},
        {C(23, {I(23, 3), I(24, 1), I(22, 1), three}).encode(), "search_response is NULL"},
    };
    bool searched = false;
    QObject::connect(&control, &Tarnic::OnSearchResponse, [&] { searched = true; });
    for (const Case& c : cases) {
        control.injectPdu(c.pdu);
        EXPECT_FALSE(present);
        EXPECT_FALSE(searched);
        // The mismatch text comes first and the dispatcher then adds which kind of response was
        // dropped, with no separator between the two.
        EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("Record count does not match the records sent")
                                                + QLatin1String(c.failure)))
            << control.ErrorMsg().toStdString();
    }
    // The same three records with a count of 3 are accepted, so it was the count and not the
    // records that failed above.
    control.injectPdu(C(25, {I(24, 3), I(27, 0), three}).encode());
    ASSERT_TRUE(present);
    EXPECT_EQ(records, (QList<QByteArray>{"a", "b", "c"}));
}

TEST_F(ResponseTest, HitCountsBeyondThirtyTwoBitsAreNeverZero)
{
    std::optional<int> count;
    QString statusInHandler;
    QObject::connect(&control, &Tarnic::OnSearchResponse,
                     [&](const QString&, int n, int, bool, int, const QString&, const QString&) {
                         // The status is copied inside the handler because the dispatcher
                         // overwrites it before injectPdu returns.
                         count = n;
                         statusInHandler = control.Status();
                     });
    struct Case
    {
        QByteArray contents;
        int reported;
        const char* trueCount;
    };
    // The contents are given as raw octets. The first value is the largest that fits the event's
    // int. The others are reported as that maximum, with the count in the text. The last one is
    // 2^64 - 1, which exceeds a signed 64-bit number too, so its text shows the largest such
    // number.
    const Case cases[] = {
        {hex("7F FF FF FF"), 2147483647, nullptr},
        {hex("00 80 00 00 00"), 2147483647, "2147483648"},
        {hex("01 2A 05 F2 00"), 2147483647, "5000000000"},
        {hex("00 FF FF FF FF FF FF FF FF"), 2147483647, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an event that fails to arrive is not hidden by the previous
        // one.
        count.reset();
        control.injectPdu(C(23, {P(23, c.contents), I(24, 0), I(22, 1)}).encode());
        ASSERT_TRUE(count);
        EXPECT_EQ(*count, c.reported);
        if (c.trueCount) {
            EXPECT_TRUE(statusInHandler.contains(QLatin1String(c.trueCount))) << statusInHandler.toStdString();
            EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String(c.trueCount)
                                                    + QLatin1String(" is beyond the event's range")));
        } else {
            EXPECT_EQ(statusInHandler, "Begin ProcessSearchResponse");
        }
    }
}

TEST_F(ResponseTest, IllFormedRecordsElement)
{
    // Tag 1 cannot stand directly in the record list, which needs a sequence. The count is right,
    // so the form alone is at fault.
    control.injectPdu(C(25, {I(24, 1), I(27, 0), C(28, {P(1, "x")})}).encode());
    EXPECT_FALSE(present);
    EXPECT_EQ(control.ErrorMsg(), "Ill formed dataBaseOrSurDiagnosticpresent_response is NULL");
}

// ---- update responses ----

struct EsEvent
{
    // The outcome of the operation and that of the record update are separate, and one can succeed
    // while the other fails. The order again follows the signal's arguments.
    int esStatus = 0;
    QString esError;
    int updateStatus = 0;
    QString updateError;
    int errorCode = 0;
    QString errorMsg;
};

// Adds the update event to the base fixture. The handler reads records as well, since a target may
// return the stored record in its answer.
class EsResponseTest : public ResponseTest
{
protected:
    EsResponseTest()
    {
        QObject::connect(&control, &Tarnic::OnESResponse,
                         [this](int s, const QString& e, int us, const QString& ue, int code, const QString& msg) {
                             es = EsEvent{s, e, us, ue, code, msg};
                             readAll();
                         });
    }
    // Tag 2 under the identifier marks a task package, where a request has tag 1. The caller's
    // elements go into the sequence for the one record, after the action and the database name.
    static El taskPackage(std::vector<El> targetPart)
    {
        return C(5, {Oid("1.2.840.10003.9.5"),
                     C(0, {C(2, {C(1, {Seq({I(1, 1), P(2, "db")})}), C(2, {Seq(targetPart)})})})});
    }
    std::optional<EsEvent> es;
};

TEST_F(EsResponseTest, DoneWithAReturnedRecord)
{
    // The returned record is under tag 1, with its syntax before its bytes. The element I(1, 1)
    // beside it is the record's update status.
    const El entries = C(3, {Seq({C(1, {C(1, {Oid("1.2.840.10003.5.1"), P(1, "CN0001")})})})});
    control.injectPdu(C(47, {I(3, 1), taskPackage({I(1, 1), entries})}).encode());
    ASSERT_TRUE(es);
    EXPECT_EQ(es->esStatus, 1);
    EXPECT_EQ(es->updateStatus, 1);
    EXPECT_EQ(es->errorCode, 0);
    EXPECT_EQ(records, QList<QByteArray>{"CN0001"});
}

TEST_F(EsResponseTest, SurrogateDiagnosticOfTheRecord)
{
    // Tag 2 in place of tag 1 makes the entry a diagnostic. The operation status stays 1, and the
    // failure shows only in update status 3 and code 224.
    const El entries = C(3, {Seq({C(1, {C(2, {UInt(224), Univ(26, "x")})})})});
    control.injectPdu(C(47, {I(3, 1), taskPackage({I(1, 3), entries})}).encode());
    ASSERT_TRUE(es);
    EXPECT_EQ(es->errorCode, 224);
    EXPECT_EQ(es->errorMsg, "x");
    EXPECT_EQ(es->updateStatus, 3);
    EXPECT_TRUE(records.isEmpty());
}

TEST_F(EsResponseTest, WithoutTaskPackage)
{
    // What a standard target answers: only the operation status, or a failure.
    control.injectPdu(hex("bf 2f 03 83 01 01"));
    ASSERT_TRUE(es);
    EXPECT_EQ(es->esStatus, 1);
    control.injectPdu(C(47, {I(3, 3), C(4, {Diag(221, "unsupported package")})}).encode());
    EXPECT_EQ(es->esStatus, 3);
    EXPECT_EQ(es->esError, "unsupported package");
    // Its condition is the answer's, with no task package to name another.
    EXPECT_EQ(es->errorCode, 221);
    EXPECT_TRUE(es->errorMsg.isEmpty());
}

TEST_F(EsResponseTest, EmptyTaskPackageFails)
{
    // The wrapper is present but empty, which is an error, whereas leaving it out altogether is
    // accepted.
    control.injectPdu(C(47, {I(3, 1), C(5, {})}).encode());
    EXPECT_FALSE(es);
    EXPECT_EQ(control.ErrorMsg(), "Nothing inside the EXTERNALes_response is NULL");
}

// ---- the dispatcher ----

TEST_F(ResponseTest, DispatcherTexts)
{
    struct Case
    {
        QByteArray pdu;
        const char* text;
    };
    // The second input declares five octets but has two, so decoding fails before the tag is
    // looked at. The third decodes as context tag 99, which matches no response.
    const Case cases[] = {
        {QByteArray(), "Response is NULL"},
        {hex("30 05 02 01"), "Can't build BER code from response"},
        {hex("BF 63 00"), "Unknow response"},
        // The numbers of an Init and a present response, but not context-specific.
        {hex("35 03 8C 01 00"), "Unknow response"},
        {hex("7F 19 03 98 01 00"), "Unknow response"},
        {C(25, {C(28, {P(1, "x")})}).encode(), "Ill formed dataBaseOrSurDiagnosticpresent_response is NULL"},
    };
    for (const Case& c : cases) {
        Tarnic fresh;
        fresh.injectPdu(c.pdu);
        EXPECT_EQ(fresh.ErrorMsg(), c.text);
        // The dispatcher reaches its end in each of these failures, so the status does not tell
        // them from a success and ErrorMsg has to be read.
        EXPECT_EQ(fresh.Status(), "End HasResponse");
    }
}

TEST_F(ResponseTest, DeeplyNestedInputIsRefused)
{
    // The core is an empty octet string, and each pass wraps it in one more constructed element. A
    // pass adds six octets, so the result is only 2 + 200 * 6 = 1202 octets long: it is the depth
    // that is refused, not the size.
    QByteArray pdu = hex("04 00");
    for (int i = 0; i < 200; ++i) {
        QByteArray outer = hex("A1");
        // 84 says that the length follows in four octets, and the loop writes them from the
        // highest down. A fixed width keeps the lengths correct at each level.
        outer += char(0x84);
        for (int s = 3; s >= 0; --s)
            outer += char((pdu.size() >> (8 * s)) & 0xFF);
        pdu = outer + pdu;
    }
    // The outer tag is that of a present response. The length 1202 is 04 B2, padded on the left to
    // 00 00 04 B2 to fill the four octets announced by 84.
    pdu = hex("BF 19 84") + intContents(pdu.size()).rightJustified(4, '\0') + pdu;
    control.injectPdu(pdu);
    EXPECT_FALSE(present);
    // The text is the same as for truncated input, as decoding stops before the dispatcher can
    // look at the kind of response.
    EXPECT_EQ(control.ErrorMsg(), "Can't build BER code from response");
}

} // namespace
