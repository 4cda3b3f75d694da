// Scan: the start-term forms, the ScanRequest bytes, the decoding of entries and the
// texts the Term property reports in GBK, UTF-8 and UCS-2 sessions.

#include "tests/z39_50_control/ServiceSession.h"
#include "z39_50_control/ScanRequest.h"
#include "z39_50_control/detail/ScanResponse.h"
#include "z39_50_control/ber/Ber.h"

#include <gtest/gtest.h>

namespace {

// Session character sets as given to setUsingUnicode(), ScanResponse::decode() and termText().
// They decide how the term is sent and whether the reported text is plain or hexadecimal.
constexpr int kGbk = 0;
constexpr int kUcs2 = 2;
constexpr int kUtf8 = 8;

using tarnictest::spaced;

// One start term: text and stepSize go into parseStart(), the other fields are what must come out.
// sentStep is separate because a step size of 78 selects another attribute form and is not sent
// itself.
struct StartCase
{
    const char* text;
    int stepSize;
    const char* term;
    QList<ScanAttribute> attributes;
    int sentStep;
};

class ScanStartTerm : public testing::TestWithParam<StartCase>
{};

TEST_P(ScanStartTerm, GivesTermAttributesAndStep)
{
    const StartCase& c = GetParam();
    const ScanStart start = ScanRequest::parseStart(QString::fromUtf8(c.text), c.stepSize);
    EXPECT_EQ(start.term, QString::fromUtf8(c.term));
    EXPECT_EQ(start.attributes, c.attributes);
    EXPECT_EQ(start.stepSize, c.sentStep);
}

// The first number after the term becomes attribute type 1, the second type 4, and a third is
// ignored. With step 78, "computer/4/1" gives the single attribute {127, 4} and step 1. Without a
// slash the attribute is {3, 3}. A slash inside quotes belongs to the term, and an unclosed quote
// takes in all the rest, so "/4" stays text there. An empty or non-numeric part counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScanStartTerm,
    testing::Values(StartCase{"computer/4", 0, "computer", {{1, 4}}, 0},
                    StartCase{"computer/4/1", 0, "computer", {{1, 4}, {4, 1}}, 0},
                    StartCase{"computer/4/1/9", 5, "computer", {{1, 4}, {4, 1}}, 5},
                    StartCase{"computer/4/1", 78, "computer", {{127, 4}}, 1},
                    StartCase{"computer", 0, "computer", {{3, 3}}, 0},
                    StartCase{"\"vol 2\"/21", 0, "vol 2", {{1, 21}}, 0},
                    StartCase{"\"a/b\"/4", 0, "a/b", {{1, 4}}, 0}, StartCase{"\"vol 2", 0, "vol 2", {{3, 3}}, 0},
                    StartCase{"\"vol 2/4", 0, "vol 2/4", {{3, 3}}, 0}, StartCase{"\"vol\"", 0, "vol", {{3, 3}}, 0},
                    StartCase{"x/", 0, "x", {{1, 0}}, 0}, StartCase{"x/abc", 0, "x", {{1, 0}}, 0},
                    StartCase{"中文/4", 0, "中文", {{1, 4}}, 0}));

TEST(ScanRequestBytes, UseAttributeTermAndNumbers)
{
    BerTree root(berNewTree(35, BerContext));
    const ScanStart start = ScanRequest::parseStart(QStringLiteral("computer/4"), 0);
    // The returned node is the [102] element, still without its term: the caller appends that in
    // the form the session needs. The empty database name must leave no [105] element behind.
    BerNode* termList = ScanRequest::buildRequest(root.get(), {"Default", "", "db2"}, start, 20, 1);
    ASSERT_NE(termList, nullptr);
    ASSERT_NE(berAddOctets(termList, 45, BerContext, QByteArray("computer")), nullptr);
    // [35] {[3] {[105] Default, [105] db2},
    //       [102] {[44] {SEQUENCE {[120] 1, [121] 4}}, [45] computer}, [5] 0, [6] 20, [7] 1}
    EXPECT_EQ(berEncode(root.get()).toHex(' ').toStdString(),
              spaced("bf 23 36"
                     " a3 10 9f 69 07 44 65 66 61 75 6c 74 9f 69 03 64 62 32"
                     " bf 66 18 bf 2c 0a 30 08 9f 78 01 01 9f 79 01 04"
                     "  9f 2d 08 63 6f 6d 70 75 74 65 72"
                     " 85 01 00 86 01 14 87 01 01"));
}

TEST(ScanRequestBytes, AlternativeUseStepSendsType127AndStepOne)
{
    BerTree root(berNewTree(35, BerContext));
    const ScanStart start = ScanRequest::parseStart(QStringLiteral("computer/4/1"), 78);
    ASSERT_NE(ScanRequest::buildRequest(root.get(), {"Default"}, start, 10, 1), nullptr);
    const BerNode* list = berFindPath(root.get(), {102, 44});
    // Only one attribute may be left: the second number of the start term, 1, is not sent as a
    // type 4 attribute in this form.
    ASSERT_EQ(list->count, 1);
    // 16 is the tag number of SEQUENCE, the wrapper of each attribute; [120] holds the type and
    // [121] the value.
    EXPECT_EQ(berGetInteger(berFindPath(list, {16, 120})), 127);
    EXPECT_EQ(berGetInteger(berFindPath(list, {16, 121})), 4);
    EXPECT_EQ(berGetInteger(berFindChild(root.get(), 5)), 1);
}

// ---- responses ----

struct Entry
{
    QByteArray general;         // [45] term
    QByteArray characterString; // [216] term (UCS-2 big-endian)
    int count = -2;             // globalOccurrences; -2 leaves it out
    int diagnostic = 0;         // non-zero: a surrogate diagnostic with this condition
};

// Builds a ScanResponse [36] with step size 1. The claimed count is written as given, whatever the
// number of entries, so that a test can make the target claim too many or too few.
QByteArray scanPdu(int status, int claimed, const QList<Entry>& entries,
                   const QList<QPair<int, QByteArray>>& diagnostics = {})
{
    BerTree root(berNewTree(36, BerContext));
    berAddInteger(root.get(), 3, BerContext, 1);
    berAddInteger(root.get(), 4, BerContext, status);
    berAddInteger(root.get(), 5, BerContext, claimed);
    BerNode* list = berAddConstructed(root.get(), 7, BerContext);
    if (!entries.isEmpty()) {
        BerNode* node = berAddConstructed(list, 1, BerContext);
        for (const Entry& e : entries) {
            // A diagnostic takes the place of the term, so the entry's other fields are not used.
            // The object identifier names the Bib-1 diagnostic set.
            if (e.diagnostic) {
                BerNode* d = berAddConstructed(berAddConstructed(node, 2, BerContext), BerTagSequence,
                                               BerUniversal);
                berAddOid(d, BerTagOid, BerUniversal, "1.2.840.10003.4.1");
                berAddInteger(d, BerTagInteger, BerUniversal, e.diagnostic);
                continue;
            }
            BerNode* info = berAddConstructed(node, 1, BerContext);
            // Tests for null, not for empty: a default {} leaves the element out, while an empty
            // but non-null array would be sent with length 0.
            if (!e.general.isNull())
                berAddOctets(info, 45, BerContext, e.general);
            if (!e.characterString.isNull())
                berAddOctets(info, 216, BerContext, e.characterString);
            if (e.count != -2)
                berAddInteger(info, 2, BerContext, e.count);
        }
    }
    // These concern the whole response and sit in [2] beside the entries [1], both inside [7].
    // Unlike the surrogate form above, they carry a text.
    if (!diagnostics.isEmpty()) {
        BerNode* node = berAddConstructed(list, 2, BerContext);
        for (const auto& [condition, text] : diagnostics) {
            BerNode* d = berAddConstructed(node, BerTagSequence, BerUniversal);
            berAddOid(d, BerTagOid, BerUniversal, "1.2.840.10003.4.1");
            berAddInteger(d, BerTagInteger, BerUniversal, condition);
            berAddOctets(d, BerTagVisibleString, BerUniversal, text);
        }
    }
    return berEncode(root.get());
}

ScanResponseData decode(const QByteArray& pdu, int session)
{
    BerTree root(berNewPool());
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(berParse(pdu, root.get()));
    ScanResponseData data;
    EXPECT_TRUE(ScanResponse::decode(root.get(), session, &data));
    return data;
}

QByteArray firstTerm(const Entry& entry, int session)
{
    const ScanResponseData data = decode(scanPdu(0, 1, {entry}), session);
    // The marker turns a lost entry into a readable mismatch instead of a call to first() on an
    // empty list.
    return data.entries.isEmpty() ? QByteArray("<none>") : ScanResponse::termText(data.entries.first(), session);
}

TEST(ScanTermText, GbkSessionGivesTermBlankCount)
{
    EXPECT_EQ(firstTerm({"abc", {}, 5}, kGbk), "abc 5");
    EXPECT_EQ(firstTerm({"\xd6\xd0", {}, 3}, kGbk), "\xd6\xd0 3"); // GBK bytes kept
    EXPECT_EQ(firstTerm({"abc", {}, -2}, kGbk), "abc 0");          // no occurrences
}

TEST(ScanTermText, Utf8SessionGivesHexOfTermAndCount)
{
    // The whole text becomes hexadecimal: E4B8AD for the term, 20 for the blank and 3132 for the
    // digits of 12.
    EXPECT_EQ(firstTerm({"\xe4\xb8\xad", {}, 12}, kUtf8), "E4B8AD203132");
    EXPECT_EQ(firstTerm({"ab", {}, 0}, kUtf8), "616220"
                                               "30");
}

TEST(ScanTermText, CharacterStringIsUcs2TurnedIntoUtf8Hex)
{
    // 4E 2D is U+4E2D, which is E4 B8 AD in UTF-8. The term comes out as hexadecimal even in the
    // GBK session of the next check, where the blank and the count stay plain.
    EXPECT_EQ(firstTerm({{}, QByteArray("\x4e\x2d", 2), 12}, kUcs2), "E4B8AD203132");
    EXPECT_EQ(firstTerm({{}, QByteArray("\x4e\x2d", 2), 7}, kGbk), "E4B8AD 7");
    // The octet left over after the last full pair is dropped, so 00 41 00 gives just U+0041. The
    // length is passed explicitly because a zero octet would otherwise end the literal.
    EXPECT_EQ(firstTerm({{}, QByteArray("\x00\x41\x00", 3), 1}, kUtf8), "41"
                                                                        "20"
                                                                        "31");
}

TEST(ScanTermText, SurrogateDiagnosticsTellTheDirection)
{
    EXPECT_EQ(firstTerm({{}, {}, 0, 103}, kGbk), "Gave in this direction -1");
    EXPECT_EQ(firstTerm({{}, {}, 0, 100}, kGbk), "No more terms in this direction -1");
    // The message stays plain in a UTF-8 session; only the blank and the count -1 turn into
    // hexadecimal, 20 and 2D31.
    EXPECT_EQ(firstTerm({{}, {}, 0, 103}, kUtf8), "Gave in this direction"
                                                  "20"
                                                  "2D31");
}

// The smaller of claim and delivery wins: 2 claimed of 3 sent gives 2, and 1,000,000,000 claimed
// gives 3. A claim of zero or less gives no entries. claimedEntries still keeps the target's own
// number.
TEST(ScanEntries, AreBoundedByTheClaimAndByWhatWasSent)
{
    const QList<Entry> three = {{"a", {}, 1}, {"b", {}, 2}, {"c", {}, 3}};
    EXPECT_EQ(decode(scanPdu(0, 2, three), kGbk).entries.size(), 2);
    const ScanResponseData overclaimed = decode(scanPdu(0, 1000000000, three), kGbk);
    EXPECT_EQ(overclaimed.claimedEntries, 1000000000);
    EXPECT_EQ(overclaimed.entries.size(), 3);
    EXPECT_TRUE(decode(scanPdu(0, -5, three), kGbk).entries.isEmpty());
    EXPECT_TRUE(decode(scanPdu(0, 0, three), kGbk).entries.isEmpty());
}

TEST(ScanEntries, StatusAndFirstNonsurrogateDiagnostic)
{
    // Of the two diagnostics only the first is kept, so 114 and its text must survive the later
    // condition 2.
    const ScanResponseData data = decode(scanPdu(6, 0, {}, {{114, "Unsupported use attribute"}, {2, "later"}}),
                                         kGbk);
    EXPECT_EQ(data.scanStatus, 6);
    EXPECT_EQ(data.condition, 114);
    EXPECT_EQ(data.addinfo, "Unsupported use attribute");
    EXPECT_TRUE(data.entries.isEmpty());
}

TEST(ScanEntries, PartialAnswerKeepsEntriesAndDiagnostic)
{
    // Status 5 comes with one entry and one diagnostic at once; reading either must not suppress
    // the other.
    const ScanResponseData data = decode(scanPdu(5, 1, {{"zz", {}, 2}}, {{13, "end"}}), kGbk);
    EXPECT_EQ(data.scanStatus, 5);
    ASSERT_EQ(data.entries.size(), 1);
    EXPECT_EQ(data.condition, 13);
}

TEST(ScanEntries, OtherPduIsRefused)
{
    // The root has tag 44 where a ScanResponse has 36, so decode() must return false.
    BerTree root(berNewTree(44, BerContext));
    ScanResponseData data;
    EXPECT_FALSE(ScanResponse::decode(root.get(), kGbk, &data));
}

// ---- through the control ----

class ScanService : public ServiceSession
{
protected:
    // Scans in the given session character set and returns the event of the answer.
    Event scanWith(int session, const QByteArray& answer, const QString& term = QStringLiteral("computer/4"))
    {
        control.setUsingUnicode(session);
        // Drops what the target received while the session was set up, so that the next message
        // read is the Scan request.
        skipReceived();
        EXPECT_TRUE(control.Scan(QStringLiteral("Default"), term, 0, 20, 1));
        // Read before the answer goes out, and kept in a member because the returned event tells
        // only about the response.
        m_request = nextReceived();
        target.send(answer);
        return await({"OnScanResponse"});
    }
    QByteArray m_request;
};

TEST_F(ScanService, GbkSessionSendsTheTermAndReadsTermBlankCount)
{
    openSession();
    const Event event = scanWith(kGbk, scanPdu(0, 2, {{"abc", {}, 5}, {{}, {}, 0, 103}}));
    // The same request as in UseAttributeTermAndNumbers without "db2": its [105] element took 6
    // octets, so the total falls from 0x36 to 0x30 and the database list from 0x10 to 0x0a.
    EXPECT_EQ(hex(m_request), spaced("bf 23 30 a3 0a 9f 69 07 44 65 66 61 75 6c 74"
                                     " bf 66 18 bf 2c 0a 30 08 9f 78 01 01 9f 79 01 04"
                                     "  9f 2d 08 63 6f 6d 70 75 74 65 72"
                                     " 85 01 00 86 01 14 87 01 01"));
    EXPECT_EQ(event.intArg(0), 0);
    // The surrogate diagnostic counts as an entry, and Term() reports it in its place after "abc".
    EXPECT_EQ(event.intArg(1), 2);
    EXPECT_EQ(event.terms, (QStringList{QStringLiteral("abc 5"), QStringLiteral("Gave in this direction -1")}));
    EXPECT_THROW(control.Term(0), TarnicError); // gone once the handler returned
}

TEST_F(ScanService, Utf8SessionSendsHexTermBytesAndReadsHex)
{
    openSession();
    // In this session the host gives the term as hexadecimal digits. The six digits before the
    // slash must reach the target as three octets, which the length 03 below shows.
    const Event event = scanWith(kUtf8, scanPdu(0, 1, {{"\xe4\xb8\xad", {}, 12}}), QStringLiteral("E4B8AD/4"));
    EXPECT_TRUE(m_request.contains(QByteArray("\x9f\x2d\x03\xe4\xb8\xad"))) << hex(m_request);
    EXPECT_EQ(event.terms, QStringList{QStringLiteral("E4B8AD203132")});
}

TEST_F(ScanService, Ucs2SessionSendsCharacterStringAndReadsUtf8Hex)
{
    openSession();
    const Event event = scanWith(kUcs2, scanPdu(0, 1, {{{}, QByteArray("\x4e\x2d", 2), 7}}),
                                 QStringLiteral("4E2D/4"));
    // 9f 81 58 is the primitive tag [216] in base 128: 1 * 128 + 0x58 (88). The term's two UCS-2
    // octets follow the length 02 unchanged.
    EXPECT_TRUE(m_request.contains(QByteArray("\x9f\x81\x58\x02\x4e\x2d"))) << hex(m_request);
    EXPECT_EQ(event.terms, QStringList{QStringLiteral("E4B8AD"
                                                      "20"
                                                      "37")});
}

TEST_F(ScanService, TermOutsideTheEntriesRaises394)
{
    openSession();
    control.setUsingUnicode(kGbk);
    int thrown = 0;
    QObject::connect(&control, &Tarnic::OnScanResponse, &control, [&] {
        // With one entry only index 0 is valid, so these are the nearest indexes on either side of
        // it.
        for (int index : {-1, 1}) {
            try {
                control.Term(index);
            } catch (const TarnicError& e) {
                // Adds 1 only for error 394; a different number, or no exception, leaves the sum
                // below 2.
                thrown += e.number() == 394;
            }
        }
    });
    // Injected straight into the control, so the handler has run by the time the call returns and
    // no waiting is needed.
    control.injectPdu(scanPdu(0, 1, {{"x", {}, 1}}));
    EXPECT_EQ(thrown, 2);
}

TEST_F(ScanService, ClaimedCountBeyondTheEntriesIsNotBelieved)
{
    openSession();
    const Event event = scanWith(kGbk, scanPdu(0, 2000000000, {{"a", {}, 1}, {"b", {}, 2}}));
    // The event passes on the number of entries decoded, not the 2,000,000,000 claimed, so a host
    // that loops up to it stays within what Term() accepts.
    EXPECT_EQ(event.intArg(1), 2);
    EXPECT_EQ(event.terms.size(), 2);
}

TEST_F(ScanService, FailureCarriesTheFirstDiagnostic)
{
    openSession();
    const Event event = scanWith(kGbk, scanPdu(6, 0, {}, {{114, "use 9999"}, {1, "second"}}));
    // The arguments are the scan status, the number of entries, and the condition and text of the
    // first diagnostic.
    EXPECT_EQ(event.args, (QVariantList{6, 0, 114, QStringLiteral("use 9999")}));
}

TEST_F(ScanService, MalformedAnswersAreHandled)
{
    openSession();
    // entries as a primitive element, and a termInfo that is not constructed
    control.injectPdu(QByteArray::fromHex("bf 24 0a 84 01 00 85 01 05 a7 02 81 00"));
    // a1 is a constructed [1] and 81 a primitive one: the entry list is in order here, but the
    // entry in it is an empty primitive.
    control.injectPdu(QByteArray::fromHex("bf 24 0c 84 01 00 85 01 01 a7 04 a1 02 81 00"));
    int events = 0;
    // Both malformed answers must still raise the event, one each, so that a host waiting for its
    // Scan gets a reply.
    for (const Event& event : driver.events())
        events += event.name == QStringLiteral("OnScanResponse");
    EXPECT_EQ(events, 2);
}

} // namespace
