/*
 * Drives one update from the network test to the closing message as a chain of blocking stages,
 * each of which lets the next one start or ends the run with an outcome. Downloads land in a
 * staging folder, are checked and classified there, and go to the program folder in one installer
 * call. The stages share the list, the planned files, the FTP connection and two flags:
 * cancelRequested, which long waits poll through keepGoing, and installing, which makes cancel()
 * do nothing. The new version is recorded last, so after a failed installation the same files
 * still count as newer.
 */
#include "updater/UpdateRun.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/net/FtpClient.h"
#include "platform/net/UpdateInstaller.h"
#include "updater/ClientControl.h"
#include "updater/UpdateFileKind.h"
#include "updater/UpdateFileList.h"
#include "updater/UpdateServerSlots.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdateVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <optional>

namespace updater {

using platform::Setting;

namespace {

const QString kTitle = QStringLiteral("在线升级");
const QString kNetworkFailed = QStringLiteral("网络连接失败，请正确设置网络配置后重试！");
const QString kServerBusy = QStringLiteral("mervo升级服务器正在更新中，请您稍后连接！");
const QString kNoList = QStringLiteral("无法获取升级信息，请与MERVO管理中心联系！");
const QString kTooOld = QStringLiteral("您的版本太低，请重新安装后再升级！");
const QString kUpToDate = QStringLiteral("你已经是最新版本，不需要升级！");
const QString kCompareFailed = QStringLiteral("文件比较发生异常，请与MERVO管理中心联系！");
const QString kTempFailed = QStringLiteral("建立临时目录错误，请检查磁盘空间！");
const QString kCloseFailed = QStringLiteral("关闭客户端应用程序出错！");
const QString kRestartFailed = QStringLiteral("重新启动客户端系统出错");
const QString kInstallFailed = QStringLiteral("应用程序出现错误，自动退出!");
const QString kUpdateError = QStringLiteral("更新系统时出现错误！");
const QString kDone = QStringLiteral("系统更新完毕！谢谢使用！");
const QString kDoneRestartYourself = QStringLiteral("系统更新完毕！谢谢使用！请重新运行客户端！");

const QString kListName = QStringLiteral("filenum");
const QString kSignatureName = QStringLiteral("filenum.sig");
const QString kClientProgram = QStringLiteral("Quillcat");

// Limits of the waits: the server, the client's end and its new start, and a
// helper program of a signed list.
constexpr int kConnectSeconds = 30;
constexpr int kStallSeconds = 60;
constexpr int kNetworkSeconds = 20;
// From here on the limits are in milliseconds; the three above are in seconds.
constexpr int kClientEndMs = 60 * 1000;
constexpr int kClientStartMs = 60 * 1000;
constexpr int kHelperMs = 10 * 60 * 1000;
// The largest file the updater downloads.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// Four bytes cover both marks tested in downloadFiles, the four of an ELF file and the two of
// "#!". A file that cannot be opened gives an empty array, which matches neither.
QByteArray firstBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// Adds the execute bits to the permissions the file already has, so its read and write rights stay
// as they were.
bool makeExecutable(const QString& path)
{
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                           | QFileDevice::ExeOther);
}

} // namespace

// Holds the state of one run. The flags are plain bools, so cancel() has to come from the thread
// that runs run(), for example out of an event handled by pumpEvents.
class UpdateRun::Impl
{
public:
    // One wanted file: staged is where it was downloaded, and kind decides how it is installed.
    // kind stays OpenFile until the download is done, because the classification needs the file's
    // first bytes.
    struct Planned
    {
        UpdateFileEntry entry;
        UpdateFileKind kind = UpdateFileKind::OpenFile;
        QString staged;
    };

    // The store and the message sink are held by reference and must outlive the run.
    platform::SettingsStore& settings;
    platform::MessageSink& messages;
    QString programFolder;
    Services services;
    std::function<void(int)> onStep;
    std::function<void(const QString&)> onStatus;
    std::function<void(int, bool)> onProgress;
    std::function<void()> onInstalling;
    // Set by cancel() and not cleared again, so a cancelled object cannot be used for a second
    // run.
    bool cancelRequested = false;
    bool installing = false;
    // Stays null until connectServer finds an account with a host, so cancelRun tests it before
    // disconnecting.
    std::unique_ptr<platform::FtpClient> ftp;
    platform::UpdateInstaller installer;
    UpdateFileList list;
    QList<Planned> planned;
    UpdateSignature signature;
    // True once this run has ended the client, which is the condition for starting it again; a
    // client that was not running stays closed.
    bool clientClosed = false;

    Impl(platform::SettingsStore& s, platform::MessageSink& m, const QString& folder, Services sv)
        : settings(s),
          messages(m),
          programFolder(QDir::cleanPath(folder)),
          services(std::move(sv)),
          installer(folder),
          signature(platform::readValue(s, Setting::UpdateKey))
    {
    }

    void step(int index)
    {
        if (onStep)
            onStep(index);
    }

    void status(const QString& text)
    {
        if (onStatus)
            onStatus(text);
    }

    // A cancel can arrive while the service waits, which is why run() tests the flag after pauses.
    void pause(int seconds)
    {
        if (services.pause)
            services.pause(seconds);
    }

    bool keepGoing()
    {
        if (services.pumpEvents)
            services.pumpEvents();
        // Read after the events are handled, so a cancel that came in during this very call
        // already counts.
        return !cancelRequested;
    }

    // Shows the text and returns Failed, so a caller can end in one statement. Some callers want
    // just the message and drop the result, as for UpToDate and for the closing text in finish().
    Outcome fail(const QString& text, const QString& title = kTitle)
    {
        messages.show(text, platform::Buttons::Ok, platform::Icon::Warning, title);
        return Outcome::Failed;
    }

    QString today() const
    {
        const QDate date = services.today ? services.today() : QDate::currentDate();
        return date.toString(QStringLiteral("yyyyMMdd"));
    }

    QString installedVersion() const
    {
        const QString stored = platform::readValue(settings, Setting::UpdateVersion).trimmed();
        // Both programs are built as one version; an empty setting means that one.
        return stored.isEmpty() ? builtVersion() : stored;
    }

    // --- the steps before the download ---

    bool checkNetwork()
    {
        step(0);
        const QString url = platform::readValue(settings, Setting::UpdateTestUrl).trimmed();
        // An empty test address skips the test and counts as passed.
        if (url.isEmpty())
            return true;
        QString error;
        if (services.networkTest)
            return services.networkTest(url, &error);
        return platform::httpAnswers(url, kNetworkSeconds, &error, [this] { return keepGoing(); });
    }

    bool connectServer()
    {
        step(1);
        const platform::FtpAccount account = UpdateServerSlots::selectedAccount(settings);
        // A slot without a host is treated like a server that cannot be reached: ftp stays null
        // and run() shows the same text for both.
        if (account.host.isEmpty())
            return false;
        ftp = std::make_unique<platform::FtpClient>(account);
        ftp->setConnectTimeout(kConnectSeconds);
        ftp->setStallTimeout(kStallSeconds);
        // 1 GiB for one file; the list and its signature come over the same connection and fall
        // under the same limit.
        ftp->setMaxFileSize(kMaxFileBytes);
        // The handler gives false once a cancel is requested. After a failed download,
        // cancelRequested tells a cancel from a real error.
        ftp->setProgressHandler([this] { return keepGoing(); });
        return ftp->connectToServer();
    }

    // The list and its signature lie under "list/", the program files under "files/", so a listed
    // file that is itself named "filenum" gets a path of its own.
    QString stagingFile(const QString& name) { return installer.stagedPath(QStringLiteral("list/") + name); }

    // Fetches and reads the list; an outcome when the run ends here.
    std::optional<Outcome> fetchFileList()
    {
        step(2);
        // Staging has to be prepared before a path in it is asked for; a failure of either step
        // shows up as the empty path.
        const QString local = installer.prepareStaging() ? stagingFile(kListName) : QString();
        if (local.isEmpty())
            return fail(kTempFailed);
        if (!ftp->download(kListName, local))
            return cancelRequested ? std::optional(cancelRun()) : std::optional(fail(kNoList));
        QFile file(local);
        if (!file.open(QIODevice::ReadOnly))
            return fail(kNoList);
        const QByteArray bytes = file.readAll();
        // The signature is checked over the bytes as downloaded and before they are parsed, so
        // with a key set no unsigned content is interpreted.
        if (signature.hasKey() && !listIsSigned(bytes))
            return fail(kCompareFailed);

        list = parseUpdateList(bytes, installedVersion());
        switch (list.verdict) {
        case UpdateFileList::Verdict::TooOld: return fail(kTooOld);
        case UpdateFileList::Verdict::UpToDate: fail(kUpToDate); return Outcome::UpToDate;
        case UpdateFileList::Verdict::UnsafeName:
        case UpdateFileList::Verdict::Unreadable: return fail(kCompareFailed);
        case UpdateFileList::Verdict::Newer: break;
        }
        // One entry that hits the local store refuses the whole list, before any program file is
        // fetched.
        if (touchesLocalStore())
            return fail(kCompareFailed);
        return std::nullopt;
    }

    bool listIsSigned(const QByteArray& bytes)
    {
        const QString local = stagingFile(kSignatureName);
        if (local.isEmpty() || !ftp->download(kSignatureName, local))
            return false;
        QFile file(local);
        return file.open(QIODevice::ReadOnly) && signature.verifyList(bytes, file.readAll());
    }

    // True when a wanted file would replace the open local store or its journals.
    bool touchesLocalStore() const
    {
        const QString folder = platform::readValue(settings, Setting::DatabaseFolder);
        if (folder.isEmpty())
            return false;
        // Cleaned like the targets below, because the two are compared as text and a "." or ".."
        // would spoil that.
        const QString store = QDir::cleanPath(
            QFileInfo(folder + QStringLiteral("/mervobm.mdb")).absoluteFilePath());
        for (const UpdateFileEntry& entry : list.entries) {
            const QString target = QDir::cleanPath(programFolder + QLatin1Char('/') + entry.relative);
            // A prefix test catches files that merely add to the store's name, such as
            // "mervobm.mdb-wal", and ignoring case also catches "MERVOBM.MDB".
            if (target.startsWith(store, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // --- download ---

    bool programFolderWritable()
    {
        status(QStringLiteral("建立临时目录"));
        // Creating a real file tests the write right directly. QTemporaryFile removes it again
        // when probe goes out of scope.
        QTemporaryFile probe(programFolder + QStringLiteral("/.quillon-update-XXXXXX"));
        if (!probe.open())
            return false;
        status(QStringLiteral("已经建立好临时目录"));
        return true;
    }

    // Works in two passes: every file gets its staged path first, then the downloads begin. A name
    // the installer gives no path for thus ends the run before any program file is fetched.
    std::optional<Outcome> downloadFiles()
    {
        if (!programFolderWritable())
            return fail(kTempFailed);
        status(QStringLiteral("建立临时子目录"));
        planned.clear();
        for (const UpdateFileEntry& entry : list.entries) {
            const QString staged = installer.stagedPath(QStringLiteral("files/") + entry.relative);
            if (staged.isEmpty()) {
                fail(kTempFailed);
                return cancelRun(Outcome::Failed);
            }
            planned.append({entry, UpdateFileKind::OpenFile, staged});
        }
        status(QStringLiteral("临时子目录建立完毕"));
        pause(1);

        step(2);
        for (Planned& file : planned) {
            if (!ftp->download(file.entry.relative, file.staged)) {
                if (cancelRequested)
                    return cancelRun();
                status(QStringLiteral("Err:%1下载文件信息错误").arg(ftp->lastErrorCode()));
                return cancelRun(Outcome::Failed);
            }
            // field2 is covered by the list's signature, which ties the file to the key. Checking
            // right after each download stops at the first mismatch instead of fetching the rest.
            if (signature.hasKey() && !UpdateSignature::fileMatches(file.staged, file.entry.field2)) {
                fail(kCompareFailed);
                return cancelRun(Outcome::Failed);
            }
            file.kind = classifyUpdateFile(file.entry.relative, firstBytes(file.staged));
            // Programs and scripts get their execute bits while still in staging. "\x7F" and "ELF"
            // are separate literals because E is a hex digit and would otherwise be read as part
            // of the escape.
            if (file.kind == UpdateFileKind::Updater
                || firstBytes(file.staged)
                       .startsWith("\x7F"
                                   "ELF")
                || firstBytes(file.staged).startsWith("#!"))
                makeExecutable(file.staged);
        }
        return std::nullopt;
    }

    // --- installation ---

    bool needsClosedClient() const
    {
        // One file that needs the client closed is enough. If there is none, the client keeps
        // running and finish() does not restart it.
        for (const Planned& file : planned) {
            if (needsClientClosed(file.kind))
                return true;
        }
        return false;
    }

    // False when the client stays open: nothing may be installed then.
    bool closeClient()
    {
        if (!services.client) {
            status(QStringLiteral("你的客户端系统没有运行！"));
            return true;
        }
        using Answer = ClientControl::CloseAnswer;
        const auto keep = [this] { return keepGoing(); };
        switch (services.client->askToClose(keep)) {
        case Answer::NotRunning: status(QStringLiteral("你的客户端系统没有运行！")); return true;
        case Answer::Closing:
            status(QStringLiteral("正在关闭客户端应用程序！"));
            // Agreeing to close is not yet having ended, so the run waits up to a minute.
            // clientClosed is set after that wait, so it never stands for a client that may still
            // be running.
            if (!services.client->waitUntilEnded(kClientEndMs, keep))
                return false;
            clientClosed = true;
            pause(1);
            return true;
        case Answer::NotTrusted:
            // Another account's socket proves nothing about the client, in
            // either direction: nothing is installed.
            status(QStringLiteral("客户端的运行标志不属于当前用户！"));
            break;
        case Answer::Refused:
        case Answer::NoAnswer: break;
        }
        // Refused, NoAnswer and NotTrusted all end here, and install() then stops before the first
        // file is copied.
        return false;
    }

    // A delivered updater changes the ending: install() stores the mark "T", and finish() leaves
    // starting the client to the user.
    bool updaterDelivered() const
    {
        for (const Planned& file : planned) {
            if (file.kind == UpdateFileKind::Updater)
                return true;
        }
        return false;
    }

    QList<platform::UpdateInstaller::SourceFile> filesToInstall() const
    {
        QList<platform::UpdateInstaller::SourceFile> files;
        for (const Planned& file : planned) {
            // A file without an install target is left out of the copy. A Runner is started from
            // its staged path, so it needs no target for that.
            const QString target = installTarget(file.entry.relative, file.kind);
            if (!target.isEmpty())
                files.append({file.staged, target});
        }
        return files;
    }

    void recordRegistrations()
    {
        const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const Planned& file : planned) {
            // A Runner is recorded when no key is set, because runHelpers has not started it then;
            // with a key it has already run by this point. A Component is recorded in both cases.
            const bool recorded = file.kind == UpdateFileKind::Component
                                  || (file.kind == UpdateFileKind::Runner && !signature.hasKey());
            if (recorded)
                platform::writeListEntry(settings, platform::SettingList::UpdateRegistered, file.entry.relative,
                                         when);
        }
    }

    bool runHelpers()
    {
        // Without a key no downloaded program is started, and that counts as success so that the
        // installation can go on.
        if (!signature.hasKey())
            return true;
        for (const Planned& file : planned) {
            if (file.kind != UpdateFileKind::Runner)
                continue;
            makeExecutable(file.staged);
            // A missing service gives -1 and so fails like a bad exit code. The first helper that
            // does not return 0 stops the ones after it.
            const int code = services.runHelper ? services.runHelper(file.staged, kHelperMs) : -1;
            if (code != 0)
                return false;
        }
        return true;
    }

    Outcome install()
    {
        // Set before the handler and before any events are handled, so a cancel arriving from here
        // on is ignored.
        installing = true;
        if (onInstalling)
            onInstalling();
        step(3);
        status(QStringLiteral("正在更新本地客户端软件系统"));
        if (needsClosedClient() && !closeClient()) {
            fail(kCloseFailed);
            return cancelRun(Outcome::Failed);
        }
        installer.setCopyProgress([this](int percent) {
            if (onProgress)
                onProgress(percent, true);
            // Called to keep the window responsive during the copy; its result is dropped, since
            // the run can no longer be cancelled.
            keepGoing();
        });
        const bool installed = installer.installFiles(filesToInstall());
        // Comes before the result is tested, so the bar is hidden after a failure too.
        if (onProgress)
            onProgress(0, false);
        if (!installed) {
            fail(kInstallFailed + QLatin1Char('\n') + installer.failureText());
            return cancelRun(Outcome::Failed);
        }
        // Helpers run once the files are in place but before the version is written. If one fails,
        // the old version stays recorded and the next run finds the same files newer.
        if (!runHelpers()) {
            fail(kUpdateError);
            return cancelRun(Outcome::Failed);
        }
        recordRegistrations();
        // With 2.1.3 installed and wanted files at 2.1.4 and 2.1.7, this stores 2.1.7, the value
        // the next run compares against.
        platform::writeValue(settings, Setting::UpdateVersion, list.newestVersion);
        platform::writeValue(settings, Setting::UpdateDate, today());
        // Has to be written before finish(), which reads this setting to choose its closing text.
        if (updaterDelivered())
            platform::writeValue(settings, Setting::UpdateStagedFile, QStringLiteral("T"));
        pause(1);
        return finish();
    }

    Outcome finish()
    {
        Outcome outcome = Outcome::Installed;
        if (!clientClosed || !updaterDelivered())
            status(QStringLiteral("正在重新启动客户端系统！"));
        // A failed restart turns the outcome into Failed although the files and the version are
        // already in place.
        if (clientClosed && !updaterDelivered() && !restartClient()) {
            fail(kRestartFailed);
            outcome = Outcome::Failed;
        }
        status(QStringLiteral("正在删除临时文件！"));
        removeStaging();
        // Reads the setting rather than updaterDelivered(), so a mark left by an earlier run also
        // asks the user to start the client.
        const bool restartYourself = platform::readValue(settings, Setting::UpdateStagedFile)
                                     == QLatin1String("T");
        if (outcome == Outcome::Installed)
            fail(restartYourself ? kDoneRestartYourself : kDone, platform::kProductTitle);
        return outcome;
    }

    bool restartClient()
    {
        status(QStringLiteral("现在开始重新启动客户端系统"));
        const QString program = programFolder + QLatin1Char('/') + kClientProgram;
        if (!services.client || !services.client->start(program))
            return false;
        status(QStringLiteral("正在重新启动客户端系统！"));
        // A started process is not enough: the client counts as restarted once it answers, within
        // one minute.
        return services.client->waitUntilAnswering(kClientStartMs, [this] { return keepGoing(); });
    }

    void removeStaging()
    {
        const QString folder = installer.stagingFolder();
        // The empty test comes first, so the recursive delete is never handed an empty path.
        if (!folder.isEmpty() && platform::UpdateInstaller::removeFolderTree(folder))
            status(QStringLiteral("临时文件夹已经删除！"));
    }

    // The cancel of the run: nothing installed, temporary files gone. UpFile
    // stays when an earlier run left a new updater waiting, so the client
    // still installs it.
    Outcome cancelRun(Outcome outcome = Outcome::Cancelled)
    {
        if (!QFileInfo(programFolder + QStringLiteral("/ontemp/online")).isFile())
            platform::deleteValue(settings, platform::Setting::UpdateStagedFile);
        removeStaging();
        if (ftp)
            ftp->disconnect();
        // Passed through unchanged, so failures can share this cleanup and still report Failed.
        return outcome;
    }
};

UpdateRun::UpdateRun(platform::SettingsStore& settings, platform::MessageSink& messages,
                     const QString& programFolder, Services services)
    : d(std::make_unique<Impl>(settings, messages, programFolder, std::move(services)))
{
}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header just
// declares that class.
UpdateRun::~UpdateRun() = default;

void UpdateRun::setStepHandler(std::function<void(int)> handler)
{
    d->onStep = std::move(handler);
}
void UpdateRun::setStatusHandler(std::function<void(const QString&)> handler)
{
    d->onStatus = std::move(handler);
}
void UpdateRun::setProgressHandler(std::function<void(int, bool)> handler)
{
    d->onProgress = std::move(handler);
}
void UpdateRun::setInstallingHandler(std::function<void()> handler)
{
    d->onInstalling = std::move(handler);
}

// Sets a flag and returns at once; the run notices it at its next keepGoing or at a test between
// two stages.
void UpdateRun::cancel()
{
    if (!d->installing)
        d->cancelRequested = true;
}

bool UpdateRun::cancelRequested() const
{
    return d->cancelRequested;
}

bool UpdateRun::isCancellable() const
{
    return !d->installing;
}

UpdateRun::Outcome UpdateRun::run()
{
    // A cancel makes the test fail as well, so the flag decides between a quiet end and the error
    // message.
    if (!d->checkNetwork())
        return d->cancelRequested ? d->cancelRun() : d->fail(kNetworkFailed);
    d->pause(1);
    if (d->cancelRequested)
        return d->cancelRun();
    if (!d->connectServer())
        return d->cancelRequested ? d->cancelRun() : d->fail(kServerBusy);
    d->pause(1);
    if (const auto ended = d->fetchFileList()) {
        // Cleans up after every early end of this stage, including UpToDate. The result is dropped
        // because *ended already holds the outcome.
        d->cancelRun(*ended);
        return *ended;
    }
    d->pause(1);
    if (d->cancelRequested)
        return d->cancelRun();
    if (const auto ended = d->downloadFiles())
        return *ended;
    // The last point at which a cancel is honoured; no events are handled between this test and
    // the start of install().
    if (d->cancelRequested)
        return d->cancelRun();
    const Outcome outcome = d->install();
    if (d->ftp)
        d->ftp->disconnect();
    return outcome;
}

} // namespace updater
