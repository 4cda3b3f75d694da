#pragma once
// The window that completes a pending update before the main window opens. It
// runs the sequence half a second after it is shown and closes itself on
// success. On failure it stays open with its three ways out: the address of
// the installer page, the roll-back tool, and cancelling, which lets the user
// either end the program or go on with the version that is installed (a
// failed update never changes what is installed, and "append" stays "T" so the
// next start tries again).

#include "platform/net/FtpClient.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class frmftp : public QDialog
{
    Q_OBJECT
public:
    enum class Outcome { Running, Updated, ContinueCurrent, EndProgram };

    // The store and the sink of its messages outlive the window.
    frmftp(platform::SettingsStore& settings, platform::MessageSink& messages, const QString& programFolder,
           QWidget* parent = nullptr);
    ~frmftp() override;

    Outcome outcome() const;
    // For tests: another account, shorter waits and timeouts.
    void setAccount(const platform::FtpAccount& account);
    void setWaitMilliseconds(int milliseconds);
    void setTimeouts(int connectSeconds, int stallSeconds);

    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runUpdateDownload();
    void cmdUpload_Click();
    void cmdReturn_Click();
    void cmdCancel_Click();
    void showStatus(const QString& text);
    void waitSeconds(int seconds);
    void turnBlue(QLabel* label);
    void closeDown();
    void finish(Outcome outcome);
    void askHowToEnd();

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    QString m_programFolder;
    platform::FtpAccount m_account;
    int m_waitMs = 1000;
    int m_connectTimeout = 15;
    int m_stallTimeout = 30;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_closedDown = false;
    Outcome m_outcome = Outcome::Running;

    QLabel* lbla;
    QLabel* lblb;
    QLabel* lblc;
    QLabel* lblstas;
    QPushButton* cmdUpload;
    QPushButton* cmdReturn;
    QPushButton* cmdCancel;
    QTimer* Timer1;
};

// Shows the window modally when an update is pending ("append" is "T").
// True when the program may go on: the update was completed, or the user chose
// to go on with the installed version. False: end the program.
bool runPendingUpdate(QWidget* parent, platform::SettingsStore& settings, platform::MessageSink& messages,
                      const QString& programFolder);

// The roll-back tool in the program folder ("Kovrand.exe" or "Kovrand"), empty
// when there is none that is a file of that folder.
QString rollbackToolPath(const QString& programFolder);

} // namespace shell
