// The updater program end to end: a copy of `online` in a temporary program
// folder, run unattended against a real FTP server, replaces the stand-in
// client, which it closes and starts again; a client that refuses keeps
// everything as it was.

#include "tests/support/FileTree.h"
#include "tests/support/ftp/FtpTestServer.h"

#include "platform/core/SettingsStore.h"
#include "platform/net/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QLockFile>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

using testfiles::readFile;
using testfiles::writeFile;
using testing_ftp::FtpTestServer;

namespace {

bool copyExecutable(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite, so an older copy has to go first; that there was none is no
    // failure.
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from) | QFileDevice::ExeOwner);
}

// Polls every 50 ms, testing the condition before the deadline, and returns false once two minutes
// are over. The thread sleeps in between and no Qt events are handled.
bool waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(120000); // room for a loaded machine
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class OnlineProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_ftp::pyftpdlibAvailable())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        program = dir.filePath(QStringLiteral("program"));
        server = dir.filePath(QStringLiteral("server"));
        QDir().mkpath(program);
        QDir().mkpath(server);
        const QString bin = QStringLiteral(QUILLON_BIN_DIR);
        ASSERT_TRUE(copyExecutable(bin + QStringLiteral("/online"), program + QStringLiteral("/online")));
        ASSERT_TRUE(copyExecutable(bin + QStringLiteral("/updater_standin_client"),
                                   program + QStringLiteral("/Quillcat")));
        for (const QString& lib : QDir(bin).entryList({QStringLiteral("*.so*")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(bin + QLatin1Char('/') + lib, program + QLatin1Char('/') + lib));

        env = QProcessEnvironment::systemEnvironment();
        // The process id keeps two test processes running at the same time from using one name.
        instanceName = QStringLiteral("quillcat-online-test-%1").arg(QCoreApplication::applicationPid());
        lockFolder = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(lockFolder);
        // The instance folder is trusted only when nobody else may enter it.
        QFile::setPermissions(lockFolder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("QUILLON_INSTANCE_NAME"), instanceName);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), lockFolder);
        // This is the parent of the quillon folder whose settings.db is filled below, which keeps
        // the user's own settings out of the run.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("STANDIN_MARK"), dir.filePath(QStringLiteral("starts")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        ASSERT_TRUE(ftp.start(server));
        QDir().mkpath(dir.filePath(QStringLiteral("config/quillon")));
        platform::SettingsStore settings(dir.filePath(QStringLiteral("config/quillon/settings.db")));
        const QString slot = QStringLiteral("ConOnline\\Server0");
        auto set = [&](const QString& section, const char* name, const QString& value) {
            settings.writeSetting(platform::kClientKey, section, QString::fromLatin1(name), value);
        };
        set(slot, "Host", QStringLiteral("127.0.0.1"));
        set(slot, "Port", QString::number(ftp.port()));
        set(slot, "User", QString::fromLatin1(FtpTestServer::kUser));
        set(slot, "Password", QString::fromLatin1(FtpTestServer::kPassword));
        set(QStringLiteral("ConOnline\\Version"), "Version", QStringLiteral("2.0"));
    }

    void TearDown() override
    {
        // Whatever copy of the stand-in still runs is asked to go.
        platform::SingleInstance::requestClose(instanceName, lockFolder, 5000);
        waitUntil([this] { return !platform::SingleInstance::isRunning(instanceName, lockFolder); });
    }

    // The answer goes into a copy of the environment, so env, which the updater gets later, stays
    // as it was. The client is started detached because it must outlive the local QProcess, whose
    // destructor kills a process it still owns.
    bool startClientWith(const QString& answer)
    {
        QProcess client;
        QProcessEnvironment clientEnv = env;
        clientEnv.insert(QStringLiteral("STANDIN_ANSWER"), answer);
        client.setProcessEnvironment(clientEnv);
        client.setProgram(program + QStringLiteral("/Quillcat"));
        client.setWorkingDirectory(program);
        if (!client.startDetached())
            return false;
        // Waits for the socket, not just for the process, so that a close request cannot arrive
        // too early.
        return waitUntil([this] { return platform::SingleInstance::isListening(instanceName, lockFolder, 200); });
    }

    // Gives back the exit code, or -1 when the program did not start or finish within five
    // minutes; output is left alone in that case.
    int runOnline(QString* output)
    {
        QProcess online;
        online.setProcessEnvironment(env);
        online.start(program + QStringLiteral("/online"), {QStringLiteral("--unattended")});
        if (!online.waitForFinished(300000))
            return -1;
        *output = QString::fromUtf8(online.readAllStandardOutput());
        return online.exitCode();
    }

    QTemporaryDir dir;
    QString program;
    QString server;
    QString instanceName;
    QString lockFolder;
    QProcessEnvironment env;
    FtpTestServer ftp;
};

} // namespace

TEST_F(OnlineProgramTest, ReplacesTheClientAndStartsItAgain)
{
    const QByteArray client = readFile(program + QStringLiteral("/Quillcat"));
    writeFile(server + QStringLiteral("/filenum"), "min\t1\r\nQuillcat\t\t\t2.1\r\nnotes.txt\t\t\t2.1\r\n");
    writeFile(server + QStringLiteral("/Quillcat"), client); // the same program, so it can start again
    writeFile(server + QStringLiteral("/notes.txt"), "notes");
    ASSERT_TRUE(startClientWith(QStringLiteral("close")));

    QString output;
    EXPECT_EQ(runOnline(&output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("status: 正在关闭客户端应用程序！"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("message: 系统更新完毕！谢谢使用！"))) << output.toStdString();
    EXPECT_EQ(readFile(program + QStringLiteral("/notes.txt")), QByteArray("notes"));
    // One line comes from startClientWith and the second from the client that the updater started
    // again.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("starts"))), QByteArray("started\nstarted\n"));
    EXPECT_TRUE(platform::SingleInstance::isListening(instanceName, lockFolder, 5000));
}

TEST_F(OnlineProgramTest, AClientThatRefusesKeepsEverything)
{
    // notes.txt stands before Quillcat in the list, so its absence afterwards shows that the
    // client is asked before the first file is copied.
    writeFile(server + QStringLiteral("/filenum"), "min\t1\r\nnotes.txt\t\t\t2.1\r\nQuillcat\t\t\t2.1\r\n");
    writeFile(server + QStringLiteral("/Quillcat"), "new");
    writeFile(server + QStringLiteral("/notes.txt"), "notes");
    ASSERT_TRUE(startClientWith(QStringLiteral("refuse")));

    QString output;
    EXPECT_EQ(runOnline(&output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("message: 关闭客户端应用程序出错！"))) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(platform::SingleInstance::isRunning(instanceName, lockFolder));

    // The stand-in refuses the tear-down's request too: stop it by its lock's owner.
    qint64 pid = 0;
    QString host, app;
    QLockFile probe(lockFolder + QLatin1Char('/') + instanceName + QStringLiteral(".lock"));
    // A pid of 0 would make kill signal the test's own process group, so the lock's answer is used
    // only when it is positive.
    if (probe.getLockInfo(&pid, &host, &app) && pid > 0)
        ::kill(pid_t(pid), SIGTERM);
}

TEST_F(OnlineProgramTest, NothingNewerEndsWithTwo)
{
    // The list holds just its minimum line and no file, so version 2.0 has nothing to install;
    // exit code 2 tells this apart from success (0) and failure (1).
    writeFile(server + QStringLiteral("/filenum"), "min\t1\r\n");
    QString output;
    EXPECT_EQ(runOnline(&output), 2) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("message: 你已经是最新版本，不需要升级！")));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
