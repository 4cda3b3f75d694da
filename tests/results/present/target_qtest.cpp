// The present answers against the scripted target: partial pages are shown and
// only a failed one ends the connection; a batch over a version-2 connection
// that the target closed fetches the marked row only after a reconnect (its
// position waits in the session), and a reconnect that fails ends the batch in
// show mode.

#include "tests/results/session/SessionTestSupport.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"

#include "results/present/PresentBatch.h"
#include "results/present/PresentTexts.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "z39_50_control/Tarnic.h"

#include <QSignalSpy>

using namespace results;
using namespace sessiontest;
namespace tp = TargetPdus;

namespace {

// Answers a batch without opening a dialog: no file is chosen, progress is dropped and printing is
// declined. The batches here save to the local store and are given no file or printer.
class NoPrompts : public BatchPrompts
{
public:
    FileChoice askExportFile(const QString&, const QString&, const QString&) override { return {}; }
    void batchProgress(int, int, const QString&) override {}
    bool choosePrinter(QPrinter&) override { return false; }
};

} // namespace

// The store and the login are set up once and shared by the tests, including their data rows.
// Saved records therefore pile up, and a test has to compare with the count it took beforehand,
// not with a fixed number.
class TargetBatchTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void partialPagesAreShown_data();
    void partialPagesAreShown();
    void pageDuringABatchStaysThePages();
    void closedConnectionIsReconnectedForTheRecord_data();
    void closedConnectionIsReconnectedForTheRecord();

private:
    // Declared before the store, so it is destroyed after it and the directory outlasts the open
    // database.
    QTemporaryDir m_dir;
    shell::LocalStore m_store{QStringLiteral("reconnect-test")};
    shell::LoginState m_login;
};

// Qt Test runs this before the other slots. The database has to be created before it is opened,
// and the user added to the open store gives the login id that the batches run under.
void TargetBatchTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(shell::LocalStore::createDatabase(QDir(m_dir.path()).filePath(shell::LocalStore::kFileName)));
    QVERIFY(m_store.open(m_dir.path()));
    m_login.loginuserid = m_store.users().add(QStringLiteral("编目员"), QStringLiteral("pw"), 1);
    QVERIFY(m_login.loginuserid > 0);
}

void TargetBatchTest::partialPagesAreShown_data()
{
    // The numbers are Z39.50 present statuses: 1, 3 and 4 are kinds of partial answer, 5 is a
    // failure.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::newRow("partial 1") << 1 << true;
    QTest::newRow("partial 3") << 3 << true;
    QTest::newRow("partial 4") << 4 << true;
    QTest::newRow("failure") << 5 << false;
}

void TargetBatchTest::partialPagesAreShown()
{
    QFETCH(int, status);
    QFETCH(bool, shown);
    Fixture f;
    FakeTarget target;
    tp::SearchResponse found;
    // Two hits but a single record in the page make the answer short, which is what leads to a
    // second Present for the rest.
    found.resultCount = 2;
    tp::PresentResponse page;
    page.presentStatus = status;
    page.records = {tp::Record{.data = tp::isoRecord('a', "245", "only")}};
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(found))
        .expectPdu(tp::PresentRequestTag)
        .reply(tp::presentResponse(page));
    // A page answered short is completed from the next record.
    tp::PresentResponse rest;
    rest.records = {tp::Record{.data = tp::isoRecord('a', "245", "second")}};
    // After a failure no further Present is scripted, since the session is expected to give up the
    // connection.
    if (shown)
        target.expectPdu(tp::PresentRequestTag).reply(tp::presentResponse(rest));
    QVERIFY(f.import(hostText("t", localHost(), target.port(), {"Default"})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    // Attached before the query is sent, so an early signal cannot be missed.
    QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("t/1016")));
    QVERIFY(target.waitForScript(kPatience));
    if (shown) {
        // Two Present answers were needed, yet the records are announced once, when both are in
        // the list.
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
        QCOMPARE(f.list.shown.size(), 2);
        QCOMPARE(f.state(0), QStringLiteral("2"));
    } else {
        // The failed page shows no record although the answer carried one, and the last message
        // reports the server as interrupted.
        QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("0"), kPatience);
        QCOMPARE(f.sink.texts().last(), QStringLiteral("服务器127.0.0.1中断"));
        QVERIFY(f.list.shown.isEmpty());
    }
}

// A user may page on while a batch waits for its full record. Both requests are then open on one
// connection, and each answer has to reach the part that asked for it.
void TargetBatchTest::pageDuringABatchStaysThePages()
{
    Fixture f;
    FakeTarget target;
    tp::SearchResponse found;
    found.resultCount = 12;
    auto records = [](int from, int count) {
        QList<tp::Record> out;
        for (int n = from; n < from + count; ++n)
            out << tp::Record{.data = tp::isoRecord('a', "245", "r" + QByteArray::number(n))};
        return out;
    };
    tp::PresentResponse first;
    first.records = records(1, 10);
    tp::PresentResponse next;
    // The reference ids tell the two answers apart: p1 belongs to the page, fa to the batch.
    next.referenceId = "p1";
    next.records = records(11, 2);
    tp::PresentResponse full;
    full.referenceId = "fa";
    full.records = {tp::Record{.data = tp::isoRecord('a', "245", "r1 in full")}};
    // The last two Presents are both awaited before anything is answered. The batch asks first,
    // but the page's answer is sent first, so matching answers by order of arrival would mix them
    // up.
    target.expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(found))
        .expectPdu(tp::PresentRequestTag)
        .reply(tp::presentResponse(first))
        .expectPdu(tp::PresentRequestTag)
        .expectPdu(tp::PresentRequestTag)
        .replyTogether({tp::presentResponse(next), tp::presentResponse(full)});
    QVERIFY(f.import(hostText("t", localHost(), target.port(), {"Default"})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    f.session->takeQuery(plainQuery(QStringLiteral("t/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(f.session->resultRows().size(), 10, kPatience);

    NoPrompts prompts;
    PresentBatch batch(*f.session, m_store, m_login, *f.store, f.sink, prompts);
    QSignalSpy ended(&batch, &PresentBatch::batchEnded);
    const qsizetype before = m_store.records().rows().size();
    // A reference into the current page, so it is used before paging on replaces the ten rows with
    // two.
    const ResultRow& row = f.session->resultRows().at(0);
    batch.downloadtolocalstore({{row.connection, row.position, QStringLiteral("1"), {}, 0}});
    f.session->mnuNextBatch(); // the user pages while the batch waits
    QVERIFY(target.waitForScript(kPatience));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    // Records 11 and 12 only: the batch's full record must not turn up as a row of the page.
    QTRY_COMPARE_WITH_TIMEOUT(f.session->resultRows().size(), 2, kPatience);
    QCOMPARE(m_store.records().rows().size(), before + 1);
    // The newest record is the first row of the store.
    QVERIFY(m_store.records().rows().first().editmarc.contains("r1 in full"));
}

void TargetBatchTest::closedConnectionIsReconnectedForTheRecord_data()
{
    QTest::addColumn<bool>("targetBack");
    QTest::newRow("target answers again") << true;
    QTest::newRow("target gone") << false;
}

void TargetBatchTest::closedConnectionIsReconnectedForTheRecord()
{
    QFETCH(bool, targetBack);
    Fixture f;
    // Held by pointer so that the test can destroy it midway and free its port.
    auto target = std::make_unique<FakeTarget>();
    tp::SearchResponse found;
    found.resultCount = 2;
    tp::PresentResponse page;
    page.records = {tp::Record{.data = tp::isoRecord('a', "245", "first")},
                    tp::Record{.data = tp::isoRecord('a', "245", "second")}};
    tp::PresentResponse full;
    full.records = {tp::Record{.data = tp::isoRecord('a', "245", "second in full")}};
    // The Close goes out right after the page without waiting for another request, so the rows are
    // shown and the connection is lost before the batch begins.
    target->expectPdu(tp::InitRequestTag)
        .reply(tp::initResponse())
        .expectPdu(tp::SearchRequestTag)
        .reply(tp::searchResponse(found))
        .expectPdu(tp::PresentRequestTag)
        .reply(tp::presentResponse(page))
        .reply(tp::close(2));
    // On the new connection Init is followed directly by Present; a repeated Search would not
    // match the script.
    if (targetBack)
        target->expectConnection()
            .expectPdu(tp::InitRequestTag)
            .reply(tp::initResponse())
            .expectPdu(tp::PresentRequestTag)
            .reply(tp::presentResponse(full));
    QVERIFY(f.import(hostText("t", localHost(), target->port(), {"Default"}, {{"version", "2"}})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    f.session->takeQuery(plainQuery(QStringLiteral("t/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(f.session->resultRows().size(), 2, kPatience);
    // The batch must start from a connection already known to be closed, otherwise it would not
    // take the path through a reconnect.
    QTRY_COMPARE_WITH_TIMEOUT(f.state(0), QStringLiteral("-1"), kPatience);
    if (!targetBack)
        target.reset(); // nobody listens on the port any more

    NoPrompts prompts;
    PresentBatch batch(*f.session, m_store, m_login, *f.store, f.sink, prompts);
    QSignalSpy ended(&batch, &PresentBatch::batchEnded);
    const qsizetype before = m_store.records().rows().size();
    const ResultRow& second = f.session->resultRows().at(1);
    batch.downloadtolocalstore({{second.connection, second.position, QStringLiteral("2"), {}, 0}});
    // The batch has to end exactly once and return to show mode with searching enabled, whether or
    // not the reconnect worked.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    QCOMPARE(batch.batchMode(), int(PresentBatch::Show));
    QVERIFY(f.session->commandEnabled(Command::Search));
    if (targetBack) {
        QVERIFY(target->waitForScript(kPatience));
        // The Present after the reconnect asks for the marked position, one record.
        const QByteArray request = target->receivedPdus().last();
        // These are two BER fields of the Z39.50 Present request: 9E is context tag 30, the start
        // point, with value 2, and 9D is tag 29, the number of records, with value 1.
        QVERIFY(request.contains(QByteArray("\x9E\x01\x02\x9D\x01\x01", 6)));
        QCOMPARE(m_store.records().rows().size(), before + 1);
        QVERIFY(m_store.records().rows().first().editmarc.contains("second in full"));
        QVERIFY(f.sink.texts().last().startsWith(QStringLiteral("临时库共存入1记录")));
    } else {
        // The reconnect failed, so the state ends at 0 instead of -1 and nothing was saved.
        QCOMPARE(f.state(0), QStringLiteral("0"));
        QCOMPARE(m_store.records().rows().size(), before);
    }
}

QTEST_MAIN(TargetBatchTest)
#include "target_qtest.moc"
