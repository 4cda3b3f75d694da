#pragma once
// One run of the updater, without widgets: the network test, the connection
// to the update server chosen by the settings, the list "filenum" and the
// files newer than the installed version, all downloaded (and checked
// against the signing key when one is set) before the running client is
// asked to close; then everything installed at once or nothing, the version
// recorded, the client started again, the temporary files removed. Every
// status goes to the status handler, every failure to the message sink
// titled "在线升级". Names from the server are trusted only once the
// installer has confined them to the program folder.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace updater {

class ClientControl;

class UpdateRun
{
public:
    enum class Outcome {
        Installed, // the files are in place and the version written
        UpToDate,  // nothing newer on the server
        Failed,    // a message said why; nothing installed unless it says so
        Cancelled, // the user stopped it before the installation
    };

    struct Services
    {
        ClientControl* client = nullptr;
        // The pauses between the steps, so that each status can be read.
        std::function<void(int seconds)> pause;
        // Lets the window handle its events during long calls.
        std::function<void()> pumpEvents;
        // The network test; by default one HTTP request to the address.
        std::function<bool(const QString& url, QString* error)> networkTest;
        // Runs a helper program from a signed list and gives its exit code (-1
        // when it could not run or overran its time).
        std::function<int(const QString& program, int timeoutMs)> runHelper;
        std::function<QDate()> today;
    };

    UpdateRun(platform::SettingsStore& settings, platform::MessageSink& messages, const QString& programFolder,
              Services services);
    ~UpdateRun();
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    // The four steps: 0 network, 1 server, 2 update information, 3 installation.
    void setStepHandler(std::function<void(int step)> handler);
    void setStatusHandler(std::function<void(const QString&)> handler);
    // A file copy's progress; visible false hides the bar again.
    void setProgressHandler(std::function<void(int percent, bool visible)> handler);
    // The installation begins: from here on the run cannot be cancelled.
    void setInstallingHandler(std::function<void()> handler);

    // Asks the run to stop at its next chance (the cancel button).
    void cancel();
    bool isCancellable() const;
    bool cancelRequested() const;

    Outcome run();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace updater
