#pragma once
// The check-switch dialog "约束检查": five boxes for the checks of CheckMarc,
// OK (确定) saves them to the settings section checkmarc, Cancel (取消) closes,
// 检查记录 runs the ticked checks on the active cataloguing window at once.
// A box shows ticked when CheckMarc would run the check ("true" in any letter
// case). Borrows the store; the run goes through the given callable.
#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;

namespace platform {
class SettingsStore;
}

namespace validation {

class frmcheck : public QDialog
{
    Q_OBJECT
public:
    using RunChecks = std::function<void(const QString& selection)>;
    frmcheck(platform::SettingsStore& settings, RunChecks run, QWidget* parent = nullptr);

    QCheckBox* check(int k) const { return m_checks[k]; }
    QPushButton* command(int k) const { return m_commands[k]; }
    // The boxes as a selection string ("1" ticked, "0" clear).
    QString selection() const;

private:
    void loadSwitches();
    void saveSwitches();
    platform::SettingsStore& m_settings;
    RunChecks m_run;
    QCheckBox* m_checks[5] = {};
    QPushButton* m_commands[3] = {};
};

} // namespace validation
