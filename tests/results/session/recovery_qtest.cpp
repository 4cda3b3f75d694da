// The session against a real Zebra where the ordinary path breaks: a record
// asked for after the connection timed out or the server went away, a search
// the server refuses with a diagnostic, and pages the server answers short
// because its records do not fit into one message.

#include "SessionTestSupport.h"

#include "record/Iso2709Reader.h"
#include "record/colfield.h"
#include "record/field.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "z39_50_control/Tarnic.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

using namespace results;
using namespace sessiontest;

namespace {

// A record whose title holds "quillon" and its number; filler makes it long
// (in notes of at most 9,000 bytes, as a field holds at most 9,999).
QByteArray numbered(int n, int filler = 0)
{
    const QByteArray number = "r" + QByteArray::number(n);
    QList<std::pair<QByteArray, QByteArray>> fields = {{"001", number},
                                                       {"245", "10\x1f"
                                                               "aquillon record "
                                                                   + number}};
    for (int left = filler; left > 0; left -= 9000)
        fields.append({"500", "  \x1f"
                              "a" + QByteArray(std::min(left, 9000), 'x')});
    return MarcFixture::makeRecord('a', fields);
}

QList<QByteArray> records(int count, int filler = 0)
{
    QList<QByteArray> list;
    for (int n = 1; n <= count; ++n)
        list.append(numbered(n, filler));
    return list;
}

QString titleOf(const ResultRow& row)
{
    const ColfieldPtr record = readIso2709(row.charset, QStringLiteral("usmarc"), false, row.record);
    for (int k = 1; record && k <= record->count(); ++k) {
        if (record->Item(k)->id() == QStringLiteral("245"))
            return record->Item(k)->content();
    }
    return {};
}

// A Zebra with these records as the one host, connected, initialised and
// searched for "quillon".
struct Searched
{
    ZebraServer zebra;
    Fixture f;
    bool ready = false;

    explicit Searched(const QList<QByteArray>& stored, const QByteArray& more = {})
    {
        ZebraServer::Options o;
        o.records = stored;
        if (!zebra.start(o)
            || !f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})
                         + more))
            return;
        f.session->mnucondefault();
        if (!QTest::qWaitFor([&] { return f.session->sessionReady(); }, kPatience))
            return;
        QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
        f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
        ready = QTest::qWaitFor([&] { return arrived.size() == 1; }, kPatience);
    }
};

// A wait on connection 0 that no answer ends: its timer ticks until it gives
// up ("连接超时").
bool timeOut(Fixture& f)
{
    f.ticks.restart(0);
    for (int n = 0; n < 10 && f.state(0) != QStringLiteral("0"); ++n)
        f.ticks.tick(0);
    return f.state(0) == QStringLiteral("0");
}

} // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT
private slots:
    void recordAfterATimeOutComesOverANewAssociation();
    void recordFromAServerThatIsGoneGivesTheCommandsBack();
    void aRecordsReconnectThatCannotStartLeavesTheNextSearchItsOwn();
    void refusedSearchShowsTheDiagnosticAndMarksTheSet();
    void shortPagesAreCompletedToTheBatch();
    void commandsAfterATimeOutGoOnOverANewAssociation_data();
    void commandsAfterATimeOutGoOnOverANewAssociation();
    void aPageAskedOfAServerThatWentAwayKeepsThePageShown();
    void aHostThatNeverAnswersIsGivenUpAtOnce_data();
    void aHostThatNeverAnswersIsGivenUpAtOnce();
};

void RecoveryTest::recordAfterATimeOutComesOverANewAssociation()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    Searched s(records(3));
    QVERIFY2(s.ready, qPrintable(s.zebra.lastError()));
    Fixture& f = s.f;
    QVERIFY(timeOut(f));
    QVERIFY(f.view.statuses.contains(QStringLiteral("127.0.0.1连接超时")));

    // The double-click on row 2 after the time-out: the record still reaches the editor.
    QSignalSpy editing(f.session.get(), &SearchSession::recordForEditing);
    QVERIFY(f.session->fetchRecordForEditing(0, 2));
    QCOMPARE(f.state(0), QStringLiteral("-2"));
    QVERIFY(!f.view.enabled(Command::Search));
    QTRY_COMPARE_WITH_TIMEOUT(editing.size(), 1, kPatience);
    const ResultRow row = editing[0][1].value<ResultRow>();
    QVERIFY2(titleOf(row).contains(QStringLiteral("quillon record r2")), qPrintable(titleOf(row)));
    QVERIFY(f.view.enabled(Command::Search));
    QVERIFY(f.view.enabled(Command::QueryBuilder));
    QVERIFY(!f.ticks.running(0));
    QCOMPARE(f.state(0), QStringLiteral("2"));
    // The list keeps what it showed.
    QCOMPARE(f.session->resultRows().size(), 3);
}

void RecoveryTest::recordFromAServerThatIsGoneGivesTheCommandsBack()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    Searched s(records(3));
    QVERIFY2(s.ready, qPrintable(s.zebra.lastError()));
    Fixture& f = s.f;
    s.zebra.stop();
    QVERIFY(timeOut(f));

    // Nothing can answer: the window says so and nothing stays disabled.
    f.session->fetchRecordForEditing(0, 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.view.enabled(Command::Search), kPatience);
    QVERIFY(f.view.enabled(Command::QueryBuilder));
    QVERIFY(!f.session->editNextPending());
    QVERIFY2(f.view.status().endsWith(QStringLiteral("连接失败")), qPrintable(f.view.status()));
    QCOMPARE(f.state(0), QStringLiteral("0"));
    QVERIFY(!f.ticks.running(0));
}

void RecoveryTest::aRecordsReconnectThatCannotStartLeavesTheNextSearchItsOwn()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    Searched s(records(3));
    QVERIFY2(s.ready && timeOut(s.f), qPrintable(s.zebra.lastError()));
    Fixture& f = s.f;
    // No server to connect to: the record's new association does not start.
    const QString server = f.session->control(0).Server();
    f.session->control(0).setServer(QString());
    QVERIFY(!f.session->fetchRecordForEditing(0, 2));
    QCOMPARE(f.state(0), QStringLiteral("0"));

    // The search command then opens the connection again: its answer lists
    // the hits, not the record the failed reconnect was for.
    f.session->control(0).setServer(server);
    QSignalSpy hits(f.session.get(), &SearchSession::hitsArrived);
    QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
    f.session->mnuSearch();
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
    QCOMPARE(hits.size(), 1);
    QCOMPARE(f.session->resultRows().size(), 3);
    QVERIFY2(titleOf(f.session->resultRows().first()).contains(QStringLiteral("quillon record r1")),
             qPrintable(titleOf(f.session->resultRows().first())));
}

void RecoveryTest::refusedSearchShowsTheDiagnosticAndMarksTheSet()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer zebra;
    ZebraServer::Options o;
    o.records = records(2);
    QVERIFY2(zebra.start(o), qPrintable(zebra.lastError()));
    Fixture f;
    QVERIFY(f.import(hostText("z", localHost(), zebra.port(), {"Default"}, {{"language", "unicode(UTF-8)"}})
                     + key("limit_field_selection\\limitfield") + value("语种", "chi") + "\r\n"));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy hits(f.session.get(), &SearchSession::hitsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/9999"))); // no such use attribute
    QTRY_COMPARE_WITH_TIMEOUT(hits.size(), 1, kPatience);
    QCOMPARE(f.sink.texts().size(), 1);
    const QString shown = f.sink.texts().first();
    QVERIFY2(shown.startsWith(QStringLiteral("127.0.0.1返回错误消息：\r错误代码114：不支持该检索点（Use属性）")),
             qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("附加信息：9999")), qPrintable(shown));
    QVERIFY2(f.view.status().contains(QStringLiteral("查找失败：错误代码114")), qPrintable(f.view.status()));
    QVERIFY(f.view.enabled(Command::Search));
    // The history names the set's limit and that it failed.
    QCOMPARE(f.session->history().displayTexts(),
             QStringList{QStringLiteral("quillon/9999 限制：语种=chi（检索失败）")});
    QVERIFY(f.session->history().failed(QStringLiteral("Set1")));
}

void RecoveryTest::shortPagesAreCompletedToTheBatch()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    // About seventeen of these records fill the preferred message size the
    // session proposes at Init.
    Searched s(records(30, 63000), key("batch") + value("batch", "20") + "\r\n");
    QVERIFY2(s.ready, qPrintable(s.zebra.lastError()));
    Fixture& f = s.f;
    QCOMPARE(f.session->resultRows().size(), 20);
    QCOMPARE(f.view.pageBoxes.last(), QStringLiteral("127.0.0.1返回20条/30条记录;"));
    for (int n = 0; n < 20; ++n) {
        QCOMPARE(f.session->resultRows()[n].number, n + 1);
        QVERIFY(titleOf(f.session->resultRows()[n]).endsWith(QStringLiteral("r") + QString::number(n + 1)));
    }
    const ConnectionPages& p = f.session->connection(0).pages;
    QCOMPARE(p.start(0), 1);
    QCOMPARE(p.end(0), 20);

    // The next page holds the rest, numbered on.
    QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
    f.session->mnuNextBatch();
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
    QCOMPARE(f.session->resultRows().size(), 10);
    QCOMPARE(f.session->resultRows().first().number, 21);
    QCOMPARE(f.session->resultRows().last().number, 30);
    QCOMPARE(p.start(0), 21);
    QCOMPARE(p.end(0), 30);
    QVERIFY(f.view.enabled(Command::Search));
}

void RecoveryTest::commandsAfterATimeOutGoOnOverANewAssociation_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("first"); // the number of the first row listed after it
    QTest::newRow("重新查询") << "search" << qint64(1);
    QTest::newRow("建立查询") << "query" << qint64(1);
    QTest::newRow("下一页") << "next" << qint64(11);
}

void RecoveryTest::commandsAfterATimeOutGoOnOverANewAssociation()
{
    QFETCH(QString, command);
    QFETCH(qint64, first);
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    Searched s(records(15));
    QVERIFY2(s.ready, qPrintable(s.zebra.lastError()));
    Fixture& f = s.f;
    QVERIFY(timeOut(f));
    QCOMPARE(f.view.status(), QStringLiteral("127.0.0.1连接超时"));
    // What stays enabled after the time-out works: it connects, searches and goes on.
    QVERIFY(f.view.enabled(Command::Search));
    QVERIFY(f.view.enabled(Command::QueryBuilder));
    QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
    if (command == QLatin1String("search"))
        f.session->mnuSearch();
    else if (command == QLatin1String("query"))
        f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    else
        f.session->mnuNextBatch();
    QVERIFY(!f.view.statuses.contains(QStringLiteral("所有主机已断开连接")));
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
    QCOMPARE(f.state(0), QStringLiteral("2"));
    QVERIFY(!f.list.shown.isEmpty());
    QCOMPARE(f.list.shown.first().number, first);
    QVERIFY(f.view.enabled(Command::Search));
    QVERIFY(!f.ticks.running(0));
}

void RecoveryTest::aPageAskedOfAServerThatWentAwayKeepsThePageShown()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    Searched s(records(25));
    QVERIFY2(s.ready, qPrintable(s.zebra.lastError()));
    Fixture& f = s.f;
    QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
    f.session->mnuNextBatch();
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
    const QList<ResultRow> page = f.list.shown;
    QCOMPARE(page.first().number, 11);

    s.zebra.stop();
    QTRY_VERIFY_WITH_TIMEOUT(f.view.status() == QStringLiteral("与服务器127.0.0.1连接已断开"), kPatience);
    f.session->mnuupbatch();
    QTRY_VERIFY_WITH_TIMEOUT(f.view.status().endsWith(QStringLiteral("连接失败")), kPatience);
    // The page shown stays, and so do the page commands, for when the server is back.
    QCOMPARE(f.list.shown.size(), page.size());
    QCOMPARE(f.list.shown.first().number, 11);
    QVERIFY(f.view.enabled(Command::NextBatch));
    QVERIFY(f.view.enabled(Command::PreviousBatch));
    QVERIFY(f.sink.texts().isEmpty());
}

void RecoveryTest::aHostThatNeverAnswersIsGivenUpAtOnce_data()
{
    QTest::addColumn<bool>("windowCloses"); // else 关闭所有连接
    QTest::newRow("关闭所有连接") << false;
    QTest::newRow("the window closes") << true;
}

void RecoveryTest::aHostThatNeverAnswersIsGivenUpAtOnce()
{
    QFETCH(bool, windowCloses);
    // It accepts the connection and never answers the Init.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Fixture f;
    f.session->setTickInterval(5000);
    QVERIFY(f.import(hostText("silent", localHost(), silent.serverPort(), {"Default"})));
    f.session->mnucondefault();
    // The wait for the Init answer is the session's time-out: its ticks, its interval.
    QCOMPARE(f.ticks.interval(0), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.view.status() == QStringLiteral("127.0.0.1的Default连接成功"), kPatience);
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), kPatience);
    QTcpSocket* accepted = silent.nextPendingConnection();
    QVERIFY(f.ticks.running(0));
    if (windowCloses)
        f.session->dropConnections();
    else
        f.session->mnuDisconnect();
    // Given up at once: the connection is closed and nothing ticks towards a time-out.
    QVERIFY(!f.ticks.running(0));
    QTRY_VERIFY_WITH_TIMEOUT(accepted->state() != QAbstractSocket::ConnectedState, kPatience);
    for (int tick = 0; tick < 6; ++tick)
        f.ticks.tickAll();
    QVERIFY(!f.view.statuses.contains(QStringLiteral("127.0.0.1连接超时")));
    QCOMPARE(f.state(0), QStringLiteral("0"));
}

QTEST_MAIN(RecoveryTest)
#include "recovery_qtest.moc"
