// The session against the scripted target: the connect walk and the sizing of
// its table, Init and its answer (refusal, credentials, library code), closes
// by the target, the tick budget, the hit message and the first Present, a
// stale answer, and the authority query.

#include "SessionTestSupport.h"

#include "query/AuthorityQuery.h"
#include "shell/ShellState.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "z39_50_control/Tarnic.h"

using namespace results;
using namespace sessiontest;
namespace tp = TargetPdus;

namespace {

// The status texts begin with the host's address, so the expected texts below contain this value
// too and have to change with it.
const QByteArray kLocal = "127.0.0.1";

// otherInformation of a search answer: one entry per database, whose field
// before the last is its count.
QByteArray hitItem(const QList<std::pair<QByteArray, int>>& counts)
{
    QList<QByteArray> entries;
    for (const auto& [name, hits] : counts) {
        // Four fields for each database, with the hits in the third. The session shows such an
        // entry as "b,0,12,0;", and the field before the last is the one read as the count.
        entries.append(tp::constructed(BerTagSequence, BerUniversal,
                                       {tp::contextText(0, name), tp::contextInteger(1, 0),
                                        tp::contextInteger(2, hits), tp::contextInteger(3, 0)}));
    }
    // All entries share one element with context tag 4, so the whole list goes into the answer as
    // a single item.
    return tp::constructed(BerTagSequence, BerUniversal, {tp::constructed(4, BerContext, entries)});
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data gives the rows for the test of
// the same name. The helper connectTo is kept out of the slots so that it isn't run as a test
// itself. Each test makes its own fixture, and the target's script must be set before the session
// connects.
class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void connectWalkSizesTheTable();
    void hostMissingFromTheListIsSkipped();
    void refusedInitEndsTheConnection();
    void closeReasons_data();
    void closeReasons();
    void garbageFromTheTargetEndsTheConnection_data();
    void garbageFromTheTargetEndsTheConnection();
    void silentTargetTimesOutAtTheFifthTick();
    void credentialsAfterAnAcceptedInit_data();
    void credentialsAfterAnAcceptedInit();
    void libraryCodeOnlyFromTheUploadHost_data();
    void libraryCodeOnlyFromTheUploadHost();
    void hitMessageGivesTheFirstPresentRanges();
    void answerToAnEarlierSearchIsDropped();
    void authorityWindowSearchesWithRelation111();
    void handedAuthorityQueryReachesTheHostAsItsText_data();
    void handedAuthorityQueryReachesTheHostAsItsText();
    void referencesExpandWithoutNamedResultSets();
    void sessionCharsetWithoutNegotiation_data();
    void sessionCharsetWithoutNegotiation();
    void searchAfterTheTargetClosedReconnectsFirst();
    void fullFetchAfterTheTargetClosedReconnectsFirst();
    void pickedScanTermIsSearchedAsOneOperand();
    void disconnectAndReconnect();
    void noticeConnectionGivesUpAtTheEleventhTick();
    void noticeConnectionClosesAfterItsInit();
    void segmentsAndThePresentFillOnePage();
    void ordinaryQueryWaitsForAReadySession();
    void theStartConnectsTheDefaultsTheUserSet();

private:
    // One host on the target, connected and initialised.
    void connectTo(Fixture& f, FakeTarget& target, const QList<QByteArray>& dbs = {"Default"},
                   const QList<std::pair<QByteArray, QByteArray>>& more = {})
    {
        // A check that fails in here returns from this helper only, and the calling test goes on.
        QVERIFY(f.import(hostText("t", kLocal, target.port(), dbs, more)));
        // This starts the connecting but doesn't wait for the Init answer, so the tests wait for
        // the state they need afterwards.
        f.session->mnucondefault();
        QCOMPARE(f.session->connCount(), 1);
    }
};

// A host with multiDB has one connection for all its databases, any other has one for each. That
// makes 1 for multi, 3 for single and 2 for asked, 6 in all, numbered in that order: index 2 is
// single's second database, y.
void SessionTest::connectWalkSizesTheTable()
{
    Fixture f;
    QByteArray text = hostText("multi", kLocal, 1, {"a", "b"}, {{"multiDB", "True"}});
    text += hostText("single", kLocal, 1, {"x", "y", "z"}, {{"multiDB", "False"}});
    // With the two check settings off and a user name stored, this host makes the session ask for
    // a login, and the prompt offers that user name.
    text += hostText(
        "asked", kLocal, 1, {"q", "r"},
        {{"checkuser", "False"}, {"checkpasswd", "False"}, {"username", "cat"}, {"multiDB", "False"}});
    // A port that isn't a number; the check on the control below expects 2100 in its place.
    text += key("Hosts\\asked") + value("port", "abc") + "\r\n";
    QVERIFY(f.import(text));
    f.view.logins.push_back(std::nullopt); // the login prompt is cancelled
    f.session->mnucondefault();
    SearchSession& s = *f.session;
    QCOMPARE(s.connCount(), 6);
    // The slots follow the connection with the most databases, which is multi with two; the others
    // have one each.
    QCOMPARE(s.hitSlots(), 2);
    QCOMPARE(s.pageSlots(), 2);
    QCOMPARE(s.tree().getconnectiondbs(0), QStringLiteral("a,b"));
    QCOMPARE(s.tree().getconnectiondbs(2), QStringLiteral("y"));
    QCOMPARE(s.tree().getconnectionhost(3), QStringLiteral("single"));
    QCOMPARE(s.connection(0).databaseCount, 2);
    QCOMPARE(s.connection(1).databaseCount, 1);
    QCOMPARE(f.view.prompts, QStringList{QStringLiteral("请输入asked的用户名和口令:|cat")});
    // Neither connection of the host whose login was cancelled starts.
    for (int i : {4, 5}) {
        // State 3 marks a connection whose login was cancelled. It keeps its place in the table,
        // so the count stays 6, but its tick isn't started.
        QCOMPARE(f.state(i), QStringLiteral("3"));
        QCOMPARE(s.control(i).Port(), 2100);
        QVERIFY(!f.ticks.running(i));
    }
    for (int i = 0; i < 4; ++i)
        QVERIFY(f.ticks.running(i));
    QVERIFY(f.view.enabled(Command::Disconnect));
    QVERIFY(!s.selectedNode());

    // A later step with one connection leaves element 0 alone.
    QVERIFY(f.import(key("searchhost\\member") + value("multi", "") + value("single", "") + value("asked", "")));
    f.store->deleteSection(platform::kClientKey, QStringLiteral("searchhost\\single"));
    f.store->deleteSection(platform::kClientKey, QStringLiteral("searchhost\\asked"));
    // With database b gone as well, multi has a single database, so the new table needs one
    // connection and one hit slot.
    f.store->deleteSetting(platform::kClientKey, QStringLiteral("searchhost\\multi"), QStringLiteral("b"));
    s.mnucondefault();
    QCOMPARE(s.connCount(), 1);
    QCOMPARE(s.hitSlots(), 1);
    QCOMPARE(s.pageSlots(), 0);
}

void SessionTest::hostMissingFromTheListIsSkipped()
{
    Fixture f;
    QVERIFY(f.import(hostText("known", kLocal, 1, {"d"})));
    // Takes the place of the host dialog. It refills the session's own tree, as the dialog would,
    // with -1 for databases that have no connection yet, and returns true for an accepted choice.
    f.view.choose = [&f](platform::KeyedTreeModel&) {
        HostTree& t = f.session->tree();
        t.clear();
        t.addRoot();
        t.addDatabase(t.addHost("gone"), "d", -1);
        t.addDatabase(t.addHost("known"), "d", -1);
        return true;
    };
    f.session->mnuselecthost();
    // The unknown host takes no index, so the known one becomes connection 0 although it comes
    // second in the tree. The message names the host that was left out.
    QCOMPARE(f.session->connCount(), 1);
    QCOMPARE(f.session->tree().getconnectionhost(0), QStringLiteral("known"));
    QVERIFY(f.sink.texts().join(QLatin1Char('\n')).contains(QStringLiteral("gone")));
    // After a choice from the dialog the root is selected; connecting to the default hosts selects
    // no node.
    QCOMPARE(f.session->selectedNode(), f.session->tree().root());
}

// A refusal is shown to the user once, and the connection goes back to state 0 with its tick
// stopped and the Connect command enabled, so another try is possible.
void SessionTest::refusedInitEndsTheConnection()
{
    Fixture f;
    FakeTarget target;
    tp::InitResponse refused;
    refused.result = false;
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse(refused));
    connectTo(f, target);
    QTRY_COMPARE_WITH_TIMEOUT(f.sink.texts().size(), 1, kPatience);
    QVERIFY(f.sink.texts()[0].startsWith(QStringLiteral("Init failure"))); // the target's text
    QCOMPARE(f.state(0), QStringLiteral("0"));
    QVERIFY(!f.ticks.running(0));
    QVERIFY(f.view.enabled(Command::Connect));
}

// State -1 means closed, but the next search connects again. State 1 means that the session still
// counts as ready. State 0 means ended, and it is the one of the three in which Connect is
// enabled.
void SessionTest::closeReasons_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("connectEnabled");
    QTest::newRow("system problem: the next search connects again") << 2 << "-1" << false;
    QTest::newRow("lack of activity: kept") << 7 << "1" << false;
    QTest::newRow("finished") << 0 << "0" << true;
    QTest::newRow("any other") << 4 << "0" << true;
}

void SessionTest::closeReasons()
{
    QFETCH(int, reason);
    QFETCH(QString, state);
    QFETCH(bool, connectEnabled);
    Fixture f;
    FakeTarget target;
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse()).reply(tp::close(reason));
    // The spy is attached before the session connects, so control 0 must already exist and must
    // still be the same object after the table is built. Attached later, it could miss a close
    // that follows the Init answer at once.
    QSignalSpy closed(&f.session->control(0), &Tarnic::OnClosed);
    connectTo(f, target);
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, kPatience);
    // The signal's second argument is the close reason the target sent.
    QCOMPARE(closed[0][1].toInt(), reason);
    QCOMPARE(f.state(0), state);
    QCOMPARE(f.view.enabled(Command::Connect), connectEnabled);
}

// The same search answer is out of place in both rows: once before the session is initialised, and
// once after it when no search was sent.
void SessionTest::garbageFromTheTargetEndsTheConnection_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("initialised");
    QTest::newRow("a search answer in place of the Init answer") << tp::searchResponse() << false;
    QTest::newRow("a search answer nobody asked for") << tp::searchResponse() << true;
}

// The error is said, and the status line no longer says the connection stands.
void SessionTest::garbageFromTheTargetEndsTheConnection()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, initialised);
    Fixture f;
    FakeTarget target;
    // The flag decides whether a proper Init answer goes out before the unexpected one.
    if (initialised)
        target.expectPdu(tp::InitRequestTag).reply(tp::initResponse()).reply(answer);
    else
        target.expectPdu(tp::InitRequestTag).reply(answer);
    QSignalSpy closed(&f.session->control(0), &Tarnic::OnClosed);
    connectTo(f, target);
    // Either sign of the end is accepted, the control's closed signal or the connection's state 0,
    // because the two rows need not end in the same way.
    QTRY_VERIFY_WITH_TIMEOUT(closed.size() == 1 || f.state(0) == QStringLiteral("0"), kPatience);
    QTRY_VERIFY_WITH_TIMEOUT(!f.sink.texts().isEmpty(), kPatience);
    QVERIFY2(!f.view.status().contains(QStringLiteral("成功")),
             qPrintable(f.view.statuses.join(QLatin1Char('\n'))));
    // Either of the two words for a broken connection will do. The whole list of status lines is
    // printed on failure, since the last one alone doesn't show how it was reached.
    QVERIFY2(f.view.status().contains(QStringLiteral("断开")) || f.view.status().contains(QStringLiteral("中断")),
             qPrintable(f.view.statuses.join(QLatin1Char('\n'))));
    QVERIFY(f.view.enabled(Command::Connect));
}

void SessionTest::silentTargetTimesOutAtTheFifthTick()
{
    Fixture f;
    FakeTarget target; // accepts the connection and never answers
    connectTo(f, target);
    // The Init must have reached the target before the ticks start, so that what times out is the
    // wait for its answer.
    QTRY_COMPARE_WITH_TIMEOUT(target.receivedPdus().size(), 1, kPatience); // the Init
    for (int tick = 1; tick <= 4; ++tick) {
        // The ticks are given by hand, so the test doesn't depend on real time.
        f.ticks.tickAll();
        QCOMPARE(f.state(0), QStringLiteral("0"));
        QVERIFY(f.ticks.running(0));
        // The budget starts at 4 and each tick takes one: 3, 2, 1 and 0 are left after the first
        // four. The fifth finds none left and ends the connection.
        QCOMPARE(f.session->connection(0).ticks, 4 - tick);
    }
    f.ticks.tickAll();
    QCOMPARE(f.view.status(), QStringLiteral("127.0.0.1连接超时"));
    QVERIFY(!f.ticks.running(0));
    QVERIFY(f.view.enabled(Command::Connect));
    QVERIFY(!f.view.enabled(Command::Disconnect));
}

// The mempasswd setting decides where the typed password goes. With True it is written to the
// host's settings; with False the setting stays empty and the password lasts for this run.
void SessionTest::credentialsAfterAnAcceptedInit_data()
{
    QTest::addColumn<QString>("remember");
    QTest::addColumn<QString>("storedPassword");
    QTest::newRow("remembered: stored") << "True"
                                        << "typed-pw";
    QTest::newRow("not remembered: kept for the run only") << "False"
                                                           << "";
}

void SessionTest::credentialsAfterAnAcceptedInit()
{
    QFETCH(QString, remember);
    QFETCH(QString, storedPassword);
    Fixture f;
    FakeTarget target;
    // The script holds a second connection and Init, because connecting to the default hosts again
    // opens a new connection.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectConnection()
        .expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse());
    // One login is queued. A second prompt would raise the number of prompts, which is checked
    // again after the second connect.
    f.view.logins.push_back(Login{QStringLiteral("cat"), QStringLiteral("typed-pw")});
    connectTo(
        f, target, {"Default"},
        {{"checkuser", "False"}, {"checkpasswd", "False"}, {"username", "cat"}, {"mempasswd", remember.toUtf8()}});
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QCOMPARE(f.hostValue("t", "passwd"), storedPassword);
    QCOMPARE(f.view.prompts.size(), 1);
    // Connecting again in this run asks no more.
    f.session->mnucondefault();
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("1"), kPatience);
    QCOMPARE(f.view.prompts.size(), 1);
    // The password is on the control in both rows, so the second connect has it even where nothing
    // was stored.
    QCOMPARE(f.session->control(0).Password(), QStringLiteral("typed-pw"));
    QCOMPARE(f.hostValue("t", "passwd"), storedPassword);
}

// The first row writes the host's name as "T" while the host is called "t", so names are compared
// without regard to case. In the second row the library code has to stay as it was before the
// Init.
void SessionTest::libraryCodeOnlyFromTheUploadHost_data()
{
    QTest::addColumn<QByteArray>("uploadHost");
    QTest::addColumn<QString>("code");
    QTest::newRow("the upload host") << QByteArray("T") << "LIB01";
    QTest::newRow("another host") << QByteArray("other") << "before";
}

void SessionTest::libraryCodeOnlyFromTheUploadHost()
{
    QFETCH(QByteArray, uploadHost);
    QFETCH(QString, code);
    Fixture f;
    f.login.libraryCode = QStringLiteral("before");
    f.login.libraryLevel = 5;
    // A value different from the session's own, so that a write to the wrong login state would
    // show.
    shell::shellState().login.libraryCode = QStringLiteral("program");
    QVERIFY(f.import(key("defaulthost1") + value("hostname", uploadHost)));
    FakeTarget target;
    tp::InitResponse init;
    // The Init answer carries the code in front of a blank, and of this text "LIB01" is what
    // becomes the library code.
    init.otherInfo = {tp::binaryItem("LIB01 3")};
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse(init));
    connectTo(f, target);
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QCOMPARE(f.login.libraryCode, code);
    // The session's own login state took it; the program-wide one is not touched.
    QCOMPARE(shell::shellState().login.libraryCode, QStringLiteral("program"));
}

// Database a has no hits, b has 12 and c has 30. The first Present asks for records 1 to 10, which
// are b's, and adds c's first batch as a range that starts one past b's last record, at 13.
void SessionTest::hitMessageGivesTheFirstPresentRanges()
{
    Fixture f;
    FakeTarget target;
    tp::SearchResponse found;
    found.resultCount = 42;
    found.otherInfo = {hitItem({{"a", 0}, {"b", 12}, {"c", 30}})};
    // The script ends with the Present and gives no answer to it, so the state checked below is
    // the one right after the request.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(found))
        .expectPdu(tp::PresentRequestTag);
    // With multiDB the three databases share one connection, which is why a single search answer
    // holds all three counts.
    connectTo(f, target, {"a", "b", "c"}, {{"multiDB", "True"}});
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy presents(f.session.get(), &SearchSession::presentSent);
    f.session->takeQuery(plainQuery(QStringLiteral("computer/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(presents.size(), 1, kPatience);
    QCOMPARE(presents[0][1].toLongLong(), 1);
    QCOMPARE(presents[0][2].toLongLong(), 10);
    QCOMPARE(presents[0][3].toString(), QStringLiteral("(13,10)"));
    const ConnectionPages& p = f.session->connection(0).pages;
    // Index 0 holds the total of the search; the databases follow from 1, so b is 2 and c is 3.
    QCOMPARE(p.hit(0), 42);
    QCOMPARE(p.hit(2), 12);
    QCOMPARE(p.hit(3), 30);
    // Both b and c have more than a batch of 10, so there is a next batch to ask for.
    QVERIFY(f.view.enabled(Command::NextBatch));
    QVERIFY(f.view.statuses.contains(QStringLiteral("127.0.0.1查找到42条记录其中a,0,0,0;b,0,12,0;c,0,30,0;")));
    QVERIFY(target.waitForScript(kPatience));
}

void SessionTest::answerToAnEarlierSearchIsDropped()
{
    Fixture f;
    FakeTarget target;
    tp::SearchResponse first;
    first.resultCount = 5;
    // The target waits for both searches before it answers either. The answer with 5 hits
    // therefore arrives when the second query is already the current one.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(first))
        .reply(tp::searchResponse());
    connectTo(f, target);
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy hits(f.session.get(), &SearchSession::hitsArrived);
    QSignalSpy presents(f.session.get(), &SearchSession::presentSent);
    f.session->takeQuery(plainQuery(QStringLiteral("old/1016")));
    f.session->takeQuery(plainQuery(QStringLiteral("new/1016")));
    // Of the two answers one is reported. A hit count of 5 below would mean that the earlier
    // answer had been taken for the new search.
    QTRY_COMPARE_WITH_TIMEOUT(hits.size(), 1, kPatience);
    QCOMPARE(f.session->connection(0).pages.hit(1), 0);
    QCOMPARE(presents.size(), 0);
    // The dropped search used up Set1, so the current one is Set2.
    QCOMPARE(f.session->resultSetName(), QStringLiteral("Set2"));
}

void SessionTest::authorityWindowSearchesWithRelation111()
{
    Fixture f;
    FakeTarget target;
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse()).expectPdu(tp::SearchRequestTag);
    // An authority pick needs three things in the settings: the host and its address, the database
    // for the record format, and the heading tags of that format.
    QByteArray text = hostText("auth", kLocal, target.port(), {"names"});
    text += key("normhost") + value("hostname", "auth") + "\r\n";
    text += key("normhost\\usdatabase") + value("namedb", "names") + value("titledb", "titles") + "\r\n";
    text += "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\configuration\\gfusmarc\\member]\r\n"
            + value("100", "") + value("245", "") + value("400", "") + "\r\n";
    QVERIFY(f.import(text));
    // Another cataloguing window is active: the heading goes to the one that asked.
    shell::shellState().windows.activeCatalogTag = QStringLiteral("3");
    // The session has its own tag, 5, and must keep it although window 3 is the active one.
    f.session->setCatalogTag(QStringLiteral("5"));
    f.session->setKind(SessionKind::AuthorityNames);
    f.session->setAuthorityQuery(QStringLiteral("\"Smith\"/1016/111"));
    QSignalSpy searches(f.session.get(), &SearchSession::searchSent);
    // The kind, the query and the window's tag are set before this call, because it starts the
    // connection and the search goes out without a further step.
    f.session->default_process(QStringLiteral("usmarc"));
    QCOMPARE(f.session->catalogTag(), QStringLiteral("5"));
    QCOMPARE(f.session->authorityTags().tags1xx, QStringList{QStringLiteral("100")});
    QCOMPARE(f.session->authorityTags().tags4xx, QStringList{QStringLiteral("400")});
    QCOMPARE(f.ticks.interval(0), SearchSession::kAuthorityInterval);
    QTRY_COMPARE_WITH_TIMEOUT(searches.size(), 1, kPatience);
    // An authority search uses the name gf0 and not one from the Set1 to Set8 round.
    QCOMPARE(searches[0][1].toString(), QStringLiteral("gf0"));
    QCOMPARE(searches[0][2].toString(), QStringLiteral("names"));
    // The signal comes when the search is queued; its octets leave on a later
    // turn of the event loop, which a busy machine may not reach before the
    // wait above ends. The new query drops the connection and what it still
    // holds, so the target must have the search first.
    QVERIFY(target.waitForScript(kPatience));

    // A new query from the authority dialog: one operand, relation 111 kept.
    target.expectConnection()
        .expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag);
    // The 2 asks for titles, so the next search goes to the titles database although the session
    // began as a pick of names.
    f.view.authority = AuthorityRequest{QStringLiteral("Smith and Jones"), QStringLiteral("usmarc"), 2};
    QVERIFY(f.import(key("normhost\\usdatabase") + value("titledb", "titles")));
    f.session->mnuQueryBuilder();
    QTRY_COMPARE_WITH_TIMEOUT(searches.size(), 2, kPatience);
    QCOMPARE(searches[1][2].toString(), QStringLiteral("titles"));
    // The quotes keep the phrase together as one operand. Without them the "and" inside it could
    // be read as an operator.
    QCOMPARE(searches[1][3].toString(), QStringLiteral("\"Smith and Jones\"/1016/111"));
    QVERIFY(target.waitForScript(kPatience));
}

// Each row holds the heading in the bytes of its host's character set: ü is C3 BC in UTF-8, and 张三
// is D5 C5 C8 FD in GBK.
void SessionTest::handedAuthorityQueryReachesTheHostAsItsText_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("termBytes");
    QTest::newRow("utf-8") << QByteArray("unicode(UTF-8)")
                           << QByteArray("M\xC3\xBC"
                                         "ller");
    QTest::newRow("GBK") << QByteArray("GBK") << QByteArray("\xD5\xC5\xC8\xFD");
}

// The cataloguing window's content box hands its heading over as the query
// query::authorityQuery makes for the authority host; the term reaches the host
// as the heading's bytes, never as the digits of its hexadecimal form.
void SessionTest::handedAuthorityQueryReachesTheHostAsItsText()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, termBytes);
    const QString heading = language == "GBK" ? QStringLiteral("张三") : QStringLiteral("Müller");
    Fixture f;
    FakeTarget target;
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse()).expectPdu(tp::SearchRequestTag);
    QByteArray text = hostText("auth", kLocal, target.port(), {"names"}, {{"language", language}});
    text += key("normhost") + value("hostname", "auth") + "\r\n";
    text += key("normhost\\usdatabase") + value("namedb", "names") + "\r\n";
    text += "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\configuration\\gfusmarc\\member]\r\n"
            + value("100", "") + "\r\n";
    QVERIFY(f.import(text));
    f.session->setKind(SessionKind::AuthorityNames);
    // The query is made for the same character set as the host's language setting, since its form
    // depends on that.
    f.session->setAuthorityQuery(query::authorityQuery(
        heading, language == "GBK" ? QStringLiteral("GBK") : QStringLiteral("utf-8"), f.sink));
    f.session->default_process(QStringLiteral("usmarc"));
    QVERIFY(target.waitForScript(kPatience));
    // The first PDU received is the Init and the second the search. If it were missing, value()
    // would give an empty array and the next check would fail without an access out of range.
    const QByteArray search = target.receivedPdus().value(1);
    QVERIFY(search.contains(termBytes));
    // For Müller the digits would be 4DC3BC6C6C6572. Finding them would mean that the hexadecimal
    // form had been sent as if it were the term.
    QVERIFY(!search.contains(termBytes.toHex().toUpper()));
}

void SessionTest::referencesExpandWithoutNamedResultSets()
{
    Fixture f;
    FakeTarget target;
    tp::InitResponse init;
    init.options = "yyyynnyyynyynnn"; // no named result sets
    tp::SearchResponse none;
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse(init))
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(none))
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(none));
    connectTo(f, target);
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy searches(f.session.get(), &SearchSession::searchSent);
    f.session->takeQuery(plainQuery(QStringLiteral("alpha/1016")));
    // Search is enabled again once the first answer has been handled, so the second query isn't
    // given while the first is still open.
    QTRY_VERIFY_WITH_TIMEOUT(f.view.enabled(Command::Search), kPatience);
    f.session->takeQuery(plainQuery(QStringLiteral("Set1 beta/1016 and")));
    QTRY_COMPARE_WITH_TIMEOUT(searches.size(), 2, kPatience);
    QCOMPARE(searches[1][1].toString(), QStringLiteral("Set2"));
    // The target can't look up Set1 by name, so the recorded query takes its place in the text
    // that is sent. The search itself is still counted as Set2.
    QCOMPARE(searches[1][3].toString(), QStringLiteral("alpha/1016 beta/1016 and"));
    QVERIFY(target.waitForScript(kPatience));
}

// No host is connected here. The query is kept and shown in the window's caption but no search
// goes out, and the Search command stays disabled.
void SessionTest::ordinaryQueryWaitsForAReadySession()
{
    Fixture f;
    QSignalSpy searches(f.session.get(), &SearchSession::searchSent);
    f.view.query = plainQuery(QStringLiteral("x/1016"));
    f.session->mnuQueryBuilder();
    QVERIFY(!f.view.enabled(Command::Search));
    QCOMPARE(f.session->rpnQuery(), QStringLiteral("x/1016"));
    QCOMPARE(f.view.caption, QStringLiteral("查找窗体： x/1016"));
    QCOMPARE(searches.size(), 0);
    // Cancelled or empty: nothing changes.
    f.view.query = QueryRequest{};
    // The request is empty, so the earlier query must still be there afterwards.
    f.session->mnuQueryBuilder();
    QCOMPARE(f.session->rpnQuery(), QStringLiteral("x/1016"));
}

// Plain "unicode" is treated as UCS-2; UTF-8 has to be named. With GBK the control's value is the
// GBK one.
void SessionTest::sessionCharsetWithoutNegotiation_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<int>("usingUnicode");
    QTest::newRow("ucs-2") << QByteArray("unicode(UCS-2)") << int(Tarnic::CharsetUcs2);
    QTest::newRow("utf-8") << QByteArray("unicode(UTF-8)") << int(Tarnic::CharsetUtf8);
    QTest::newRow("unicode") << QByteArray("unicode") << int(Tarnic::CharsetUcs2);
    QTest::newRow("GBK: not set") << QByteArray("GBK") << int(Tarnic::CharsetGbk);
}

void SessionTest::sessionCharsetWithoutNegotiation()
{
    QFETCH(QByteArray, language);
    QFETCH(int, usingUnicode);
    Fixture f;
    FakeTarget target;
    // The Init answer names no character set, so the host's language setting is what decides.
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse()); // no character set
    connectTo(f, target, {"Default"}, {{"language", language}});
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QCOMPARE(f.session->control(0).UsingUnicode(), usingUnicode);
    // This flag stays false in all four rows, the UTF-8 one included: the language setting alone
    // doesn't make the records count as UTF-8.
    QVERIFY(!f.session->connection(0).utf8Records);
}

void SessionTest::searchAfterTheTargetClosedReconnectsFirst()
{
    Fixture f;
    FakeTarget target;
    tp::SearchResponse none;
    // The target closes right after its Init answer with reason 2, so the session has to connect
    // and initialise again before the search can be sent.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .reply(tp::close(2))
        .expectConnection()
        .expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(none));
    connectTo(f, target, {"Default"}, {{"version", "2"}});
    // The wait for -1 makes sure that the close has been handled before the query is given;
    // otherwise the search could still go out on the old connection.
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("-1"), kPatience);
    QSignalSpy searches(f.session.get(), &SearchSession::searchSent);
    QVERIFY(f.session->sessionReady()); // its first Init was accepted
    f.session->takeQuery(plainQuery(QStringLiteral("again/1016")));
    QCOMPARE(searches.size(), 0); // Connect first; the search waits for the Init
    QTRY_COMPARE_WITH_TIMEOUT(searches.size(), 1, kPatience);
    // The query waited through the reconnect and was sent once, as Set1, so waiting doesn't use up
    // a second name.
    QCOMPARE(searches[0][1].toString(), QStringLiteral("Set1"));
    QVERIFY(target.waitForScript(kPatience));
    QTRY_VERIFY_WITH_TIMEOUT(f.view.enabled(Command::Search), kPatience);
    QCOMPARE(f.state(0), QStringLiteral("1"));
}

void SessionTest::fullFetchAfterTheTargetClosedReconnectsFirst()
{
    Fixture f;
    FakeTarget target;
    tp::PresentResponse one;
    one.presentStatus = 0;
    one.records = {tp::Record{.data = tp::isoRecord('a', "245", "full")}};
    // On the second connection the Init is followed directly by a Present with no search before
    // it; the host is set to version 2.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .reply(tp::close(2))
        .expectConnection()
        .expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::PresentRequestTag)
        .reply(tp::presentResponse(one));
    connectTo(f, target, {"Default"}, {{"version", "2"}});
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("-1"), kPatience);
    QSignalSpy editing(f.session.get(), &SearchSession::recordForEditing);
    QVERIFY(f.session->fetchRecordForEditing(0, 7));
    // State -2 marks a connection that is being made again to fetch a record; -1 is the one closed
    // by the target.
    QCOMPARE(f.state(0), QStringLiteral("-2"));
    QVERIFY(!f.view.enabled(Command::Search)); // until the record arrives
    // The Init answer asks for the record; it goes to the editor, not the list.
    QTRY_COMPARE_WITH_TIMEOUT(editing.size(), 1, kPatience);
    // The signal's second argument is the row, whose record holds the data the target sent.
    QVERIFY(editing[0][1].value<ResultRow>().record.contains("full"));
    QVERIFY(f.session->resultRows().isEmpty());
    // State 2 follows an answered Present. The tick is stopped with it and the Search command
    // comes back.
    QCOMPARE(f.state(0), QStringLiteral("2"));
    QVERIFY(!f.ticks.running(0));
    QVERIFY(f.view.enabled(Command::Search));
    QVERIFY(!f.session->editNextPending());
    QVERIFY(!f.session->fetchRecordForEditing(3, 1)); // no such connection
}

void SessionTest::pickedScanTermIsSearchedAsOneOperand()
{
    Fixture f;
    FakeTarget target;
    tp::SearchResponse none;
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(none));
    connectTo(f, target, {"Default"}, {{"language", "GBK"}});
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    // The scan flag alone is enough to put the session in list mode, which the picked term has to
    // end.
    QueryRequest scan; // the query dialog chose a scan
    scan.scan = true;
    f.session->takeQuery(scan);
    QVERIFY(f.session->scanListMode());
    QSignalSpy searches(f.session.get(), &SearchSession::searchSent);
    QueryRequest picked;
    picked.search = true;
    // The term contains the word "and", so it is quoted to remain one operand.
    picked.rpn = QStringLiteral("\"war and peace\"/1016////100/");
    // The Unicode form has another term on purpose: 776172 is the hexadecimal form of "war". The
    // check on the sent text can then tell which form was used.
    picked.unicodeRpn = QStringLiteral("776172/1016////100/");
    picked.displayText = QStringLiteral("题名=war and peace");
    f.session->searchScanTerm(picked, QStringLiteral("查找窗体： 题名=war and peace"));
    // Checked without waiting: the session is ready, so the search is sent within the call.
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches[0][3].toString(), picked.rpn); // a GBK target gets the quoted operand
    QCOMPARE(f.view.caption, QStringLiteral("查找窗体： 题名=war and peace"));
    QVERIFY(!f.session->scanListMode()); // the grid lists its records now
    QVERIFY(target.waitForScript(kPatience));
}

void SessionTest::disconnectAndReconnect()
{
    Fixture f;
    FakeTarget target;
    // The target expects a Close before the second connection, so a disconnect that merely dropped
    // the line would leave the script unfinished.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::CloseTag)
        .expectConnection()
        .expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse());
    connectTo(f, target);
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("1"), kPatience);
    f.session->mnuDisconnect();
    QCOMPARE(f.state(0), QStringLiteral("0"));
    QCOMPARE(f.view.status(), QStringLiteral("已断开连接"));
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("已断开连接"));
    QVERIFY(f.view.enabled(Command::Connect));
    QVERIFY(!f.view.enabled(Command::Search));
    // Init and Close. The wait lets the Close arrive before the next steps, which replace the
    // connection.
    QTRY_COMPARE_WITH_TIMEOUT(target.receivedPdus().size(), 2, kPatience); // the Close
    // A second disconnect sends nothing and still switches the commands.
    f.session->mnuDisconnect();
    f.session->mnuconnect();
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("重新连接"));
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("1"), kPatience);
    QVERIFY(target.waitForScript(kPatience));
    // Init, Close and the second Init. A fourth PDU would mean that the second disconnect had sent
    // a Close of its own.
    QCOMPARE(target.receivedPdus().size(), 3);
}

// The notice connection has its own settings, login prompt and timer, apart from the table of
// hosts. The target here has no script, so it takes the Init and stays silent.
void SessionTest::noticeConnectionGivesUpAtTheEleventhTick()
{
    Fixture f;
    FakeTarget silent;
    QVERIFY(f.import(key("institution") + value("NotifyURL", kLocal)
                     + value("NotifyPort", QByteArray::number(silent.port())) + value("NotifyUsername", "cat")));
    f.view.logins.push_back(Login{QStringLiteral("cat"), QStringLiteral("pw")});
    f.session->requestNotices();
    QCOMPARE(f.view.prompts.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(silent.receivedPdus().size(), 1, kPatience); // the Init
    // Ten ticks pass without a message. They are given to the notice timer alone, and the next one
    // ends the wait with a single message.
    for (int tick = 0; tick < 10; ++tick)
        f.ticks.tick(shell::TickSource::kNoticeTimer);
    QVERIFY(f.sink.texts().isEmpty());
    f.ticks.tick(shell::TickSource::kNoticeTimer);
    QCOMPARE(f.sink.texts(), QStringList{QStringLiteral("连接失败")});
    QVERIFY(!f.ticks.running(shell::TickSource::kNoticeTimer));
    QCOMPARE(silent.receivedPdus().size(), 1); // no Close
}

// The notice connection closes itself once its Init is accepted; nobody has to disconnect it.
void SessionTest::noticeConnectionClosesAfterItsInit()
{
    Fixture f;
    FakeTarget target;
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse()).expectPdu(tp::CloseTag);
    QVERIFY(f.import(key("institution") + value("NotifyURL", kLocal)
                     + value("NotifyPort", QByteArray::number(target.port()))));
    f.view.logins.push_back(Login{QStringLiteral("cat"), QStringLiteral("pw")});
    f.session->requestNotices();
    // The script ends with the Close, so after this wait the connection is over and the timer must
    // have stopped, with no message shown.
    QVERIFY(target.waitForScript(kPatience));
    QVERIFY(!f.ticks.running(shell::TickSource::kNoticeTimer));
    QVERIFY(f.sink.texts().isEmpty());
}

void SessionTest::segmentsAndThePresentFillOnePage()
{
    Fixture f;
    FakeTarget target;
    tp::SearchResponse found;
    found.resultCount = 4;
    auto record = [](const char* title) { return tp::Record{.data = tp::isoRecord('a', "245", title)}; };
    // A segment built by hand with its record count, 2, and the two records s1 and s2. The other
    // two records of the four come in the Present answer.
    const QByteArray segment = tp::constructed(
        tp::SegmentTag, BerContext,
        {tp::contextInteger(24, 2),
         tp::constructed(0, BerContext, {tp::namePlusRecord(record("s1")), tp::namePlusRecord(record("s2"))})});
    tp::PresentResponse last;
    last.presentStatus = 2;
    last.records = {record("p1"), record("p2")};
    // Segment and answer are sent together, so the session may find both in one read and has to
    // take them apart.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(found))
        .expectPdu(tp::PresentRequestTag)
        .replyTogether({segment, tp::presentResponse(last)});
    connectTo(f, target);
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy records(f.session.get(), &SearchSession::recordsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("t/1016")));
    // One signal for the whole page: the segment's records are not reported on their own but
    // together with those of the Present answer.
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, kPatience);
    QList<qint64> numbers;
    for (const ResultRow& row : f.session->resultRows())
        numbers.append(row.number);
    // The numbers run on from the segment into the answer, so s1 and s2 are 1 and 2, and p1 and p2
    // are 3 and 4.
    QCOMPARE(numbers, (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(f.session->connection(0).pages.end(0), 4);
    QCOMPARE(f.view.status(), QStringLiteral("127.0.0.1返回4条/4条记录;"));
    QCOMPARE(f.state(0), QStringLiteral("2"));
    QVERIFY(!f.ticks.running(0));
    QVERIFY(f.view.enabled(Command::Search));
}

void SessionTest::theStartConnectsTheDefaultsTheUserSet()
{
    Fixture f;
    FakeTarget target;
    target.expectPdu(tp::InitRequestTag).reply(tp::initResponse());
    QVERIFY(f.import(hostText("t", kLocal, target.port(), {"Default"})));
    // Shipped defaults only: nothing connects at the start.
    f.session->connectDefaultHostsAtStart();
    // The state is still an empty text, not "0", because no connection was tried at all.
    QCOMPARE(f.state(0), QString());
    QVERIFY(!f.ticks.running(0));
    // After 设为缺省值: the start connects them, the button pressed until the Init answer.
    QVERIFY(f.import(key("searchhost") + value("connectAtStart", "True") + "\r\n"));
    f.session->connectDefaultHostsAtStart();
    // Checked at once, before the event loop can bring the Init answer that releases the button.
    QVERIFY(f.view.defaultHostPressed);
    QCOMPARE(f.session->tree().getconnectiondbs(0), QStringLiteral("Default"));
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("1"), kPatience);
    QVERIFY(!f.view.defaultHostPressed);
    QVERIFY(f.sink.texts().isEmpty());
}

// Supplies main with an application object and runs the slots. The moc file is included after it
// because a class with Q_OBJECT that is defined in a .cpp file needs its generated code in the
// same file.
QTEST_MAIN(SessionTest)
#include "target_qtest.moc"
