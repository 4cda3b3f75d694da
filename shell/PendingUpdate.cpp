/*
 * Brings a pending update to its end over FTP, as a chain in which each stage runs only when the
 * one before it returned Completed. The version list is fetched into the staging folder and
 * parsed, its names are turned into checked relative paths, and those paths drive first the
 * downloads and then the install. Impl holds the connection, the installer, the parsed entries and
 * the texts of the last failure, while PendingUpdate forwards to it. The handlers should be set
 * before run(), which does all its work within the one call; closeDown() clears up afterwards.
 */
#include "shell/PendingUpdate.h"

#include "platform/core/SettingKeys.h"
#include "platform/net/UpdateInstaller.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shell {

using platform::UpdateInstaller;
using platform::UpdateServerSettings;


namespace {

const QString kListName = QStringLiteral("versionnum");
const QString kTempFolder = QStringLiteral("baktemp");

const QString kNetworkTrouble = QStringLiteral("网络连接异常，请检查是否能正确访问MERVO服务！");
const QString kNoListInfo = QStringLiteral("无法获取初始化信息，请与MERVO管理中心联系！");
const QString kListUnreadable = QStringLiteral("版本信息文件无法读取，请与MERVO管理中心联系！");
const QString kUnsafeName = QStringLiteral("版本信息文件中的文件名不合法：");
const QString kFolderError = QStringLiteral("建立目录错误，请检查磁盘空间和操作权限！");
const QString kInstallError = QStringLiteral("安装更新文件出错，原有文件已恢复！");
const QString kUpdateFailed = QStringLiteral("版本更新失败！");
const QString kTempRemoved = QStringLiteral("临时文件夹已经删除！");
const QString kTempNotRemoved = QStringLiteral("删除文件夹错误！");

} // namespace

class PendingUpdate::Impl
{
public:
    // Held by reference, so the settings store must outlive this object.
    platform::SettingsStore& settings;
    QString programFolder;
    platform::FtpClient ftp;
    UpdateInstaller installer;
    std::function<void(Step)> onStep;
    std::function<void(const QString&)> onStatus;
    QList<VersionEntry> entries;
    QString message;
    QString detail;
    bool ran = false;

    Impl(platform::SettingsStore& s, const QString& folder, const platform::FtpAccount& account)
        : settings(s), programFolder(folder), ftp(account), installer(folder)
    {
    }

    void step(Step s)
    {
        if (onStep)
            onStep(s);
    }

    void status(const QString& text)
    {
        if (onStatus)
            onStatus(text);
    }

    // Each failure passes through here, so the message, the detail and the closing status line are
    // set together. The result is handed back so that callers can return it directly.
    Result fail(Result result, const QString& box, const QString& why)
    {
        message = box;
        detail = why;
        status(kUpdateFailed);
        return result;
    }

    bool cancelled() const { return ftp.wasCancelled(); }

    // A transfer that did not succeed: stopped on request, or else the failure given.
    Result transferFailed(Result result, const QString& box, const QString& why)
    {
        // A stop on request also makes the transfer fail, so it is told apart here. It carries no
        // message box text, which leaves failureMessage() empty.
        if (cancelled())
            return fail(Result::Cancelled, QString(), ftp.lastErrorText());
        return fail(result, box, why);
    }

    Result fetchList()
    {
        step(Step::FetchList);
        // The staging folder must be ready before the list can be written into it; a failure here
        // is reported as a missing list.
        if (!installer.prepareStaging())
            return fail(Result::ListMissing, kNoListInfo, installer.failureText());
        const QString local = QDir(installer.stagingFolder()).filePath(kListName);
        if (!ftp.download(kListName, local))
            return transferFailed(Result::ListMissing, kNetworkTrouble, ftp.lastErrorText());
        QFile file(local);
        // A list that cannot be opened locally and one that cannot be parsed give the same result,
        // with the local path as the detail.
        if (!file.open(QIODevice::ReadOnly) || !VersionList::parse(file.readAll(), &entries))
            return fail(Result::ListUnreadable, kListUnreadable, local);
        return Result::Completed;
    }

    // Every name is checked before anything is fetched, so that a bad list
    // changes nothing.
    Result checkNames(QStringList* relatives)
    {
        for (const VersionEntry& entry : entries) {
            QString why;
            const QString relative = UpdateInstaller::relativePath(entry.name, &why);
            // An entry must pass twice: its name has to yield a relative path, and that path has
            // to be a permitted target for the installer. The first entry that fails ends the
            // whole update, and why then holds the reason.
            if (relative.isEmpty() || !installer.isSafeTarget(relative, &why))
                return fail(Result::UnsafeList, kUnsafeName + entry.name, why);
            relatives->append(relative);
        }
        return Result::Completed;
    }

    Result downloadAll(const QStringList& relatives)
    {
        step(Step::Download);
        for (const QString& relative : relatives) {
            // An empty path means that the place for the staged file could not be prepared, so the
            // file is not requested at all.
            const QString staged = installer.stagedPath(relative);
            if (staged.isEmpty())
                return fail(Result::FolderFailed, kFolderError, installer.failureText());
            if (!ftp.download(relative, staged)) {
                // The error code goes to the status line because this failure has no message box
                // text. It is sent before transferFailed(), whose own status line follows it; a
                // cancelled run shows no code.
                if (!cancelled())
                    status(QStringLiteral("Err:%1下载文件信息错误").arg(ftp.lastErrorCode()));
                return transferFailed(Result::DownloadFailed, QString(),
                                      relative + QStringLiteral(": ") + ftp.lastErrorText());
            }
        }
        return Result::Completed;
    }

    Result installAll(const QStringList& relatives)
    {
        if (installer.install(relatives))
            return Result::Completed;
        // The installer's own reason is translated into a result of this class; reasons not named
        // here count as a failed install.
        switch (installer.failure()) {
        case UpdateInstaller::Failure::Folder:
            return fail(Result::FolderFailed, kFolderError, installer.failureText());
        case UpdateInstaller::Failure::UnsafeName:
            return fail(Result::UnsafeList, kUnsafeName, installer.failureText());
        default: return fail(Result::InstallFailed, kInstallError, installer.failureText());
        }
    }

    // A registration is recorded for the component, never run.
    void recordRegistrations()
    {
        const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const VersionEntry& entry : entries) {
            // Entries that the list treats as temporary are left out even when they carry the
            // register flag. The entry's name is the key and the time of this run the value.
            if (entry.registerFlag && !VersionList::isTemporary(entry.name))
                platform::writeListEntry(settings, platform::SettingList::UpdateRegistered, entry.name, when);
        }
    }
};

PendingUpdate::PendingUpdate(platform::SettingsStore& settings, const QString& programFolder,
                             const platform::FtpAccount& account)
    : d(std::make_unique<Impl>(settings, programFolder, account))
{
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
PendingUpdate::~PendingUpdate() = default;

void PendingUpdate::setTimeouts(int connectSeconds, int stallSeconds)
{
    d->ftp.setConnectTimeout(connectSeconds);
    d->ftp.setStallTimeout(stallSeconds);
}

void PendingUpdate::setStepHandler(std::function<void(Step)> handler)
{
    d->onStep = std::move(handler);
}
void PendingUpdate::setStatusHandler(std::function<void(const QString&)> handler)
{
    d->onStatus = std::move(handler);
}
void PendingUpdate::setProgressHandler(std::function<bool()> handler)
{
    d->ftp.setProgressHandler(std::move(handler));
}

PendingUpdate::Result PendingUpdate::run()
{
    d->ran = true;
    d->message.clear();
    d->detail.clear();
    d->step(Step::Connect);
    if (!d->ftp.connectToServer())
        return d->transferFailed(Result::NoConnection, kNetworkTrouble, d->ftp.lastErrorText());
    Result result = d->fetchList();
    QStringList relatives;
    if (result == Result::Completed)
        result = d->checkNames(&relatives);
    if (result == Result::Completed)
        result = d->downloadAll(relatives);
    // The connection is closed whether or not the downloads succeeded; the install works from the
    // staged files alone.
    d->ftp.disconnect();
    if (result == Result::Completed)
        result = d->installAll(relatives);
    if (result != Result::Completed)
        return result;
    d->recordRegistrations();
    // The pending mark goes last. After an earlier return it is still set, so isPending() keeps
    // reporting the update.
    platform::deleteValue(d->settings, platform::Setting::UpdateAppend);
    return Result::Completed;
}

void PendingUpdate::closeDown()
{
    d->ftp.disconnect();
    const QString temp = QDir(d->programFolder).filePath(kTempFolder);
    const QFileInfo info(temp);
    // exists() follows a link and is false when its target is gone, so the second test catches a
    // dangling link as well.
    if (info.exists() || info.isSymLink()) {
        QString why;
        if (UpdateInstaller::removeFolderTree(temp, &why)) {
            d->status(kTempRemoved);
        } else {
            d->status(kTempNotRemoved);
            d->detail = why;
        }
    }
    // The result is ignored, since the file may well not be there.
    QFile::remove(QDir(d->programFolder).filePath(kListName));
}

QList<VersionEntry> PendingUpdate::entries() const
{
    return d->entries;
}
QString PendingUpdate::failureMessage() const
{
    return d->message;
}
QString PendingUpdate::detail() const
{
    return d->detail;
}

bool PendingUpdate::isPending(const platform::SettingsStore& settings)
{
    return platform::readFlag(settings, platform::Setting::UpdateAppend);
}

} // namespace shell
