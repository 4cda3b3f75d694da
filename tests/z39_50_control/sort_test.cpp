// Sort and resource report: the sort text, the SortRequest and ResourceReportRequest
// bytes, and the decoding of both responses.

#include "tests/z39_50_control/ServiceSession.h"
#include "z39_50_control/ResourceReport.h"
#include "z39_50_control/SortKeys.h"
#include "z39_50_control/ber/Ber.h"

#include <gtest/gtest.h>

namespace {

using tarnictest::hex;
using tarnictest::spaced;

// Hex text, so that a failure shows the octets.
std::string encoded(BerNode* root)
{
    // Takes the bare pointer and leaves the ownership with the caller's BerTree. The separator
    // matches the form that spaced() gives the expected text.
    return berEncode(root).toHex(' ').toStdString();
}

struct SortTextCase
{
    const char* text;
    // Each key is attribute value, sort relation, case sensitivity: "4/01" is {4, 0, 1}.
    QList<SortKey> keys;
    const char* error; // nullptr: the text is valid
};

class SortText : public testing::TestWithParam<SortTextCase>
{};

// A valid text is compared key by key. For an invalid one only the result and the exact message
// count; the key list is not checked then.
TEST_P(SortText, ParsesKeysOrFails)
{
    const SortTextCase& c = GetParam();
    QList<SortKey> keys;
    QString error;
    const bool ok = SortKeys::parse(QString::fromUtf8(c.text), &keys, &error);
    if (c.error) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    } else {
        ASSERT_TRUE(ok) << qPrintable(error);
        EXPECT_EQ(keys, c.keys);
    }
}

// Exactly two characters belong to a key after its slash, so "4/0121/10" splits into 4/01 and
// 21/10 without a space. The characters are not checked as digits: 'a' gives 97 - 48 = 49, and an
// attribute of "x" gives 0. A remainder without a slash is ignored after a complete key but is an
// error on its own, and a short last key fails the whole text.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortText,
    testing::Values(SortTextCase{"4/01", {{4, 0, 1}}, nullptr},
                    SortTextCase{"4/0121/10", {{4, 0, 1}, {21, 1, 0}}, nullptr},
                    SortTextCase{"4/01 21/10", {{4, 0, 1}, {21, 1, 0}}, nullptr},
                    SortTextCase{"  1003/11", {{1003, 1, 1}}, nullptr},
                    SortTextCase{"-4/30", {{-4, 3, 0}}, nullptr}, SortTextCase{"x/01", {{0, 0, 1}}, nullptr},
                    SortTextCase{"4/0a", {{4, 0, 'a' - '0'}}, nullptr}, // the target judges digits
                    SortTextCase{"4/01trailing", {{4, 0, 1}}, nullptr}, SortTextCase{"4", {}, "No value found"},
                    SortTextCase{"", {}, "No value found"}, SortTextCase{"4/0", {}, "Value not found after /"},
                    SortTextCase{"4/", {}, "Value not found after /"},
                    SortTextCase{"4/01 21/1", {}, "Value not found after /"}));

// Parses the text and builds the request below a [43] root. The EXPECT macros are needed here
// because ASSERT cannot be used in a function that returns a value.
BerTree sortRequest(const QByteArray& database, const char* text)
{
    BerTree root(berNewTree(43, BerContext));
    QList<SortKey> keys;
    QString error;
    EXPECT_TRUE(SortKeys::parse(QString::fromLatin1(text), &keys, &error));
    EXPECT_TRUE(SortKeys::buildRequest(root.get(), "Set1", "Set2", database, keys));
    return root;
}

TEST(SortRequest, GenericKeyIsEncodedExactly)
{
    // An empty database selects the generic form of the key. The outer length 32 hex is 50 octets:
    // 8 for the first set name, 6 for the second and 36 for the key list.
    BerTree root = sortRequest({}, "4/01");
    // [43] {[3] {GeneralString Set1}, [4] Set2,
    //       [5] {SEQUENCE {[1] {[2] {bib-1, [44] {SEQUENCE {[120] 1, [121] 4}}}}, [1] 0, [2] 1}}}
    EXPECT_EQ(encoded(root.get()), spaced("bf 2b 32"
                                          " a3 06 1b 04 53 65 74 31"
                                          " 84 04 53 65 74 32"
                                          " a5 22 30 20"
                                          "  a1 18 a2 16 06 07 2a 86 48 ce 13 03 01"
                                          "   bf 2c 0a 30 08 9f 78 01 01 9f 79 01 04"
                                          "  81 01 00 82 01 01"));
}

// The same key as above, 8 octets longer. The attribute list now sits in a [2] with a SEQUENCE of
// its own, next to [105] with the name "db1", so the outer length grows from 32 to 3a hex.
TEST(SortRequest, DatabaseSpecificKeyNamesTheDatabase)
{
    BerTree root = sortRequest("db1", "4/01");
    EXPECT_EQ(encoded(root.get()), spaced("bf 2b 3a"
                                          " a3 06 1b 04 53 65 74 31"
                                          " 84 04 53 65 74 32"
                                          " a5 2a 30 28"
                                          "  a2 20 30 1e 9f 69 03 64 62 31"
                                          "   a2 16 06 07 2a 86 48 ce 13 03 01"
                                          "    bf 2c 0a 30 08 9f 78 01 01 9f 79 01 04"
                                          "  81 01 00 82 01 01"));
}

TEST(SortRequest, OneSortKeySpecPerKey)
{
    BerTree root = sortRequest({}, "4/01 1003/10");
    // Tag 5 holds the list of keys, which must have one SEQUENCE for each key of the text.
    const BerNode* sequence = berFindChild(root.get(), 5);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->count, 2);
    // The second key is used because its values 1, 0 differ from the 0, 1 of the first; reading
    // the wrong element would show.
    const BerNode* second = sequence->child->next;
    // The path goes through the sort element to the attribute value: 16 is the universal SEQUENCE
    // tag, and 121 holds the value 1003.
    EXPECT_EQ(berGetInteger(berFindPath(second, {1, 2, 44, 16, 121})), 1003);
    // The element is the first child; the relation and the case flag follow it as siblings in this
    // fixed order.
    EXPECT_EQ(berGetInteger(second->child->next), 1);       // sortRelation
    EXPECT_EQ(berGetInteger(second->child->next->next), 0); // caseSensitivity
}

TEST(ResourceReportRequest, AsksForResource1Only)
{
    // Tag 33 gives the bf 21 in front. The content is one object identifier under tag 49: 3 octets
    // of tag and length and 7 of value, 0a in all.
    BerTree root(berNewTree(33, BerContext));
    ASSERT_TRUE(ResourceReport::buildRequest(root.get()));
    EXPECT_EQ(encoded(root.get()), spaced("bf 21 0a 9f 31 07 2a 86 48 ce 13 07 01"));
}

// A resourceReportResponse [34] with the status and a Resource-1 report of estimates.
QByteArray reportPdu(int status, const QByteArray& estimates, const char* oid = ResourceReport::kResource1)
{
    BerTree root(berNewTree(34, BerContext));
    berAddInteger(root.get(), 50, BerContext, status);
    // Tag 51 wraps a complete EXTERNAL rather than replacing its tag, so two nodes are needed.
    BerNode* external = berAddConstructed(berAddConstructed(root.get(), 51, BerContext), BerTagExternal,
                                          BerUniversal);
    berAddOid(external, BerTagOid, BerUniversal, oid);
    // The report is nested as [0] in the EXTERNAL, then a SEQUENCE, then [1] for the list of
    // estimates. The inner call runs first and returns the parent for the outer one.
    BerNode* report = berAddConstructed(berAddConstructed(external, 0, BerContext), BerTagSequence, BerUniversal);
    BerNode* list = berAddConstructed(report, 1, BerContext);
    // estimates: pairs of type,value; a type of -1 leaves the type out
    const QList<QByteArray> pairs = estimates.split(';');
    for (const QByteArray& pair : pairs) {
        // Splitting an empty text still gives one empty part. Skipping it lets reportPdu(2, "")
        // produce a report with an empty list.
        if (pair.isEmpty())
            continue;
        // Both sides of the comma are read, so each pair needs one, even when its type is -1.
        const QList<QByteArray> parts = pair.split(',');
        BerNode* estimate = berAddConstructed(list, BerTagSequence, BerUniversal);
        if (parts[0].toInt() >= 0)
            berAddInteger(estimate, 1, BerContext, parts[0].toInt());
        berAddInteger(estimate, 2, BerContext, parts[1].toInt());
    }
    return berEncode(root.get());
}

// Parses the octets into a fresh tree and decodes that, as for a PDU from the network. The data is
// returned on failure too, so a caller has to look at ok before using it.
ResourceReportData decodeReport(const QByteArray& pdu, bool* ok, QString* error)
{
    BerTree root(berNewPool());
    EXPECT_TRUE(berParse(pdu, root.get()));
    ResourceReportData data;
    *ok = ResourceReport::decode(root.get(), &data, error);
    return data;
}

TEST(ResourceReportResponse, BooksSessionAndTotalCost)
{
    bool ok = false;
    QString error;
    // Type 14 is booked as the session cost and type 16 as the total. Type 3 is there to be passed
    // over: its 77 must appear in neither field.
    const ResourceReportData data = decodeReport(reportPdu(0, "14,120;16,500;3,77"), &ok, &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(data.status, 0);
    EXPECT_EQ(data.currentSessionCost, 120);
    EXPECT_EQ(data.totalCost, 500);
}

TEST(ResourceReportResponse, EstimateWithoutTypeIsNotBookedUnderThePreviousOne)
{
    bool ok = false;
    QString error;
    // The middle pair has no type. If the 14 of the pair before it were kept, the session cost
    // would become 999 instead of 120.
    const ResourceReportData data = decodeReport(reportPdu(0, "14,120;-1,999;16,500"), &ok, &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(data.currentSessionCost, 120);
    EXPECT_EQ(data.totalCost, 500);
}

TEST(ResourceReportResponse, ExplicitlyTaggedTypeIsRead)
{
    // [1] EstimateType written with its explicit tag around the INTEGER
    BerTree root(berNewTree(34, BerContext));
    berAddInteger(root.get(), 50, BerContext, 1);
    BerNode* external = berAddConstructed(berAddConstructed(root.get(), 51, BerContext), BerTagExternal,
                                          BerUniversal);
    berAddOid(external, BerTagOid, BerUniversal, ResourceReport::kResource1);
    // Read from the inside out: [0] in the EXTERNAL, the report SEQUENCE, its [1] list, and one
    // estimate SEQUENCE.
    BerNode* estimate = berAddConstructed(
        berAddConstructed(berAddConstructed(berAddConstructed(external, 0, BerContext), BerTagSequence,
                                            BerUniversal),
                          1, BerContext),
        BerTagSequence, BerUniversal);
    // reportPdu() puts the 16 directly into [1]. Here [1] is constructed and contains a universal
    // INTEGER, so the decoder has to look one level deeper.
    berAddInteger(berAddConstructed(estimate, 1, BerContext), BerTagInteger, BerUniversal, 16);
    berAddInteger(estimate, 2, BerContext, 42);
    bool ok = false;
    QString error;
    const ResourceReportData data = decodeReport(berEncode(root.get()), &ok, &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(data.status, 1);
    EXPECT_EQ(data.totalCost, 42);
}

TEST(ResourceReportResponse, MalformedReportsFailWithTheirText)
{
    struct Case
    {
        QByteArray pdu;
        const char* error;
    };
    // The reports break off one level deeper each time after the first, which is whole but has
    // another report identifier. Then [51] holds a SEQUENCE (30) instead of an EXTERNAL (28), an
    // empty EXTERNAL, and an EXTERNAL with its identifier but no content.
    const Case cases[] = {
        {reportPdu(0, "14,1", "1.2.840.10003.7.2"), "ReportResource Syntax can't be recognized"},
        {hex("bf 22 09 9f 32 01 00 bf 33 02 30 00"), "No EXTERNAL found"},
        {hex("bf 22 09 9f 32 01 00 bf 33 02 28 00"), "Nothing inside the EXTERNAL"},
        {hex("bf 22 12 9f 32 01 00 bf 33 0b 28 09 06 07 2a 86 48 ce 13 07 01"), "No encoding choice in External!"},
    };
    for (const Case& c : cases) {
        // Starts as true, so a decoder that failed to set the flag would be noticed.
        bool ok = true;
        QString error;
        decodeReport(c.pdu, &ok, &error);
        EXPECT_FALSE(ok) << c.error;
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
}

// Status 0 and 1 count as no failure and have an empty text; the values from 2 to 4 each have
// their own.
TEST(ResourceReportResponse, StatusTexts)
{
    EXPECT_EQ(ResourceReport::statusText(0), QString());
    EXPECT_EQ(ResourceReport::statusText(1), QString());
    EXPECT_EQ(ResourceReport::statusText(2), QStringLiteral("Target unable to supply resource report"));
    EXPECT_EQ(ResourceReport::statusText(3),
              QStringLiteral("Operation terminated by target due to resource constraints"));
    EXPECT_EQ(ResourceReport::statusText(4), QStringLiteral("Unspecified failure"));
}

// ---- through the control ----

class SortService : public ServiceSession
{};

// sortResponse [44] {[3] status, [4] set status, [5] {diagnostic}}
QByteArray sortPdu(int status, int condition, const QByteArray& addinfo)
{
    // Only the status [3] is always written. The set status [4] is left out, and the diagnostic
    // [5] depends on the condition.
    QList<QByteArray> children = {TargetPdus::contextInteger(3, status)};
    if (condition) {
        TargetPdus::Diagnostic diagnostic;
        diagnostic.condition = condition;
        diagnostic.addinfo = addinfo;
        children.append(TargetPdus::constructed(5, BerContext, {TargetPdus::defaultDiagFormat(diagnostic)}));
    }
    return TargetPdus::constructed(TargetPdus::SortResponseTag, BerContext, children);
}

TEST_F(SortService, SendsTheKeysAndReportsTheOutcomeTexts)
{
    openSession();
    // Drops what the target received while the session was opened, so that nextReceived() below
    // returns the sort request.
    skipReceived();
    ASSERT_TRUE(control.Sort(QStringLiteral("Set1"), QStringLiteral("Set2"), QString(), QStringLiteral("4/01")));
    EXPECT_EQ(hex(nextReceived()),
              spaced("bf 2b 32 a3 06 1b 04 53 65 74 31 84 04 53 65 74 32 a5 22 30 20 a1 18 a2 16"
                     " 06 07 2a 86 48 ce 13 03 01 bf 2c 0a 30 08 9f 78 01 01 9f 79 01 04"
                     " 81 01 00 82 01 01"));
    struct Case
    {
        int status;
        int condition;
        QByteArray addinfo;
        const char* text;
    };
    // A known condition has a fixed text, and its additional information is dropped: 214 does not
    // show "ignored". For 213 the additional information itself becomes the text. Condition 0
    // sends no diagnostic and gives an empty text.
    const Case cases[] = {
        {2, 214, "ignored", "Sort failure: Illegal sort relation"},
        {2, 209, {}, "Sort failure: Generic sort not supported"},
        {2, 210, {}, "Sort failure: Database sort not supported"},
        {2, 215, {}, "Sort failure: Illegal case value"},
        {2, 213, "x", "x"},
        {0, 0, {}, ""},
    };
    for (const Case& c : cases) {
        // Compares addresses to find the first case, whose request was sent above. The loop
        // variable must therefore stay a reference; a copy would never match.
        if (&c != cases) { // each answer needs its own request
            ASSERT_TRUE(
                control.Sort(QStringLiteral("Set1"), QStringLiteral("Set2"), QString(), QStringLiteral("4/01")));
        }
        target.send(sortPdu(c.status, c.condition, c.addinfo));
        // Waiting here keeps requests and answers in step, so each event belongs to the response
        // just sent.
        const Event answer = await({"OnSortResponse"});
        EXPECT_EQ(answer.intArg(0), c.status);
        EXPECT_EQ(answer.intArg(2), c.condition);
        EXPECT_EQ(answer.textArg(3), QString::fromLatin1(c.text));
    }
}

TEST_F(SortService, WithoutNamedResultSetsBothNamesAreDefault)
{
    openSession("yynnnnnnnnnnnnn");
    skipReceived();
    ASSERT_TRUE(control.Sort(QStringLiteral("Set1"), QStringLiteral("Set2"), QString(), QStringLiteral("4/01")));
    const QByteArray sent = nextReceived();
    // Both names were given as Set1 and Set2, yet each is sent as the 7 octets "default". The
    // literal is split because the letters d, e, f and a are hex digits and would be read as part
    // of the \x07 escape.
    EXPECT_TRUE(sent.contains("\xa3\x09\x1b\x07"
                              "default"))
        << hex(sent);
    EXPECT_TRUE(sent.contains("\x84\x07"
                              "default"))
        << hex(sent);
}

// The text is parsed before anything is sent, so both kinds of error have to leave the connection
// untouched. The messages are compared by their end, since ErrorMsg() can hold other text in
// front.
TEST_F(SortService, BadSortTextSendsNothing)
{
    openSession();
    skipReceived();
    EXPECT_FALSE(control.Sort(QStringLiteral("Set1"), QStringLiteral("Set1"), QString(), QStringLiteral("4/0")));
    EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("Value not found after /")));
    EXPECT_FALSE(control.Sort(QStringLiteral("Set1"), QStringLiteral("Set1"), QString(), QStringLiteral("4")));
    EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("No value found")));
    EXPECT_TRUE(nothingMoreReceived());
}

class ResourceReportService : public ServiceSession
{};

TEST_F(ResourceReportService, ReportsCostsAndStatusTexts)
{
    openSession();
    skipReceived();
    ASSERT_TRUE(control.ResourceReport());
    EXPECT_EQ(hex(nextReceived()), spaced("bf 21 0a 9f 31 07 2a 86 48 ce 13 07 01"));
    target.send(reportPdu(0, "14,120;16,500"));
    Event answer = await({"OnResourceReportResponse"});
    // The arguments are the status, the session cost, the total cost, a code that is 0 here and 2
    // for the failed report below, and the text.
    EXPECT_EQ(answer.args, (QVariantList{0, 120, 500, 0, QString()}));
    ASSERT_TRUE(control.ResourceReport());
    // No estimates this time, only a status. The report must still fire its event, with the text
    // for status 2.
    target.send(reportPdu(2, ""));
    answer = await({"OnResourceReportResponse"});
    EXPECT_EQ(answer.intArg(0), 2);
    EXPECT_EQ(answer.intArg(3), 2);
    EXPECT_EQ(answer.textArg(4), QStringLiteral("Target unable to supply resource report"));
}

TEST_F(SortService, ResponseWithoutElementsFiresNothing)
{
    openSession();
    // The PDUs are handed straight to the control, without the target. Both are primitive where a
    // constructed element is expected, so there are no children to read.
    control.injectPdu(TargetPdus::primitive(TargetPdus::SortResponseTag, BerContext, "\x02"));
    control.injectPdu(TargetPdus::primitive(TargetPdus::ResourceReportResponseTag, BerContext, {}));
    EXPECT_TRUE(
        control.ErrorMsg().endsWith(QLatin1String("sort_response is NULLresource_report_response is NULL")));
    // Neither response may fire an event; the two messages, joined without a separator, are the
    // only trace.
    EXPECT_TRUE(driver.events().isEmpty());
}

TEST_F(ResourceReportService, ReportOfAnotherFormatFiresNothing)
{
    openSession();
    // The report is well formed, but its identifier ends in 7.2 instead of 7.1. The decoder's
    // message comes first, then the one for the missing response.
    control.injectPdu(reportPdu(0, "14,1", "1.2.840.10003.7.2"));
    EXPECT_TRUE(control.ErrorMsg().endsWith(
        QLatin1String("ReportResource Syntax can't be recognizedresource_report_response is NULL")));
    // Only the response event is ruled out; other events may have been recorded.
    for (const Event& event : driver.events())
        EXPECT_NE(event.name, QStringLiteral("OnResourceReportResponse"));
}

} // namespace
