// One session against several real targets at once: a Zebra with MARC 21 in
// UTF-8 in two databases (one connection for both, and one each), a Zebra with
// CNMARC stored and searched in GBK, a Zebra with MARC 21 stored in MARC-8
// reached through a UTF-8 session, and the scripted target as a silent host.
// One query gives the hits per connection and database, readable records from
// every host, and the silent host times out at its fifth tick. Zebra also gives
// sort with and without sort registers, scan pages and a password file.

#include "SessionTestSupport.h"

#include "record/Iso2709Reader.h"
#include "record/colfield.h"
#include "record/field.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "z39_50_control/Tarnic.h"

#include <QStringDecoder>
#include <QStringEncoder>

using namespace results;
using namespace sessiontest;

namespace {

// A record whose title holds the word "quillon".
QByteArray titled(char leader09, const QByteArray& number, const QByteArray& titleTag, const QByteArray& title)
{
    // The literal is split after \x1f because a hex escape takes in any hex digits that follow,
    // and the subfield code a is one. The field then reads as indicators 1 and 0, the delimiter
    // 0x1F, the code a and the title.
    return MarcFixture::makeRecord(leader09, {{"001", number},
                                              {titleTag, "10\x1f"
                                                         "a" + title}});
}

// Numbers run from 1 to count, so utf8Records("b", 3) gives b1, b2 and b3 with titles such as
// "quillon 数据 b1". The shared word lets one query hit the whole list, while the prefix and number
// in the title tell which record and database a row came from.
QList<QByteArray> utf8Records(const QByteArray& prefix, int count)
{
    QList<QByteArray> records;
    for (int n = 1; n <= count; ++n)
        records.append(
            titled('a', prefix + QByteArray::number(n), "245", "quillon 数据 " + prefix + QByteArray::number(n)));
    return records;
}

// GB18030 keeps the byte pairs of GBK for the Chinese characters used here, so its output can be
// loaded into a server that is set to GBK.
QByteArray gbk(const QString& text)
{
    QStringEncoder encode("GB18030");
    return encode(text);
}

// The title of a cached row, read in the character set the session chose.
QString titleOf(const ResultRow& row)
{
    // Item counts from 1. The loop stops at the first field 245 (MARC 21) or 200 (CNMARC), so one
    // helper serves both formats. The content keeps its subfield mark, which is why the expected
    // titles begin with "|a". A record that can't be read, or one with neither field, gives an
    // empty string.
    const ColfieldPtr record = readIso2709(row.charset, QStringLiteral("usmarc"), false, row.record);
    for (int k = 1; record && k <= record->count(); ++k) {
        const FieldPtr f = record->Item(k);
        if (f->id() == QStringLiteral("245") || f->id() == QStringLiteral("200"))
            return f->content();
    }
    return {};
}

// Each test calls this before it builds a server. The QSKIP stays in the test function because the
// macro returns from the function it stands in; inside this helper it would not end the test.
bool zebraMissing()
{
    return !ZebraServer::available();
}

} // namespace

// The class has no data members: each test builds its own servers and its own Fixture, so no test
// relies on what another one left behind. A test needs a real Zebra and is skipped, not failed,
// where none is installed.
class ZebraSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void oneQueryOverSeveralTargets();
    // Qt Test pairs this slot with the test of the same name by its _data suffix, and runs that
    // test once for each row added here.
    void sortWithAndWithoutSortRegisters_data();
    void sortWithAndWithoutSortRegisters();
    void scanListsAndPagesTerms();
    void passwordFileAndTheCredentialRule();
    void pagingAndTheHostTree();
    void aPageComesInOnePresent();
    void resultSetReferencesAndDelete();
    void authorityRelationIsRefusedWithAMessage();
};

// Connections are numbered in the order of the imported hosts: 0 is "both", 1 and 2 are "each"
// with one database apiece, 3 is "cn", 4 is "m8" and 5 is "silent". The checks below use these
// numbers, so a host added or moved in the text shifts them.
void ZebraSessionTest::oneQueryOverSeveralTargets()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer unicode, chinese, marc8;
    ZebraServer::Options u;
    u.databases = {{QStringLiteral("books"), utf8Records("b", 3)},
                   {QStringLiteral("serials"), utf8Records("s", 2)}};
    QVERIFY2(unicode.start(u), qPrintable(unicode.lastError()));
    ZebraServer::Options c;
    c.encoding = "GBK";
    c.recordEncoding = "GBK";
    // CNMARC has its title in 200$a, so this server needs a rule of its own for that field. It is
    // indexed as words, as a phrase and for sorting.
    c.indexRules = {"melm 200$a title,title:p,title:s"};
    c.databases = {{QStringLiteral("cn"),
                    {titled(' ', "c1", "200", gbk(QStringLiteral("quillon 中文图书"))),
                     titled(' ', "c2", "200", gbk(QStringLiteral("quillon 第二本")))}}};
    QVERIFY2(chinese.start(c), qPrintable(chinese.lastError()));
    ZebraServer::Options m;
    m.recordEncoding = "marc8";
    // MARC-8 puts a combining accent before its letter, so the acute 0xE2 precedes the e of
    // "café". The literal is split there because e is a hex digit and would otherwise join the
    // escape.
    m.databases = {{QStringLiteral("Default"),
                    {titled(' ', "m1", "245",
                            "quillon caf\xe2"
                            "e")}}};
    QVERIFY2(marc8.start(m), qPrintable(marc8.lastError()));
    FakeTarget silent;

    Fixture f;
    QByteArray text;
    // The first two hosts share a server and databases and differ in multiDB: with True one
    // connection covers books and serials, with False each database gets its own connection.
    text += hostText("both", localHost(), unicode.port(), {"books", "serials"},
                     {{"multiDB", "True"}, {"language", "unicode(UTF-8)"}});
    text += hostText("each", localHost(), unicode.port(), {"books", "serials"},
                     {{"multiDB", "False"}, {"language", "unicode(UTF-8)"}});
    text += hostText("cn", localHost(), chinese.port(), {"cn"}, {{"language", "GBK"}});
    text += hostText("m8", localHost(), marc8.port(), {"Default"}, {{"language", "unicode(UTF-8)"}});
    text += hostText("silent", localHost(), silent.port(), {"Default"});
    QVERIFY(f.import(text));
    f.session->mnucondefault();
    // One for "both", two for "each", and one each for "cn", "m8" and "silent" make six.
    QCOMPARE(f.session->connCount(), 6);
    // The loop stops before connection 5, which never reaches state 1 because its host doesn't
    // answer. Waiting for it here would use up the whole patience and fail.
    for (int i = 0; i < 5; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(f.state(i), QStringLiteral("1"), kPatience);
    QVERIFY(f.session->connection(0).utf8Records);

    QSignalSpy records(f.session.get(), &SearchSession::recordsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    // Five arrivals for five answering connections. Connection 0 covers two databases and still
    // counts once.
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 5, kPatience);
    // Connection 0 adds up its databases, 3 books and 2 serials, to 5. Connections 1 and 2 report
    // the same records apart, as 3 and 2.
    const struct
    {
        int i;
        int hits;
    } expected[] = {{0, 5}, {1, 3}, {2, 2}, {3, 2}, {4, 1}};
    for (const auto& e : expected) {
        QCOMPARE(f.session->connection(e.i).pages.totalHits(), e.hits);
        QCOMPARE(f.state(e.i), QStringLiteral("2"));
    }
    // Rows of the connections are gathered as "connection database title". Normalising to form C
    // lets "café" match whether the conversion from MARC-8 gave one composed letter or an e
    // followed by a combining accent. The sort only steadies the list printed on failure, since
    // contains ignores order.
    QStringList titles;
    for (const ResultRow& row : f.session->resultRows())
        titles.append(QString::number(row.connection) + QLatin1Char(' ') + row.database + QLatin1Char(' ')
                      + titleOf(row).normalized(QString::NormalizationForm_C));
    titles.sort();
    for (const QString& want :
         {QStringLiteral("0 books |aquillon 数据 b1"), QStringLiteral("2 serials |aquillon 数据 s2"),
          QStringLiteral("3 cn |aquillon 中文图书"), QStringLiteral("4 Default |aquillon café")})
        QVERIFY2(titles.contains(want), qPrintable(titles.join(QLatin1Char('\n'))));

    // The silent host still waits for its Init: it gives up at its fifth tick.
    QCOMPARE(f.state(5), QStringLiteral("0"));
    // Ticks are driven by hand, so the time-out needs no real waiting. Four must change nothing
    // and leave the timer running; the fifth stops it and reports the connection time-out.
    for (int tick = 0; tick < 4; ++tick)
        f.ticks.tick(5);
    QCOMPARE(f.state(5), QStringLiteral("0"));
    QVERIFY(f.ticks.running(5));
    f.ticks.tick(5);
    QVERIFY(!f.ticks.running(5));
    QVERIFY(f.view.statuses.contains(QStringLiteral("127.0.0.1连接超时")));
    // The time-out of one host must leave the connections that already hold results in state 2.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(f.state(i), QStringLiteral("2"));
}

void ZebraSessionTest::sortWithAndWithoutSortRegisters_data()
{
    // The column name must match the variable in QFETCH, which looks the value up by that name.
    QTest::addColumn<bool>("registers");
    QTest::newRow("sort registers") << true;
    QTest::newRow("no sort registers") << false;
}

void ZebraSessionTest::sortWithAndWithoutSortRegisters()
{
    QFETCH(bool, registers);
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    o.sortRegisters = registers;
    // Zeta is stored before alpha, so alpha can come first only if the target really sorted the
    // set.
    o.databases = {{QStringLiteral("Default"),
                    {titled('a', "z1", "245", "quillon zeta"), titled('a', "z2", "245", "quillon alpha")}}};
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    Fixture f;
    // The settings pair 4 with "title" in Query_Points and "title" with 0 in lstCustomOrder. The
    // sort sent further down, "4/00", depends on them.
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})
                     + key("Query_Points") + value("4", "title") + "\r\n" + key("lstCustomOrder")
                     + value("title", "0") + "\r\n"));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    // Sorting is switched on before the query is taken, and the message confirms the new setting.
    f.session->mnusort();
    QCOMPARE(f.sink.texts().last(), QStringLiteral("排序打开"));
    QSignalSpy sorts(f.session.get(), &SearchSession::sortSent);
    QSignalSpy records(f.session.get(), &SearchSession::recordsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    // The Sort goes out in both runs, since the session learns that a target can't sort from its
    // answer. The runs part after this line.
    QTRY_COMPARE_WITH_TIMEOUT(sorts.size(), 1, kPatience);
    QCOMPARE(sorts[0][1].toString(), QStringLiteral("4/00"));
    if (registers) {
        QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, kPatience);
        QVERIFY(titleOf(f.session->resultRows().first()).contains(QStringLiteral("alpha")));
    } else {
        // The refusal is shown and the commands come back; nothing waits for a time-out.
        QTRY_VERIFY_WITH_TIMEOUT(f.view.enabled(Command::Search), kPatience);
        // A refused sort must also stop the timer, or a time-out would follow an error already
        // shown. No records are fetched after the refusal.
        QVERIFY(!f.ticks.running(0));
        QCOMPARE(records.size(), 0);
    }
}

void ZebraSessionTest::scanListsAndPagesTerms()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    QList<QByteArray> recs;
    // Seven titles of one word each, already in alphabetical order, give more terms than one page
    // holds.
    for (const char* word : {"apple", "banana", "cherry", "damson", "elder", "fig", "grape"})
        recs.append(titled('a', QByteArray("w") + word, "245", word));
    o.databases = {{QStringLiteral("Default"), recs}};
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    Fixture f;
    // The batch size of 3 also sets the number of terms on a scan page.
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})
                     + key("batch") + value("batch", "3") + "\r\n"));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy scans(f.session.get(), &SearchSession::scanArrived);
    // The second argument turns the query into a scan, which answers through scanArrived with
    // terms and their counts. "banana:1" means one record holds the term.
    f.session->takeQuery(plainQuery(QStringLiteral("banana/4/1"), true));
    QTRY_COMPARE_WITH_TIMEOUT(scans.size(), 1, kPatience);
    QStringList terms;
    for (const ScanRow& row : f.session->scanRows())
        terms.append(row.term + QLatin1Char(':') + row.count);
    QCOMPARE(terms.size(), 3);
    QVERIFY2(terms.contains(QStringLiteral("banana:1")), qPrintable(terms.join(u' ')));
    QCOMPARE(f.state(0), QStringLiteral("2"));
    QVERIFY(f.view.enabled(Command::NextBatch));

    // The term is copied before the next page is asked for, because the scan rows are then
    // replaced. If a page ended with damson, the next would begin with damson again, and its row
    // number would restart at 1.
    const QString last = f.session->scanRows().last().term;
    f.session->mnuNextBatch();
    QTRY_COMPARE_WITH_TIMEOUT(scans.size(), 2, kPatience);
    QCOMPARE(f.session->scanRows().first().term, last); // the page starts at the last term
    QCOMPARE(f.session->scanRows().first().row, 1);
}

void ZebraSessionTest::passwordFileAndTheCredentialRule()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    o.userName = QStringLiteral("cat");
    o.password = QStringLiteral("secret");
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    // Both runs log in with the same right password and differ in mempasswd alone. With True the
    // password is kept and checkpasswd turns to True; with False passwd stays empty and
    // checkpasswd stays False.
    for (const char* remember : {"False", "True"}) {
        Fixture f;
        QVERIFY(f.import(hostText(
            "z", localHost(), zebra.port(), {"Default"},
            {{"checkuser", "False"}, {"checkpasswd", "False"}, {"username", "cat"}, {"mempasswd", remember}})));
        // The answer to the login question is queued before connecting, since the session asks
        // while it connects.
        f.view.logins.push_back(Login{QStringLiteral("cat"), QStringLiteral("secret")});
        f.session->mnucondefault();
        QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
        const bool stored = QByteArray(remember) == "True";
        QCOMPARE(f.hostValue("z", "passwd"), stored ? QStringLiteral("secret") : QString());
        QCOMPARE(f.hostValue("z", "checkpasswd"), stored ? QStringLiteral("True") : QStringLiteral("False"));
        // Stored protected: the clear text is nowhere in the store's file.
        QFile file(f.store->fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret"));
    }
    // A wrong password is refused with the target's text and ends the connection.
    Fixture f;
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"},
                              {{"checkuser", "False"}, {"checkpasswd", "False"}, {"username", "cat"}})));
    f.view.logins.push_back(Login{QStringLiteral("cat"), QStringLiteral("wrong")});
    f.session->mnucondefault();
    QTRY_COMPARE_WITH_TIMEOUT(f.sink.texts().size(), 1, kPatience);
    // The refused login leaves the connection in state 0, and the wrong password must not reach
    // the store.
    QCOMPARE(f.state(0), QStringLiteral("0"));
    QVERIFY(f.hostValue("z", "passwd").isEmpty());
}

void ZebraSessionTest::pagingAndTheHostTree()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    // With 25 records and no batch setting, pages hold ten, so the third page is a short one.
    o.databases = {{QStringLiteral("Default"), utf8Records("p", 25)}};
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    Fixture f;
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy records(f.session.get(), &SearchSession::recordsArrived);
    QSignalSpy presents(f.session.get(), &SearchSession::presentSent);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, kPatience);
    // Each step starts from the page the one before it left, so their order matters. Start and
    // count are what the Present must ask for; first and last are the page that results. From 21
    // only 25 - 21 + 1 = 5 records remain, so the second step asks for 5.
    const struct
    {
        char command;
        qint64 start;
        qint64 count;
        qint64 first;
        qint64 last;
    } steps[] = {
        {'n', 11, 10, 11, 20}, {'n', 21, 5, 21, 25}, {'p', 11, 10, 11, 20},
        {'r', 11, 10, 11, 20}, {'j', 3, 10, 3, 12},
    };
    for (const auto& s : steps) {
        // The count is taken before the command so that the wait below sees this step's arrival
        // and not an earlier one.
        const qsizetype before = records.size();
        switch (s.command) {
        case 'n': f.session->mnuNextBatch(); break;
        case 'p': f.session->mnuupbatch(); break;
        case 'r': f.session->mnurefresh(); break;
        default: f.session->mnuJump(QString::number(s.start)); break;
        }
        // There is no wait here: the command must send its Present before it returns.
        QCOMPARE(presents.last()[1].toLongLong(), s.start);
        QCOMPARE(presents.last()[2].toLongLong(), s.count);
        QTRY_COMPARE_WITH_TIMEOUT(records.size(), before + 1, kPatience);
        const ConnectionPages& p = f.session->connection(0).pages;
        QCOMPARE(p.start(0), s.first);
        QCOMPARE(p.end(0), s.last);
        // A new page replaces the old rows. If pages were added together, the second step would
        // leave more than its 5 rows.
        QCOMPARE(f.session->resultRows().size(), s.count);
        QCOMPARE(f.session->resultRows().first().number, s.first);
    }
    // The database node shows the page; the host node too; the root counts rows.
    platform::TreeNode* db = f.session->tree().root()->child(0)->child(0);
    f.session->nodeClick(db);
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("第3到12条/25条"));
    QCOMPARE(f.view.status(), QStringLiteral("Default上 第3到12条/25条"));
    // The right button gives the total of 25 for the database, where the click gave the range on
    // show.
    f.session->rightButtonUp(db);
    QCOMPARE(f.view.status(), QStringLiteral("127.0.0.1的数据库Default共查找到记录25条"));
    f.session->nodeClick(f.session->tree().root());
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("共有10条"));
    // Two refused jumps: 0 is rejected with the message for input that is not a number, since
    // positions start at 1, and 99 lies past the last of 25 records and reports the end of the
    // data.
    f.session->mnuJump(QStringLiteral("0"));
    QCOMPARE(f.sink.texts().last(), QStringLiteral("输入的序号不是数字"));
    f.session->mnuJump(QStringLiteral("99"));
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("数据已取到底"));
}

// Records of about 3 KB, 25 to a page: Zebra reckons a record by its own internal
// form, so the control's own preferred message size held eleven of them and a page
// took three Presents. The session proposes room for a whole page.
void ZebraSessionTest::aPageComesInOnePresent()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    QList<QByteArray> stored;
    // Sixty records at 25 to a page make two full pages and a last one of ten. The 3000 bytes of
    // filler in field 500 make a page about 75 KB, so a small message limit would split it.
    for (int n = 1; n <= 60; ++n) {
        const QByteArray number = "w" + QByteArray::number(n);
        stored.append(MarcFixture::makeRecord('a', {{"001", number},
                                                    {"245", "10\x1f"
                                                            "aquillon "
                                                                + number},
                                                    {"500", "  \x1f"
                                                            "a" + QByteArray(3000, 'x')}}));
    }
    ZebraServer zebra;
    ZebraServer::Options o;
    o.records = stored;
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    Fixture f;
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})
                     + key("batch") + value("batch", "25")));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy records(f.session.get(), &SearchSession::recordsArrived);
    QSignalSpy presents(f.session.get(), &SearchSession::presentSent);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, kPatience);
    // The first page came with the query, so the second arrival belongs to the page at 26 and the
    // third to the page at 51.
    for (const qint64 start : {26, 51}) {
        f.session->mnuNextBatch();
        QTRY_COMPARE_WITH_TIMEOUT(records.size(), start == 26 ? 2 : 3, kPatience);
    }
    // One Present for each of the three pages. A page fetched in pieces would raise this count and
    // shift the starts compared below.
    QCOMPARE(presents.size(), 3);
    const qint64 starts[] = {1, 26, 51};
    for (int k = 0; k < 3; ++k)
        QCOMPARE(presents[k][1].toLongLong(), starts[k]);
    // Every record of the last page as it was stored.
    QCOMPARE(f.session->resultRows().size(), 10);
    // Row numbers count from 1 over the whole result set, so row 51 is compared with stored[50],
    // byte for byte.
    for (const ResultRow& row : f.session->resultRows())
        QCOMPARE(row.record, stored[int(row.number) - 1]);
}

void ZebraSessionTest::resultSetReferencesAndDelete()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    o.databases = {{QStringLiteral("Default"),
                    {titled('a', "r1", "245", "quillon red"), titled('a', "r2", "245", "quillon blue"),
                     titled('a', "r3", "245", "other red")}}};
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    Fixture f;
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy hits(f.session.get(), &SearchSession::hitsArrived);
    // Runs one query and returns its hits, or -1 on a time-out, which can't be mistaken for an
    // empty result. It waits for a new hits signal and for the Search command to come back, so the
    // next query isn't given while this one is still under way.
    auto search = [&](const char* query) -> qint64 {
        const qsizetype before = hits.size();
        f.session->takeQuery(plainQuery(QString::fromUtf8(query)));
        if (!QTest::qWaitFor([&] { return hits.size() > before && f.view.enabled(Command::Search); }, kPatience))
            return -1;
        return f.session->connection(0).pages.totalHits();
    };
    // Set1 holds r1 and r2, and Set2 holds r1 and r3. Their intersection is r1 alone, hence 1. The
    // session names the sets by the order of the searches, so another search put in between would
    // shift the names.
    QCOMPARE(search("quillon/1016"), 2);  // Set1
    QCOMPARE(search("red/1016"), 2);      // Set2
    QCOMPARE(search("Set1 Set2 and"), 1); // Set3: the target combines its sets
    // The choice is set beforehand because mnuhistory takes it from the view during the call. The
    // view was shown three sets; the history keeps two afterwards.
    f.view.deleteSets = {QStringLiteral("Set1")};
    f.session->mnuhistory();
    QCOMPARE(f.view.listedSets, (QStringList{"Set1", "Set2", "Set3"}));
    QCOMPARE(f.session->history().names(), (QStringList{"Set2", "Set3"}));
    // The target forgot Set1: a reference to it finds nothing now.
    const qsizetype messages = f.sink.texts().size();
    // With Set1 still there the union would hold r1, r2 and r3, so 0 shows that the target dropped
    // the set and not just the local history.
    QCOMPARE(search("Set1 Set2 or"), 0);
    QVERIFY(f.sink.texts().size() > messages); // the target's refusal is shown
}

void ZebraSessionTest::authorityRelationIsRefusedWithAMessage()
{
    if (zebraMissing())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    QVERIFY2(zebra.start(), qPrintable(zebra.lastError()));
    Fixture f;
    // The normhost key points by name at the host entry "auth" and gives the database to search
    // there. The member key lists field 100 for the usmarc format.
    QVERIFY(f.import(
        hostText("auth", localHost(), zebra.port(), {"Default"}) + key("normhost") + value("hostname", "auth")
        + "\r\n" + key("normhost\\usdatabase") + value("namedb", "Default") + "\r\n"
        + "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\configuration\\gfusmarc\\member]\r\n"
        + value("100", "") + "\r\n"));
    // Kind and query are set before default_process, which connects and searches by itself; this
    // test makes no separate call to connect. In the query, 111 is the relation that Zebra
    // refuses.
    f.session->setKind(SessionKind::AuthorityNames);
    f.session->setAuthorityQuery(QStringLiteral("\"Smith\"/1016/111"));
    f.session->default_process(QStringLiteral("usmarc"));
    // The union catalogue's relation is no Bib-1 relation for Zebra: its refusal is shown.
    QTRY_COMPARE_WITH_TIMEOUT(f.sink.texts().size(), 1, kPatience);
    QVERIFY2(f.sink.texts()[0].startsWith(QStringLiteral("127.0.0.1返回错误消息：")),
             qPrintable(f.sink.texts()[0]));
    // After the refusal the session is ready for another search and no timer is left running.
    QVERIFY(f.view.enabled(Command::Search));
    QVERIFY(!f.ticks.running(0));
}

// Supplies main and runs the test slots. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(ZebraSessionTest)
#include "zebra_qtest.moc"
