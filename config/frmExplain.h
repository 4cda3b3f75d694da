#pragma once
// "explain": the Explain browser for one configured host. It owns its own
// control (through a shell::TarnicHost, both children of the window) and an
// ExplainSession that runs one exchange from start(); it shows the records
// one at a time with "上一条信息" and "下一条信息" (their element names in
// Chinese, ExplainText.h) and the progress in its status bar. An access request asks for the credentials once with the login
// window. It writes no settings.
//
//     config::frmExplain::showDialog(this, hostName);   // modal

#include "config/ExplainSession.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform
namespace shell {
class TarnicHost;
struct ProgramServices;
}

namespace config {

class frmExplain : public QDialog
{
    Q_OBJECT
public:
    // The session works on the services' settings and messages; its host on
    // the rest of them (the login state, the notice window).
    frmExplain(const shell::ProgramServices& services, const QString& hostName, QWidget* parent = nullptr);

    // Opens the browser modally for the host.
    static void showDialog(const shell::ProgramServices& services, QWidget* parent, const QString& hostName);

    // Starts the exchange (the modal opening does it before showing).
    void start();
    ExplainSession& session() { return *m_session; }

    QLabel* Label1;
    QPushButton* cmdup;
    QPushButton* cmdnext;
    QPushButton* cmdback;
    QStatusBar* staexplain;

private:
    void refresh();
    bool askLogin(const shell::ProgramServices& services, const QString& hostName, QString* userName,
                  QString* password);

    QString m_hostName;
    shell::TarnicHost* m_host;
    ExplainSession* m_session;
};

} // namespace config
