// Whole update runs against a real FTP server on 127.0.0.1, in a temporary
// program folder, with a scripted client: good lists of every kind, hostile
// names, a signed list, broken connections and a client that will not close.

#include "tests/support/ftp/FtpTestServer.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "updater/ClientControl.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterProgram.h"

#include "tests/support/FileTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testfiles::readFile;
using testfiles::snapshot;
using testfiles::writeFile;
#include <sodium.h>
#include <unistd.h>

using namespace updater;
using testing_ftp::FtpTestServer;

namespace {

// Runs the whole updater in this process against an FTP server, with the client replaced by a
// scripted one that answers as the test says and records what it was asked. The fixture keeps the
// settings, the message sink and the status texts, and runUpdate builds a new run on them. A
// typical test publishes a list, starts the server, runs the update and then compares folders,
// settings and messages. Since the fixture's state outlives a single run, a test with several runs
// clears the messages between them.
class ScriptedClient : public ClientControl
{
public:
    CloseAnswer answer = CloseAnswer::Closing;
    int asked = 0;
    QStringList started;

    CloseAnswer askToClose(const KeepWaiting&) override
    {
        ++asked;
        return answer;
    }
    // Both waits succeed at once, so a test's result hangs on the answer to the close request
    // alone.
    bool waitUntilEnded(int, const KeepWaiting&) override { return true; }
    bool start(const QString& program) override
    {
        started << QFileInfo(program).fileName();
        return true;
    }
    bool waitUntilAnswering(int, const KeepWaiting&) override { return true; }
};

class UpdateRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_ftp::pyftpdlibAvailable())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        program = dir.filePath(QStringLiteral("program"));
        server = dir.filePath(QStringLiteral("server"));
        outside = dir.filePath(QStringLiteral("outside"));
        for (const QString& f : {program, server, outside})
            QDir().mkpath(f);
        settings = std::make_unique<platform::SettingsStore>(dir.filePath(QStringLiteral("settings.db")));
        set(QStringLiteral("ConOnline\\Version"), "Version", QStringLiteral("2.0"));
    }

    void set(const QString& section, const char* name, const QString& value)
    {
        settings->writeSetting(platform::kClientKey, section, QString::fromLatin1(name), value);
    }
    QString get(const QString& section, const char* name)
    {
        return settings->readSetting(platform::kClientKey, section, QString::fromLatin1(name));
    }

    // Replaces the list and writes the given files; files from an earlier call stay on the server.
    // Keys use forward slashes even where the list has backslashes.
    void publish(const QByteArray& list, const QMap<QString, QByteArray>& files = {})
    {
        writeFile(server + QStringLiteral("/filenum"), list);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeFile(server + QLatin1Char('/') + it.key(), it.value());
    }

    // Puts the port into the settings, as it is known only after the start. Zero bytes per second,
    // the default, is used where a test needs no slow transfer.
    bool startServer(int bytesPerSecond = 0)
    {
        if (!ftp.start(server, bytesPerSecond))
            return false;
        useServer(ftp.port());
        return true;
    }

    void useServer(int port)
    {
        const QString slot = QStringLiteral("ConOnline\\Server0");
        set(slot, "Host", QStringLiteral("127.0.0.1"));
        set(slot, "Port", QString::number(port));
        set(slot, "User", QString::fromLatin1(FtpTestServer::kUser));
        set(slot, "Password", QString::fromLatin1(FtpTestServer::kPassword));
    }

    // Each call makes a fresh UpdateRun, while settings, client, sink and statuses carry over from
    // the call before. The version stored by a successful run therefore counts as installed in the
    // next one.
    UpdateRun::Outcome runUpdate()
    {
        UpdateRun::Services services;
        services.client = &client;
        // pump is looked up at each call, so a test can set or clear it between runs; the check is
        // needed because calling an empty std::function throws.
        services.pumpEvents = [this] {
            if (pump)
                pump();
        };
        services.runHelper = runHelperProgram;
        // The fixed day makes the stored update date predictable: 20261215.
        services.today = [] { return QDate(2026, 12, 15); };
        UpdateRun run(*settings, sink, program, services);
        // This status text says that the temporary folder has been made, which comes before the
        // first download; the flag is not reset for a later run.
        run.setStatusHandler([this](const QString& text) {
            statuses << text;
            if (text == QStringLiteral("临时子目录建立完毕"))
                downloading = true;
        });
        return run.run();
    }

    QStringList messages() const { return sink.texts(); }

    QTemporaryDir dir;
    QString program;
    QString server;
    QString outside;
    std::unique_ptr<platform::SettingsStore> settings;
    FtpTestServer ftp;
    ScriptedClient client;
    platform::ScriptedMessageSink sink;
    QStringList statuses;
    bool downloading = false;
    std::function<void()> pump;
};

const QString kVersion = QStringLiteral("ConOnline\\Version");

} // namespace

TEST_F(UpdateRunTest, AGoodListInstallsEveryKindAndRestartsTheClient)
{
    writeFile(program + QStringLiteral("/Quillcat"), "old client");
    // Against the installed 2.0, old.txt at 1.9 is skipped although the server holds it.
    // Backslashes in the list become folders below the program folder, so index.html lands in
    // help/deep.
    publish("min\t1.0\r\n"
            "Quillcat\t\t\t2.1\r\n"
            "data\\ref.mdb\t\t\t2.1\r\n"
            "help\\deep\\index.html\t\t\t2.2\r\n"
            "old.txt\t\t\t1.9\r\n",
            {{QStringLiteral("Quillcat"), "\x7F"
                                          "ELF new client"},
             {QStringLiteral("data/ref.mdb"), "db"},
             {QStringLiteral("help/deep/index.html"), "<html>"},
             {QStringLiteral("old.txt"), "never"}});
    ASSERT_TRUE(startServer());
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Installed) << messages().join('|').toStdString();
    EXPECT_EQ(readFile(program + QStringLiteral("/Quillcat")), QByteArray("\x7F"
                                                                          "ELF new client"));
    EXPECT_EQ(readFile(program + QStringLiteral("/data/ref.mdb")), QByteArray("db"));
    EXPECT_EQ(readFile(program + QStringLiteral("/help/deep/index.html")), QByteArray("<html>"));
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/old.txt")));
    // The stored version is the highest in the list, 2.2 from index.html, and not the client's own
    // 2.1.
    EXPECT_EQ(get(kVersion, "Version"), QStringLiteral("2.2"));
    EXPECT_EQ(get(kVersion, "UpDate"), QStringLiteral("20261215"));
    EXPECT_FALSE(get(QStringLiteral("ConOnline\\Registered"), "Quillcat").isEmpty());
    EXPECT_EQ(client.asked, 1);
    EXPECT_EQ(client.started, QStringList{QStringLiteral("Quillcat")});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("系统更新完毕！谢谢使用！")});
    EXPECT_TRUE(statuses.contains(QStringLiteral("临时文件夹已经删除！")));
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/filenum")));
}

TEST_F(UpdateRunTest, ANewUpdaterWaitsForTheClientsNextStart)
{
    // online is an updater file and libTarnic.so a component. The component makes the run ask the
    // client to close, while the updater is only staged under ontemp and flagged with UpFile.
    publish("min\t1.0\r\nonline\t\t\t2.1\r\nlibTarnic.so\t\t\t2.1\r\n",
            {{QStringLiteral("online"), "\x7F"
                                        "ELF new updater"},
             {QStringLiteral("libTarnic.so"), "lib"}});
    ASSERT_TRUE(startServer());
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Installed) << messages().join('|').toStdString();
    const QString staged = program + QStringLiteral("/ontemp/online");
    EXPECT_EQ(readFile(staged), QByteArray("\x7F"
                                           "ELF new updater"));
    // FTP transfers the contents without permissions, so the updater has to make the file
    // executable itself.
    EXPECT_TRUE(QFileInfo(staged).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/online")));
    EXPECT_EQ(readFile(program + QStringLiteral("/libTarnic.so")), QByteArray("lib"));
    EXPECT_EQ(get(kVersion, "UpFile"), QStringLiteral("T"));
    EXPECT_EQ(client.asked, 1);
    EXPECT_TRUE(client.started.isEmpty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("系统更新完毕！谢谢使用！请重新运行客户端！")});
}

TEST_F(UpdateRunTest, HostileListsTouchNothing)
{
    // The name plugins\x looks harmless on its own; it has to be refused because plugins is a link
    // that leads out of the program folder.
    ASSERT_TRUE(QFile::link(outside, program + QStringLiteral("/plugins")));
    writeFile(outside + QStringLiteral("/x"), "outside");
    const auto programBefore = snapshot(program);
    const auto outsideBefore = snapshot(outside);
    const char* lists[] = {
        "min\t1\r\nok.txt\t\t\t3\r\n..\\x\t\t\t3\r\n",
        "min\t1\r\n/etc/x\t\t\t3\r\n",
        "min\t1\r\nC:\\x\t\t\t3\r\n",
        "min\t1\r\nplugins\\x\t\t\t3\r\n",
    };
    ASSERT_TRUE(startServer());
    writeFile(server + QStringLiteral("/ok.txt"), "ok");
    writeFile(server + QStringLiteral("/plugins/x"), "evil");
    for (const char* list : lists) {
        publish(list);
        sink.shown.clear();
        EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed) << list;
        EXPECT_EQ(messages().size(), 1) << list;
        EXPECT_EQ(snapshot(program), programBefore) << list;
        EXPECT_EQ(snapshot(outside), outsideBefore) << list;
    }
    EXPECT_EQ(get(kVersion, "Version"), QStringLiteral("2.0"));
    EXPECT_EQ(client.asked, 0);
}

TEST_F(UpdateRunTest, ListsThatEndTheRunEarly)
{
    struct Case
    {
        const char* list;
        UpdateRun::Outcome outcome;
        const char* message;
    };
    // With 2.0 installed, a bare minimum line and a file at 1.5 both give nothing to do; a minimum
    // of 3.0 ends in a failure even though a.txt at 4 is newer.
    const Case cases[] = {
        {"min\t1.0\r\n", UpdateRun::Outcome::UpToDate, "你已经是最新版本，不需要升级！"},
        {"min\t1.0\r\na.txt\t\t\t1.5\r\n", UpdateRun::Outcome::UpToDate, "你已经是最新版本，不需要升级！"},
        {"min\t3.0\r\na.txt\t\t\t4\r\n", UpdateRun::Outcome::Failed, "您的版本太低，请重新安装后再升级！"},
    };
    ASSERT_TRUE(startServer());
    for (const Case& c : cases) {
        publish(c.list);
        sink.shown.clear();
        EXPECT_EQ(runUpdate(), c.outcome) << c.list;
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)}) << c.list;
    }
    EXPECT_EQ(snapshot(program).size(), 0);
}

TEST_F(UpdateRunTest, AnEmptyInstalledVersionIsTheBuiltOne)
{
    set(kVersion, "Version", QString());
    // No installed version is stored, so 1.5 is compared with the version built into the program,
    // which must not be below it for this to hold.
    publish("min\t1.0\r\na.txt\t\t\t1.5\r\n");
    ASSERT_TRUE(startServer());
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::UpToDate) << messages().join('|').toStdString();
}

TEST_F(UpdateRunTest, ABrokenOrMissingServerInstallsNothing)
{
    // The large file comes first and the server is slowed down, so that the
    // stop always lands inside its transfer.
    publish("min\t1\r\nbig.txt\t\t\t3\r\nQuillcat\t\t\t3\r\n",
            {{QStringLiteral("big.txt"), QByteArray(400000, 'b')}, {QStringLiteral("Quillcat"), "new"}});
    ASSERT_TRUE(startServer(50000));
    int reports = 0;
    // Counting begins with the download, and the second call after that stops the server. At 50000
    // bytes a second the 400000 bytes take about eight seconds, which leaves room for the stop.
    pump = [&] {
        if (downloading && ++reports == 2)
            ftp.stop();
    };
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed);
    EXPECT_TRUE(std::any_of(statuses.cbegin(), statuses.cend(), [](const QString& s) {
        return s.startsWith(QStringLiteral("Err:")) && s.endsWith(QStringLiteral("下载文件信息错误"));
    })) << statuses.join('|').toStdString();
    EXPECT_EQ(snapshot(program).size(), 0);
    EXPECT_EQ(client.asked, 0);

    pump = nullptr;
    sink.shown.clear();
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("mervo升级服务器正在更新中，请您稍后连接！")});
}

TEST_F(UpdateRunTest, TheNetworkTestNeedsAnAnswer)
{
    // A port is reserved and released to get one that nobody answers on. The test address and the
    // FTP slot both use it, and the network message shows that the test address is tried first.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    set(QStringLiteral("ConOnline"), "TestURL", QStringLiteral("http://127.0.0.1:%1/").arg(port));
    useServer(port);
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("网络连接失败，请正确设置网络配置后重试！")});
}

// A client that refuses, does not answer, or whose socket is another
// account's (which proves nothing about the client) keeps every file.
TEST_F(UpdateRunTest, AClientThatIsNotClosedKeepsItsFiles)
{
    writeFile(program + QStringLiteral("/Quillcat"), "old client");
    // notes.txt stands before the client in the list, so an update that copied file by file and
    // asked only on reaching Quillcat would change the folder.
    publish("min\t1\r\nnotes.txt\t\t\t3\r\nQuillcat\t\t\t3\r\n",
            {{QStringLiteral("notes.txt"), "notes"}, {QStringLiteral("Quillcat"), "new"}});
    ASSERT_TRUE(startServer());
    const QString notOurs = QStringLiteral("客户端的运行标志不属于当前用户！");
    const auto before = snapshot(program);
    for (const auto answer : {ClientControl::CloseAnswer::Refused, ClientControl::CloseAnswer::NoAnswer,
                              ClientControl::CloseAnswer::NotTrusted}) {
        SCOPED_TRACE(int(answer));
        client.answer = answer;
        statuses.clear();
        sink.shown.clear();
        EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("关闭客户端应用程序出错！")});
        // The extra status belongs to NotTrusted alone: the comparison demands it there and
        // forbids it for the other two answers.
        EXPECT_EQ(statuses.contains(notOurs), answer == ClientControl::CloseAnswer::NotTrusted);
        EXPECT_EQ(snapshot(program), before);
        EXPECT_EQ(get(kVersion, "Version"), QStringLiteral("2.0"));
    }
}

TEST_F(UpdateRunTest, AnUnsignedRunnerIsOnlyRecorded)
{
    // A runner needs no closed client, so nobody is asked. The entry under Registered and the new
    // version 3 show that the run still counts the file as dealt with.
    publish("min\t1\r\nrun\t\t\t3\r\n", {{QStringLiteral("run"), "#!/bin/sh\ntouch ran\n"}});
    ASSERT_TRUE(startServer());
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Installed) << messages().join('|').toStdString();
    EXPECT_EQ(client.asked, 0);
    EXPECT_TRUE(client.started.isEmpty());
    EXPECT_FALSE(get(QStringLiteral("ConOnline\\Registered"), "run").isEmpty());
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在重新启动客户端系统！")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在删除临时文件！")));
    EXPECT_EQ(get(kVersion, "Version"), QStringLiteral("3"));
    EXPECT_EQ(snapshot(program).size(), 0) << "a runner is never copied";
}

TEST_F(UpdateRunTest, ASignedListRunsItsRunnerAndRefusesATamperedFile)
{
    // sodium_init returns 0 the first time and 1 when it was already done; only a negative value
    // is a failure.
    ASSERT_GE(sodium_init(), 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // The key pair is new in each run; its public half goes into the settings and its secret half
    // signs the lists here.
    crypto_sign_keypair(publicKey, secretKey);
    set(QStringLiteral("ConOnline"), "UpdateKey",
        QString::fromLatin1(QByteArray(reinterpret_cast<char*>(publicKey), sizeof publicKey).toBase64()));

    const QString mark = dir.filePath(QStringLiteral("ran"));
    const QByteArray runner = "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n";
    const QByteArray notes = "notes";
    auto sha = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); };
    // The list carries the SHA-256 of the real notes in its second field, whatever is served.
    // Passing other bytes gives a list with a valid signature whose file does not match its hash.
    auto publishSigned = [&](const QByteArray& servedNotes) {
        const QByteArray list = "min\t1\r\nrun\t" + sha(runner) + "\t\t3\r\nnotes.txt\t" + sha(notes)
                                + "\t\t3\r\n";
        unsigned char signature[crypto_sign_BYTES];
        // The signature covers the exact bytes of the list and is stored raw in filenum.sig, so
        // the list has to be published unchanged.
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(list.constData()),
                             quint64(list.size()), secretKey);
        publish(list, {{QStringLiteral("run"), runner}, {QStringLiteral("notes.txt"), servedNotes}});
        writeFile(server + QStringLiteral("/filenum.sig"),
                  QByteArray(reinterpret_cast<char*>(signature), sizeof signature));
    };
    ASSERT_TRUE(startServer());

    // The runner itself is intact and listed first, yet its mark must be missing: one bad file has
    // to stop the run before the runner is executed.
    publishSigned("tampered");
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("文件比较发生异常，请与MERVO管理中心联系！")});
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_EQ(snapshot(program).size(), 0);

    sink.shown.clear();
    publishSigned(notes);
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Installed) << messages().join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(mark));
    EXPECT_EQ(readFile(program + QStringLiteral("/notes.txt")), notes);

    // A list whose signature does not match is refused before any download.
    writeFile(server + QStringLiteral("/filenum.sig"), QByteArray(crypto_sign_BYTES, 'x'));
    set(kVersion, "Version", QStringLiteral("2.0"));
    sink.shown.clear();
    // The version is back at 2.0, so the list is newer again and the bad signature is what ends
    // the run.
    EXPECT_EQ(runUpdate(), UpdateRun::Outcome::Failed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("文件比较发生异常，请与MERVO管理中心联系！")});
}

TEST_F(UpdateRunTest, AnUnwritableProgramFolderChangesNothing)
{
    publish("min\t1\r\nnotes.txt\t\t\t3\r\n", {{QStringLiteral("notes.txt"), "notes"}});
    ASSERT_TRUE(startServer());
    // Permissions stop an ordinary user; root is stopped only by an immutable folder.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = ::geteuid() == 0;
    if (root && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), program}) != 0)
        GTEST_SKIP() << "the folder cannot be made unwritable for root here";
    // The outcome is kept and checked later, so that the folder becomes writable again first;
    // otherwise the temporary folder could not be removed.
    const UpdateRun::Outcome outcome = runUpdate();
    // The immutable flag has to go first, because even root cannot change the permissions of an
    // immutable folder.
    if (root)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), program});
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(outcome, UpdateRun::Outcome::Failed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("建立临时目录错误，请检查磁盘空间！")});
    EXPECT_EQ(get(kVersion, "Version"), QStringLiteral("2.0"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
