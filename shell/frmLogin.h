#pragma once
// The modal login dialog. In local mode (localmode set when it opens) it logs a
// user in to the local store; in remote mode it collects a user name and a
// password typed twice for the opener's own server connection. Its results are
// loginresult and loginok of the shell state.

#include "shell/LoginLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

struct ProgramServices;

class frmLogin : public QDialog
{
    Q_OBJECT
public:
    // Logs in to the services' local store or remote server on their settings,
    // sink and login state.
    explicit frmLogin(const ProgramServices& services, QWidget* parent = nullptr);

    QLabel* Label1; // remote openers write their prompt here
    QLabel* lblusername;
    QLineEdit* txtusername;
    QLabel* lblpassword;
    QLineEdit* txtPassword;
    QLabel* lblpassword2;
    QLineEdit* txtPassword2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Local login: sets localmode and norightcheck, shows the dialog and tells
    // whether a user is logged in; loginresult is reset afterwards.
    static bool localLogin(const ProgramServices& services, bool anyRight, QWidget* parent = nullptr);
    // Remote prompt: shows the dialog with the prompt and a proposed user name;
    // true when confirmed, the pair is then in remoteuser and remotepassword.
    static bool remoteLogin(const ProgramServices& services, const QString& prompt, const QString& userName,
                            QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void onOk();
    void onCancel();
    void enterPasswordChange();

    LoginLogic m_logic;
    bool m_changingPassword = false;
    bool m_closing = false;
};

} // namespace shell
