/*
 * Runs one login dialog in two modes and passes the input to the login logic, which answers with
 * the next step. The mode is read while the dialog is built, so the static functions set the
 * shared login state first, then construct and run the dialog, and read the outcome from that
 * state rather than from the dialog's result code. OK can close the dialog, keep it open or turn
 * it into a form for a new password. The other ways out ask the logic first, except Cancel, which
 * only informs it.
 */
#include "shell/frmLogin.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/LiteralText.h"
#include "shell/InterfaceTexts.h"
#include "shell/MDIMainForm.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

frmLogin::frmLogin(const ProgramServices& services, QWidget* parent)
    : QDialog(parent),
      Label1(platform::literalLabel(this)),
      lblusername(new QLabel(uiString(101), this)),
      txtusername(new QLineEdit(this)),
      lblpassword(new QLabel(uiString(102), this)),
      txtPassword(new QLineEdit(this)),
      lblpassword2(new QLabel(QStringLiteral("确认口令:"), this)),
      txtPassword2(new QLineEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("确认"), this)),
      cmdCancel(new QPushButton(QStringLiteral("取消"), this)),
      m_logic(services.settings, services.messages, services.login, services.store)
{
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword2->setEchoMode(QLineEdit::Password);
    lblusername->setBuddy(txtusername);
    lblpassword->setBuddy(txtPassword);
    lblpassword2->setBuddy(txtPassword2);

    auto* fields = new QGridLayout;
    fields->addWidget(lblusername, 0, 0);
    fields->addWidget(txtusername, 0, 1);
    fields->addWidget(lblpassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->addWidget(lblpassword2, 2, 0);
    fields->addWidget(txtPassword2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Fixes the look for this dialog's lifetime: the prompt and the second password start hidden
    // in local mode.
    const bool remote = !m_logic.localMode();
    setWindowTitle(remote ? QStringLiteral("登录远程服务器") : QStringLiteral("登录客户端临时库"));
    Label1->setVisible(remote);
    lblpassword2->setVisible(remote);
    txtPassword2->setVisible(remote);
    if (!remote)
        txtusername->setText(QStringLiteral("admin"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::onCancel);
}

// Picks the logic call by state. The password change comes first, since local or remote mode still
// holds while it is under way.
void frmLogin::onOk()
{
    LoginLogic::Step step;
    if (m_changingPassword)
        step = m_logic.changePassword(txtPassword->text(), txtPassword2->text());
    else if (m_logic.localMode())
        step = m_logic.okLocal(txtusername->text(), txtPassword->text());
    else
        step = m_logic.okRemote(txtusername->text(), txtPassword->text(), txtPassword2->text());
    // Only the first ChangePassword rebuilds the form; if the step comes again, the text already
    // typed stays.
    if (step == LoginLogic::Step::ChangePassword && !m_changingPassword)
        enterPasswordChange();
    if (step == LoginLogic::Step::Close) {
        // Set before closing, so that a close event on the way out does not ask the logic again.
        m_closing = true;
        accept();
    }
}

// Reuses the same widgets for the new password. The user name is locked, both password boxes are
// emptied, and the second one, hidden in local mode, is shown. From here on onOk() sends the two
// texts to changePassword().
void frmLogin::enterPasswordChange()
{
    m_changingPassword = true;
    Label1->setText(QStringLiteral("请输入管理员的新口令:"));
    Label1->show();
    txtusername->setEnabled(false);
    txtPassword->clear();
    txtPassword2->clear();
    lblpassword2->show();
    txtPassword2->show();
    txtPassword->setFocus();
}

void frmLogin::onCancel()
{
    m_logic.cancel();
    m_closing = true;
    // The base version is named on purpose: this class's own reject() would ask mayClose() after
    // the user has already cancelled.
    QDialog::reject();
}

void frmLogin::reject()
{
    // Escape and the close box ask as the close box does.
    if (m_logic.mayClose()) {
        m_closing = true;
        QDialog::reject();
    }
}

// Does not call the base class, which would go through reject() and ask a second time. An ignored
// event leaves the dialog open.
void frmLogin::closeEvent(QCloseEvent* event)
{
    if (m_closing || m_logic.mayClose()) {
        m_closing = true;
        event->accept();
        return;
    }
    event->ignore();
}

bool frmLogin::localLogin(const ProgramServices& services, bool anyRight, QWidget* parent)
{
    LoginState& state = services.login;
    // Both flags must be in place before the dialog is built, as its constructor already reads the
    // mode.
    state.localmode = true;
    state.norightcheck = anyRight;
    frmLogin dialog(services, parent);
    dialog.exec();
    // Read before the reset below, which keeps this result from being taken for that of a later
    // login. The comparison is exact, so "true" would not count.
    const bool loggedIn = state.loginresult == QLatin1String("True");
    state.loginresult.clear();
    // The dialog itself closes without a word; the main window's status line
    // says who works in the local store from now on.
    if (loggedIn) {
        // A login can also take place before there is a main window; then there is no status line
        // to update.
        if (MDIMainForm* main = shellState().windows.mainWindow)
            main->showLocalUser(state.loginuser);
    }
    return loggedIn;
}

bool frmLogin::remoteLogin(const ProgramServices& services, const QString& prompt, const QString& userName,
                           QWidget* parent)
{
    LoginState& state = services.login;
    state.localmode = false;
    // Cleared first, so that a true left by an earlier prompt is not returned for this one.
    state.loginok = false;
    frmLogin dialog(services, parent);
    dialog.Label1->setText(prompt);
    // Set after construction, through the public widgets, so the dialog opens with the opener's
    // prompt and name.
    dialog.txtusername->setText(userName);
    dialog.exec();
    state.loginresult.clear();
    return state.loginok;
}

} // namespace shell
