#pragma once
// The update schedule dialog: none, monthly on a day or weekly on a weekday,
// at an hour and minute. The boxes keep what the user typed ("05" stays
// "05"); their up and down buttons step within the range. The dialog forwards
// to UpdateScheduleLogic and, after a save, clears the program's "started by
// the schedule" flag and switches the schedule timers of the open search
// windows.

#include "shell/UpdateScheduleLogic.h"
#include "shell/UpdaterStart.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class frmConTimePut : public QDialog
{
    Q_OBJECT
public:
    frmConTimePut(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent = nullptr);

    QComboBox* cbosel;
    QComboBox* cboweek;
    QLineEdit* txtdate;
    QLineEdit* txthour;
    QLineEdit* txtminute;
    QPushButton* cmdsubmit;
    QPushButton* cmdCancel;

private:
    QWidget* numberBox(QLineEdit* box, int low, int high);
    void step(QLineEdit* box, int by, int low, int high);
    void applyKind(const QString& kind);
    void loadUpdateSchedule();
    void saveUpdateSchedule();
    void checkBox(QLineEdit* box, bool (UpdateScheduleLogic::*check)(const QString&),
                  UpdateScheduleLogic::Field field);
    void focusField(UpdateScheduleLogic::Field field);
    bool eventFilter(QObject* watched, QEvent* event) override;

    UpdateScheduleLogic m_logic;
    bool m_checking = false; // a message box is up: its focus change checks nothing
};

// Shows the dialog modally on the given settings and sink.
void showUpdateScheduleDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent);

} // namespace shell
