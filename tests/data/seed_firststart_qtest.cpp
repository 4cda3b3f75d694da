// The first start of a user with an empty XDG_CONFIG_HOME: the program's own
// start-up imports the seed files of its program folder into the new store,
// once; a later start leaves the user's changes alone, and a broken seed file
// is reported with its line while the start goes on.
//
// Each start runs in a child process (this binary again, with kChildArgument
// and the world's folder), so that the store is the one the program opens
// from XDG_CONFIG_HOME and not one a test installs.

#include "tests/shell/support/ShellTestEnvironment.h"

#include "platform/core/SettingsStore.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using shell::testing::ShellTestEnvironment;

namespace {

const char* const kChildArgument = "--seed-first-start";
constexpr int kChildWaitMs = 120000;
const QString kFixtures = QStringLiteral(QUILLON_DATA_FIXTURES);

// The child: one start of the program in root's world, on the store of
// XDG_CONFIG_HOME; prints every message shown, one a line.
int runStart(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShellTestEnvironment env(QString::fromLocal8Bit(argv[2]));
    shell::StartUpEnvironment startEnv = env.startUpEnvironment();
    startEnv.settings = nullptr;
    const bool running = [&] {
        shell::StartUp startUp(startEnv);
        return startUp.run() == shell::StartUp::Outcome::Running;
    }();
    for (const QString& text : env.messages().texts())
        std::printf("%s\n", text.simplified().toUtf8().constData());
    return running ? 0 : 1;
}

struct Start
{
    int exitCode = -1;
    QStringList messages;
};

} // namespace

class SeedFirstStartTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void seedsOnceAndKeepsTheUsersChanges();
    void aBrokenSeedFileIsReportedAndTheStartGoesOn();

private:
    QString configHome() const { return m_dir->filePath(QStringLiteral("config")); }
    QString storeFile() const { return configHome() + QStringLiteral("/quillon/settings.db"); }
    void ship(const char* fixture, const char* as);
    Start start();

    std::optional<QTemporaryDir> m_dir;
};

void SeedFirstStartTest::init()
{
    m_dir.emplace();
    QVERIFY(QDir().mkpath(configHome()));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("program/settings"))));
}

void SeedFirstStartTest::ship(const char* fixture, const char* as)
{
    QVERIFY(QFile::copy(kFixtures + QString::fromUtf8(fixture),
                        m_dir->filePath(QStringLiteral("program/settings/") + QString::fromUtf8(as))));
}

Start SeedFirstStartTest::start()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildArgument), m_dir->path()});
    Start result;
    if (!child.waitForFinished(kChildWaitMs) || child.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = child.exitCode();
    result.messages =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

void SeedFirstStartTest::seedsOnceAndKeepsTheUsersChanges()
{
    ship("seed-client.reg", "client.reg");
    const Start first = start();
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.messages, QStringList());
    {
        platform::SettingsStore store(storeFile());
        QCOMPARE(store.readSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("1003")),
                 QStringLiteral("责任者"));
        QCOMPARE(store.readSetting(platform::kInstallKey, QStringLiteral("colorset"), QStringLiteral("addcolor")),
                 QStringLiteral("255"));
        // The user renames one point and removes another.
        QVERIFY(store.writeSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4"),
                                   QStringLiteral("书名")));
        QVERIFY(store.deleteSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("1003")));
    }
    const Start second = start();
    QCOMPARE(second.exitCode, 0);
    platform::SettingsStore store(storeFile());
    QCOMPARE(store.readSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4")),
             QStringLiteral("书名"));
    QVERIFY(!store.hasSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("1003")));
}

void SeedFirstStartTest::aBrokenSeedFileIsReportedAndTheStartGoesOn()
{
    ship("seed-broken.reg", "a-broken.reg");
    ship("seed-client.reg", "client.reg");
    const Start first = start();
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.messages.size(), 1);
    QVERIFY2(first.messages[0].contains(QStringLiteral("a-broken.reg"))
                 && first.messages[0].contains(QStringLiteral("第 4 行")),
             qPrintable(first.messages[0]));
    platform::SettingsStore store(storeFile());
    QCOMPARE(store.readSetting(platform::kClientKey, QStringLiteral("Query_Points"), QStringLiteral("1003")),
             QStringLiteral("责任者"));
    // The rest of the broken file is imported, as the message says: its key
    // is there, without the value of the line that could not be read.
    QVERIFY(store.keyExists(platform::kClientKey + QStringLiteral("\\batch")));
    QVERIFY(!store.hasSetting(platform::kClientKey, QStringLiteral("batch"), QStringLiteral("batch")));
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChildArgument) == 0)
        return runStart(argc, argv);
    QCoreApplication app(argc, argv);
    SeedFirstStartTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "seed_firststart_qtest.moc"
