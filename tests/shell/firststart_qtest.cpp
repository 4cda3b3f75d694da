// The first start of the program creates the local store. A start killed at
// any write of that creation must leave either no store or a complete one, and
// a file that holds no table (what such a kill left before) must be taken as
// not yet created, so that the next start mends it instead of reporting a
// missing table at every start.
//
// The killed starts run in child processes: this binary started again with
// kChildArgument, the number of the creation step to die at, and the world's
// folder.

#include "support/ShellTestEnvironment.h"

#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

const char* const kChildArgument = "--first-start-killed-at";
constexpr int kChildWaitMs = 120000;
// Far more steps than a creation has; reaching it means the child never finished.
constexpr int kMostSteps = 100;

// The child: a first start in root's world that kills itself at creation step killAt.
int runKilledFirstStart(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int killAt = QByteArray(argv[2]).toInt();
    ShellTestEnvironment env(QString::fromLocal8Bit(argv[3]));
    StartUpEnvironment startUpEnv = env.startUpEnvironment();
    startUpEnv.creationStep = [killAt](int step) {
        if (step == killAt)
            std::raise(SIGKILL);
    };
    StartUp startUp(std::move(startUpEnv));
    const bool running = startUp.run() == StartUp::Outcome::Running;
    return running && shellState().localDb && shellState().localDb->isOpen() ? 0 : 1;
}

struct ChildOutcome
{
    bool killed = false;
    int exitCode = -1;
};

ChildOutcome runFirstStartChild(const QString& root, int killAt)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kChildArgument), QString::number(killAt), root});
    if (!child.waitForFinished(kChildWaitMs))
        return {};
    return {child.exitStatus() == QProcess::CrashExit, child.exitCode()};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A database file without any table: what SQLite leaves when the first
// statement of a creation never ran.
void writeTablelessDatabase(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tableless"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 7")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tableless"));
}

} // namespace

class FirstStartTest : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEveryWriteLeavesNoBrokenStore();
    void aTablelessStoreIsCreatedAgain_data();
    void aTablelessStoreIsCreatedAgain();
    void aTablelessStoreInTheChosenFolderIsMissing();

private:
    // The program's own start after the kill: it runs, its store is open and
    // complete, no message came up, and nothing but the store is left.
    void checkNextStart(ShellTestEnvironment& env);
};

void FirstStartTest::checkNextStart(ShellTestEnvironment& env)
{
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QVERIFY(shellState().localDb && shellState().localDb->isOpen());
    QCOMPARE(env.messages().texts(), QStringList());
    QCOMPARE(shellState().localDb->users().all().size(), 1);
    QCOMPARE(QDir(env.userDataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{LocalStore::kFileName});
}

void FirstStartTest::killedAtEveryWriteLeavesNoBrokenStore()
{
    for (int killAt = 1;; ++killAt) {
        QVERIFY2(killAt < kMostSteps, "the first start never finished");
        ShellTestEnvironment env;
        const ChildOutcome outcome = runFirstStartChild(env.root(), killAt);
        if (!outcome.killed) {
            QCOMPARE(outcome.exitCode, 0);
            QVERIFY2(killAt > 3, "the creation had hardly any steps");
            break;
        }
        const QString file = env.userDataFolder() + LocalStore::kFileName;
        if (QFile::exists(file)) {
            LocalStore left(QStringLiteral("left-by-the-kill"));
            QVERIFY2(left.open(env.userDataFolder()),
                     qPrintable(QStringLiteral("step %1: %2").arg(killAt).arg(left.lastErrorText())));
        }
        checkNextStart(env);
        if (QTest::currentTestFailed()) {
            qWarning("after a kill at creation step %d", killAt);
            return;
        }
    }
}

void FirstStartTest::aTablelessStoreIsCreatedAgain_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("zero-length file") << QByteArray("empty");
    QTest::newRow("database without tables") << QByteArray("tableless");
}

// What a first start killed before this fix left: the next start creates the store.
void FirstStartTest::aTablelessStoreIsCreatedAgain()
{
    QFETCH(QByteArray, kind);
    ShellTestEnvironment env;
    const QString file = env.userDataFolder() + LocalStore::kFileName;
    if (kind == "empty")
        writeFile(file, QByteArray());
    else
        writeTablelessDatabase(file);
    QVERIFY(!LocalStore::isCreated(file));
    checkNextStart(env);
}

// A later start of such a user, whose setting already names the folder: the
// file is treated as missing, and agreeing to the default folder creates it.
void FirstStartTest::aTablelessStoreInTheChosenFolderIsMissing()
{
    ShellTestEnvironment env;
    writeFile(env.userDataFolder() + LocalStore::kFileName, QByteArray());
    env.settings().writeSetting(platform::kInstallKey, QStringLiteral("dbpath"), QStringLiteral("dbpath"),
                                env.userDataFolder());
    env.messages().queueAnswer(platform::Answer::Yes);
    StartUp startUp(env.startUpEnvironment());
    QCOMPARE(startUp.run(), StartUp::Outcome::Running);
    QCOMPARE(env.messages().shown.size(), 1);
    QVERIFY(env.messages().shown[0].text.startsWith(QStringLiteral("对不起，可能用户设定的临时目录的路径[")));
    QVERIFY(shellState().localDb && shellState().localDb->isOpen());
    QCOMPARE(shellState().localDb->users().all().size(), 1);
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], kChildArgument) == 0)
        return runKilledFirstStart(argc, argv);
    QApplication app(argc, argv);
    FirstStartTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "firststart_qtest.moc"
