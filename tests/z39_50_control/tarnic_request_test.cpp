// The requests the control sends, byte for byte: Init with its options and private
// items, Close, Search with its type-1 query, Present and the update request.

#include "TarnicTestSupport.h"

#include <gtest/gtest.h>

using namespace tarnictest;

namespace {

// This text is 41 characters long, which is the length octet 29 (hex) written before it in the
// expected Init request. Changing the text also changes that octet, the outer length 4B and the
// total of 77.
const QByteArray kImplementationName("Mervo-client Project authority z39.50 API");

// An InitializeResponse that grants the given options.
QByteArray initResponse(const char* options)
{
    return C(21, {P(3, bits("yyy")), P(4, bits(options)), I(12, 1)}).encode();
}

// Tests build a request through TarnicTestAccess and compare its octets, so no connection is
// needed. The public calls Init, Close, Search, Present and Upload are used where the outcome is a
// refusal and its ErrorMsg. GoogleTest makes a new fixture for each test, so a grant or a charset
// set in one test does not reach the next.
class RequestTest : public ::testing::Test
{
protected:
    // The fifteenth letter is the y that grants named result sets. Until this response is
    // injected, requests carry the set name "default" whatever name the caller passed.
    void grantNamedResultSets() { control.injectPdu(initResponse("yynnnnnnnnnnnny")); }
    Tarnic control;
};

// ---- Init ----

TEST_F(RequestTest, PlainInitIsThe77OctetRequest)
{
    // The outer length 4B is 75, and with the two header octets that makes 77. The options 01 C0
    // 02 mean one unused bit, then bits 0, 1 and 14 set. The sizes are 7F FF (32767) and 00 BF 9C
    // (49052), where the leading 00 keeps the second integer positive.
    const QByteArray expected =
        hex("B4 4B 83 02 05 E0 84 03 01 C0 02 85 02 7F FF 86 03 00 BF 9C 9F 6E 04 32 30 30 36"
            " 9F 6F 29")
        + kImplementationName + hex("9F 70 03 32 2E 30");
    const QByteArray pdu = TarnicTestAccess::initRequest(control, "", "", "", false, 0);
    EXPECT_EQ(pdu.size(), 77);
    EXPECT_EQ(toHex(pdu), toHex(expected));
}

TEST_F(RequestTest, PreferredMessageSizeIsOfferedAndBounded)
{
    // 1024 * 1024 is 10 00 00 in hex, so the size element grows from two content octets to three.
    control.setPreferredMessageSize(1024 * 1024);
    QByteArray pdu = TarnicTestAccess::initRequest(control, "", "", "", false, 0);
    EXPECT_NE(pdu.indexOf(hex("85 03 10 00 00")), -1);

    // The control held 1 MiB just before, so this also shows that a small value falls back to the
    // default and not to the previous setting.
    control.setPreferredMessageSize(100); // below the default: the default stays
    EXPECT_EQ(control.PreferredMessageSize(), Tarnic::kDefaultPreferredMessageSize);
    control.setPreferredMessageSize(1 << 30); // beyond what the transport accepts
    EXPECT_EQ(control.PreferredMessageSize(), Tarnic::kMaxPreferredMessageSize);
}

TEST_F(RequestTest, InitOptionsFollowTheFunction)
{
    struct Case
    {
        int function;
        const char* contents;
    };
    // Function 0 sets bits 0, 1 and 14, and Function 2 sets only bit 10, extended services.
    // Function 3 is the union of 1 and 2: F3 92 or 00 20 gives F3 B2.
    for (const Case& c : {Case{0, "01 C0 02"}, Case{1, "01 F3 92"}, Case{2, "01 00 20"}, Case{3, "01 F3 B2"}}) {
        // The options element starts at offset 6, after two octets of PDU header and four of
        // protocol version. That holds while the PDU content stays under 128 octets, because the
        // length then takes a single octet.
        const QByteArray pdu = TarnicTestAccess::initRequest(control, "", "", "", false, c.function);
        EXPECT_EQ(toHex(pdu.mid(6, 5)), toHex(hex("84 03") + hex(c.contents))) << c.function;
    }
}

TEST_F(RequestTest, InitWithAFunctionOutsideTheTableSendsNothing)
{
    // The Function is checked before the connection. This control has none either, yet ErrorMsg
    // stays empty instead of reading "connection has close".
    EXPECT_FALSE(control.Init("", "", "", false, 4));
    EXPECT_FALSE(control.Init("", "", "", false, -1));
    EXPECT_TRUE(control.ErrorMsg().isEmpty());
}

TEST_F(RequestTest, InitWithoutConnectionFails)
{
    EXPECT_FALSE(control.Init("", "", "", false, 0));
    EXPECT_EQ(control.ErrorMsg(), "connection has close");
}

TEST_F(RequestTest, InitCarriesIdPassWithAnEmptyPassword)
{
    const QByteArray pdu = TarnicTestAccess::initRequest(control, "u1", "", "", false, 0);
    // The empty password is sent as a zero-length element rather than left out. With an empty user
    // name the whole idPass element is absent, as the 77-octet request shows.
    const QByteArray idPass = C(7, {Seq({P(0, "MERVO"), P(1, "u1"), P(2, "")})}).encode();
    EXPECT_TRUE(pdu.contains(idPass)) << toHex(pdu);
    // Checks the position too: idPass stands between the second size element and the
    // implementation id, tag 9F 6E.
    EXPECT_TRUE(pdu.contains(hex("86 03 00 BF 9C") + idPass + hex("9F 6E")));
}

TEST_F(RequestTest, InitCharsetProposals)
{
    struct Case
    {
        const char* code;
        const char* item;
    };
    // The two Unicode sets are named by object identifier, 1.0.10646.1.0.8 for UTF-8 and
    // 1.0.10646.1.0.2 for UCS-2, while big5 is named by its text, 62 69 67 35. The code is matched
    // without regard to case for UTF-8, so both spellings give the same item.
    const Case cases[] = {
        {"utf-8", "30 1E A4 1C 06 07 2A 86 48 CE 13 0F 03 A0 11 A1 0F A1 0A A2 08 82 06 28 D3 16"
                  " 01 00 08 83 01 31"},
        {"UTF-8", "30 1E A4 1C 06 07 2A 86 48 CE 13 0F 03 A0 11 A1 0F A1 0A A2 08 82 06 28 D3 16"
                  " 01 00 08 83 01 31"},
        {"Unicode", "30 1E A4 1C 06 07 2A 86 48 CE 13 0F 03 A0 11 A1 0F A1 0A A2 08 82 06 28 D3"
                    " 16 01 00 02 83 01 31"},
        {"big5", "30 1C A4 1A 06 07 2A 86 48 CE 13 0F 03 A0 0F A1 0D A1 08 A3 06 82 04 62 69 67"
                 " 35 83 01 31"},
    };
    for (const Case& c : cases) {
        const QByteArray pdu = TarnicTestAccess::initRequest(control, "", "", c.code, false, 0);
        const QByteArray item = hex(c.item);
        // BF 81 49 is context tag 201 (1 * 128 + 73), the wrapper for private items. The items are
        // at most 32 octets long, so one length octet is enough, and the match at the end proves
        // that the proposal is the last thing in the request.
        EXPECT_TRUE(pdu.endsWith(hex("BF 81 49") + char(item.size()) + item)) << c.code << toHex(pdu);
    }
}

TEST_F(RequestTest, CharsetProposalAsksForTheNegotiationModel)
{
    // Standard targets read a proposal only with option 17; without one the options stay
    // as the Function chose them.
    const QByteArray pdu = TarnicTestAccess::initRequest(control, "", "", "utf-8", false, 0);
    // Three content octets with six unused bits leave 18 options, numbers 0 to 17, and the 40 in
    // the last octet is number 17. The first two octets are still the C0 02 of Function 0.
    EXPECT_EQ(toHex(pdu.mid(6, 6)), "84 04 06 C0 02 40");
}

TEST_F(RequestTest, InitAsksForSessionResumptionBeforeTheCharset)
{
    const QByteArray pdu = TarnicTestAccess::initRequest(control, "", "", "gbk", true, 0);
    // The item's length 20 (hex) counts 32 octets: 19 shown here after the length octet and 13 for
    // the marker that follows. The marker is not a fixed text, so the comparison has to stop
    // before it.
    const QByteArray resume = hex("30 20 A4 1E 06 0A 2A 86 48 CE 13 0A 87 68 11 02 A0 10 9F 7E 0D");
    const qsizetype at = pdu.indexOf(resume);
    ASSERT_GT(at, 0) << toHex(pdu);
    // The single octet skipped between the tag and the item is the wrapper's length. Both items
    // lie in one wrapper, 34 + 29 = 63 octets.
    EXPECT_EQ(toHex(pdu.mid(at - 4, 3)), "BF 81 49");
    const QByteArray marker = pdu.mid(at + resume.size(), 13);
    for (char ch : marker)
        EXPECT_TRUE(QChar(ch).isLetterOrNumber()) << marker.toStdString();
    EXPECT_EQ(pdu.mid(at + resume.size() + 13, 2), hex("30 1B")); // the gbk proposal follows
}

// ---- Close ----

TEST_F(RequestTest, CloseWithoutReferenceIdIs22Octets)
{
    // The length 13 (hex) is 19: five octets for the reason and 14 for the text element. Three
    // header octets bring it to 22. A two-letter reference id adds four octets in front, which
    // gives 17 (hex).
    const QByteArray pdu = TarnicTestAccess::closeRequest(control, "", 0);
    EXPECT_EQ(toHex(pdu), toHex(hex("BF 30 13 9F 81 53 01 00 83 0C") + "not avaiable"));
    const QByteArray withId = TarnicTestAccess::closeRequest(control, "r1", 7);
    EXPECT_EQ(toHex(withId), toHex(hex("BF 30 17 82 02") + "r1" + hex("9F 81 53 01 07 83 0C") + "not avaiable"));
}

TEST_F(RequestTest, CloseWithoutConnectionFails)
{
    EXPECT_FALSE(control.Close("", 0));
}

// ---- Search ----

El operand(const QByteArray& term, std::vector<std::pair<int, int>> attributes, int termTag = 45)
{
    // Each pair becomes a sequence of type and value. The list element is written even when there
    // are no attributes, which the "t/" case relies on. Tag 45 carries a term as plain octets, and
    // the UCS-2 cases pass 216 instead.
    std::vector<El> list;
    for (auto [type, value] : attributes)
        list.push_back(Seq({I(120, type), I(121, value)}));
    return C(0, {C(102, {C(44, list), P(termTag, term)})});
}

El searchPdu(const QByteArray& set, std::vector<El> databases, El rpn)
{
    // The bounds 0, 1 and 0 ask the target to return no records with the search response, so
    // records have to be fetched with Present. The last element holds the query type's identifier
    // and then the query tree, in that order.
    return C(22, {I(13, 0), I(14, 1), I(15, 0), P(16, hex("01")), P(17, set), C(18, databases),
                  P(104, oidContents("1.2.840.10003.5.10")), C(21, {C(1, {Oid("1.2.840.10003.3.1"), rpn})})});
}

TEST_F(RequestTest, SearchWithTwoOperandsAndAnd)
{
    const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "Set1", "Default", "a/1 b/1 and");
    // The operator follows its two operands inside the node, as it does in the postfix query. Its
    // choice is an empty element whose tag tells it apart: 0 for and, 1 for or, 2 for not.
    const El rpn = C(1, {operand("a", {{1, 1}}), operand("b", {{1, 1}}), C(46, {P(0, "")})});
    // Without a named-result-sets grant the set is "default".
    EXPECT_EQ(toHex(pdu), toHex(searchPdu("default", {P(105, "Default")}, rpn).encode()));
}

TEST_F(RequestTest, SearchLinksPostfixOperatorsLeftToRight)
{
    // The query reads as (a or b) not c: "or" takes the two operands before it, and its result
    // becomes the left side of "not". The empty name between the two commas is dropped, so two
    // databases go out.
    const QByteArray pdu = TarnicTestAccess::searchRequest(control, "r9", "", "db1,,db2", "a/1 b/1 or c/1 not");
    const El inner = C(1, {operand("a", {{1, 1}}), operand("b", {{1, 1}}), C(46, {P(1, "")})});
    const El rpn = C(1, {inner, operand("c", {{1, 1}}), C(46, {P(2, "")})});
    El expected = searchPdu("default", {P(105, "db1"), P(105, "db2")}, rpn);
    // The reference id precedes the other elements, and it is absent when the caller passes an
    // empty one.
    expected.children.insert(expected.children.begin(), P(2, "r9"));
    EXPECT_EQ(toHex(pdu), toHex(expected.encode()));
}

TEST_F(RequestTest, SearchOperandAttributes)
{
    struct Case
    {
        const char* query;
        QByteArray term;
        std::vector<std::pair<int, int>> attributes;
    };
    // The position after a slash is the attribute type, so "ti/4/3/3/1/1/1" gives types 1 to 6. An
    // empty position is skipped without shifting the later ones: "t//3" has only type 2. A seventh
    // value is ignored. Quotes keep a blank inside the term and are not sent with it.
    const Case cases[] = {
        {"ti/4/3/3/1/1/1", "ti", {{1, 4}, {2, 3}, {3, 3}, {4, 1}, {5, 1}, {6, 1}}},
        {"t//3", "t", {{2, 3}}},
        {"t/", "t", {}},
        {"abc12/4", "abc12", {{1, 4}}},
        {"978/7", "978", {{1, 7}}},
        {"\"vol 2\"/21", "vol 2", {{1, 21}}},
        {"x/1/2/3/4/5/6/7", "x", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
    };
    for (const Case& c : cases) {
        const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "", "Default", c.query);
        EXPECT_EQ(toHex(pdu),
                  toHex(searchPdu("default", {P(105, "Default")}, operand(c.term, c.attributes)).encode()))
            << c.query;
    }
}

TEST_F(RequestTest, OperandsWithoutAttributesAreResultSets)
{
    // A slash alone does not make a term: in "a/b" no number follows it, so the whole token is
    // taken as a set name. Without the grant each of these names is replaced by "default".
    for (const char* token : {"Set1", "a/b", "2008", "\"vol 2\""}) {
        const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "", "Default", token);
        EXPECT_TRUE(pdu.endsWith(C(0, {P(31, "default")}).encode())) << token;
    }
    grantNamedResultSets();
    // Once sets may be named, the token goes out as written. The quotes around "vol 2" stay in the
    // set name, unlike the quotes of a term.
    for (const char* token : {"Set1", "\"vol 2\""}) {
        const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "Set3", "Default", token);
        EXPECT_TRUE(pdu.endsWith(C(0, {P(31, token)}).encode())) << token;
        EXPECT_TRUE(pdu.contains(P(17, "Set3").encode()));
    }
}

TEST_F(RequestTest, UnicodeSessionsSendHexTermsAsBytes)
{
    control.setUsingUnicode(Tarnic::CharsetUtf8);
    control.Search("", "", "Default", "E4B8AD/4");
    // The text traces the steps before the failure: the query, the term without its attributes,
    // and the decoded octets in decimal. E4, B8 and AD are 228, 184 and 173.
    EXPECT_EQ(control.ErrorMsg(), "<E4B8AD/4><E4B8AD>228,184,173,connection has close");
    QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "", "Default", "E4B8AD/4");
    EXPECT_TRUE(pdu.endsWith(operand(hex("E4B8AD"), {{1, 4}}).encode())) << toHex(pdu);

    control.setUsingUnicode(Tarnic::CharsetUcs2);
    pdu = TarnicTestAccess::searchRequest(control, "", "", "Default", "4E2D/4");
    // The hex digits are sent as the two octets 4E 2D in the order typed, under term tag 216.
    EXPECT_TRUE(pdu.endsWith(operand(hex("4E2D"), {{1, 4}}, 216).encode())) << toHex(pdu);
    // A last odd digit is dropped.
    pdu = TarnicTestAccess::searchRequest(control, "", "", "Default", "4E2/4");
    EXPECT_TRUE(pdu.endsWith(operand(hex("4E"), {{1, 4}}, 216).encode())) << toHex(pdu);
}

TEST_F(RequestTest, GbkSessionsSendTermsInGbk)
{
    // No charset was set here, and the term is converted to GBK, two octets for each of the two
    // characters.
    const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "", "Default",
                                                           QString::fromUtf8("中文/4"));
    EXPECT_TRUE(pdu.endsWith(operand(hex("D6D0 CEC4"), {{1, 4}}).encode())) << toHex(pdu);
}

TEST_F(RequestTest, MalformedQueriesAreRefusedWithTheirTexts)
{
    // 99 tokens form one tree; a 100th is still read (the tree is then ill formed),
    // a 101st is too many.
    QString wellFormed = "a/1";
    // Each pass adds one operand and one operator, so the count is 1 + 49 * 2 = 99 tokens and one
    // tree remains at the end.
    for (int i = 0; i < 49; ++i)
        wellFormed += " a/1 and";
    struct Case
    {
        QString query;
        QString texts;
    };
    // A query is well formed when exactly one tree is left. "a/1 b/1" leaves two, and so does "a/1
    // b/1 c/1 and". The texts are joined without a separator when an operator lacks operands and
    // the tree then fails as well.
    const Case cases[] = {
        {"", "No query provided"},
        {"   ", "No query provided"},
        {wellFormed + " x/1", "Ill formed query"},
        {wellFormed + " x/1 y/1", "Query too big"},
        {"and", "got an operator with fewer than 2 operands"
                "Ill formed query"},
        {"a/1 and", "got an operator with fewer than 2 operands"
                    "Ill formed query"},
        {"a/1 b/1", "Ill formed query"},
        {"a/1 b/1 c/1 and", "Ill formed query"},
        {"a/1 b/1 and and", "Ill formed query"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(control.Search("", "", "Default", c.query));
        // ErrorMsg starts afresh with the query in angle brackets on each search, so one control
        // serves all the cases. The connection text is missing because parsing fails first.
        EXPECT_EQ(control.ErrorMsg(), "<" + c.query + ">" + c.texts) << c.query.toStdString();
    }
    EXPECT_EQ(wellFormed.split(' ').size(), 99);
    EXPECT_FALSE(TarnicTestAccess::searchRequest(control, "", "", "Default", wellFormed).isEmpty());
}

TEST_F(RequestTest, OperatorsIgnoreLetterCase)
{
    for (const char* op : {"And", "OR", "Not"}) {
        const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "", "Default",
                                                               QStringLiteral("a/1 b/1 ") + op);
        // BF 2E is the operator's tag, 46 constructed, and 02 is the length of the empty choice
        // inside it. Had the word been taken as an operand, this element would not appear.
        EXPECT_TRUE(pdu.contains(hex("BF 2E 02"))) << op;
    }
    // A quoted "and" is a term.
    const QByteArray pdu = TarnicTestAccess::searchRequest(control, "", "", "Default", "\"and\"/4");
    EXPECT_TRUE(pdu.endsWith(operand("and", {{1, 4}}).encode()));
}

// ---- Present ----

El presentPdu(std::vector<El> ranges)
{
    // The set is "default" although the tests pass "Set1", since no grant was received. Ranges
    // come after the record count and before the element set name, and with none the range element
    // is left out altogether.
    El pdu = C(24, {P(31, "default"), I(30, 1), I(29, 10)});
    if (!ranges.empty())
        pdu.children.push_back(C(212, ranges));
    pdu.children.push_back(C(19, {P(0, "B")}));
    pdu.children.push_back(P(104, oidContents("1.2.840.10003.5.10")));
    return pdu;
}

TEST_F(RequestTest, PresentWithAdditionalRanges)
{
    EXPECT_EQ(toHex(TarnicTestAccess::presentRequest(control, "", "Set1", 1, 10, "")),
              toHex(presentPdu({}).encode()));
    // Ranges are separated by semicolons, and each is a start and a count. The character before
    // the start is skipped, so "x11,10" asks for ten records from 11.
    EXPECT_EQ(toHex(TarnicTestAccess::presentRequest(control, "", "Set1", 1, 10, "x11,10;x31,5")),
              toHex(presentPdu({Seq({I(1, 11), I(2, 10)}), Seq({I(1, 31), I(2, 5)})}).encode()));
}

TEST_F(RequestTest, MalformedAdditionalRangesFailThePresent)
{
    struct Case
    {
        const char* ranges;
        const char* text;
    };
    // The main range is records 1 to 10, so an additional one may start at 11 at the earliest.
    // "11,10" is crossed because its first character is skipped and the start becomes 1. The other
    // cases lack a comma, a start or a count above zero.
    for (const Case& c :
         {Case{"x5,10", "The additionalRanges value is crossed."},
          Case{"11,10", "The additionalRanges value is crossed."}, Case{"x11", "Ill formed additionalRanges"},
          Case{"x,5", "Ill formed additionalRanges"}, Case{"x11,0", "Ill formed additionalRanges."}}) {
        Tarnic fresh;
        EXPECT_FALSE(fresh.Present("", "", 1, 10, c.ranges));
        EXPECT_EQ(fresh.ErrorMsg(), c.text) << c.ranges;
    }
}

// ---- Extended services update ----

El updatePdu(const char* package, const QByteArray& note, std::vector<El> external, const QByteArray& db = "db")
{
    // The package identifier appears twice, first as the package type and again inside the
    // external that holds the parameters. That external has two parts: the action with the
    // database name, then the record with the library code as its note.
    return C(46, {I(3, 1), P(4, oidContents(package)),
                  C(10, {Oid(package), C(0, {C(1, {C(1, {Seq({I(1, 1), P(2, db)})}),
                                                   C(2, {Seq({Seq({C(3, {P(1, note)}), C(4, external)})})})})})}),
                  I(11, 1)});
}

void prepareAbc(Tarnic& control, const char* syntax, const char* library)
{
    // The record must be prepared first, because the setters below throw without one. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(control.PrepareUploadRecord(3));
    // The values 65, 66 and 67 are the octets of "ABC", which the expected requests contain.
    for (int i = 0; i < 3; ++i)
        control.setRecordData(i, 65 + i);
    control.setRecordSyntax(syntax);
    control.setLibraryCode(library);
    // Without a connection the upload fails but keeps the record, named for "db".
    EXPECT_FALSE(control.Upload("db", 1));
}

TEST_F(RequestTest, UpdateRequestCarriesTheRecordAndTheLibraryCode)
{
    prepareAbc(control, "1.2.840.10003.5.1", "LIB01");
    EXPECT_EQ(control.ErrorMsg(), "connection has close");
    EXPECT_EQ(toHex(TarnicTestAccess::esRequest(control, 1)),
              toHex(updatePdu("1.2.840.10003.9.5", "LIB01", {Oid("1.2.840.10003.5.1"), P(1, "ABC")}).encode()));
}

TEST_F(RequestTest, UpdateWithoutSyntaxOrLibraryCode)
{
    prepareAbc(control, "", "");
    // An empty syntax leaves its identifier out of the external, while an empty library code is
    // still sent as a zero-length note.
    EXPECT_EQ(toHex(TarnicTestAccess::esRequest(control, 1)),
              toHex(updatePdu("1.2.840.10003.9.5", "", {P(1, "ABC")}).encode()));
}

TEST_F(RequestTest, UpdatePackageOidIsAProperty)
{
    EXPECT_EQ(control.UpdatePackageOid(), "1.2.840.10003.9.5");
    control.setUpdatePackageOid(Tarnic::kDatabaseUpdatePackage);
    prepareAbc(control, "1.2.840.10003.5.10", "L");
    EXPECT_EQ(toHex(TarnicTestAccess::esRequest(control, 1)),
              toHex(updatePdu("1.2.840.10003.9.5.1.1", "L", {Oid("1.2.840.10003.5.10"), P(1, "ABC")}).encode()));
    // Setting an empty identifier restores the default package.
    control.setUpdatePackageOid("");
    EXPECT_EQ(control.UpdatePackageOid(), "1.2.840.10003.9.5");
}

// After a negotiation the target reads the names in the agreed set: an ASCII
// name of odd length in plain octets is malformed UCS-2. The record stays octets.
TEST_F(RequestTest, UpdateNamesGoInTheNegotiatedSet)
{
    struct Case
    {
        const char* name;
        int charset;
        QByteArray db;
        QByteArray note;
    };
    // UCS-2 names go out low octet first. The length 4 is given because the constructor would
    // otherwise stop at the first zero octet. The second literal is split in two because "\01"
    // would be read as one octal escape.
    const Case cases[] = {
        {"GBK", Tarnic::CharsetGbk, "db", "L1"},
        {"UTF-8", Tarnic::CharsetUtf8, "db", "L1"},
        {"UCS-2", Tarnic::CharsetUcs2, QByteArray("d\0b\0", 4),
         QByteArray("L\0"
                    "1\0",
                    4)},
    };
    for (const Case& c : cases) {
        Tarnic fresh;
        fresh.setUsingUnicode(c.charset);
        prepareAbc(fresh, "1.2.840.10003.5.10", "L1");
        EXPECT_EQ(
            toHex(TarnicTestAccess::esRequest(fresh, 1)),
            toHex(updatePdu("1.2.840.10003.9.5", c.note, {Oid("1.2.840.10003.5.10"), P(1, "ABC")}, c.db).encode()))
            << c.name;
    }
}

TEST_F(RequestTest, UploadNeedsAPreparedRecord)
{
    // The missing record is reported ahead of the missing connection.
    EXPECT_FALSE(control.Upload("db", 1));
    EXPECT_EQ(control.ErrorMsg(), "No record found");
    EXPECT_THROW(control.setRecordSyntax("1.2"), TarnicError);
    EXPECT_THROW(control.setLibraryCode("x"), TarnicError);
    EXPECT_THROW(control.setRecordData(0, 1), TarnicError);
    EXPECT_FALSE(control.PrepareUploadRecord(-1));
}

} // namespace

// ---- the tokenizer ----

#include "z39_50_control/PostfixQuery.h"

namespace {

TEST(PostfixQueryTest, Tokens)
{
    struct Case
    {
        const char* query;
        QStringList tokens;
    };
    // Quotes stay in the token, so a later step can tell a quoted word from an operator. A quote
    // counts only at the start of a token, and one that is never closed runs to the end of the
    // query.
    const Case cases[] = {
        {"  a/1   b/1 and ", {"a/1", "b/1", "and"}}, {"\"vol 2\"/4 x", {"\"vol 2\"/4", "x"}},
        {"\"open quote", {"\"open quote"}},          {"a\tb c", {"a\tb", "c"}}, // only blanks separate
        {"ab\"c d\" e", {"ab\"c", "d\"", "e"}},                                 // a quote inside a token is plain
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostfixQuery::tokenize(c.query), c.tokens) << c.query;
}

} // namespace
