// A window's control as the shell hosts it: the login rules from the host
// settings, what an accepted Init confirms, the control's messages reaching the
// program's sink outside its notifications, and the notice list of an Init
// answer from a scripted target reaching the notice handling.

#include "support/ShellTestEnvironment.h"

#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "z39_50_control/Tarnic.h"

#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// Milliseconds, and a limit rather than a delay: the waits that use it end as soon as their
// condition holds.
constexpr int kPatience = 30000;
const QString kHost = QStringLiteral("union");

// One prompt of the login dialog as the host asked for it.
struct Prompt
{
    QString text;
    QString proposedUser;
    // The shell's remote user at the moment of asking, which shows whether an older name was
    // cleared before the prompt and not after it.
    QString remoteUserBefore;
};

} // namespace

// Drives TarnicHost against a fresh ShellTestEnvironment for each test. Hosts come from newHost(),
// which replaces the login dialog with a scripted one: m_confirmPrompt picks its answer and
// m_prompts keeps what it was asked. The host settings are written and read back through the same
// store the hosts use, so a test sees what a host stored.
class TarnicHostingTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row as well, so no row sees the settings or
    // prompts of another.
    void init();
    void cleanup();
    void loginFromHostSettings_data();
    void loginFromHostSettings();
    void acceptedInitConfirmsAnAskedPassword();
    void controlMessagesWaitForTheEventLoop();
    void initNoticesReachTheNoticeHandling();

private:
    void writeHost(const char* name, const QString& value)
    {
        m_env->settings().writeSetting(platform::kClientKey, QStringLiteral("Hosts\\") + kHost,
                                       QString::fromLatin1(name), value);
    }
    QString hostValue(const char* name)
    {
        return m_env->settings().readSetting(platform::kClientKey, QStringLiteral("Hosts\\") + kHost,
                                             QString::fromLatin1(name));
    }
    QString noticeValue(const char* name)
    {
        return m_env->settings().readSetting(platform::kClientKey, kNoticeSection, QString::fromLatin1(name));
    }
    TarnicHost* newHost()
    {
        auto* host = new TarnicHost(&m_window, m_env->services());
        host->setLoginPrompt([this](const QString& text, const QString& user) {
            // Recorded before the answer is given, so a cancelled prompt counts too and
            // remoteUserBefore is not yet "typed".
            m_prompts.append({text, user, shellState().login.remoteuser});
            if (!m_confirmPrompt)
                return false;
            // The answer travels through the shell's login state, not through the return value,
            // which only tells confirmed from cancelled.
            shellState().login.remoteuser = QStringLiteral("typed");
            shellState().login.remotepassword = QStringLiteral("typed-pw");
            return true;
        });
        return host;
    }

    std::unique_ptr<ShellTestEnvironment> m_env;
    QObject m_window;
    QList<Prompt> m_prompts;
    bool m_confirmPrompt = true;
};

void TarnicHostingTest::init()
{
    m_env = std::make_unique<ShellTestEnvironment>();
    m_prompts.clear();
    m_confirmPrompt = true;
}

void TarnicHostingTest::cleanup()
{
    qDeleteAll(m_window.children());
    // Comes after the hosts are deleted, because the services they were given refer to this
    // environment's store and sink.
    m_env.reset();
}

void TarnicHostingTest::loginFromHostSettings_data()
{
    QTest::addColumn<QString>("checkuser");
    QTest::addColumn<QString>("checkpasswd");
    QTest::addColumn<bool>("anonymousRule");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("asked");
    // With checkuser true the login is empty, although the test stores the name cat01 and a
    // password for every row.
    QTest::newRow("anonymous host") << "True"
                                    << "True" << false << true << true << ""
                                    << "" << false;
    QTest::newRow("confirmed password") << "False"
                                        << "True" << false << true << true << "cat01"
                                        << "stored-pw" << false;
    QTest::newRow("confirmed, any letter case") << "false"
                                                << "TRUE" << false << true << true << "cat01"
                                                << "stored-pw" << false;
    // With neither flag true the stored password is not used: the user is asked, and the typed
    // name and password win over the stored ones.
    QTest::newRow("unconfirmed: asks") << "False"
                                       << "False" << false << true << true << "typed"
                                       << "typed-pw" << true;
    // A cancelled prompt leaves the stored name in the control and the password it held before,
    // and the login is not ready.
    QTest::newRow("unconfirmed: cancelled") << "False"
                                            << "False" << false << false << false << "cat01"
                                            << "held" << true;
    // The same settings as the two rows above, but the caller passes Unconfirmed::Anonymous, so an
    // empty login replaces the prompt.
    QTest::newRow("unconfirmed, explained anonymously") << "False"
                                                        << "False" << true << true << true << ""
                                                        << "" << false;
    // Text that is neither true nor false, and empty text, count as not set: the outcome is that
    // of the row that asks.
    QTest::newRow("flags no truth words") << "maybe"
                                          << "" << false << true << true << "typed"
                                          << "typed-pw" << true;
}

void TarnicHostingTest::loginFromHostSettings()
{
    QFETCH(QString, checkuser);
    QFETCH(QString, checkpasswd);
    QFETCH(bool, anonymousRule);
    QFETCH(bool, confirm);
    writeHost("checkuser", checkuser);
    writeHost("checkpasswd", checkpasswd);
    writeHost("username", QStringLiteral("cat01"));
    writeHost("passwd", QStringLiteral("stored-pw"));
    // Left over as if from an earlier host; the last check below wants it gone by the time the
    // prompt opens.
    shellState().login.remoteuser = QStringLiteral("stale");
    m_confirmPrompt = confirm;
    TarnicHost* host = newHost();
    // Put in the control beforehand so that the cancelled row can tell an untouched password from
    // one overwritten with stored-pw.
    host->control().setPassword(QStringLiteral("held"));
    const TarnicHost::Login login = host->applyHostLogin(kHost, anonymousRule ? TarnicHost::Unconfirmed::Anonymous
                                                                              : TarnicHost::Unconfirmed::Ask);
    QTEST(login == TarnicHost::Login::Ready, "ready");
    QTEST(host->control().UserName(), "userName");
    QTEST(host->control().Password(), "password");
    QFETCH(bool, asked);
    QCOMPARE(m_prompts.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_prompts[0].text, QStringLiteral("请输入union的用户名和口令:"));
        // The stored name is offered to the user even though its password is unconfirmed.
        QCOMPARE(m_prompts[0].proposedUser, QStringLiteral("cat01"));
        QVERIFY(m_prompts[0].remoteUserBefore.isEmpty());
    }
}

// Calls rememberConfirmedLogin directly where an accepted Init would lead to it, so no target is
// needed. The scripted prompt always answers typed and typed-pw here, which makes a write to the
// host's settings easy to tell from the stored cat01.
void TarnicHostingTest::acceptedInitConfirmsAnAskedPassword()
{
    writeHost("checkuser", QStringLiteral("False"));
    writeHost("checkpasswd", QStringLiteral("False"));
    writeHost("username", QStringLiteral("cat01"));
    // A host that does not remember its password gets nothing written.
    writeHost("mempasswd", QStringLiteral("False"));
    TarnicHost* forgetting = newHost();
    QCOMPARE(forgetting->applyHostLogin(kHost), TarnicHost::Login::Ready);
    forgetting->rememberConfirmedLogin(kHost);
    // The typed name is held back as well, not only the password, and the host stays unconfirmed,
    // so the second half starts by asking again.
    QCOMPARE(hostValue("username"), QStringLiteral("cat01"));
    QVERIFY(hostValue("passwd").isEmpty());
    QCOMPARE(hostValue("checkpasswd"), QStringLiteral("False"));
    // Drops the first host's prompt, so the count further down covers only the two hosts that
    // follow.
    m_prompts.clear();

    writeHost("mempasswd", QStringLiteral("True"));
    TarnicHost* host = newHost();
    QCOMPARE(host->applyHostLogin(kHost), TarnicHost::Login::Ready);
    host->rememberConfirmedLogin(kHost);
    QCOMPARE(hostValue("username"), QStringLiteral("typed"));
    QCOMPARE(hostValue("passwd"), QStringLiteral("typed-pw"));
    QCOMPARE(hostValue("checkpasswd"), QStringLiteral("True"));
    // Confirmed now: the next connection neither asks nor rewrites.
    TarnicHost* next = newHost();
    QCOMPARE(next->applyHostLogin(kHost), TarnicHost::Login::Ready);
    // The one prompt is the second host's; this third one found checkpasswd true and added none.
    QCOMPARE(m_prompts.size(), 1);
    // A name that differs from the stored one makes a rewrite visible: had the call stored
    // anything, the next check would read "other".
    next->control().setUserName(QStringLiteral("other"));
    next->rememberConfirmedLogin(kHost);
    QCOMPARE(hostValue("username"), QStringLiteral("typed"));
}

void TarnicHostingTest::controlMessagesWaitForTheEventLoop()
{
    TarnicHost* host = newHost();
    host->control().AboutBox();
    // Nothing may reach the sink inside the call itself; the message arrives only once the wait
    // below runs the event loop.
    QVERIFY(m_env->messages().shown.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_env->messages().shown.size(), 1, kPatience);
    QCOMPARE(m_env->messages().shown[0].text, QStringLiteral("Velmor Control, Version 1.0"));
    QCOMPARE(m_env->messages().shown[0].title, platform::kProductTitle);
    // A control that goes with its window takes its pending messages along.
    newHost()->control().AboutBox();
    qDeleteAll(m_window.children());
    // Gives a message still queued for the deleted control its chance to arrive; the count must
    // stay at the one shown earlier.
    QCoreApplication::processEvents();
    QCOMPARE(m_env->messages().shown.size(), 1);
}

void TarnicHostingTest::initNoticesReachTheNoticeHandling()
{
    QVERIFY(m_env->openProgramLocalStore());
    QList<bool> shownOptOut;
    m_env->windows().setNoticeWindow([this, &shownOptOut](QWidget*) {
        // Noted at each opening, so the list's length counts the openings and its values show
        // whether the opt-out was offered.
        shownOptOut.append(shellState().notices.notifyOfferOptOut);
        prepareNoticeWindow(shellState().notices, programLocalStore(),
                            m_env->messages()); // the window records the notices it shows
    });
    // Byte 1f parts a notice's name from its address and 1e parts one notice from the next, giving
    // two here. A hex escape swallows hex digits that follow it, so the text after one must not
    // begin with 0-9 or a-f.
    const QByteArray notices = "Notice A\x1fhttp://x/a\x1eNotice B\x1fhttp://x/b";
    TargetPdus::InitResponse init;
    init.otherInfo = {TargetPdus::externalItem("1.2.840.10003.100", {TargetPdus::contextText(127, notices)})};
    FakeTarget target;
    // Two connections with one Init each, both answered with the same notices: the first host uses
    // one, the host that asks again the other.
    target.expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse(init))
        .expectConnection()
        .expectPdu(TargetPdus::InitRequestTag)
        .reply(TargetPdus::initResponse(init));
    auto connectAndInit = [](TarnicHost* host) {
        Tarnic& ctl = host->control();
        // Connect only starts the connection, so Init waits for the signal and is sent only when
        // it reports no error. With the control as context, the handler goes when the control
        // does.
        QObject::connect(&ctl, &Tarnic::OnConnected, &ctl, [&ctl](int error) {
            if (error == 0)
                ctl.Init(ctl.UserName(), ctl.Password(), QString(), false, 1);
        });
        QVERIFY(ctl.Connect());
    };

    TarnicHost* first = newHost();
    first->control().setServer(QStringLiteral("127.0.0.1"));
    first->control().setPort(target.port());
    first->control().setUserName(QStringLiteral("cat01"));
    first->control().setPassword(QStringLiteral("pw"));
    connectAndInit(first);
    QTRY_COMPARE_WITH_TIMEOUT(shownOptOut.size(), 1, kPatience);
    QCOMPARE(shellState().notices.notifyNames,
             (QStringList{QStringLiteral("Notice A"), QStringLiteral("Notice B")}));
    QCOMPARE(noticeValue("NotifyURL"), QStringLiteral("127.0.0.1"));
    QCOMPARE(noticeValue("NotifyPort"), QString::number(target.port()));
    QCOMPARE(noticeValue("NotifyUsername"), QStringLiteral("cat01"));
    // Server, port and user name are recorded but the password is not, which is why the second
    // host has to ask for it.
    QVERIFY(noticeValue("NotifyPasswd").isEmpty());

    // Asking again reaches the recorded server; known notices still open the
    // window because the user asked, with the opt-out offered unless switched off.
    m_env->settings().writeSetting(platform::kClientKey, kNoticeSection, QStringLiteral("NotifyRemin"),
                                   QStringLiteral("True"));
    TarnicHost* again = newHost();
    // No configured host has that address: the user is asked for the password.
    m_prompts.clear();
    QVERIFY(again->useNoticeServer());
    // The port was never set on this host; it comes from the NotifyPort recorded by the first
    // connection.
    QCOMPARE(again->control().Port(), int(target.port()));
    QCOMPARE(m_prompts.size(), 1);
    QCOMPARE(m_prompts[0].proposedUser, QStringLiteral("cat01"));
    QCOMPARE(again->control().Password(), QStringLiteral("typed-pw"));
    connectAndInit(again);
    QTRY_COMPARE_WITH_TIMEOUT(shownOptOut.size(), 2, kPatience);
    // The first opening offered the opt-out, and the second did not, because NotifyRemin was set
    // in between.
    QCOMPARE(shownOptOut, (QList<bool>{true, false}));
    // Checked last, when both connections have run through the script; the failures are printed
    // one to a line.
    QVERIFY2(target.failures().isEmpty(), qPrintable(target.failures().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TarnicHostingTest)
#include "tarnichosting_qtest.moc"
