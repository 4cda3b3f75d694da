// The Explain browser driven as a user would, against peers started on
// 127.0.0.1 for the test: Zebra (directly and through microsocks), yaz-ztest,
// the scripted fake target of the control's tests (access control, silence,
// notices, a refused Init, more records than one present brings) and a closed
// port; and explaintool on the same hosts.

#include "config/frmExplain.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/frmLogin.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/Microsocks.h"
#include "tests/z39_50_control/peers/YazZtest.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

using config::ExplainSession;

namespace {

constexpr int kPatience = tarnictest::kEventWaitMs;
// The name is outside ASCII, so each lookup also carries such text through the settings section
// name and, in runTool(), through a command-line argument.
const QString kHost = QStringLiteral("目标");

// The wait of the exchange, fired by the test.
class SteppedTimer : public ExplainSession::WaitTimer
{
public:
    // The interval given to start() is ignored and no time is measured: the test reads the flag to
    // see whether the exchange is waiting, and calls fired() itself to let the wait run out. The
    // flag lives outside because the session takes ownership of the timer.
    explicit SteppedTimer(bool* running) : m_running(running) {}
    void start(int) override { *m_running = true; }
    void stop() override { *m_running = false; }

private:
    // Not owned. It points to ExplainTest::timerRunning, which has to outlive the session that
    // holds this timer.
    bool* m_running;
};

// SUTRS records as a target sends them: single-ASN1-type GeneralStrings.
QByteArray sutrsPresent(const QList<QByteArray>& texts)
{
    QList<QByteArray> records;
    for (const QByteArray& text : texts) {
        // Built from the inside out: the text is the [0] of an EXTERNAL whose object identifier
        // names SUTRS, and that EXTERNAL sits in two nested [1] wrappers, the record and its
        // retrieval form. The [0] beside them names the database the record came from.
        records.append(TargetPdus::constructed(
            BerTagSequence, BerUniversal,
            {TargetPdus::contextText(0, "IR-Explain-1"),
             TargetPdus::constructed(
                 1, BerContext,
                 {TargetPdus::constructed(
                     1, BerContext,
                     {TargetPdus::constructed(
                         BerTagExternal, BerUniversal,
                         {TargetPdus::oid(TargetPdus::kSutrsOid),
                          TargetPdus::constructed(0, BerContext,
                                                  {TargetPdus::primitive(BerTagGeneralString, BerUniversal,
                                                                         text)})})})})}));
    }
    // Tag 24 is the number of records returned, 25 the next position, 27 the status with 0 for
    // success, and 28 the records. The position is worked out from this list alone, so ten texts
    // give 11.
    return TargetPdus::constructed(
        TargetPdus::PresentResponseTag, BerContext,
        {TargetPdus::contextInteger(24, int(texts.size())), TargetPdus::contextInteger(25, int(texts.size()) + 1),
         TargetPdus::contextInteger(27, 0), TargetPdus::constructed(28, BerContext, records)});
}

// The [30] number of records asked for by a PresentRequest.
int askedRecords(const QByteArray& pdu)
{
    // A PDU that does not parse gives -1, which no expected count equals, so the comparison in the
    // test fails instead of passing by chance. The count itself is taken from the child with tag
    // 29.
    BerTree root(berNewPool());
    if (!berParse(pdu, root.get()))
        return -1;
    return int(berGetInteger(berFindChild(root.get(), 29)));
}

// The object identifier of the control's resume marker in an InitRequest.
bool hasResumeMarker(const QByteArray& initRequest)
{
    // The pattern includes the tag and length bytes of the encoded identifier, so a plain byte
    // search finds it wherever it stands in the PDU and no parsing is needed.
    return initRequest.contains(QByteArray::fromHex("060A2A8648CE130A87681102"));
}

// Listening without a port number lets the system choose a free one. Once the server is closed
// nothing listens there, so a connection is refused, provided no other process takes the port in
// the meantime.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// Each slot runs in a fresh StoreWorld: it starts a peer, writes the host's settings, opens the
// browser and spins the event loop until the session leaves its waiting state. Settings and wait
// timer must be in place before start(), which sets off the exchange. Peers and windows are locals
// of the slot, so they are gone before cleanup() destroys the world whose services the windows
// were given.
class ExplainTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<configtest::StoreWorld> world;
    // Holds the last start or stop of a SteppedTimer. init() leaves it as it is, so it says
    // something about a slot only once that slot's session has begun its wait.
    bool timerRunning = false;
    int noticeWindows = 0;

    // The entry is stored under the same host name each time, so a second call in one slot points
    // the host at another port. The version decides whether the Init carries the resume marker,
    // and the language how record bytes are decoded.
    void addHost(quint16 port, const QString& language = QStringLiteral("GBK"), const QString& version = "3")
    {
        platform::SettingsStore& s = world->store();
        const QString section = QStringLiteral("Hosts\\") + kHost;
        s.writeSetting(platform::kClientKey, "Hosts\\HostListing", kHost, kHost);
        s.writeSetting(platform::kClientKey, section, "URL", "127.0.0.1");
        s.writeSetting(platform::kClientKey, section, "port", QString::number(port));
        s.writeSetting(platform::kClientKey, section, "language", language);
        s.writeSetting(platform::kClientKey, section, "version", version);
        s.writeSetting(platform::kClientKey, section, "database", "Default");
        s.writeSetting(platform::kClientKey, section, "checkuser", "True");
    }

    // The timer is exchanged before start(), because start() already begins the wait. With the
    // stepped timer a session cannot time out by itself, so any end it reaches was caused by the
    // peer or the connection.
    std::unique_ptr<config::frmExplain> openBrowser(bool steppedTimer = false)
    {
        auto window = std::make_unique<config::frmExplain>(world->services(), kHost);
        if (steppedTimer)
            window->session().setWaitTimer(std::make_unique<SteppedTimer>(&timerRunning));
        window->start();
        return window;
    }

    // Failure and timeout count as ended just as success does, so callers check the exact state
    // afterwards.
    static bool ended(config::frmExplain& w) { return w.session().state() != ExplainSession::State::Waiting; }

    // The tool is expected beside the test program and reads the same store file, so it sees the
    // host as the browser does. The result is the exit code on a line of its own, followed by the
    // standard output; "not run" cannot be mistaken for an exit code.
    QString runTool(const QStringList& extra)
    {
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/explaintool"),
                   QStringList{QStringLiteral("--store"), world->store().fileName()} + extra + QStringList{kHost});
        if (!tool.waitForStarted(kPatience) || !tool.waitForFinished(kPatience))
            return QStringLiteral("not run");
        return QString::number(tool.exitCode()) + QLatin1Char('\n')
               + QString::fromUtf8(tool.readAllStandardOutput());
    }

    // A failing check here returns from this helper alone, and the calling slot carries on with
    // its next statement.
    void pagesThroughZebrasTwoRecords(config::frmExplain& w)
    {
        QTRY_VERIFY_WITH_TIMEOUT(ended(w), kPatience);
        QCOMPARE(w.session().state(), ExplainSession::State::Showing);
        QVERIFY(w.cmdnext->isEnabled());
        QCOMPARE(w.staexplain->currentMessage(), QString());
        const QString first = w.Label1->text();
        w.cmdnext->click();
        const QString second = w.Label1->text();
        // The two texts are joined because the order in which the server returns its records is
        // left open for these names. The record count further down is stricter and must be in the
        // first record.
        QVERIFY((first + second).contains(QLatin1String("Default")));
        QVERIFY((first + second).contains(QLatin1String("IR-Explain-1")));
        // The target's element names read in Chinese.
        QVERIFY2((first + second).contains(QStringLiteral("数据库信息")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("实际记录数: ")), qPrintable(first));
        QVERIFY(!first.contains(QLatin1String("recordCountActual")));
        // Paging is traced from the second record: next stays there with a message, the first up
        // goes back to record one, and the second up stays there with the other message. That
        // gives exactly two messages in this order.
        w.cmdnext->click();
        QCOMPARE(w.Label1->text(), second);
        w.cmdup->click();
        w.cmdup->click();
        QCOMPARE(w.Label1->text(), first);
        QCOMPARE(world->messages().texts(),
                 QStringList({QStringLiteral("无下一条记录"), QStringLiteral("无上一条记录")}));
    }

private slots:
    void init()
    {
        world = std::make_unique<configtest::StoreWorld>();
        shell::resetShellState();
        noticeWindows = 0;
        // Notices are counted instead of opening a window, which would otherwise need someone to
        // close it.
        world->windows().setNoticeWindow([this](QWidget*) { ++noticeWindows; });
    }
    void cleanup() { world.reset(); }

    void zebrasRecordsArePagedToBothEnds()
    {
        if (!ZebraServer::available())
            QSKIP("Zebra is not installed");
        ZebraServer zebra;
        QVERIFY2(zebra.start(), qPrintable(zebra.lastError()));
        addHost(zebra.port(), QStringLiteral("unicode(UTF-8)"));
        auto w = openBrowser();
        // No wait lies between opening the browser and these two checks, so they see the state
        // before an answer has been handled: the message is up and paging is off.
        QCOMPARE(w->staexplain->currentMessage(), QStringLiteral("正在返回数据,请等侯....."));
        QVERIFY(!w->cmdnext->isEnabled());
        pagesThroughZebrasTwoRecords(*w);

        const QString printed = runTool({});
        QVERIFY2(printed.startsWith(QLatin1String("0\n")), qPrintable(printed));
        // Two records give two separator lines, so the tool writes one for each record and not
        // merely one between them.
        QCOMPARE(printed.count(QStringLiteral("\n----\n")), 2);
        QVERIFY(printed.contains(QLatin1String("IR-Explain-1")));
    }

    void zebraThroughTheProxy()
    {
        if (!ZebraServer::available() || !Microsocks::available())
            QSKIP("Zebra or microsocks is not installed");
        ZebraServer zebra;
        QVERIFY2(zebra.start(), qPrintable(zebra.lastError()));
        Microsocks proxy;
        QVERIFY2(proxy.start(QStringLiteral("cataloguer"), QStringLiteral("Proxy-Pw-9")),
                 qPrintable(proxy.lastError()));
        addHost(zebra.port());
        platform::SettingsStore& s = world->store();
        s.writeSetting(platform::kClientKey, "proxy", "Proxy Protocal", "Yes");
        s.writeSetting(platform::kClientKey, "proxy", "Proxy Server", "127.0.0.1");
        s.writeSetting(platform::kClientKey, "proxy", "Port", QString::number(proxy.port()));
        s.writeSetting(platform::kClientKey, "proxy", "User name", "cataloguer");
        s.writeSetting(platform::kClientKey, "proxy", "Password", "Proxy-Pw-9");
        auto w = openBrowser();
        pagesThroughZebrasTwoRecords(*w);

        // A proxy that refuses the login ends the wait at once.
        s.writeSetting(platform::kClientKey, "proxy", "Password", "wrong");
        // The password was changed after the first browser had finished, so only this second
        // session meets the refusal. Its timer never fires, which means the Failed state comes
        // from the proxy's answer and not from the clock.
        auto refused = openBrowser(true);
        QTRY_VERIFY_WITH_TIMEOUT(ended(*refused), kPatience);
        QCOMPARE(refused->session().state(), ExplainSession::State::Failed);
        QVERIFY(refused->staexplain->currentMessage().startsWith(QStringLiteral("连接中断")));
    }

    void ztestHasNoExplain()
    {
        if (!YazZtest::available())
            QSKIP("yaz-ztest is not installed");
        YazZtest ztest;
        QVERIFY2(ztest.start(), qPrintable(ztest.lastError()));
        addHost(ztest.port());
        auto w = openBrowser();
        QTRY_VERIFY_WITH_TIMEOUT(ended(*w), kPatience);
        QCOMPARE(w->session().state(), ExplainSession::State::Failed);
        QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("本服务器不支持Explain")});
        QVERIFY(!w->cmdnext->isEnabled());

        const QString printed = runTool({});
        // The tool prints the same sentence that the browser shows in its message box, and reports
        // it with exit code 1.
        QCOMPARE(printed, QStringLiteral("1\n本服务器不支持Explain\n"));
    }

    void closedPortAndRefusedInitEndTheWaitAtOnce()
    {
        // The stepped timer is never fired in this slot, so both failures have to come from the
        // connection itself: first a port nobody listens on, then a target that answers the Init
        // with a refusal.
        addHost(closedPort());
        auto w = openBrowser(true);
        QTRY_VERIFY_WITH_TIMEOUT(ended(*w), kPatience);
        QCOMPARE(w->session().state(), ExplainSession::State::Failed);
        QVERIFY(w->staexplain->currentMessage().startsWith(QStringLiteral("连接中断")));
        // Failing must also stop the wait, or a later timeout could still reach a session that has
        // already ended.
        QVERIFY(!timerRunning);
        QVERIFY(runTool({}).startsWith(QStringLiteral("1\n连接中断")));

        FakeTarget target;
        TargetPdus::InitResponse refusal;
        refusal.result = false;
        target.expectPdu(TargetPdus::InitRequestTag).reply(TargetPdus::initResponse(refusal));
        // This overwrites the port of the same host, so the next browser goes to the fake target.
        addHost(target.port());
        auto refused = openBrowser(true);
        QTRY_VERIFY_WITH_TIMEOUT(ended(*refused), kPatience);
        QCOMPARE(refused->session().state(), ExplainSession::State::Failed);
        QVERIFY(refused->staexplain->currentMessage().startsWith(QStringLiteral("连接中断")));
    }

    void silenceEndsWhenTheWaitRunsOut()
    {
        FakeTarget target;
        target.expectPdu(TargetPdus::InitRequestTag).staySilent();
        addHost(target.port(), QStringLiteral("GBK"), QStringLiteral("2"));
        // A user whose password is not confirmed is explained anonymously.
        const QString section = QStringLiteral("Hosts\\") + kHost;
        world->store().writeSetting(platform::kClientKey, section, "checkuser", "False");
        world->store().writeSetting(platform::kClientKey, section, "username", "cat01");
        world->store().writeSetting(platform::kClientKey, section, "checkpasswd", "False");
        auto w = openBrowser(true);
        // Waiting for the script guarantees that the Init has arrived, so reading the first
        // received PDU is valid and the session is known to be waiting for an answer that will not
        // come.
        QVERIFY(target.waitForScript(kPatience));
        QVERIFY(!target.receivedPdus().at(0).contains("cat01"));
        QVERIFY(!hasResumeMarker(target.receivedPdus().at(0))); // version 2
        QVERIFY(timerRunning);
        QCOMPARE(w->session().state(), ExplainSession::State::Waiting);
        // Sending the signal by hand replaces the passing of time. The state is read straight
        // after it, so the session has to change to TimedOut within this call.
        w->session().waitTimer().fired();
        QCOMPARE(w->session().state(), ExplainSession::State::TimedOut);
        QCOMPARE(w->staexplain->currentMessage(), QStringLiteral("连接中断"));
        QVERIFY(!w->cmdup->isEnabled());
        // The tool is a separate process that the stepped timer cannot reach, so a short timeout
        // is passed on its command line to end the same silence.
        QVERIFY(runTool({QStringLiteral("--timeout"), QStringLiteral("200")})
                    .startsWith(QStringLiteral("1\n连接中断")));
    }

    void accessRequestIsAnsweredWithTheTypedCredentials()
    {
        FakeTarget target;
        // Tag 37 is the simple text form of the security challenge, to which the target expects an
        // answer before it continues with the search.
        const QByteArray challenge = TargetPdus::constructed(TargetPdus::AccessControlRequestTag, BerContext,
                                                             {TargetPdus::contextText(37, "who?")});
        target.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse())
            .expectPdu(TargetPdus::SearchRequestTag)
            .reply(challenge)
            .expectPdu(TargetPdus::AccessControlResponseTag)
            .reply(TargetPdus::searchResponse({.resultCount = 1}))
            .expectPdu(TargetPdus::PresentRequestTag)
            .reply(sutrsPresent({"explain: granted"}));
        addHost(target.port());
        int prompts = 0;
        // The login dialog is modal and runs its own event loop, so the test cannot simply go on
        // and type after opening the browser. This timer keeps looking for the dialog from within
        // that loop; ticks that find no login window do nothing.
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [&prompts] {
            auto* login = qobject_cast<shell::frmLogin*>(QApplication::activeModalWidget());
            if (!login)
                return;
            ++prompts;
            login->txtusername->setText(QStringLiteral("cat01"));
            login->txtPassword->setText(QStringLiteral("pw-7"));
            login->txtPassword2->setText(QStringLiteral("pw-7"));
            login->cmdOK->click();
        });
        typist.start(20);
        auto w = openBrowser(true);
        QVERIFY2(target.waitForScript(kPatience), qPrintable(target.failures().join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(ended(*w), kPatience);
        QCOMPARE(w->Label1->text(), QStringLiteral("explain: granted"));
        // The counter rises for each tick that finds the dialog, so one shows both that the user
        // was asked once and that the click on OK closed the window.
        QCOMPARE(prompts, 1);
        // Index 2 is the access-control answer, after the Init at 0 and the search at 1. Name and
        // password travel in it as one text joined by a slash.
        QVERIFY(target.receivedPdus().at(2).contains("cat01/pw-7"));
    }

    void cancelledLoginEndsTheExchange()
    {
        FakeTarget target;
        target.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse())
            .expectPdu(TargetPdus::SearchRequestTag)
            .reply(TargetPdus::constructed(TargetPdus::AccessControlRequestTag, BerContext,
                                           {TargetPdus::contextText(37, "who?")}));
        addHost(target.port());
        // The window is built by hand because openBrowser() calls start() itself, and the prompt
        // has to be replaced before that. Returning false stands for a user who cancels the login.
        auto w = std::make_unique<config::frmExplain>(world->services(), kHost);
        w->session().setWaitTimer(std::make_unique<SteppedTimer>(&timerRunning));
        w->session().setLoginPrompt([](const QString&, QString*, QString*) { return false; });
        w->start();
        QTRY_VERIFY_WITH_TIMEOUT(ended(*w), kPatience);
        QCOMPARE(w->session().state(), ExplainSession::State::Failed);
        QCOMPARE(w->staexplain->currentMessage(), QStringLiteral("连接中断"));
        QVERIFY(!timerRunning);
    }

    void noticesOfTheInitAreHandedOn()
    {
        FakeTarget target;
        TargetPdus::InitResponse init;
        // The notice text holds a caption and a link parted by the byte 0x1F. The escape ends
        // there because the following "h" is not a hexadecimal digit; a link starting with a to f
        // would be swallowed into it. Only the caption is expected among the notice names.
        init.otherInfo = {TargetPdus::externalItem("1.2.840.10003.100",
                                                   {TargetPdus::contextText(127, "Notice A\x1fhttp://x/a")})};
        target.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse(init))
            .expectPdu(TargetPdus::SearchRequestTag)
            .reply(TargetPdus::searchResponse({.resultCount = 0}));
        addHost(target.port());
        auto w = openBrowser(true);
        QTRY_VERIFY_WITH_TIMEOUT(ended(*w), kPatience);
        QCOMPARE(noticeWindows, 1);
        // addHost() sets version 3 unless told otherwise, and such an Init carries the marker. The
        // silence test covers the opposite case with version 2.
        QVERIFY(hasResumeMarker(target.receivedPdus().at(0))); // version 3
        QCOMPARE(world->services().notices.notifyNames, QStringList{QStringLiteral("Notice A")});
        // The search succeeded but found nothing, and the user is told the same as for a server
        // without Explain.
        QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("本服务器不支持Explain")});
    }

    void presentsAreBoundedAndPagingFetchesTheRest()
    {
        // Twelve records: ten come first, the last two when paging reaches them;
        // a GBK host's records are GBK, a bad byte is replaced.
        QList<QByteArray> firstTen;
        for (int i = 1; i <= 10; ++i)
            firstTen.append("record " + QByteArray::number(i));
        // The first four bytes are two Chinese characters in GBK. The byte 0xFF starts no valid
        // character there, so it must come out as U+FFFD without spoiling the text before it.
        firstTen[0] = "\xd6\xd0\xce\xc4 \xff";
        FakeTarget target;
        target.expectPdu(TargetPdus::InitRequestTag)
            .reply(TargetPdus::initResponse())
            .expectPdu(TargetPdus::SearchRequestTag)
            .reply(TargetPdus::searchResponse({.resultCount = 12}))
            .expectPdu(TargetPdus::PresentRequestTag)
            .reply(sutrsPresent(firstTen))
            .expectPdu(TargetPdus::PresentRequestTag)
            .reply(sutrsPresent({"record 11", "record 12"}));
        addHost(target.port());
        auto w = openBrowser(true);
        QTRY_VERIFY_WITH_TIMEOUT(ended(*w), kPatience);
        // The search reports twelve records, but the first present brings ten, and the session is
        // already showing them without asking for more.
        QCOMPARE(w->session().records().size(), 10);
        QCOMPARE(w->Label1->text(), QStringLiteral("中文 \uFFFD"));
        // Nine clicks lead from record 1 to record 10; the tenth goes past what has been fetched
        // and triggers the second present. Its text arrives only with the reply, hence the wait
        // that follows.
        for (int i = 0; i < 10; ++i)
            w->cmdnext->click();
        QTRY_COMPARE_WITH_TIMEOUT(w->Label1->text(), QStringLiteral("record 11"), kPatience);
        // The first click reaches record 12 from the ones already fetched, and the second finds
        // nothing beyond it and brings the message.
        w->cmdnext->click();
        w->cmdnext->click();
        QCOMPARE(w->Label1->text(), QStringLiteral("record 12"));
        QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("无下一条记录")});
        QVERIFY(target.waitForScript(kPatience));
        // The presents are the third and fourth PDUs, after Init and search. The second asks for
        // 12 - 10 = 2 records rather than a full batch, so it never requests a range beyond the
        // result.
        QCOMPARE(askedRecords(target.receivedPdus().at(2)), ExplainSession::kRecordsPerPresent);
        QCOMPARE(askedRecords(target.receivedPdus().at(3)), 2);
    }
};

// The class uses widgets, so this main creates a QApplication. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ExplainTest)
#include "explain_qtest.moc"
