// The query window's strings against real targets: the Unicode variant on a
// UTF-8 session and the GBK variant on a Zebra that reads its terms as GBK
// find the same records of a small Chinese MARC 21 database; the authority
// query carries use 1016 and relation 111, which the union catalogue's
// authority servers know and Zebra refuses.

#include "QueryTestSupport.h"

#include "query/AuthorityQuery.h"
#include "query/LimitConditions.h"
#include "query/QueryWindowState.h"
#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "tools/ztool/OriginDriver.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace query;

namespace {

// A QueryWindowState loaded from the test settings is filled by a small function and turned into
// two query strings by its own run method; a Session then picks the string for its character set,
// sends it and waits for the answering event. The Zebra tests share two servers started once for
// the suite, but open fresh sessions in each test. The last test needs no Zebra: it plays a
// scripted target and looks at the bytes that arrive there.
constexpr int kTimeoutMs = tarnictest::kEventWaitMs;

QList<QByteArray> cjkRecords()
{
    QFile file(querytest::fixture("cjk_records.mrc"));
    // An unreadable fixture gives an empty list here, which later leaves s_started false, so the
    // tests fail in SetUp instead of running against an empty database.
    return file.open(QIODevice::ReadOnly) ? MarcFixture::split(file.readAll()) : QList<QByteArray>();
}

// A session with one of the two servers, in the character set the search
// window would use with it.
class Session
{
public:
    Session(quint16 port, bool unicode) : m_unicode(unicode)
    {
        m_control.setServer(QStringLiteral("127.0.0.1"));
        m_control.setPort(port);
    }
    // The body runs before the members are destroyed, so the connection is closed while both the
    // control and the driver listening to it still exist.
    ~Session() { m_control.CloseTimeOut(); }

    bool init()
    {
        const auto event = m_driver.connectAndInit({}, {}, m_unicode ? QStringLiteral("utf-8") : QString());
        // Success needs both the event and a true argument 7; an answer that carries false there
        // counts as a failed init just as silence does.
        return event && event->name == QLatin1String("OnInitResponse") && event->boolArg(7);
    }
    // The variant for this session.
    QString variant(const QueryWindowState& state) const
    {
        return m_unicode ? state.str_tmpunicodeRPNStr : state.str_tmpRPNString;
    }
    // Hits, or -1 for a failed search (then diagnostic holds the target's error number).
    int hits(const QString& query, const QString& set)
    {
        // Codes below -1 mean there was no search result at all: -2 when the control would not
        // send, -3 when no event came in time. Both leave diagnostic at its previous value, so
        // read it only after -1 or a hit count.
        if (!m_control.Search(QString(), set, QStringLiteral("Default"), query))
            return -2;
        const auto event = m_driver.waitFor({"OnSearchResponse"});
        if (!event)
            return -3;
        diagnostic = event->intArg(4);
        return event->boolArg(3) ? event->intArg(1) : -1;
    }
    // A failure comes back as a single line of text, never as an empty list, so isEmpty() does not
    // tell a caller that the scan failed.
    QStringList scan(const QString& term)
    {
        if (!m_control.Scan(QStringLiteral("Default"), term, 0, 3, 1))
            return {"not sent"};
        const auto event = m_driver.waitFor({"OnScanResponse"});
        return event ? event->terms : QStringList{"no answer"};
    }

    int diagnostic = 0;

private:
    bool m_unicode;
    Tarnic m_control;
    // The driver is built from a reference to m_control and must stay declared after it: members
    // are constructed in this order and destroyed in reverse.
    OriginDriver m_driver{m_control, kTimeoutMs};
};

class ZebraQueries : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FakeTarget::ensureApplication();
        if (!ZebraServer::available())
            return;
        ZebraServer::Options utf8;
        utf8.records = cjkRecords();
        // This copies the options with the records already in them, so both servers index the same
        // data and differ only in encoding.
        ZebraServer::Options gbk = utf8;
        gbk.encoding = "GBK";
        s_utf8 = std::make_unique<ZebraServer>();
        s_gbk = std::make_unique<ZebraServer>();
        // The chain stops at the first failure: without records neither server is started, and the
        // GBK one is not tried when the UTF-8 one fails.
        s_started = !utf8.records.isEmpty() && s_utf8->start(utf8) && s_gbk->start(gbk);
    }
    static void TearDownTestSuite()
    {
        s_utf8.reset();
        s_gbk.reset();
    }
    void SetUp() override
    {
        // The skip has to come first, because without Zebra the suite setup returns before
        // creating the servers and both pointers are still null.
        if (!ZebraServer::available())
            GTEST_SKIP() << "Zebra is not installed";
        ASSERT_TRUE(s_started) << qPrintable(s_utf8->lastError() + s_gbk->lastError());
        ASSERT_TRUE(settings.loaded);
    }
    // Builds the query as the window does, from a fresh state.
    QueryWindowState build(const std::function<void(QueryWindowState&)>& fill, int button)
    {
        // The fill comes after load, so its terms lie on top of the loaded settings, and before
        // runQuery, which makes the strings. The checks are EXPECT because gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        QueryWindowState state;
        EXPECT_EQ(state.load(*settings.store, sink), QueryWindowState::LoadOutcome::Complete);
        fill(state);
        EXPECT_TRUE(state.runQuery(button, *settings.store, sink)) << sink.texts().join('|').toStdString();
        return state;
    }
    // The order is fixed: index 0 is the UTF-8 session and index 1 the GBK one, and tests rely on
    // it. Sessions are held by pointer so that they keep their address, since each driver refers
    // to the control beside it.
    std::vector<std::unique_ptr<Session>> sessions()
    {
        std::vector<std::unique_ptr<Session>> both;
        both.push_back(std::make_unique<Session>(s_utf8->port(), true));
        both.push_back(std::make_unique<Session>(s_gbk->port(), false));
        for (auto& s : both)
            EXPECT_TRUE(s->init());
        return both;
    }

    static std::unique_ptr<ZebraServer> s_utf8;
    static std::unique_ptr<ZebraServer> s_gbk;
    static bool s_started;
    querytest::TestSettings settings;
    platform::ScriptedMessageSink sink;
};

std::unique_ptr<ZebraServer> ZebraQueries::s_utf8;
std::unique_ptr<ZebraServer> ZebraQueries::s_gbk;
bool ZebraQueries::s_started = false;

using Fill = std::function<void(QueryWindowState&)>;

Fill rows(std::initializer_list<std::pair<int, const char*>> terms, const char* point = nullptr)
{
    // The terms are copied because the initializer list's array is gone by the time the returned
    // function runs.
    std::vector<std::pair<int, QString>> copy;
    for (auto [row, term] : terms)
        copy.emplace_back(row, QString::fromUtf8(term));
    const QString label = point ? QString::fromUtf8(point) : QString();
    return [copy, label](QueryWindowState& s) {
        for (const auto& [row, term] : copy)
            s.terms[row] = term;
        // Without a point label the state keeps the one it got from load.
        if (!label.isEmpty())
            s.pointLabel = label;
    };
}

QueryCondition condition(const char* label, const char* use, const char* term)
{
    QueryCondition c;
    c.label = QString::fromUtf8(label);
    c.term = QString::fromUtf8(term);
    c.values[0] = QString::fromLatin1(use);
    return c;
}

// A tree: (title and (author op author)).
Fill tree(const char* title, const char* a, const char* b, const char* op)
{
    return [=](QueryWindowState& s) {
        s.tab = QueryWindowState::Tab::Complex;
        s.addCondition(condition("题名", "4", title));
        s.addCondition(condition("责任者", "1003", a));
        // The root has a second child only after two conditions are in. Selecting that child, the
        // first author, makes the next condition join it there, and the operator set last then
        // applies to the author pair and not to the title.
        s.tree.select(s.tree.root()->children[1].get());
        s.addCondition(condition("责任者", "1003", b));
        s.tree.setOperator(QString::fromLatin1(op));
    };
}

// The counts fit together: two titles match 计算机 and one of them is by 张三; "or 李四" brings the other
// back, giving 2, while "not 王五" leaves 1.
TEST_F(ZebraQueries, BothVariantsFindTheSameRecords)
{
    const struct
    {
        const char* name;
        Fill fill;
        int button;
        int hits;
    } cases[] = {
        {"title right-truncated", rows({{0, "计算机"}}), 1, 2},
        {"title plain", rows({{0, "计算机"}}), 0, 2},
        {"title words exact", rows({{0, "计算"}}), 2, 3},
        {"title contains", rows({{0, "网络"}}), 3, 2},
        {"author", rows({{1, "张三"}}), 1, 2},
        {"ISBN row", rows({{2, "9787111123456"}}), 0, 1},
        {"title and author", rows({{0, "计算机"}, {1, "张三"}}), 1, 1},
        {"row 8 subject", rows({{8, "经济"}}, "主题"), 0, 2},
        {"tree and-or", tree("计算机", "张三", "李四", "or"), 1, 2},
        {"tree and-not", tree("计算机", "张三", "王五", "not"), 1, 1},
    };
    auto both = sessions();
    for (const auto& c : cases) {
        // One state serves both sessions, so a difference in hits can come only from the two
        // strings or the servers, not from building the query twice.
        const QueryWindowState state = build(c.fill, c.button);
        for (auto& session : both)
            EXPECT_EQ(session->hits(session->variant(state), "Set1"), c.hits)
                << c.name << ": " << session->variant(state).toStdString();
    }
}

TEST_F(ZebraQueries, ResultSetsAndLimitsNarrowTheQuery)
{
    auto both = sessions();
    const QueryWindowState first = build(rows({{1, "张三"}}), 1);
    const QueryWindowState combined = build(
        [](QueryWindowState& s) {
            s.tab = QueryWindowState::Tab::Complex;
            s.combineResultSet("Set1", platform::messageSink());
            s.addCondition(condition("题名", "4", "数据库"));
        },
        1);
    for (auto& session : both) {
        // Set1 must exist in the same session before the combined query can name it, hence the
        // ASSERT; adding 数据库 then narrows its 2 records to 1.
        ASSERT_EQ(session->hits(session->variant(first), "Set1"), 2);
        EXPECT_EQ(session->hits(session->variant(combined), "Set2"), 1)
            << session->variant(combined).toStdString();
    }
    const QList<LimitRow> limits = readLimitRows(*settings.store);
    // The choices go into the settings store, where the next build picks them up. The query is
    // otherwise the same as first, so the drop from 2 hits to 1 is the work of the 经济 limit.
    ASSERT_TRUE(saveLimitChoices(*settings.store, sink, limits, {QString(), "经济"}));
    const QueryWindowState limited = build(rows({{1, "张三"}}), 1);
    for (auto& session : both)
        EXPECT_EQ(session->hits(session->variant(limited), "Set3"), 1) << session->variant(limited).toStdString();
}

TEST_F(ZebraQueries, ScanStartsAtTheRowsTerm)
{
    // The state is prepared by hand because build() ends in runQuery, and a scan needs runScan.
    QueryWindowState state;
    ASSERT_EQ(state.load(*settings.store, sink), QueryWindowState::LoadOutcome::Complete);
    state.terms[1] = QStringLiteral("张");
    ASSERT_TRUE(state.runScan(*settings.store, sink));
    auto both = sessions();
    // The search window drops the five empty positions: a scan term reads
    // term/use/structure.
    auto sent = [](QString q) { return q.endsWith("/////") ? q.chopped(5) : q; };
    const QStringList utf8 = both[0]->scan(sent(state.str_tmpunicodeRPNStr));
    const QStringList gbk = both[1]->scan(sent(state.str_tmpRPNString));
    // This guards first() below. Terms are compared as hex text: E5BCA0 is 张 in UTF-8.
    ASSERT_FALSE(utf8.isEmpty());
    ASSERT_EQ(utf8.size(), gbk.size());
    // Zebra answers scan terms in its index's UTF-8 whatever it reads queries
    // in, so only the UTF-8 session's entries can be read back.
    EXPECT_TRUE(utf8.first().startsWith(QStringLiteral("E5BCA0"))) << utf8.first().toStdString();
}

TEST_F(ZebraQueries, ZebraRefusesTheAuthorityRelation)
{
    auto both = sessions();
    for (auto& session : both) {
        const bool unicode = session.get() == both[0].get();
        const QString q = authorityQuery("张三", unicode ? "utf-8" : "GBK", sink);
        // Exactly -1 is wanted, as it proves that the server answered and refused; 117 is the
        // Bib-1 diagnostic for an unsupported relation attribute.
        EXPECT_EQ(session->hits(q, "Set1"), -1) << q.toStdString();
        EXPECT_EQ(session->diagnostic, 117);
    }
}

TEST(AuthorityQueryOnTheWire, CarriesUse1016AndRelation111)
{
    // This test stands outside the fixture, so it has to set up the application itself.
    FakeTarget::ensureApplication();
    FakeTarget target;
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse())
        .expectPdu(TargetPdus::SearchRequestTag)
        .reply(TargetPdus::searchResponse({.resultCount = 1}));
    Tarnic control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(target.port());
    OriginDriver driver(control, kTimeoutMs);
    ASSERT_TRUE(driver.connectAndInit({}, {}, {}).has_value());
    platform::ScriptedMessageSink sink;
    ASSERT_TRUE(control.Search(QString(), "Set1", "Default", authorityQuery("张\"三", "GBK", sink)));
    ASSERT_TRUE(driver.waitFor({"OnSearchResponse"}).has_value());
    ASSERT_TRUE(target.waitForScript(kTimeoutMs)) << target.failures().join('\n').toStdString();
    // The init request is at index 0 and the search at index 1. value() gives an empty array if
    // the search is absent, so the checks fail without reading out of range.
    const QByteArray search = target.receivedPdus().value(1);
    // AttributeElement sequences: type 1 value 1016, type 2 value 111.
    EXPECT_TRUE(search.contains(QByteArray::fromHex("30099F7801019F790203F8"))) << search.toHex().toStdString();
    // 111 is 6F and fits in one byte, so the sequence length is 8; 1016 is 03F8 and takes two,
    // which makes the length 9 above.
    EXPECT_TRUE(search.contains(QByteArray::fromHex("30089F7801029F79016F"))) << search.toHex().toStdString();
    // The quote became a blank: the GBK bytes of "张 三" travel as one term.
    EXPECT_TRUE(search.contains(QByteArray::fromHex("D5C520C8FD"))) << search.toHex().toStdString();
    control.CloseTimeOut();
}

} // namespace
