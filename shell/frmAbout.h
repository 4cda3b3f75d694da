#pragma once
// The about box: title, version, credits, disclaimer, a picture of our own and
// the slowly scrolling credits panel, whose counter (aboutScroll()) goes on
// between openings. "&System Info..." starts the system information tool
// through AboutLogic.

#include "shell/AboutScroll.h"

#include <QDialog>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace shell {

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    // The system-information command's setting and messages are the given store's and sink's.
    frmAbout(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* lbltitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QFrame* rtxFrame; // clips the panel
    QTextBrowser* rtx;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    QTimer* scrollTimer;

    AboutLogic& logic() { return m_logic; }
    void StartSysInfo() { m_logic.StartSysInfo(); }

private:
    void scrollCredits();

    AboutLogic m_logic;
};

} // namespace shell
