// Hosts and proxy entered through the real hosts dialog, read back by
// connection() and applyProxySettings, against Zebra and microsocks started
// on 127.0.0.1 for the test; and a remembered password that never stands in
// clear in the store file.

#include "config/HostSettings.h"
#include "config/frmDbhost.h"
#include "shell/ProxySettings.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/peers/Microsocks.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "tools/ztool/OriginDriver.h"
#include "z39_50_control/Tarnic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString kHost = QString::fromUtf8("测试主机");

struct Outcome
{
    bool initAccepted = false;
    int hits = -1;
};

// Connects as a search window does: the host's connection values, the proxy
// settings, Init with the host's credentials and character set, one search.
Outcome searchThrough(platform::SettingsStore& store, const config::HostConnection& c, const QString& password)
{
    Outcome outcome;
    Tarnic control;
    control.setServer(c.server);
    control.setPort(c.port);
    shell::applyProxySettings(control, store);
    OriginDriver driver(control, tarnictest::kEventWaitMs);
    const std::optional<OriginDriver::Event> init = driver.connectAndInit(c.userName, password, c.charset);
    if (!init || init->name != QLatin1String("OnInitResponse") || !init->boolArg(7))
        return outcome;
    outcome.initAccepted = true;
    // A Unicode session takes its terms hex-encoded, as the query window writes them.
    const QString term = c.charset == QLatin1String("utf-8")
                             ? QString::fromLatin1(QByteArray("computer").toHex().toUpper())
                             : QStringLiteral("computer");
    if (!control.Search(QString(), QStringLiteral("Set1"), c.databases.value(0), term + QStringLiteral("/4")))
        return outcome;
    const std::optional<OriginDriver::Event> answer = driver.waitFor({"OnSearchResponse"});
    if (answer && answer->name == QLatin1String("OnSearchResponse") && answer->boolArg(3))
        outcome.hits = answer->intArg(1);
    control.CloseTimeOut();
    return outcome;
}

} // namespace

class PeersTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<configtest::StoreWorld> world;

    // Enters a host on the hosts page as a user would.
    void enterHost(quint16 port, const QString& user = QString(), const QString& password = QString(),
                   bool remember = false)
    {
        config::frmDbhost dialog(world->store(), world->messages());
        dialog.cbohostname->setEditText(kHost);
        dialog.txturl->setText(QStringLiteral("127.0.0.1"));
        QTest::keyClicks(dialog.txtport, QString::number(port));
        dialog.cbolanguage->setCurrentIndex(dialog.cbolanguage->findText(QStringLiteral("unicode(UTF-8)")));
        dialog.cbodb->setEditText(QStringLiteral("Default"));
        if (!user.isEmpty()) {
            dialog.txtusername->setText(user);
            dialog.txtpasswd->setText(password);
            if (remember)
                dialog.CheckPasswd->click();
        } else {
            dialog.Checkuser->click();
        }
        world->messages().queueAnswer(platform::Answer::Ok); // modifying asks
        dialog.cmdhostadd->click();
    }

    void enterProxy(quint16 port, const QString& user, const QString& password)
    {
        config::frmDbhost dialog(world->store(), world->messages());
        if (!dialog.chkproxy->isChecked())
            dialog.chkproxy->click();
        dialog.txtproxyip->setText(QStringLiteral("127.0.0.1"));
        dialog.txtproxyport->setText(QString::number(port));
        dialog.txtproxyun->setText(user);
        dialog.txtproxyps->setText(password);
        dialog.cmdproxyok->click();
    }

    // The store file with its journal and key files: everything written to disk.
    QByteArray storeFileBytes() const
    {
        QByteArray bytes;
        for (const QFileInfo& info : QDir(world->folder()).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

    // What ztool --host prints for the script; empty when it did not run to its end.
    QString ztoolOutput(const QByteArray& script)
    {
        QProcess ztool;
        ztool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ztool"),
                    {QStringLiteral("--host"), kHost, QStringLiteral("--store"), world->store().fileName()});
        if (!ztool.waitForStarted(tarnictest::kEventWaitMs))
            return QString();
        ztool.write(script);
        ztool.closeWriteChannel();
        if (!ztool.waitForFinished(tarnictest::kEventWaitMs))
            return QString();
        return QString::fromUtf8(ztool.readAllStandardOutput());
    }

private slots:
    void init()
    {
        world = std::make_unique<configtest::StoreWorld>();
        config::HostSettings::forgetSessionLogins();
    }
    void cleanup() { world.reset(); }

    void ztoolRefusesAHostWithoutAddress()
    {
        world->store().writeSetting(platform::kClientKey, "Hosts\\HostListing", "bare", "bare");
        for (const QString& name : {QStringLiteral("bare"), QStringLiteral("nobody")}) {
            QProcess ztool;
            ztool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ztool"),
                        {QStringLiteral("--host"), name, QStringLiteral("--store"), world->store().fileName()});
            QVERIFY(ztool.waitForStarted(tarnictest::kEventWaitMs));
            ztool.closeWriteChannel();
            QVERIFY(ztool.waitForFinished(tarnictest::kEventWaitMs));
            QCOMPARE(ztool.exitCode(), 1);
            QVERIFY(ztool.readAllStandardOutput().startsWith("error host " + name.toUtf8()));
        }
    }

    // A host in a code page (GBK, or no language, which means GBK) is offered no
    // character-set negotiation, as the program's sessions do: Zebra closes an
    // association that asks for GBK.
    void ztoolOpensAHostInACodePage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("GBK") << QStringLiteral("GBK");
        QTest::newRow("no language") << QString();
    }

    void ztoolOpensAHostInACodePage()
    {
        QFETCH(QString, language);
        if (!ZebraServer::available())
            QSKIP("Zebra is not installed");
        ZebraServer zebra;
        QVERIFY2(zebra.start(), qPrintable(zebra.lastError()));
        platform::SettingsStore& store = world->store();
        const QString section = QStringLiteral("Hosts\\") + kHost;
        store.writeSetting(platform::kClientKey, "Hosts\\HostListing", kHost, kHost);
        store.writeSetting(platform::kClientKey, section, "URL", "127.0.0.1");
        store.writeSetting(platform::kClientKey, section, "port", QString::number(zebra.port()));
        store.writeSetting(platform::kClientKey, section, "database", "Default");
        store.writeSetting(platform::kClientKey, section, "checkuser", "True");
        if (!language.isEmpty())
            store.writeSetting(platform::kClientKey, section, "language", language);
        const QString printed = ztoolOutput("init\nsearch Default computer/4\nclose\n");
        QVERIFY2(printed.startsWith(QStringLiteral("init ok\nhits 9\n")), qPrintable(printed));
    }

    void hostEnteredInTheDialogFindsZebrasRecordsDirectAndThroughTheProxy()
    {
        if (!ZebraServer::available())
            QSKIP("Zebra is not installed");
        ZebraServer zebra;
        QVERIFY2(zebra.start(), qPrintable(zebra.lastError()));
        enterHost(zebra.port());
        config::HostSettings hosts(world->store(), world->messages());
        const config::HostConnection c = hosts.connection(kHost);
        QCOMPARE(c.charset, QStringLiteral("utf-8"));
        QCOMPARE(c.databases, QStringList{QStringLiteral("Default")});
        QVERIFY(c.anonymous);
        QCOMPARE(searchThrough(world->store(), c, c.password).hits, 9);

        if (!Microsocks::available())
            QSKIP("microsocks is not installed");
        Microsocks proxy;
        QVERIFY2(proxy.start(QStringLiteral("cataloguer"), QStringLiteral("Proxy-Pw-9")),
                 qPrintable(proxy.lastError()));
        enterProxy(proxy.port(), QStringLiteral("cataloguer"), QStringLiteral("Proxy-Pw-9"));
        QCOMPARE(searchThrough(world->store(), c, c.password).hits, 9);
        QVERIFY(!storeFileBytes().contains("Proxy-Pw-9"));

        enterProxy(proxy.port(), QStringLiteral("cataloguer"), QStringLiteral("wrong"));
        const Outcome refused = searchThrough(world->store(), c, c.password);
        QVERIFY(!refused.initAccepted);
        QCOMPARE(refused.hits, -1);
    }

    void rememberedPasswordIsUsedAndNeverStoredInClear()
    {
        if (!ZebraServer::available())
            QSKIP("Zebra is not installed");
        const QString secret = QStringLiteral("Zebra-Secret-42");
        ZebraServer::Options options;
        options.userName = QStringLiteral("cataloguer");
        options.password = secret;
        ZebraServer zebra;
        QVERIFY2(zebra.start(options), qPrintable(zebra.lastError()));
        config::HostSettings hosts(world->store(), world->messages());

        // Remembered: entered on the page, given by connection(), kept after Init.
        enterHost(zebra.port(), options.userName, secret, true);
        config::HostConnection c = hosts.connection(kHost);
        QVERIFY(!c.needsLogin);
        QCOMPARE(c.password, secret);
        QCOMPARE(searchThrough(world->store(), c, c.password).hits, 9);
        hosts.rememberLogin(kHost, c.userName, c.password);
        QVERIFY(!storeFileBytes().contains(secret.toUtf8()));
        QCOMPARE(hosts.connection(kHost).password, secret);

        // Not remembered: the user types it; after the accepted Init it is
        // kept for the run only and the store has no password.
        enterHost(zebra.port(), options.userName, QString(), false);
        c = hosts.connection(kHost);
        QVERIFY(c.needsLogin);
        QVERIFY(searchThrough(world->store(), c, secret).initAccepted);
        hosts.rememberLogin(kHost, c.userName, secret);
        QCOMPARE(world->client(QStringLiteral("Hosts\\") + kHost, "passwd"), QString());
        c = hosts.connection(kHost);
        QVERIFY(!c.needsLogin);
        QCOMPARE(c.password, secret);

        // ztool takes the address, the credentials and the character set from
        // the host; "init" alone sends them.
        hosts.rememberLogin(kHost, c.userName, secret);
        enterHost(zebra.port(), options.userName, secret, true);
        const QString printed = ztoolOutput("init\nsearch Default 636F6D7075746572/4\nclose\n");
        QVERIFY2(printed.startsWith(QStringLiteral("init ok\nhits 9\n")), qPrintable(printed));
        QVERIFY(!printed.contains(secret));

        // A wrong password is refused.
        QVERIFY(!searchThrough(world->store(), c, QStringLiteral("wrong")).initAccepted);
        QVERIFY(!storeFileBytes().contains(secret.toUtf8()));
    }
};

QTEST_MAIN(PeersTest)
#include "peers_qtest.moc"
