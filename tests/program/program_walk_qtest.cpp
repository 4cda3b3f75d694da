// The program as a cataloguer runs it: the real start of Quillcat (the same
// path as main), offscreen, in fresh home and XDG folders with the shipped
// seed, driven through its menus by QTest events against a real Zebra with
// MARC 21 records in UTF-8 or CNMARC records in GBK. Each walk runs in a child
// process (this binary started again with --walk), which leaves the program
// through 文件→退出; the parent checks that it ended with status 0 and no
// signal, and shows the steps that failed.
//
// Walks: one per record kind (search, page, show, the cataloguing window,
// typing, 增加字段 and delete, save and read back, 数据检测, the local login,
// 保存到临时库 from the first search window, the local view, 存入客户端临时库
// from the cataloguing window through the upload options dialog), an idle
// time-out then 下一页, 重新查询, 建立查询 and a download, a server lost while
// paging and back, an exit cancelled with four cataloguing windows open,
// printing to PDF from both windows, exporting marked rows, a submit of a
// union record to the Zebra through 文件→提交, the authority window opened
// from a heading lookup, edited, saved and closed, and one opened from a row
// of the find window's list (a yaz-ztest answers that lookup).
//
// QUILLON_WALK_SCREENSHOTS=<folder> keeps a picture of every step (run it
// under Xvfb with a window manager: scripts/screenshots.sh);
// QUILLON_SCREENSHOT_DIR=<folder> keeps the pictures the docs show.

#include "CataloguerWalk.h"
#include "WalkSetup.h"

#include "app/QuillcatApplication.h"
#include "app/QuillcatProgram.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "shell/UnexpectedErrorSink.h"
#include "tests/z39_50_control/peers/YazZtest.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <stdexcept>

using namespace programwalk;

namespace {

// A walk that takes longer than this has hung; its last step says where.
constexpr int kWalkLimitMs = 4 * 60 * 1000;
// From the end of the walk (its 退出) to the end of the process.
constexpr int kExitLimitMs = 60 * 1000;
// What the child says when it could not choose 退出: nothing will end it.
constexpr char kExitMissed[] = "the exit could not be chosen";

// The child: the program started as main() starts it, the walk queued behind
// the start, then the program's own event loop until 文件→退出 ends it.
int runWalkChild(int argc, char** argv)
{
    quillcat::Application app(argc, argv);
    const WalkSetup setup = WalkSetup::fromArguments(QCoreApplication::arguments());
    quillcat::Program program;
    if (program.start() != shell::StartUp::Outcome::Running) {
        std::fprintf(stderr, "walk: FAILED the program did not start\n");
        return 90;
    }
    QString pictures = qEnvironmentVariable("QUILLON_WALK_SCREENSHOTS");
    if (!pictures.isEmpty())
        pictures += QLatin1Char('/') + setup.walk;
    CataloguerWalk walk(program.mainWindow(), setup, pictures, qEnvironmentVariable("QUILLON_SCREENSHOT_DIR"));
    bool walked = false;
    QTimer::singleShot(0, [&] {
        walk.run();
        walked = true;
        std::fprintf(stderr, "walk: reached the end, %d failed checks\n", walk.failures());
        if (!walk.exitChosen())
            std::fprintf(stderr, "walk: %s\n", kExitMissed);
    });
    const int status = app.exec();
    if (!walked) {
        std::fprintf(stderr, "walk: FAILED the program ended before the walk did\n");
        return 91;
    }
    if (status != 0)
        return status;
    return walk.failures() > 0 ? 80 + std::min(walk.failures(), 9) : 0;
}

struct ChildResult
{
    bool finished = false;
    bool crashed = false;
    bool hungAtExit = false; // the walk ended, the program did not: killed
    int exitCode = -1;
    QString log;
};

// The world of one walk: fresh home and XDG folders and a folder for files.
class WalkWorld
{
public:
    WalkWorld()
    {
        for (const char* folder : {"home", "config", "data", "cache", "run", "files"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(path("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path(const char* folder) const { return m_dir.filePath(QString::fromLatin1(folder)); }

    ChildResult run(WalkSetup setup)
    {
        setup.files = path("files");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), setup.arguments());
        ChildResult result;
        if (!child.waitForStarted(kWalkLimitMs))
            return result;
        QElapsedTimer clock;
        clock.start();
        // Once the walk has chosen 退出 the program ends at once; one that
        // stays has not exited, and waiting for the whole walk's limit would
        // only hide that.
        qint64 limit = kWalkLimitMs;
        while (child.state() != QProcess::NotRunning && clock.elapsed() < limit) {
            child.waitForFinished(200);
            // Shown as it comes, so that a walk that hangs says where.
            const QByteArray said = child.readAllStandardError();
            std::fwrite(said.constData(), 1, size_t(said.size()), stderr);
            result.log += QString::fromUtf8(said);
            if (result.log.contains(QLatin1String(kExitMissed)))
                limit = 0;
            else if (limit == kWalkLimitMs && result.log.contains(QLatin1String("walk: reached the end")))
                limit = clock.elapsed() + kExitLimitMs;
        }
        if (child.state() != QProcess::NotRunning) {
            result.hungAtExit = limit != kWalkLimitMs; // else the walk itself hung
            child.kill();
            child.waitForFinished(30000);
            result.log += QString::fromUtf8(child.readAllStandardError());
            return result;
        }
        result.log += QString::fromUtf8(child.readAllStandardError());
        result.finished = true;
        result.crashed = child.exitStatus() == QProcess::CrashExit;
        result.exitCode = child.exitCode();
        return result;
    }

private:
    QTemporaryDir m_dir;
};

QStringList walkLines(const QString& log, const QString& marker)
{
    QStringList lines;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("walk: ")) && line.contains(marker))
            lines.append(line.mid(6));
    }
    return lines;
}

} // namespace

class ProgramWalkTest : public QObject
{
    Q_OBJECT
private slots:
    void aHandlerThatThrowsEndsOnlyItsEvent();
    void walk_data();
    void walk();
};

// Whatever an event handler lets out, the program's application object says
// and goes on: the window stays, and the next events are delivered.
void ProgramWalkTest::aHandlerThatThrowsEndsOnlyItsEvent()
{
    struct Failing : QObject
    {
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw vb::RuntimeError(vb::TypeMismatch);
            return QObject::event(e);
        }
    };
    platform::ScriptedMessageSink sink;
    shell::setUnexpectedErrorSink(&sink);
    QWidget window;
    window.show();
    Failing failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QTimer::singleShot(0, &window, [] { throw std::runtime_error("timer handler failed"); });
    bool later = false;
    QTimer::singleShot(0, &window, [&later] { later = true; });
    QTRY_VERIFY(later && sink.texts().size() == 2);
    QCOMPARE(sink.texts(), (QStringList{QStringLiteral("程序出错：类型不匹配（错误 13）"),
                                        QStringLiteral("程序出错：timer handler failed")}));
    QVERIFY(window.isVisible());
    shell::setUnexpectedErrorSink(nullptr);
}

void ProgramWalkTest::walk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cnmarc");
    // Records as the union catalogue gives them out, with its number in 099.
    QTest::addColumn<bool>("fromUnion");
    QTest::newRow("MARC 21 record") << "marc21" << false << false;
    QTest::newRow("CNMARC record") << "cnmarc" << true << false;
    QTest::newRow("time-out then download") << "timeout" << false << false;
    QTest::newRow("server lost while paging") << "lost" << false << false;
    QTest::newRow("cancelled exit") << "exitcancel" << false << false;
    QTest::newRow("print to PDF") << "print" << false << false;
    QTest::newRow("export marked rows") << "export" << true << false;
    QTest::newRow("submit to Zebra") << "submit" << false << true;
    QTest::newRow("authority window") << "authority" << false << false;
    QTest::newRow("authority lookup asked again, then cancelled") << "authoritycancel" << false << false;
    QTest::newRow("authority record from the find window's list") << "authorityrow" << false << false;
}

void ProgramWalkTest::walk()
{
    QFETCH(QString, name);
    QFETCH(bool, cnmarc);
    QFETCH(bool, fromUnion);
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    const RecordKind kind = cnmarc ? RecordKind::Cnmarc : RecordKind::Marc21;
    ZebraServer zebra;
    ZebraServer::Options options;
    if (cnmarc) {
        options.encoding = "GBK";
        options.recordEncoding = "GBK";
        options.indexRules = {"melm 200$a title,title:p,title:s,any:w"};
    }
    QList<QByteArray> records;
    for (int n = 1; n <= kServedRecords; ++n)
        records.append(servedRecord(kind, n, fromUnion));
    options.databases = {{QStringLiteral("walk"), records}};
    QVERIFY2(zebra.start(options), qPrintable(zebra.lastError()));

    // yaz-ztest answers any authority search with records, which the find window lists.
    YazZtest ztest;
    if (name == QLatin1String("authorityrow")) {
        if (!YazZtest::available())
            QSKIP("yaz-ztest is not installed");
        QVERIFY2(ztest.start(), qPrintable(ztest.lastError()));
    }

    WalkWorld world;
    WalkSetup setup;
    setup.authorityPort = ztest.isRunning() ? ztest.port() : 0;
    setup.walk = name;
    setup.port = zebra.port();
    setup.database = QStringLiteral("walk");
    setup.records = kind;
    const ChildResult result = world.run(setup);
    const QString steps = walkLines(result.log, QStringLiteral("step ")).join(QLatin1Char('\n'));
    const QString failed = walkLines(result.log, QStringLiteral("FAILED")).join(QLatin1Char('\n'));
    QVERIFY2(!result.hungAtExit,
             qPrintable(QStringLiteral("the program did not exit after the walk and was killed; failed:\n")
                        + failed));
    QVERIFY2(result.finished, qPrintable(QStringLiteral("the walk did not end; its steps:\n") + steps));
    QVERIFY2(!result.crashed, qPrintable(QStringLiteral("the program died of a signal after:\n") + steps
                                         + QStringLiteral("\nfailed:\n") + failed));
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("failed checks:\n") + failed));
    QCOMPARE(result.exitCode, 0);
    // A step the program kept from the user is shown as a skip, so that it is not taken for walked.
    const QString skipped = walkLines(result.log, QStringLiteral("SKIPPED")).join(QLatin1Char('\n'));
    if (!skipped.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the walk passed, with steps skipped:\n") + skipped));
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], kWalkArgument) == 0)
            return runWalkChild(argc, argv);
    }
    quillcat::Application app(argc, argv);
    ProgramWalkTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "program_walk_qtest.moc"
