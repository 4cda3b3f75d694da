#pragma once
// Completes an update that was left pending (value "append" of section
// ConOnline\Version is "T"): fetches the version list from the update server,
// downloads every listed file, installs them all or none, records the
// components that the list marks for registration, and clears "append".
// The window frmftp shows its progress; this class has no widgets.

#include "platform/net/FtpClient.h"
#include "platform/net/UpdateServerSettings.h"
#include "shell/VersionList.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace platform {
class SettingsStore;
}

namespace shell {


class PendingUpdate
{
public:
    enum class Result {
        Completed,      // every file installed (or the list named none); "append" deleted
        NoConnection,   // the server could not be reached or refused the login
        ListMissing,    // "versionnum" could not be downloaded
        ListUnreadable, // "versionnum" is no text of the ANSI code page
        UnsafeList,     // an entry would write outside the program folder
        DownloadFailed, // a listed file could not be downloaded
        FolderFailed,   // a folder could not be created
        InstallFailed,  // a file could not be put in place (all put back)
        Cancelled,      // the progress handler asked to stop
    };
    enum class Step { Connect, FetchList, Download };

    PendingUpdate(platform::SettingsStore& settings, const QString& programFolder,
                  const platform::FtpAccount& account);
    ~PendingUpdate();
    PendingUpdate(const PendingUpdate&) = delete;
    PendingUpdate& operator=(const PendingUpdate&) = delete;

    void setTimeouts(int connectSeconds, int stallSeconds);
    void setStepHandler(std::function<void(Step)> handler);
    void setStatusHandler(std::function<void(const QString&)> handler);
    // Called during transfers; false stops the run.
    void setProgressHandler(std::function<bool()> handler);

    // Connects, fetches the list, downloads and installs. Runs once.
    Result run();
    // The closing steps: removes the temporary folder "baktemp" and the copy of
    // the version list in the program folder, closes the connection.
    void closeDown();

    // The entries of the list, once fetched.
    QList<VersionEntry> entries() const;
    // The message box text of a failure (empty when the status line says it all).
    QString failureMessage() const;
    QString detail() const; // technical detail of the failure, for the log

    static bool isPending(const platform::SettingsStore& settings);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace shell
