// Protocol smoke tests against yaz-ztest, and SOCKS5 with username and password through
// microsocks, all on 127.0.0.1.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/Microsocks.h"
#include "tests/z39_50_control/peers/PeerSkip.h"
#include "tests/z39_50_control/peers/YazZtest.h"
#include "tools/ztool/OriginDriver.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Event = OriginDriver::Event;
constexpr int kTimeoutMs = tarnictest::kEventWaitMs;

// Every test gets a yaz-ztest of its own, started in SetUp, so nothing one test leaves on the
// server can be seen by the next.
class YazZtestSession : public testing::Test
{
protected:
    void SetUp() override
    {
        FakeTarget::ensureApplication();
        // The start may end in a skip, which returns from this function only; a derived SetUp has
        // to test for it.
        QUILLON_START_PEER(m_server, YazZtest);
        m_control.setServer(QStringLiteral("127.0.0.1"));
        m_control.setPort(m_server.port());
    }
    void TearDown() override { m_control.CloseTimeOut(); }

    // Records a missing answer and returns an empty Event, so that callers can read its arguments
    // without testing an optional.
    Event await(std::initializer_list<const char*> names)
    {
        std::optional<Event> event = m_driver.waitFor(names);
        EXPECT_TRUE(event.has_value()) << "no answer in time";
        return event.value_or(Event{});
    }

    // Members are destroyed in reverse order: the driver first, then the control it refers to, and
    // the server last.
    YazZtest m_server;
    Tarnic m_control;
    OriginDriver m_driver{m_control, kTimeoutMs};
};

TEST_F(YazZtestSession, InitSearchPresentSortScanAndClose)
{
    // This target accepts any user name and password, so the test shows only that sending them
    // does no harm to Init.
    const std::optional<Event> init = m_driver.connectAndInit(QStringLiteral("any"), QStringLiteral("thing"), {});
    ASSERT_TRUE(init && init->boolArg(7));

    // yaz-ztest takes the hit count from a number in the search term, so 42/4 gives 42 hits and a
    // test can choose the size of its set.
    ASSERT_TRUE(
        m_control.Search(QString(), QStringLiteral("Set1"), QStringLiteral("Default"), QStringLiteral("42/4")));
    const Event found = await({"OnSearchResponse"});
    EXPECT_TRUE(found.boolArg(3));
    EXPECT_EQ(found.intArg(1), 42);

    ASSERT_TRUE(m_control.Present(QString(), QStringLiteral("Set1"), 1, 3, QString()));
    const Event records = await({"OnPresentResponse"});
    EXPECT_EQ(records.intArg(1), 3);
    ASSERT_EQ(records.records.size(), 3);
    // The content is up to the target. A control number that is not empty is enough to show that
    // the record arrived whole enough to be parsed.
    for (const QByteArray& record : records.records)
        EXPECT_FALSE(MarcFixture::controlNumber(record).isEmpty());

    // Two sort keys in one string, separated by a blank.
    ASSERT_TRUE(
        m_control.Sort(QStringLiteral("Set1"), QStringLiteral("Set2"), QString(), QStringLiteral("4/01 1003/10")));
    EXPECT_EQ(await({"OnSortResponse"}).intArg(0), 0);

    ASSERT_TRUE(m_control.Scan(QStringLiteral("Default"), QStringLiteral("beta/4"), 0, 3, 1));
    const Event scanned = await({"OnScanResponse"});
    EXPECT_EQ(scanned.intArg(0), 0);
    // Looks for the entry anywhere in the list, since its place depends on the terms the target
    // puts around it.
    EXPECT_TRUE(scanned.terms.contains(QStringLiteral("beta 5"))) << qPrintable(scanned.terms.join(u'|'));

    ASSERT_TRUE(m_control.Close(QString(), 0));
    // Close only sends the request; the session has ended when OnClosed arrives.
    const Event closed = await({"OnClosed"});
    EXPECT_EQ(closed.name, QStringLiteral("OnClosed"));
}

TEST_F(YazZtestSession, DeleteOfAnUnknownSetIsReported)
{
    ASSERT_TRUE(m_driver.connectAndInit({}, {}, {})->boolArg(7));
    ASSERT_TRUE(m_control.Delete(QStringLiteral("NeverMade")));
    const Event answer = await({"OnDeleteResponse"});
    EXPECT_FALSE(answer.boolArg(0));
    // Only a code other than 0 and some text are expected, because the exact diagnostic is the
    // target's own choice.
    EXPECT_NE(answer.intArg(1), 0);
    EXPECT_FALSE(answer.textArg(2).isEmpty());
}

// Puts a SOCKS5 proxy between the control and the same yaz-ztest. The proxy password is left out
// of SetUp, so each test must set the right or the wrong one before it connects.
class SocksSession : public YazZtestSession
{
protected:
    void SetUp() override
    {
        YazZtestSession::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the proxy
        // would still be started for a test that does not run.
        if (IsSkipped())
            return;
        QUILLON_START_PEER(m_proxy, Microsocks, QStringLiteral("proxyuser"), QStringLiteral("proxy-pw"));
        m_control.setUseProxy(true);
        m_control.setProxyServer(QStringLiteral("127.0.0.1"));
        m_control.setProxyPort(m_proxy.port());
        m_control.setProxyUserName(QStringLiteral("proxyuser"));
    }
    Microsocks m_proxy;
};

TEST_F(SocksSession, RightCredentialsReachTheTarget)
{
    m_control.setProxyPassword(QStringLiteral("proxy-pw"));
    const std::optional<Event> init = m_driver.connectAndInit({}, {}, {});
    ASSERT_TRUE(init.has_value());
    ASSERT_EQ(init->name, QStringLiteral("OnInitResponse"));
    EXPECT_TRUE(init->boolArg(7));
    ASSERT_TRUE(
        m_control.Search(QString(), QStringLiteral("Set1"), QStringLiteral("Default"), QStringLiteral("7/4")));
    EXPECT_EQ(await({"OnSearchResponse"}).intArg(1), 7);
    // The waits above ask for other events, so the proxy's event is looked up afterwards in the
    // list the driver keeps.
    bool proxyReported = false;
    for (const Event& event : m_driver.events())
        proxyReported |= event.name == QStringLiteral("OnProxyConnected");
    EXPECT_TRUE(proxyReported); // the proxy's TCP connection came first
}

TEST_F(SocksSession, WrongPasswordFailsTheConnect)
{
    m_control.setProxyPassword(QStringLiteral("wrong"));
    // Connects without Init, because the proxy turns the login down before the target is reached.
    // Connect itself still returns true; the failure comes with the event.
    ASSERT_TRUE(m_control.Connect());
    const std::optional<Event> connected = m_driver.waitFor({"OnConnected"});
    ASSERT_TRUE(connected.has_value());
    if (connected->name == QStringLiteral("OnConnected")) {
        // Argument 0 is the error code of the connect, and 0 would mean that it succeeded.
        EXPECT_NE(connected->intArg(0), 0);
    }
    // The password that was tried may appear neither in the error text nor in the status line.
    EXPECT_FALSE(m_control.ErrorMsg().contains(QLatin1String("wrong")));
    EXPECT_FALSE(m_control.Status().contains(QLatin1String("wrong")));
}

TEST_F(SocksSession, ZtoolGoesThroughTheProxyAndNeverPrintsItsPassword)
{
    // Looks only beside the test program and not on the search path.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/ztool");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "ztool is not built";
    // One round with the right password and one with a wrong one; in both, the output is searched
    // for the password of that round.
    for (const char* password : {"proxy-pw", "bad-proxy-pw"}) {
        QProcess tool;
        tool.start(program, {QStringLiteral("--socks"), QStringLiteral("127.0.0.1:%1").arg(m_proxy.port()),
                             QStringLiteral("--socks-user"), QStringLiteral("proxyuser"),
                             QStringLiteral("--socks-pass"), QLatin1String(password), QStringLiteral("--timeout"),
                             QString::number(tarnictest::kEventWaitMs),
                             QStringLiteral("127.0.0.1:%1").arg(m_server.port())});
        ASSERT_TRUE(tool.waitForStarted(tarnictest::kEventWaitMs));
        tool.write("init - - -\nsearch Default 5/4\n");
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(tarnictest::kEventWaitMs));
        // Both streams are joined, since a password would be just as exposed among the error
        // messages.
        const QByteArray output = tool.readAllStandardOutput() + tool.readAllStandardError();
        EXPECT_FALSE(output.contains(password)) << output.constData();
        // The cast to QByteArray makes this compare the text; two plain char pointers would be
        // compared by address. With the right password the first two answers must match exactly,
        // with the wrong one the output has to begin with an error.
        const QByteArray expected = QByteArray(password) == "proxy-pw" ? "init ok\nhits 5\n" : "error";
        EXPECT_TRUE(output.startsWith(expected)) << output.constData();
    }
}

} // namespace
