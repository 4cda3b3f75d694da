#pragma once
// The export dialog: which rows of the local store to export, in which
// character set, and whether to delete them afterwards. It exports nothing
// itself; ExportSelection checks the choices and leaves the selection as
// values in the public results. It works on the local store, login and sink
// of the services it is given, which must outlive it.

#include "shell/ExportSelection.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {

struct ProgramServices;

class frmoutput : public QDialog
{
    Q_OBJECT
public:
    explicit frmoutput(const ProgramServices& services, QWidget* parent = nullptr);

    QComboBox* cboouttype;
    QComboBox* cbolanguage;
    QComboBox* cbomarctype;
    QRadioButton* optuser[2];
    QRadioButton* optdate[2];
    QFrame* picdate;
    QLineEdit* mskstart;
    QLineEdit* mskend;
    QCheckBox* chkall;
    QCheckBox* chkdel;
    QPushButton* OKButton;
    QPushButton* cancelbutton;

    // The choices as the controls hold them.
    ExportChoices choices() const;
    const ExportSelection& results() const { return m_logic; }

private:
    void onOk();
    void onCancel();

    ExportSelection m_logic;
};

} // namespace shell
