// Explain searches and presents with fixed parameters, and full presents.

#include "tests/z39_50_control/ServiceSession.h"
#include "tests/z39_50_control/TarnicTestSupport.h"
#include "z39_50_control/ber/Ber.h"

namespace {

class ExplainService : public ServiceSession
{
protected:
    // The decoded tree points into the bytes, which are kept for the test's duration.
    BerTree parse(const QByteArray& pdu)
    {
        // QByteArray shares its octets between copies, so this entry keeps alive the same octets
        // the tree points into, even after the caller's array is gone. The list may grow without
        // moving them.
        m_parsed.append(pdu);
        BerTree root(berNewPool());
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a tree. After a failure the tree is still returned, and the caller's checks run on
        // whatever it holds.
        EXPECT_TRUE(berParse(pdu, root.get())) << hex(pdu);
        return root;
    }
    QList<QByteArray> m_parsed;
};

TEST_F(ExplainService, SearchAsksTheExplainDatabaseWithExp1)
{
    openSession();
    skipReceived();
    ASSERT_TRUE(control.ExplainSearch(QStringLiteral("E1"), QStringLiteral("DatabaseInfo/1")));
    EXPECT_TRUE(control.IsExplain());
    // The query is left in ErrorMsg() in angle brackets although the call succeeded, so a text
    // there is no sign of failure.
    EXPECT_EQ(control.ErrorMsg(), QStringLiteral("<DatabaseInfo/1>"));
    const QByteArray sent = nextReceived();
    BerTree root = parse(sent);
    EXPECT_EQ(root->tag, 22);
    EXPECT_EQ(berGetString(berFindPath(root.get(), {18, 105})), "IR-Explain-1");
    // Exactly one database may be named; a second entry beside IR-Explain-1 would pass the check
    // above.
    EXPECT_EQ(berFindChild(root.get(), 18)->count, 1);
    EXPECT_EQ(berGetString(berFindChild(root.get(), 17)), "E1");
    const BerNode* query = berFindPath(root.get(), {21, 1});
    EXPECT_EQ(berGetOid(berFindChild(query, BerTagOid)), "1.2.840.10003.3.2");
    // Paths are lists of tag numbers, followed from the given node downwards. This one starts at
    // the query, so from the root it is {21, 1, 0, 102}, as the next test writes it.
    const BerNode* term = berFindPath(query, {0, 102});
    EXPECT_EQ(berGetInteger(berFindPath(term, {44, 16, 120})), 1);
    EXPECT_EQ(berGetInteger(berFindPath(term, {44, 16, 121})), 1);
    EXPECT_EQ(berGetString(berFindChild(term, 45)), "DatabaseInfo");

    target.send(TargetPdus::searchResponse({.resultCount = 2}));
    await({"OnSearchResponse"});
    // An ordinary search has to clear the flag that ExplainSearch() set, otherwise it would stick
    // to the rest of the session.
    ASSERT_TRUE(control.Search(QString(), QStringLiteral("S"), QStringLiteral("Default"), QStringLiteral("x/4")));
    EXPECT_FALSE(control.IsExplain());
}

TEST_F(ExplainService, UnicodeSessionGetsTheCategoryAsText)
{
    // The host's terms come as hex in these sessions; the Explain category is the
    // control's own and goes out as its characters.
    struct Case
    {
        int charset;
        int termTag;
    };
    openSession();
    skipReceived();
    // Only the tag of the term depends on the charset: [45] for UTF-8, as in a session without
    // Unicode, and [216] for UCS-2. The text compared is the same in both.
    for (const Case c : {Case{Tarnic::CharsetUtf8, 45}, Case{Tarnic::CharsetUcs2, 216}}) {
        // The charset is set on the open session, so both cases share one connection and each
        // reads its own request.
        TarnicTestAccess::setUsingUnicode(control, c.charset);
        ASSERT_TRUE(control.ExplainSearch(QStringLiteral("E1"), QStringLiteral("DatabaseInfo/1")));
        BerTree root = parse(nextReceived());
        const BerNode* term = berFindPath(root.get(), {21, 1, 0, 102});
        EXPECT_EQ(berGetString(berFindChild(term, c.termTag)), "DatabaseInfo") << c.charset;
    }
}

TEST_F(ExplainService, PresentAsksForSutrsWithTheFullElementSet)
{
    openSession();
    skipReceived();
    ASSERT_TRUE(control.ExplainPresent(QStringLiteral("E1"), 1, 2));
    BerTree root = parse(nextReceived());
    EXPECT_EQ(root->tag, 24);
    EXPECT_EQ(berFindChild(root.get(), 2), nullptr); // no referenceId
    EXPECT_EQ(berGetString(berFindPath(root.get(), {19, 0})), "F");
    EXPECT_EQ(berGetOid(berFindChild(root.get(), 104)), "1.2.840.10003.5.101");
    EXPECT_EQ(berGetString(berFindChild(root.get(), 31)), "E1");

    // A SUTRS record in single-ASN1-type as a GeneralString: its text is the record.
    const QByteArray sutrs = TargetPdus::constructed(
        BerTagSequence, BerUniversal,
        {TargetPdus::contextText(0, "IR-Explain-1"),
         TargetPdus::constructed(
             1, BerContext,
             {TargetPdus::constructed(
                 1, BerContext,
                 {TargetPdus::constructed(
                     BerTagExternal, BerUniversal,
                     {TargetPdus::oid(TargetPdus::kSutrsOid),
                      TargetPdus::constructed(
                          0, BerContext,
                          {TargetPdus::primitive(BerTagGeneralString, BerUniversal,
                                                 "explain:\n  databaseInfo: Default\n")})})})})});
    // The target returns one record where two were asked for, and the event must carry just that
    // one.
    target.send(TargetPdus::constructed(TargetPdus::PresentResponseTag, BerContext,
                                        {TargetPdus::contextInteger(24, 1), TargetPdus::contextInteger(25, 2),
                                         TargetPdus::contextInteger(27, 0),
                                         TargetPdus::constructed(28, BerContext, {sutrs})}));
    const Event answer = await({"OnPresentResponse"});
    ASSERT_EQ(answer.records.size(), 1);
    // The line breaks and the indentation of the record must arrive unchanged.
    EXPECT_EQ(answer.records.first(), "explain:\n  databaseInfo: Default\n");
}

TEST_F(ExplainService, FullPresentAsksForTheFullElementSetInUsmarc)
{
    openSession();
    skipReceived();
    // The start 3 and the count 4 differ on purpose of the check: they belong in [30] and [29],
    // and a swap would show. Unlike ExplainPresent(), this call takes a reference id, which goes
    // out in [2].
    ASSERT_TRUE(control.FullPresent(QStringLiteral("r7"), QStringLiteral("Set1"), 3, 4));
    BerTree root = parse(nextReceived());
    EXPECT_EQ(berGetString(berFindChild(root.get(), 2)), "r7");
    EXPECT_EQ(berGetInteger(berFindChild(root.get(), 30)), 3);
    EXPECT_EQ(berGetInteger(berFindChild(root.get(), 29)), 4);
    EXPECT_EQ(berGetString(berFindPath(root.get(), {19, 0})), "F");
    EXPECT_EQ(berGetOid(berFindChild(root.get(), 104)), "1.2.840.10003.5.10");
}

// Search and present replace the given name with "default" when the session has no named result
// sets. Delete() differs: in a session opened with the same options it sends the name as given.
TEST_F(ExplainService, WithoutNamedResultSetsEveryRequestUsesDefault)
{
    openSession("yynnnnnnnnnnnnn");
    skipReceived();
    ASSERT_TRUE(control.ExplainSearch(QStringLiteral("E1"), QStringLiteral("DatabaseInfo/1")));
    ASSERT_TRUE(control.FullPresent(QString(), QStringLiteral("E1"), 1, 1));
    ASSERT_TRUE(control.ExplainPresent(QStringLiteral("E1"), 1, 1));
    // The requests are read in the order they were sent: the search carries the set name in [17],
    // the two presents in [31]. Each tree is a temporary that lives until its comparison is done.
    EXPECT_EQ(berGetString(berFindChild(parse(nextReceived()).get(), 17)), "default");
    EXPECT_EQ(berGetString(berFindChild(parse(nextReceived()).get(), 31)), "default");
    EXPECT_EQ(berGetString(berFindChild(parse(nextReceived()).get(), 31)), "default");
}

TEST_F(ExplainService, WithoutConnectionOrSessionRecordNothingIsSent)
{
    openSession();
    control.CloseTimeOut();
    // Cleared first, so that the flag found set below can only come from the failing
    // ExplainSearch().
    control.setIsExplain(false);
    EXPECT_FALSE(control.ExplainSearch(QStringLiteral("E1"), QStringLiteral("DatabaseInfo/1")));
    EXPECT_TRUE(control.IsExplain()); // set before the request fails
    EXPECT_FALSE(control.FullPresent(QString(), QStringLiteral("Set1"), 1, 1));
    EXPECT_TRUE(control.ErrorMsg().endsWith(QLatin1String("connection has close")));
    EXPECT_FALSE(control.ExplainPresent(QStringLiteral("Set1"), 1, 1));
}

} // namespace
