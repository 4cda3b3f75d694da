// The rules of a search session that need no target: the host-tree readers,
// set naming and reference expansion, the per-database hit message, the first
// Present's ranges and a search's database hits, sort keys, scan entries and
// scan request terms, the window's kinds, what an authority pick reads of the
// settings, what a full record's fetch waits for, the query's scan state and
// the rows taken.

#include "results/AuthoritySettings.h"
#include "results/ConnectionPages.h"
#include "results/FullRecordFetch.h"
#include "results/HitMessage.h"
#include "results/HostTree.h"
#include "results/ResultRows.h"
#include "results/ResultSetHistory.h"
#include "results/ScanEntry.h"
#include "results/SessionKind.h"
#include "results/SessionQuery.h"
#include "results/SortQuery.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace results;

// GoogleTest looks this printer up in the namespace of the argument's type, so it stays at global
// scope with QString and outside the unnamed namespace below. The quotes make empty texts and
// stray blanks visible in a failure message.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// root / a: d1(0) d2(0) / b: e1(1) e2(2) / c: d1(0)   (index 0 again under a later host)
struct Tree
{
    // The number given with each database is the index of the connection that serves it. Host a
    // shares one connection between two databases, host b has one for each, and host c repeats
    // index 0, so a reader that collected over the whole tree would return "d1,d2,d1" instead of
    // "d1,d2".
    Tree()
    {
        tree.addRoot();
        auto* a = tree.addHost("a");
        tree.addDatabase(a, "d1", 0);
        tree.addDatabase(a, "d2", 0);
        auto* b = tree.addHost("b");
        tree.addDatabase(b, "e1", 1);
        tree.addDatabase(b, "e2", 2);
        auto* c = tree.addHost("c");
        tree.addDatabase(c, "d1", 0);
    }
    // The model must be declared before the tree: members are built in declaration order and the
    // tree takes a reference to the model.
    platform::KeyedTreeModel model;
    HostTree tree{model};
};

// Indexes 3 and 10 are served by no node. Both readers then give an empty text, which is how a
// caller learns that there is no such connection.
TEST(HostTreeReaders, DatabasesAndHostOfAConnection)
{
    Tree t;
    const struct
    {
        int i;
        const char* dbs;
        const char* host;
    } cases[] = {
        {0, "d1,d2", "a"}, // the first run only: host c's d1 is not added
        {1, "e1", "b"},    {2, "e2", "b"}, {3, "", ""}, {10, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.tree.getconnectiondbs(c.i), QString::fromUtf8(c.dbs)) << c.i;
        EXPECT_EQ(t.tree.getconnectionhost(c.i), QString::fromUtf8(c.host)) << c.i;
    }
    EXPECT_EQ(t.tree.kind(t.tree.root()), NodeKind::Root);
    EXPECT_EQ(t.tree.kind(t.tree.root()->child(0)), NodeKind::Host);
    EXPECT_EQ(t.tree.kind(t.tree.root()->child(0)->child(1)), NodeKind::Database);
    // The index is kept as the node's tag: e2 was added with 2 and reads back as "2".
    EXPECT_EQ(t.tree.root()->child(1)->child(1)->tag().toString(), "2");
}

// A database that has no connection yet is added with index -1, and connectionOf gives the same -1
// for a tag it can't read.
TEST(HostTreeReaders, TagThatIsNoNumberServesNoConnection)
{
    platform::KeyedTreeModel model;
    HostTree tree(model);
    tree.addRoot();
    auto* host = tree.addHost("h");
    auto* db = tree.addDatabase(host, "x", -1);
    // Only plain digits count as an index. "+1" and " 1" are listed because QString::toInt would
    // accept both as 1, which would tie the node to connection 1.
    for (const char* tag : {"", "abc", "-1", "+1", " 1"}) {
        model.setTag(db, QString::fromLatin1(tag));
        EXPECT_EQ(HostTree::connectionOf(db), -1) << tag;
    }
    // The same node is found as soon as its tag is a number, without building the tree again, so
    // the readers go by the tag as it is at the time of the call.
    model.setTag(db, "0");
    EXPECT_EQ(tree.getconnectiondbs(0), "x");
}

// Positions count from 1, so 0 is free to mean "not in the list". Items are compared exactly, with
// case and blanks: "b" isn't found in "a, b". An empty list holds one empty item, so "" is at 1
// there, and of two equal items the first counts.
TEST(HostTreeReaders, ListItemIndex)
{
    const struct
    {
        const char* list;
        const char* name;
        int at;
    } cases[] = {
        {"a,b,c", "c", 3}, {"a,b,c", "a", 1}, {"a,b,c", "B", 0}, {"one", "one", 1},
        {"", "", 1},       {"a, b", "b", 0},  {"a,,b", "", 2},   {"a,a", "a", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listitemindex(c.list, c.name), c.at) << c.list << " / " << c.name;
}

// There are eight names. Searches 1 to 8 get Set1 to Set8, and the ninth goes round to Set1, whose
// query and display text it overwrites while the number of names stays 8.
TEST(ResultSets, NamesComeInTurnAndTheNinthReplacesTheFirst)
{
    ResultSetHistory h;
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(h.beginSearch(QString("q%1/4").arg(n), QString("t%1").arg(n)), QString("Set%1").arg(n));
    EXPECT_EQ(h.beginSearch("q9/4", "t9"), "Set1");
    EXPECT_EQ(h.names().size(), 8);
    EXPECT_EQ(h.query("Set1"), "q9/4");
    // The replaced set keeps its place at the head of the list; it isn't moved to the end as the
    // newest.
    EXPECT_EQ(h.displayTexts().first(), "t9");
    // Removing a set doesn't move the turn. The ninth search took Set1, so the next two take Set2
    // and Set3, and the removed name comes back when its turn is reached.
    h.remove("Set3");
    EXPECT_EQ(h.names().size(), 7);
    for (int n = 2; n <= 3; ++n)
        h.beginSearch("again/4", "again");
    EXPECT_TRUE(h.names().contains("Set3"));
}

// A reference is replaced by the query recorded under that name, and references inside that query
// are replaced too. For "Set3 Set2 or", Set3 gives "Set1 gamma/1016 and", whose Set1 gives
// "alpha/1016", and Set2 gives "beta/1016".
TEST(ResultSets, ReferencesExpandForTargetsWithoutNamedSets)
{
    platform::ScriptedMessageSink sink;
    ResultSetHistory h;
    h.beginSearch("alpha/1016", "alpha");     // Set1
    h.beginSearch("beta/1016", "beta");       // Set2
    h.beginSearch("Set1 gamma/1016 and", ""); // Set3
    h.beginSearch("delta/4", "");             // Set4, the one being made
    // The queries are postfix, so a recorded query can take the place of an operand without
    // brackets. In a query of several tokens the last one is the operator, which is why it is left
    // alone, while a lone "Set2" is an operand and is expanded.
    const struct
    {
        const char* rpn;
        const char* sent;
    } cases[] = {
        {"Set2", "beta/1016"}, // a single reference
        {"Set2 delta/4 or", "beta/1016 delta/4 or"},
        {"Set3 Set2 or", "alpha/1016 gamma/1016 and beta/1016 or"}, // nested
        {"Set7 x/4 and", "Set7 x/4 and"},                           // no recorded query: kept
        {"x/4 Set2", "x/4 Set2"},                                   // the last token is not read
        {"Setx x/4 and", "Setx x/4 and"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.expand(c.rpn, "GBK", sink), QString::fromUtf8(c.sent)) << c.rpn;
}

// Beginning the search overwrites Set1 before the query is expanded, so the history has to keep
// the text Set1 had until then. Without it Set1 would be replaced by the very query that refers to
// it.
TEST(ResultSets, TheSetBeingReplacedStandsForItsEarlierQuery)
{
    platform::ScriptedMessageSink sink;
    ResultSetHistory h;
    h.beginSearch("first/4", "first");
    for (int n = 2; n <= 8; ++n)
        h.beginSearch("other/4", "other");
    // The ninth search combines Set1 with a term and goes into Set1 itself.
    EXPECT_EQ(h.beginSearch("Set1 ninth/4 and", ""), "Set1");
    EXPECT_EQ(h.expand("Set1 ninth/4 and", "GBK", sink), "first/4 ninth/4 and");
    // A new name stands for nothing while it is being made.
    ResultSetHistory fresh;
    fresh.beginSearch("Set1 x/4 and", "");
    EXPECT_EQ(fresh.expand("Set1 x/4 and", "GBK", sink), "Set1 x/4 and");
}

// Set1 opens to "Set2 a/4 and" and its Set2 to "Set1 b/4 or". Set1 is already being expanded at
// that point, so its name is left as text and the expansion ends instead of running on for ever.
TEST(ResultSets, ACircleOfReferencesEnds)
{
    platform::ScriptedMessageSink sink;
    ResultSetHistory h;
    h.beginSearch("Set2 a/4 and", ""); // Set1 refers to Set2
    h.beginSearch("Set1 b/4 or", "");  // Set2 refers to Set1
    h.beginSearch("c/4", "");
    EXPECT_EQ(h.expand("Set1 c/4 and", "GBK", sink), "Set1 b/4 or a/4 and c/4 and");
}

// The recorded "ab" goes in as the hexadecimal digits of its UTF-8 bytes, 61 and 62. The x/4
// around it is left as given, so the caller has to pass the outer query in the connection's form
// already.
TEST(ResultSets, InsertedQueriesTakeTheConnectionsCharacterSet)
{
    platform::ScriptedMessageSink sink;
    ResultSetHistory h;
    h.beginSearch("ab/4", "ab");
    h.beginSearch("x/4", "x");
    EXPECT_EQ(h.expand("Set1 x/4 and", "utf-8", sink), "6162/4 x/4 and");
}

// Entries end with ";" and the field before an entry's last "," is its count: "b,12,x;" gives 12.
// The list of counts has one element for each database asked for, even when the message ends early
// or can't be read, so it can be indexed by database.
TEST(HitMessage, CountsPerDatabase)
{
    const struct
    {
        const char* message;
        int dbs;
        QList<qint64> counts;
        bool usable;
    } cases[] = {
        {"a,0,x;b,12,x;c,30,x;", 3, {0, 12, 30}, true},
        {"db1, 5 ,x;", 2, {5, 0}, true}, // runs out of ";": the rest stay 0
        {"a,7;b,3,x;", 2, {0, 0}, true}, // one "," only: the reading stops
        {"a7;b,3,x;", 2, {0, 0}, false}, // no ",": unusable
        {"a,x7,x;", 1, {0}, false},      // no number
        {"None provided", 2, {0, 0}, true},
    };
    for (const auto& c : cases) {
        const HitMessage m = parseHitMessage(c.message, c.dbs);
        EXPECT_EQ(m.counts, c.counts) << c.message;
        EXPECT_EQ(m.usable, c.usable) << c.message;
    }
}

// Whether there is more to page is decided for each database against the batch of 10, not by the
// total. Hits of 4, 10 and 1 make 15 records but fit in one batch each, so the answer is false; a
// 12 makes it true. No value at all means the message was unreadable.
TEST(HitMessage, DatabaseHitsOfASearch)
{
    const struct
    {
        const char* message;
        qint64 count;
        std::optional<bool> more;
        QList<qint64> hits; // databases 1..3 afterwards
    } cases[] = {
        {"a,4,x;b,12,x;c,0,x;", 16, true, {4, 12, 0}},
        {"a,4,x;b,10,x;c,1,x;", 15, false, {4, 10, 1}},
        {"a7;b,3,x;", 10, std::nullopt, {0, 0, 0}}, // unreadable: nothing is paged
        // A target that names no counts: its records are paged as one run.
        {"None provided", 25, true, {25, 0, 0}},
        {"None provided", 7, false, {7, 0, 0}},
    };
    for (const auto& c : cases) {
        ConnectionPages pages;
        // The slots are made before any hits are taken. Databases count from 1 here, so the three
        // of them are read at 1, 2 and 3.
        pages.size(3, 3, 3);
        EXPECT_EQ(pages.takeDatabaseHits(c.count, c.message, 10), c.more) << c.message;
        EXPECT_EQ((QList<qint64>{pages.hit(1), pages.hit(2), pages.hit(3)}), c.hits) << c.message;
    }
}

// The Present itself covers the first database that has hits, and each later one with hits adds a
// range. Its start is one past all records before it: for 3, 4 and 5 hits the ranges start at
// 3+1=4 and 3+4+1=8. For 0, 12 and 30 the third starts at 13 and is cut to the batch of 10.
TEST(HitMessage, FirstPresentRanges)
{
    const struct
    {
        QList<qint64> counts;
        int batch;
        qint64 count;
        const char* ranges;
    } cases[] = {
        {{0, 12, 30}, 10, 10, "(13,10)"},  {{5, 0, 8}, 10, 5, "(6,8)"}, {{25}, 10, 10, ""}, {{7}, 10, 7, ""},
        {{3, 4, 5}, 10, 3, "(4,4);(8,5)"}, {{0, 0, 0}, 10, 0, ""},
    };
    for (const auto& c : cases) {
        const PresentPlan p = firstPresent(c.counts, c.batch);
        EXPECT_EQ(p.start, 1);
        EXPECT_EQ(p.count, c.count);
        EXPECT_EQ(p.ranges, QString::fromLatin1(c.ranges));
    }
}

// The store's file lies in the temporary directory, so the directory is declared first and goes
// last. GoogleTest builds a new fixture for each test, so no setting is carried over from one to
// the next.
class SortKeys : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath("s.db")};
    void set(const char* section, const char* name, const char* value)
    {
        store.writeSetting(platform::kClientKey, section, QString::fromUtf8(name), QString::fromUtf8(value));
    }
};

// In lstCustomOrder the label is the name and its position the value; in Query_Points the use
// number is the name and the label the value. "author" is at position 0 and matches "Author"
// without regard to case, which gives 1003. The arguments 1 and 0 become the two digits after the
// slash.
TEST_F(SortKeys, FirstLabelAtPositionZeroByItsUseNumber)
{
    set("Query_Points", "4", "题名");
    set("Query_Points", "1003", "Author");
    set("lstCustomOrder", "题名", "1");
    set("lstCustomOrder", "author", "0");
    const SortQuery s = buildSortQuery(store, 1, 0);
    EXPECT_EQ(s.outcome, SortQuery::Outcome::Ready);
    EXPECT_EQ(s.keys, "1003/10");
}

// Each step adds what the step before lacked. A label at position 1 isn't enough, since only
// position 0 is used for the sort; once it is there the label still needs an entry in Query_Points
// to get its use number.
TEST_F(SortKeys, MissingLabelOrQueryPoints)
{
    EXPECT_EQ(buildSortQuery(store, 0, 0).outcome, SortQuery::Outcome::NoLabel);
    set("lstCustomOrder", "题名", "1");
    EXPECT_EQ(buildSortQuery(store, 0, 0).outcome, SortQuery::Outcome::NoLabel);
    set("lstCustomOrder", "题名", "0");
    EXPECT_EQ(buildSortQuery(store, 0, 0).outcome, SortQuery::Outcome::NoQueryPoints);
    set("Query_Points", "4", "题名");
    EXPECT_EQ(buildSortQuery(store, 0, 0).keys, "4/00");
}

// Only the last run of digits is the count, so "2008 12" keeps 2008 as its term. A blank before
// the count isn't required, as "x12" shows, but an entry of digits alone is all term: cutting it
// would leave nothing to scan for.
TEST(ScanEntries, TermAndCountSplitFromTheRight)
{
    const struct
    {
        const char* entry;
        const char* term;
        const char* count;
    } cases[] = {
        {"abc 12", "abc", "12"},       {"2008 12", "2008", "12"}, {"abc x", "abc x", ""}, {"12345", "12345", ""},
        {"abc def 7", "abc def", "7"}, {"中文 3", "中文", "3"},   {"x12", "x", "12"},     {"", "", ""},
    };
    for (const auto& c : cases) {
        const ScanEntry e = splitScanEntry(QString::fromUtf8(c.entry));
        EXPECT_EQ(e.term, QString::fromUtf8(c.term)) << c.entry;
        EXPECT_EQ(e.count, QString::fromUtf8(c.count)) << c.entry;
    }
}

// A pair of quotes round the term is dropped, and so are slashes left at the end. A quote without
// its partner is part of the term and stays. Digits already in hexadecimal form pass through for a
// utf-8 host unchanged.
TEST(ScanEntries, RequestTerms)
{
    platform::ScriptedMessageSink sink;
    const struct
    {
        const char* text;
        const char* charset;
        const char* term;
    } cases[] = {
        {"\"ab cd\"/4/1", "GBK", "ab cd/4/1"}, {"ab/4/1/////", "default", "ab/4/1"}, {"abc", "GBK", "abc"},
        {"\"ab/4", "GBK", "\"ab/4"},           {"6162/4/1", "utf-8", "6162/4/1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanRequestTerm(QString::fromUtf8(c.text), c.charset, sink), QString::fromUtf8(c.term))
            << c.text;
}

} // namespace

// The texts have to match in full, and whatever isn't known falls back to an ordinary search, so
// an unexpected window text doesn't open an authority pick.
TEST(SessionKinds, TheWindowsTextsNameTheKinds)
{
    const std::pair<const char*, SessionKind> cases[] = {
        {"select", SessionKind::Search},
        {"gf_default1", SessionKind::AuthorityNames},
        {"gf_default2", SessionKind::AuthorityTitles},
        {"gf_default", SessionKind::Search}, // no database: no authority pick
        {"gf_default3", SessionKind::Search},
        {"", SessionKind::Search},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(sessionKindOf(QString::fromLatin1(text)), kind) << text;
    // These are the same numbers that end the window's texts: 1 for names, 2 for titles.
    EXPECT_EQ(authorityKindOf(1), SessionKind::AuthorityNames);
    EXPECT_EQ(authorityKindOf(2), SessionKind::AuthorityTitles);
    EXPECT_FALSE(isAuthorityKind(SessionKind::Search));
    EXPECT_TRUE(isAuthorityKind(SessionKind::AuthorityTitles));
}

// The settings object is made once, before anything is written, and each later read sees the new
// values. It therefore reads the store at every call and keeps no copy.
TEST(AuthorityPick, ReadsItsHostTheDatabaseOfItsKindAndTheHeadingTags)
{
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath("s.db")};
    const AuthoritySettings settings(store);
    // Nothing set: no host and no address, said twice as the pick always has.
    EXPECT_EQ(settings.host().failures, (QList<int>{0, 0}));
    EXPECT_FALSE(settings.headingTags(QStringLiteral("usmarc")));
    auto write = [&](const char* section, const char* name, const char* value) {
        store.writeSetting(platform::kClientKey, QString::fromUtf8(section), QString::fromUtf8(name),
                           QString::fromUtf8(value));
    };
    write("normhost", "hostname", "auth");
    write("Hosts\\auth", "URL", "127.0.0.1");
    write("Hosts\\auth", "port", "x");
    write("Hosts\\auth", "version", "2");
    // The host name and address are now found, so a port that isn't a number is the one failure
    // left, and it has a code of its own.
    EXPECT_EQ(settings.host().failures, QList<int>{1});
    write("Hosts\\auth", "port", "2100");
    const AuthorityHost host = settings.host();
    EXPECT_TRUE(host.failures.isEmpty());
    EXPECT_EQ(host.hostName, QStringLiteral("auth"));
    EXPECT_EQ(host.port, 2100);
    EXPECT_EQ(host.version, 2);
    // The record format picks the section, usmarc or cnmarc, and the session's kind picks the name
    // in it. Each format stands alone: the missing CNMARC names database stays empty and isn't
    // taken from the USMARC section.
    write("normhost\\usdatabase", "namedb", "names");
    write("normhost\\usdatabase", "titledb", "titles");
    write("normhost\\cndatabase", "titledb", "cntitles");
    EXPECT_EQ(settings.database(QStringLiteral("usmarc"), SessionKind::AuthorityNames), QStringLiteral("names"));
    EXPECT_EQ(settings.database(QStringLiteral("usmarc"), SessionKind::AuthorityTitles), QStringLiteral("titles"));
    EXPECT_EQ(settings.database(QStringLiteral("cnmarc"), SessionKind::AuthorityTitles),
              QStringLiteral("cntitles"));
    EXPECT_TRUE(settings.database(QStringLiteral("cnmarc"), SessionKind::AuthorityNames).isEmpty());
    // The tag is the setting's name and its value is empty. Tags are grouped by their first digit,
    // so 100 goes to the 1xx list and 510 to the 5xx list.
    for (const char* tag : {"100", "200", "245", "400", "510"})
        store.writeSetting(QStringLiteral("QuillcatClient\\myapp"),
                           QStringLiteral("configuration\\gfusmarc\\member"), QString::fromLatin1(tag), QString());
    const std::optional<AuthorityHeadingTags> tags = settings.headingTags(QStringLiteral("usmarc"));
    // An ASSERT, because the lines below dereference the optional and must not run without a
    // value.
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->tags1xx, QStringList{QStringLiteral("100")});
    EXPECT_TRUE(tags->tags2xx.isEmpty()); // 2xx headings are CNMARC's
    EXPECT_EQ(tags->tags4xx, QStringList{QStringLiteral("400")});
    EXPECT_EQ(tags->tags5xx, QStringList{QStringLiteral("510")});
}

// Only the connection the record is awaited from gives the commands back, and
// a connection's mark to search again first is its own: it goes with its
// search answer or its release, never with another connection's.
TEST(FullRecordFetch, ReleasesOnlyTheAwaitedConnectionAndKeepsEachMarkApart)
{
    FullRecordFetch fetch;
    fetch.setForEditing(true);
    fetch.reconnecting(0, 5, true);
    // The second call moves the wait from connection 0 to connection 1 and its position 7, yet the
    // mark of connection 0 is still there, as the check after it shows.
    fetch.reconnecting(1, 7, true);
    EXPECT_EQ(fetch.position(), 7);
    EXPECT_TRUE(fetch.searchesFirst(0));

    // A release by another connection returns false and leaves the editing state alone, but it
    // does clear that connection's own mark.
    EXPECT_FALSE(fetch.release(0)); // not the one awaited now
    EXPECT_FALSE(fetch.searchesFirst(0));
    EXPECT_TRUE(fetch.forEditing());
    // Taking the mark also clears it, so it answers true once.
    EXPECT_TRUE(fetch.takeSearchFirst(1));
    EXPECT_FALSE(fetch.takeSearchFirst(1)); // the next search answer is an ordinary one

    EXPECT_TRUE(fetch.release(1));
    EXPECT_FALSE(fetch.forEditing());
    EXPECT_FALSE(fetch.release(1)); // nothing is awaited any more

    fetch.reconnecting(2, 3, true);
    fetch.reconnecting(2, 3, false); // a version-2 host asks at once, without searching
    EXPECT_FALSE(fetch.searchesFirst(2));

    fetch.reconnecting(3, 6, true);
    // Both the mark and the wait are dropped, so a later release of connection 3 has nothing to
    // give back.
    fetch.notStarted(3); // no association came, so none searches for the record
    EXPECT_FALSE(fetch.takeSearchFirst(3));
    EXPECT_FALSE(fetch.release(3));
}

// A connect step builds the table again: an index then names another host, and
// its search answer must not be taken for a record asked of the old one.
TEST(FullRecordFetch, ANewTableForgetsTheMarksToSearchFirst)
{
    FullRecordFetch fetch;
    fetch.reconnecting(1, 4, true);
    fetch.forgetConnections();
    EXPECT_FALSE(fetch.takeSearchFirst(1));
    // Forgetting the marks is one step and ending the wait is another; after the second no
    // connection is awaited.
    fetch.taken();
    EXPECT_FALSE(fetch.release(1));
}

TEST(SessionQuery, AScanListsTermsUntilOneIsPickedAndBackScanListsThemAgain)
{
    SessionQuery q;
    // The two flags are search and scan, followed by the plain and the Unicode form of the query.
    q.take({false, true, "scan-gbk/////", "scan-hex/////", "扫描", "题名"}, QString());
    EXPECT_TRUE(q.scanListMode());
    // The character set chooses the form, here the hexadecimal one for utf-8, and the slashes at
    // its end are cut off.
    q.useScanTextFor("utf-8");
    EXPECT_EQ(q.scanText(), "scan-hex");

    // Picking a term leaves the list but not the scan: scanRequested stays true, which is what
    // lets backToScanList return to the terms.
    q.takeScanTerm({true, false, "term-gbk", "term-hex", "选词", QString()});
    EXPECT_FALSE(q.scanListMode());
    EXPECT_TRUE(q.scanRequested());
    EXPECT_EQ(q.rpn(), "term-gbk");
    EXPECT_EQ(q.scanText(), "scan-hex") << "the list's own term stays for backscan";
    q.backToScanList();
    EXPECT_TRUE(q.scanListMode());

    // A new search from the dialog ends the scan and carries its limit; a picked term carries none.
    q.take({true, false, "s-gbk", "s-hex", "检索", QString()}, "limit");
    EXPECT_FALSE(q.scanRequested());
    EXPECT_EQ(q.historyLimit(), "limit");
    q.takeScanTerm({true, false, "t", "t", "t", QString()});
    EXPECT_EQ(q.historyLimit(), QString());
}

TEST(SessionQuery, TheQuerySentTakesTheConnectionsForm)
{
    platform::ScriptedMessageSink sink;
    SessionQuery q;
    // The plain and the Unicode form differ here so that the check shows which one was taken.
    // utf-8 and ucs-2 take the second, and any other name in the table, the empty one included,
    // the first.
    q.take({true, false, "gbk", "hex", "检索", QString()}, QString());
    const struct
    {
        const char* charset;
        const char* rpn;
    } forms[] = {{"utf-8", "hex"}, {"ucs-2", "hex"}, {"GBK", "gbk"}, {"", "gbk"}};
    for (const auto& form : forms) {
        q.useRpnFor(form.charset);
        EXPECT_EQ(q.rpn(), form.rpn) << form.charset;
    }
    // Without a request of its own the current set's query comes from the history.
    q.take({true, false, QString(), QString(), QString(), QString()}, QString());
    q.useSetQueryFor("GBK", "history", sink);
    EXPECT_EQ(q.rpn(), "history");
    q.clear();
    EXPECT_TRUE(q.rpn().isEmpty() && q.displayText().isEmpty());
}

// Paging forward starts from the connection's last listed term and paging back from its first. The
// attributes are taken from the scan text, from its slash on: "a3" and "term/1=4" give "a3/1=4".
// With nothing listed to start from, the term is empty and the attributes stand alone.
TEST(SessionQuery, ATermPageScansFromTheEdgeOfItsConnectionsRun)
{
    SessionQuery q;
    q.take({false, true, "term/1=4", "term/1=4", "扫描", "题名"}, QString());
    const QList<ScanRow> listed = {
        {0, "a1", "1", 1}, {0, "a2", "1", 2}, {0, "a3", "1", 3}, {1, "b1", "1", 4}, {1, "b2", "1", 5}};
    const struct
    {
        int connection;
        bool forward;
        const char* text;
    } cases[] = {
        {0, true, "a3/1=4"},  {0, false, "a1/1=4"}, {1, true, "b2/1=4"},
        {1, false, "b1/1=4"}, {2, true, "b2/1=4"}, // nothing of its own listed: on from the list's last term
        {2, false, "/1=4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q.scanPageText(listed, c.connection, c.forward), c.text) << c.connection << c.forward;
    EXPECT_EQ(q.scanPageText({}, 0, true), "/1=4");
    q.take({false, true, "plain", "plain", "扫描", "题名"}, QString());
    EXPECT_EQ(q.scanPageText(listed, 0, true), "plain") << "a scan text without attributes is sent as it is";
}

namespace {

// Records what it is given to show. A row is kept as one number, connection times 100 plus record
// number, so record 3 of connection 1 reads 103; that stays clear as long as the record numbers
// are below 100.
struct ListedRows : ResultList
{
    void initResultGrid() override {}
    void initScanGrid() override {}
    void addRow(const ResultRow& row) override { rows << row.connection * 100 + int(row.number); }
    void addScanRow(const ScanRow& row) override { scans << row.term; }
    void addLocalRow(const LocalKey&) override {}
    int rowCount() const override { return int(rows.size() + scans.size()); }
    void selectFirstRow() override {}
    QList<int> rows;
    QStringList scans;
};

ResultRow row(int connection, const QString& database, qint64 number)
{
    ResultRow r;
    r.connection = connection;
    r.database = database;
    r.number = number;
    return r;
}

} // namespace

TEST(ResultRows, DropAndShowKeepToTheirConnectionAndDatabase)
{
    ResultRows rows;
    for (const ResultRow& r : {row(0, "a", 1), row(0, "b", 2), row(1, "a", 3), row(0, "a", 4)})
        rows.append(r);
    ListedRows list;
    rows.show(0, "a", false, list);
    EXPECT_EQ(list.rows, (QList<int>{1, 4}));
    // Removes records 1 and 4. Record 3 is also of a database "a" but on connection 1, so it has
    // to stay.
    rows.drop(0, "a");
    // Showing adds to the list and doesn't empty it, so the earlier rows are cleared before the
    // next comparison.
    list.rows.clear();
    rows.show(0, QString(), false, list);
    rows.show(1, QString(), false, list);
    EXPECT_EQ(list.rows, (QList<int>{2, 103}));
    // An empty database name means every database of the connection, here as in show; what remains
    // is record 3.
    rows.drop(0, QString());
    EXPECT_EQ(rows.rows().size(), 1);

    // Terms are numbered as listed, over every connection; the scan list shows them instead of rows.
    EXPECT_EQ(rows.appendScanRow(1, "x", "3").row, 1);
    EXPECT_EQ(rows.appendScanRow(0, "y", "").row, 2);
    EXPECT_EQ(rows.appendScanRow(1, "z", "1").row, 3);
    list.rows.clear();
    rows.show(1, QString(), true, list);
    EXPECT_EQ(list.scans, (QStringList{"x", "z"}));
    EXPECT_TRUE(list.rows.isEmpty());
}

// One object reads all the stored values in turn. After " 7 " the value "0" must give 10, so an
// unusable value sets the default and doesn't leave the size read before.
TEST(ResultRows, BatchSizeIsAPositiveNumberElseTen)
{
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath("s.db")};
    ResultRows rows;
    const struct
    {
        const char* stored;
        int size;
    } cases[] = {{"25", 25}, {" 7 ", 7}, {"0", 10}, {"-3", 10}, {"ten", 10}, {"", 10}};
    for (const auto& c : cases) {
        platform::writeValue(store, platform::Setting::PageSize, c.stored);
        rows.readBatchSize(store);
        EXPECT_EQ(rows.batchSize(), c.size) << c.stored;
    }
}
