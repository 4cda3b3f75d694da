#pragma once
// What the start procedure and the main window's Load work with, so that tests
// run them in a temporary folder with their own settings and message sink.

#include <QDateTime>
#include <QString>
#include <QVersionNumber>

#include <functional>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class WindowFactory;

struct StartUpEnvironment
{
    platform::SettingsStore* settings = nullptr; // null: the process-wide store
    platform::MessageSink* messages = nullptr;   // null: standard error (platform::messageSink())
    // The program's window creators (not owned); null: the shell's stand-ins only.
    const WindowFactory* windows = nullptr;
    QString programFolder;  // the executable's folder, read-only shipped data
    QString userDataFolder; // writable: default home of the local store
    QString instanceName;   // single-instance name; empty: the per-user default
    QString instanceFolder; // where the instance lock and socket live; empty: the default
    QVersionNumber version; // the program's own version
    // Shows the pending-update window modally; true when start-up may go on.
    // Unset: the window frmftp.
    std::function<bool()> showPendingUpdate;
    // Shows the start picture over the main window when the installation
    // ships one (new.jpg, new1.jpg for an 800x600 screen, in the program folder).
    bool showSplash = false;
    // Opens the first search window once the main window is on the screen,
    // from the event loop, rather than before the main window shows: the frame
    // appears first and the window a moment later, with nothing asked of the
    // user. Start-up's own tests leave it off and find the window in place
    // when the start returns.
    bool openFirstSearchWindowWhenShown = false;
    // Called after each write of a first start's creation of the local store
    // with its number from 1 (a test stops the creation part-way); unset: none.
    std::function<void(int step)> creationStep;
    // The clock of the schedule defaults.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The folders of the running program: the executable's folder and
    // $XDG_DATA_HOME/quillon/, each ending with "/".
    static StartUpEnvironment forRunningProgram();
};

// Appends "/" unless the folder already ends with one.
QString withTrailingSlash(const QString& folder);

} // namespace shell
