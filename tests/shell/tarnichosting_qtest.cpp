// The services that take a Z39.50 control work on the real control's properties.

#include "support/ShellTestEnvironment.h"

#include "shell/ProxySettings.h"
#include "shell/ServerNotices.h"
#include "shell/ShellState.h"
#include "z39_50_control/Tarnic.h"

#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

class TarnicHostingTest : public QObject
{
    Q_OBJECT
private slots:
    void proxySettingsReachTheControl();
    void noticeServerTakenFromTheControl();
};

void TarnicHostingTest::proxySettingsReachTheControl()
{
    ShellTestEnvironment env;
    const QString proxy = QStringLiteral("proxy");
    auto& s = env.settings();
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Protocal"), QStringLiteral("Yes"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Server"), QStringLiteral("127.0.0.1"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Port"), QStringLiteral("1080"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("User name"), QStringLiteral("u"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Password"), QStringLiteral("p"));
    Tarnic control;
    QVERIFY(applyProxySettings(&control));
    QVERIFY(control.UseProxy());
    QCOMPARE(control.ProxyServer(), QStringLiteral("127.0.0.1"));
    QCOMPARE(control.ProxyPort(), 1080);
    QCOMPARE(control.ProxyUserName(), QStringLiteral("u"));
    QCOMPARE(control.ProxyPassword(), QStringLiteral("p"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Protocal"), QStringLiteral("Not"));
    QVERIFY(applyProxySettings(&control));
    QVERIFY(!control.UseProxy());
    QCOMPARE(control.ProxyServer(), QStringLiteral("127.0.0.1"));
}

void TarnicHostingTest::noticeServerTakenFromTheControl()
{
    ShellTestEnvironment env;
    QVERIFY(env.openProgramLocalStore());
    int shown = 0;
    noticeWindowHook() = [&shown] { ++shown; };
    Tarnic control;
    control.setServer(QStringLiteral("union.example"));
    control.setPort(2100);
    control.setUserName(QStringLiteral("cat01"));
    control.setPassword(QStringLiteral("pw"));
    handleServerNotice(&control, QStringLiteral("Notice") + QChar(0x1F) + QStringLiteral("http://x/1"), false);
    noticeWindowHook() = nullptr;
    QCOMPARE(shown, 1);
    auto value = [&env](const char* name) {
        return env.settings().readSetting(platform::kClientKey, QStringLiteral("institution"),
                                          QString::fromLatin1(name));
    };
    QCOMPARE(value("NotifyURL"), QStringLiteral("union.example"));
    QCOMPARE(value("NotifyPort"), QStringLiteral("2100"));
    QCOMPARE(value("NotifyUsername"), QStringLiteral("cat01"));
    QCOMPARE(value("NotifyPasswd"), QStringLiteral("pw"));
}

QTEST_MAIN(TarnicHostingTest)
#include "tarnichosting_qtest.moc"
