#pragma once
// The updater's window: four step labels that turn from grey to blue as their
// step starts, the latest status, a progress bar for file copies and the
// cancel button, kept above other windows. Half a second after it is shown it
// runs the update (UpdateRun) and closes when the run ends; the outcome is
// then available for the program's exit code.

#include "updater/UpdateRun.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace updater {

class ClientControl;

class frmftp : public QDialog
{
    Q_OBJECT
public:
    frmftp(platform::SettingsStore& settings, platform::MessageSink& messages, const QString& programFolder,
           ClientControl& client, QWidget* parent = nullptr);
    ~frmftp() override;

    UpdateRun::Outcome outcome() const { return m_outcome; }
    QLabel* stepLabel(int step) const;
    QLabel* statusLabel() const { return lblstas; }
    QPushButton* cancelButton() const { return Command1; }

    static constexpr unsigned kGrey = 0x515151;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runUpdate();
    void markStep(int step);

    std::unique_ptr<UpdateRun> m_run;
    UpdateRun::Outcome m_outcome = UpdateRun::Outcome::Failed;
    bool m_running = false;
    QLabel* lbla;
    QLabel* lblb;
    QLabel* lblc;
    QLabel* lbld;
    QLabel* lblstas;
    QProgressBar* ProgressBar;
    QPushButton* Command1;
};

} // namespace updater
