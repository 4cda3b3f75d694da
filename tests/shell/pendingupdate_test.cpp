// Completion of a pending update: the version list, the names it may use, the
// all-or-nothing install, and whole runs against a real FTP server on
// 127.0.0.1 with good, hostile and broken lists.

#include "tests/support/ftp/FtpTestServer.h"

#include "platform/core/CodePage.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/net/FtpClient.h"
#include "shell/PendingUpdate.h"
#include "platform/net/UpdateInstaller.h"
#include "shell/VersionList.h"
#include "shell/frmftp.h"

#include "tests/support/FileTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using testfiles::readFile;
using testfiles::snapshot;
using testfiles::writeFile;

using namespace shell;
using platform::UpdateInstaller;
using platform::UpdateServerSettings;
using testing_ftp::FtpTestServer;

namespace {

// Exercises a pending update at three levels: parsing the version list, whole runs over FTP, and
// the dialog around a run. A run test publishes a list and files into a temporary server folder,
// starts the FTP server on it, and lets PendingUpdate work on a temporary program folder. It then
// compares the result code, the folder contents and the pending setting. The server must be
// started before account() is called, because the account carries the server's port. The window
// tests reuse that fixture with scripted answers in place of a user. This helper gives the lists
// the GBK bytes that the parser expects.
QByteArray gbk(const QString& text)
{
    QByteArray out;
    platform::wideToMultiByte(platform::CP_GBK, text, &out);
    return out;
}


// --- the version list ---

TEST(VersionList, ReadsEntriesAndFlagsByTheLineRules)
{
    // name and flag are compared only when entry is true, so rows for lines that yield nothing
    // leave them empty.
    struct Case
    {
        const char* line;
        bool entry;
        const char* name;
        bool flag;
    };
    // A line needs a tab to become an entry; "no tab here 1" gives none despite its ending. The
    // name is the text before the first tab with outer blanks removed, and it may be empty. The
    // flag needs the line to end in exactly a space and a 1: "x 1" sets it, while "x 11", "x 1 "
    // with its trailing space, "x1" and a 1 directly after the tab do not.
    const Case cases[] = {
        {"", false, "", false},
        {"no tab here 1", false, "", false},
        {"a.dll\tx 1", true, "a.dll", true},
        {"  sub\\a.dll  \t3.3.2 1", true, "sub\\a.dll", true},
        {"a.dll\tx 11", true, "a.dll", false},
        {"a.dll\tx 1 ", true, "a.dll", false},
        {"a.dll\tx1", true, "a.dll", false},
        {"a.dll\t1", true, "a.dll", false},
        {"b.txt\tfirst\tsecond", true, "b.txt", false},
        {"\tnothing before 1", true, "", true},
    };
    for (const Case& c : cases) {
        const QList<VersionEntry> entries = VersionList::parseText(QString::fromLatin1(c.line));
        // This has to be an ASSERT, since first() below must not be called on an empty list.
        ASSERT_EQ(entries.size(), c.entry ? 1 : 0) << c.line;
        if (c.entry) {
            EXPECT_EQ(entries.first().name, QLatin1String(c.name)) << c.line;
            EXPECT_EQ(entries.first().registerFlag, c.flag) << c.line;
        }
    }
}

TEST(VersionList, KeepsOrderAndDuplicatesAndReadsTheAnsiCodePage)
{
    // The bytes include a blank line, which is skipped, and a last line without a line end, which
    // still counts. b.dll appears twice with different flags, and both entries stay, in list
    // order.
    const QByteArray bytes = gbk(QStringLiteral("模板\\中文.txt\t1\r\n\r\nb.dll\tv 1\r\nb.dll\tv\r\nc\td"));
    QList<VersionEntry> entries;
    ASSERT_TRUE(VersionList::parse(bytes, &entries));
    const QList<VersionEntry> expected = {{QStringLiteral("模板\\中文.txt"), false},
                                          {QStringLiteral("b.dll"), true},
                                          {QStringLiteral("b.dll"), false},
                                          {QStringLiteral("c"), false}};
    EXPECT_EQ(entries, expected);
    // 0xFF cannot start a GBK character, so the whole list is refused. entries still held four
    // items from the call above, so the empty check shows that a failed parse also clears the
    // output.
    EXPECT_FALSE(VersionList::parse(QByteArray("a\t\xff\xff\xff 1\r\n"), &entries));
    EXPECT_TRUE(entries.isEmpty());
}

TEST(VersionList, OnlyTheExactTemporaryPrefixIsTemporary)
{
    // The prefix is case-sensitive and includes the backslash: baktempx.dll begins with the same
    // seven letters but lacks the separator.
    EXPECT_TRUE(VersionList::isTemporary(QStringLiteral("baktemp\\x.dll")));
    EXPECT_FALSE(VersionList::isTemporary(QStringLiteral("BakTemp\\x.dll")));
    EXPECT_FALSE(VersionList::isTemporary(QStringLiteral("baktempx.dll")));
}

// Gives each test a fresh program folder and, beside it, an outside folder whose file stands for
// anything an update must not reach or use.
class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        program = m_dir.filePath(QStringLiteral("program"));
        outside = m_dir.filePath(QStringLiteral("outside"));
        QDir().mkpath(program);
        QDir().mkpath(outside);
        writeFile(outside + QStringLiteral("/victim.dll"), "outside");
    }

    void stage(UpdateInstaller& installer, const QString& relative, const QByteArray& bytes)
    {
        const QString path = installer.stagedPath(relative);
        ASSERT_FALSE(path.isEmpty());
        writeFile(path, bytes);
    }

    // Owns the whole tree on disk, which is removed when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString program;
    QString outside;
};

TEST_F(InstallerTest, TheRollbackToolMustBeAFileOfTheProgramFolder)
{
    EXPECT_TRUE(rollbackToolPath(program).isEmpty());
    // The link leads to an existing file, so a plain existence check would accept it. The empty
    // path expected next shows that a link out of the program folder does not count as the tool.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim.dll"), program + QStringLiteral("/Kovrand.exe")));
    EXPECT_TRUE(rollbackToolPath(program).isEmpty());
    // Removes the link and leaves its target. Without this step the following write would go
    // through the link into the outside folder.
    QFile::remove(program + QStringLiteral("/Kovrand.exe"));
    writeFile(program + QStringLiteral("/Kovrand.exe"), "#!/bin/sh\n");
    EXPECT_EQ(QFileInfo(rollbackToolPath(program)).fileName(), QStringLiteral("Kovrand.exe"));
}

// --- whole runs against a real server ---

class UpdateRunTest : public ::testing::Test
{
protected:
    // Builds the starting state of every run: an old installation, an empty server folder, an
    // outside folder and a settings store that marks an update as pending. A skip or failed
    // assertion here keeps the test body from running, so tests may rely on settings being set.
    void SetUp() override
    {
        if (!testing_ftp::pyftpdlibAvailable())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        ASSERT_TRUE(m_dir.isValid());
        program = m_dir.filePath(QStringLiteral("program"));
        server = m_dir.filePath(QStringLiteral("server"));
        outside = m_dir.filePath(QStringLiteral("outside"));
        for (const QString& folder : {program, server, outside})
            QDir().mkpath(folder);
        // Two old files give a good run something to replace and a failed run something to
        // preserve.
        writeFile(program + QStringLiteral("/Quillcat"), "old program");
        writeFile(program + QStringLiteral("/module/t.mod"), "old template");
        writeFile(outside + QStringLiteral("/victim.dll"), "outside");
        // The database lies beside the program folder, not in it, so that writing settings cannot
        // alter a snapshot of the program folder.
        settings = std::make_unique<platform::SettingsStore>(m_dir.filePath(QStringLiteral("settings.db")));
        // This value is what makes pending() true at the start; a completed run has to clear it
        // and a failed one must leave it.
        settings->writeSetting(platform::kClientKey, QStringLiteral("ConOnline\\Version"),
                               QStringLiteral("append"), QStringLiteral("T"));
    }

    // Writes the list as versionnum in the server folder and each file under its key. Keys use
    // forward slashes, while names inside the list use backslashes. Files from earlier calls stay,
    // so a test can replace just the list while the server is running.
    void publish(const QString& list, const QMap<QString, QByteArray>& files = {})
    {
        writeFile(server + QStringLiteral("/versionnum"), gbk(list));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeFile(server + QLatin1Char('/') + it.key(), it.value());
    }

    bool startServer(int bytesPerSecond = 0) { return ftp.start(server, bytesPerSecond); }

    platform::FtpAccount account(const char* password = FtpTestServer::kPassword) const
    {
        return {QStringLiteral("127.0.0.1"), ftp.port(), QString::fromLatin1(FtpTestServer::kUser),
                QString::fromLatin1(password)};
    }

    // Runs the update once and closes it down before returning, so callers inspect the folders in
    // their final state. Short timeouts keep a dead server from holding up the test. Step and
    // progress handlers must be set before this call; detail() and failureMessage() can still be
    // read after it.
    PendingUpdate::Result runUpdate(PendingUpdate& update)
    {
        update.setTimeouts(5, 5);
        update.setStatusHandler([this](const QString& text) { statuses << text; });
        const PendingUpdate::Result result = update.run();
        update.closeDown();
        return result;
    }

    bool pending() const { return PendingUpdate::isPending(*settings); }

    // Declared first and so destroyed last, after the settings store and the server that work on
    // files inside it.
    QTemporaryDir m_dir;
    QString program;
    QString server;
    QString outside;
    std::unique_ptr<platform::SettingsStore> settings;
    FtpTestServer ftp;
    // Collects status texts for the whole test and is not cleared between runs.
    QStringList statuses;
};

TEST_F(UpdateRunTest, AGoodListIsInstalledRecordedAndCleared)
{
    // One list covers many cases: replaced files, a padded name, two files in a folder that does
    // not exist yet, an empty file, a name listed twice, a temporary file and a name outside
    // ASCII.
    publish(QStringLiteral("Quillcat\t3.3.3\r\n"
                           "  sub\\a.dll \tcomponent 1\r\n"
                           "sub\\b.dll\tsame folder\r\n"
                           "module\\t.mod\tother folder\r\n"
                           "sub\\a.dll\tlisted twice 1\r\n"
                           "baktemp\\setup.dat\ttemporary 1\r\n"
                           "中文\\说明.txt\tgbk name\r\n"),
            {{QStringLiteral("Quillcat"), "new program"},
             {QStringLiteral("sub/a.dll"), "component a"},
             {QStringLiteral("sub/b.dll"), ""},
             {QStringLiteral("module/t.mod"), "new template"},
             {QStringLiteral("baktemp/setup.dat"), "temp"},
             {QStringLiteral("中文/说明.txt"), "readme"}});
    ASSERT_TRUE(startServer());
    PendingUpdate update(*settings, program, account());
    ASSERT_EQ(runUpdate(update), PendingUpdate::Result::Completed) << update.detail().toStdString();

    EXPECT_EQ(readFile(program + QStringLiteral("/Quillcat")), QByteArray("new program"));
    EXPECT_EQ(readFile(program + QStringLiteral("/sub/a.dll")), QByteArray("component a"));
    EXPECT_EQ(readFile(program + QStringLiteral("/sub/b.dll")), QByteArray());
    EXPECT_EQ(readFile(program + QStringLiteral("/module/t.mod")), QByteArray("new template"));
    EXPECT_EQ(readFile(program + QStringLiteral("/中文/说明.txt")), QByteArray("readme"));
    // Neither the temporary folder nor the downloaded list may remain in the program folder after
    // a completed run.
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/baktemp")));
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/versionnum")));
    EXPECT_FALSE(pending());
    EXPECT_TRUE(statuses.contains(QStringLiteral("临时文件夹已经删除！")));

    // Three lines end in the flag, but one name is expected: both sub\a.dll lines give a single
    // record, and baktemp\setup.dat is temporary. The recorded name keeps the backslash of the
    // list.
    const platform::SettingPairs registered = settings->readSection(platform::kClientKey,
                                                                    QStringLiteral("ConOnline\\Registered"));
    QStringList names;
    for (const auto& pair : registered)
        names << pair.first;
    EXPECT_EQ(names, QStringList{QStringLiteral("sub\\a.dll")}) << "flagged, not temporary, recorded not run";
}

TEST_F(UpdateRunTest, AnEmptyListCountsAsNothingToDo)
{
    // The text has no tab, so it parses to zero entries. The list itself exists, which separates
    // this case from a missing list: the run completes and clears the pending mark.
    publish(QStringLiteral("version list without entries\r\n"));
    ASSERT_TRUE(startServer());
    const auto before = snapshot(program);
    PendingUpdate update(*settings, program, account());
    EXPECT_EQ(runUpdate(update), PendingUpdate::Result::Completed);
    EXPECT_FALSE(pending());
    EXPECT_EQ(snapshot(program), before);
}

TEST_F(UpdateRunTest, HostileListsTouchNothing)
{
    // Makes plugins\victim.dll look like a plain relative name although it leads to the outside
    // folder. The link is created before the snapshots, so it belongs to the state they expect.
    ASSERT_TRUE(QFile::link(outside, program + QStringLiteral("/plugins")));
    // Each list starts with a harmless a.dll, so a run that installed line by line would leave
    // that file behind. The second list shows why looking at the start of a name is not enough:
    // sub goes one level down, the two parent steps go two up, and the path ends beside the
    // program folder.
    const QString lists[] = {
        QStringLiteral("a.dll\tok\r\n..\\outside\\victim.dll\tup 1\r\n"),
        QStringLiteral("a.dll\tok\r\nsub\\..\\..\\outside\\victim.dll\tup\r\n"),
        QStringLiteral("a.dll\tok\r\n/etc/passwd\tabsolute\r\n"),
        QStringLiteral("a.dll\tok\r\n\\tmp\\x\tabsolute\r\n"),
        QStringLiteral("a.dll\tok\r\nC:\\Windows\\x.dll\tdrive\r\n"),
        QStringLiteral("a.dll\tok\r\nplugins\\victim.dll\tthrough a link 1\r\n"),
    };
    // The server really offers these files, so a refusal for them comes from the name check and
    // not from a failed download.
    writeFile(server + QStringLiteral("/a.dll"), "a");
    writeFile(server + QStringLiteral("/plugins/victim.dll"), "evil");
    ASSERT_TRUE(startServer());
    const auto programBefore = snapshot(program);
    const auto outsideBefore = snapshot(outside);
    for (const QString& list : lists) {
        // Only versionnum is rewritten; the server keeps running and the program folder must still
        // match the first snapshot in every round.
        publish(list);
        PendingUpdate update(*settings, program, account());
        EXPECT_EQ(runUpdate(update), PendingUpdate::Result::UnsafeList) << list.toStdString();
        EXPECT_TRUE(update.failureMessage().startsWith(QStringLiteral("版本信息文件中的文件名不合法")));
        EXPECT_EQ(snapshot(program), programBefore) << list.toStdString();
        EXPECT_EQ(snapshot(outside), outsideBefore) << list.toStdString();
        EXPECT_TRUE(pending());
    }
}

TEST_F(UpdateRunTest, AMissingFileInstallsNothing)
{
    // The missing file is third of five. Two files can be fetched before it, so the unchanged
    // snapshot shows that downloaded files are not installed until the whole list has arrived.
    publish(QStringLiteral("Quillcat\t1\r\nsub\\a.dll\t2\r\nmissing.dll\t3\r\nd.dll\t4\r\ne.dll\t5\r\n"),
            {{QStringLiteral("Quillcat"), "new program"},
             {QStringLiteral("sub/a.dll"), "a"},
             {QStringLiteral("d.dll"), "d"},
             {QStringLiteral("e.dll"), "e"}});
    ASSERT_TRUE(startServer());
    const auto before = snapshot(program);
    PendingUpdate update(*settings, program, account());
    EXPECT_EQ(runUpdate(update), PendingUpdate::Result::DownloadFailed);
    EXPECT_EQ(snapshot(program), before);
    EXPECT_TRUE(pending());
    ASSERT_GE(statuses.size(), 2);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Err:78下载文件信息错误"))) << statuses.join('|').toStdString();
    EXPECT_TRUE(statuses.contains(QStringLiteral("版本更新失败！")));
}

TEST_F(UpdateRunTest, AServerThatStopsMidwayInstallsNothing)
{
    // The large file comes first and the server is slowed down, so that its
    // transfer lasts seconds whatever the machine's load: the stop always lands
    // inside it, and the small file after it is never fetched.
    publish(QStringLiteral("big.dll\t2\r\nQuillcat\t1\r\n"),
            {{QStringLiteral("Quillcat"), "new program"}, {QStringLiteral("big.dll"), QByteArray(400000, 'b')}});
    // At 50000 bytes per second the 400000 bytes take about eight seconds.
    ASSERT_TRUE(startServer(50000));
    const auto before = snapshot(program);
    PendingUpdate update(*settings, program, account());
    bool downloading = false;
    // Progress is also reported outside the download step, so this flag tells the progress handler
    // when to count.
    update.setStepHandler([&](PendingUpdate::Step step) { downloading = step == PendingUpdate::Step::Download; });
    int reports = 0;
    update.setProgressHandler([&] {
        // The short circuit keeps reports from other steps out of the count, and comparing with
        // exactly 2 stops the server once, after the download has begun.
        if (downloading && ++reports == 2)
            ftp.stop();
        return true;
    });
    EXPECT_EQ(runUpdate(update), PendingUpdate::Result::DownloadFailed);
    // The detail names the file that was in transfer when the server went away.
    EXPECT_TRUE(update.detail().startsWith(QStringLiteral("big.dll"))) << update.detail().toStdString();
    EXPECT_EQ(snapshot(program), before);
    EXPECT_TRUE(pending());
}

TEST_F(UpdateRunTest, NoServerOrAWrongPasswordIsANetworkFailure)
{
    publish(QStringLiteral("a.dll\t1\r\n"));
    ASSERT_TRUE(startServer());
    {
        // Here the server answers but refuses the login. The result is the same as for a server
        // that is down, which the second half checks.
        PendingUpdate update(*settings, program, account("wrong"));
        EXPECT_EQ(runUpdate(update), PendingUpdate::Result::NoConnection);
        EXPECT_EQ(update.failureMessage(), QStringLiteral("网络连接异常，请检查是否能正确访问MERVO服务！"));
    }
    ftp.stop();
    PendingUpdate update(*settings, program, account());
    EXPECT_EQ(runUpdate(update), PendingUpdate::Result::NoConnection);
    EXPECT_TRUE(pending());
}

TEST_F(UpdateRunTest, AMissingListIsReported)
{
    // Nothing was published, so the login succeeds and only versionnum is absent. That must give
    // its own result, not NoConnection.
    ASSERT_TRUE(startServer());
    PendingUpdate update(*settings, program, account());
    EXPECT_EQ(runUpdate(update), PendingUpdate::Result::ListMissing);
    EXPECT_TRUE(pending());
}

TEST_F(UpdateRunTest, TheClientReplacesALocalFileOnlyWithAWholeDownload)
{
    writeFile(server + QStringLiteral("/big.bin"), QByteArray(5000, 'x'));
    writeFile(server + QStringLiteral("/sub dir/a b.txt"), "spaced");
    ASSERT_TRUE(startServer());
    const QString local = m_dir.filePath(QStringLiteral("local.bin"));
    // Known content that the two failed downloads below must leave in place.
    writeFile(local, "before");
    platform::FtpClient client(account());
    client.setConnectTimeout(5);
    client.setStallTimeout(5);
    ASSERT_TRUE(client.connectToServer()) << client.lastErrorText().toStdString();

    // The file has 5000 bytes, so this limit refuses it, and the error text has to say why.
    client.setMaxFileSize(1000);
    EXPECT_FALSE(client.download(QStringLiteral("big.bin"), local));
    EXPECT_TRUE(client.lastErrorText().contains(QStringLiteral("larger"))) << client.lastErrorText().toStdString();
    EXPECT_FALSE(client.download(QStringLiteral("nothing.bin"), local));
    // 550 is the FTP reply for a file that is not available.
    EXPECT_EQ(client.lastReplyCode(), 550);
    EXPECT_EQ(readFile(local), QByteArray("before"));

    // The limit is inclusive: a file of exactly 5000 bytes passes.
    client.setMaxFileSize(5000);
    ASSERT_TRUE(client.download(QStringLiteral("big.bin"), local));
    EXPECT_EQ(readFile(local), QByteArray(5000, 'x'));
    // The same connection must still work after the two failures, here with blanks in both the
    // folder and the file name.
    ASSERT_TRUE(client.download(QStringLiteral("sub dir/a b.txt"), local));
    EXPECT_EQ(readFile(local), QByteArray("spaced"));
    // Hidden files are listed too, so a leftover partial file with "local" in its name would raise
    // the count above one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("local")).size(), 1)
        << "no partial files left";
}

TEST_F(UpdateRunTest, TheAccountIsASettingWithItsDefaults)
{
    // Nothing has been written to the server section yet, so these values are the built-in
    // defaults.
    platform::FtpAccount defaults = UpdateServerSettings::account(*settings);
    EXPECT_EQ(defaults.port, 10021);
    EXPECT_EQ(defaults.user, QStringLiteral("wemb"));
    EXPECT_EQ(defaults.password, QStringLiteral("wemb"));
    // Settings are stored as text; the port must come back as the number 2121.
    settings->writeSetting(platform::kClientKey, UpdateServerSettings::kSection, QStringLiteral("Password"),
                           QStringLiteral("other"));
    settings->writeSetting(platform::kClientKey, UpdateServerSettings::kSection, QStringLiteral("Port"),
                           QStringLiteral("2121"));
    const platform::FtpAccount set = UpdateServerSettings::account(*settings);
    EXPECT_EQ(set.password, QStringLiteral("other"));
    EXPECT_EQ(set.port, 2121);
}

// --- the window ---

// The window tests need an application object; it lives from the first such
// test until the test program ends its run, and goes before static destruction.
class ApplicationEnvironment : public ::testing::Environment
{
public:
    // Creates the application on the first call and returns the same one afterwards, since a
    // process may have only one.
    QApplication& application()
    {
        if (!m_app) {
            // QApplication keeps a reference to argc and uses argv for its whole life, so both
            // must outlive this call.
            static int argc = 1;
            static char name[] = "pendingupdate_test";
            static char* argv[] = {name, nullptr};
            m_app = std::make_unique<QApplication>(argc, argv);
        }
        return *m_app;
    }
    // GoogleTest calls this after the last test, while static objects still exist.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership, so
// this pointer must not be deleted.
ApplicationEnvironment* const applicationEnvironment = static_cast<ApplicationEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment));

QApplication& application()
{
    return applicationEnvironment->application();
}

TEST_F(UpdateRunTest, TheWindowClosesItselfAfterSuccess)
{
    // Must come before the window is built, because a widget cannot exist without an application
    // object.
    application();
    publish(QStringLiteral("a.dll\t1\r\n"), {{QStringLiteral("a.dll"), "a"}});
    ASSERT_TRUE(startServer());
    platform::ScriptedMessageSink sink;
    frmftp window(*settings, sink, program);
    window.setAccount(account());
    window.setWaitMilliseconds(0);
    window.setTimeouts(5, 5);
    // The update runs inside this event loop. Nothing here closes the window, so returning at all
    // shows that it closed itself.
    window.exec();
    EXPECT_EQ(window.outcome(), frmftp::Outcome::Updated);
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_FALSE(pending());
    EXPECT_EQ(readFile(program + QStringLiteral("/a.dll")), QByteArray("a"));
}

TEST_F(UpdateRunTest, AfterAFailureCancelOffersToGoOnWithTheInstalledVersion)
{
    application();
    publish(QStringLiteral("missing.dll\t1\r\n"));
    ASSERT_TRUE(startServer());
    // Both answers can use the same server and settings, because a failed run leaves the update
    // pending for the next round.
    for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
        platform::ScriptedMessageSink sink;
        // Queued before exec(), since the question is asked while that call is still running.
        sink.queueAnswer(answer);
        frmftp window(*settings, sink, program);
        window.setAccount(account());
        window.setWaitMilliseconds(0);
        window.setTimeouts(5, 5);
        // Once the run has failed, the user presses cancel.
        QTimer poll;
        // Closing waits for the failure text, so it cannot interrupt a run in progress. The timer
        // is declared after the window and so is destroyed first, which keeps the captured
        // reference valid.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (window.statusText() == QStringLiteral("版本更新失败！"))
                window.close();
        });
        poll.start(50);
        window.exec();
        // Yes goes on with the installed version, No ends the program; neither clears the pending
        // update.
        EXPECT_EQ(window.outcome(), answer == platform::Answer::Yes ? frmftp::Outcome::ContinueCurrent
                                                                    : frmftp::Outcome::EndProgram);
        ASSERT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(sink.shown.first().title, QStringLiteral("版本初始化"));
        EXPECT_TRUE(pending());
    }
}

} // namespace

namespace {

TEST_F(InstallerTest, TheRollbackButtonStartsTheToolOrSaysItCannot)
{
    application();
    // This fixture has no settings store of its own, so the test makes one in a separate folder.
    QTemporaryDir settingsDir;
    platform::SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.db")));
    platform::ScriptedMessageSink sink;
    {
        // No event loop runs here, so the update sequence itself never starts.
        frmftp window(settings, sink, program);
        QPushButton* button = nullptr;
        // The button is found by its caption, so changing that text in the window means changing
        // it here.
        for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
            if (candidate->text() == QStringLiteral("返回上一版本"))
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        // The program folder holds no tool yet, so the first click has to end in a message.
        button->click();
        ASSERT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(sink.shown.first().text, QStringLiteral("调用应用程序出错！"));

        const QString tool = program + QStringLiteral("/Kovrand.exe");
        // The script creates its mark by a relative name, so the place where it appears reveals
        // the working folder of the started tool.
        writeFile(tool, "#!/bin/sh\ntouch ran\n");
        // A freshly written file is not executable, and the script could not be started without
        // the owner's execute permission.
        QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        button->click();
        // The tool runs detached: wait for its mark, with room for a slow machine.
        for (int i = 0; i < 3000 && !QFileInfo::exists(program + QStringLiteral("/ran")); ++i)
            QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/ran"))) << "started in the program folder";
        // Still the one message from the first click: a successful start adds none.
        EXPECT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(window.outcome(), frmftp::Outcome::Running) << "the window stays open";
    }
}

} // namespace
