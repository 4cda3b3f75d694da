#pragma once
// The upload options dialog "上载状态设置": the local-store panel (new or
// modified row, edit status) above the encoding panel, OK and Cancel. Its
// rules and the values that outlive it are the program's one UploadStatus;
// the dialog loads from it when made and stores into it once when it closes,
// whichever way (OK, Cancel or the window's close box).

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace platform {
class SettingsStore;
}

namespace submit {

class UploadStatus;
struct UploadStatusChoice;

class frmuploadstatus : public QDialog
{
    Q_OBJECT
public:
    frmuploadstatus(UploadStatus& logic, const platform::SettingsStore& settings, QWidget* parent = nullptr);

    QButtonGroup* opbeditstatus;
    QButtonGroup* opbfinishstatus;
    QButtonGroup* opblanguage;
    QGroupBox* languageFrame;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void showChoice(const UploadStatusChoice& choice);
    UploadStatusChoice choice() const;
    void finish(bool ok);

    UploadStatus& m_logic;
    bool m_unloaded = false;
};

} // namespace submit
