/*
 * Shows the records of one explain exchange in a modal window. The constructor builds the widgets
 * around an ExplainSession; the paging buttons call the session, and its changed signal leads to
 * refresh(), which reads text, status and paging state back from it. When the session wants
 * credentials, it calls back into askLogin(), which takes them from the login state shared with
 * the rest of the program. Nothing is fetched until start() is called, which showDialog() does
 * before exec().
 */
#include "config/frmExplain.h"

#include "config/ExplainText.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "shell/frmLogin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace config {

frmExplain::frmExplain(const shell::ProgramServices& services, const QString& hostName, QWidget* parent)
    : QDialog(parent), m_hostName(hostName)
{
    setObjectName(QStringLiteral("frmExplain"));
    setWindowTitle(QStringLiteral("explain"));
    // The host comes first because the session is constructed on a reference to it.
    m_host = new shell::TarnicHost(this, services);
    m_session = new ExplainSession(*m_host, services.settings, services.messages, this);
    // The lambda holds its own copy of the services, so it does not depend on the caller's struct
    // staying alive; the login state inside is a reference, so the copy still reaches the shared
    // one.
    m_session->setLoginPrompt([this, services](const QString& host, QString* user, QString* password) {
        return askLogin(services, host, user, password);
    });

    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this QLabel guesses the format, and a record containing something like "<b>" could
    // be rendered as markup instead of shown literally.
    Label1->setTextFormat(Qt::PlainText);
    auto* scroll = new QScrollArea;
    scroll->setWidget(Label1);
    scroll->setWidgetResizable(true);

    cmdup = new QPushButton(QStringLiteral("上一条信息"));
    cmdup->setObjectName(QStringLiteral("cmdup"));
    cmdnext = new QPushButton(QStringLiteral("下一条信息"));
    cmdnext->setObjectName(QStringLiteral("cmdnext"));
    cmdback = new QPushButton(QStringLiteral("返回"));
    cmdback->setObjectName(QStringLiteral("cmdback"));
    staexplain = new QStatusBar;
    staexplain->setObjectName(QStringLiteral("staexplain"));
    staexplain->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdup, cmdnext, cmdback})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    layout->addWidget(staexplain);
    resize(platform::twipsToPixels(7200), platform::twipsToPixels(5400));

    connect(cmdnext, &QPushButton::clicked, m_session, &ExplainSession::next);
    connect(cmdup, &QPushButton::clicked, m_session, &ExplainSession::previous);
    connect(cmdback, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_session, &ExplainSession::changed, this, &frmExplain::refresh);
    // No changed signal has come yet, so the initial button states and status text are set by
    // hand.
    refresh();
}

void frmExplain::showDialog(const shell::ProgramServices& services, QWidget* parent, const QString& hostName)
{
    frmExplain dialog(services, hostName, parent);
    dialog.start();
    dialog.exec();
}

void frmExplain::start()
{
    m_session->start(m_hostName);
}

void frmExplain::refresh()
{
    // Paging stays off during a fetch even when the session already has something to page through.
    const bool paging = m_session->canPage() && !m_session->isFetching();
    cmdnext->setEnabled(paging);
    cmdup->setEnabled(paging);
    staexplain->showMessage(m_session->status());
    Label1->setText(explainDisplayText(m_session->currentText()));
}

bool frmExplain::askLogin(const shell::ProgramServices& services, const QString& hostName, QString* userName,
                          QString* password)
{
    shell::LoginState& login = services.login;
    // The login state is shared, so values left by an earlier login are cleared before the window
    // opens. On a refusal the two output strings stay untouched; on success both pointers are
    // written and must not be null.
    login.remoteuser.clear();
    login.remotepassword.clear();
    const QString prompt = QStringLiteral("请输入") + hostName + QStringLiteral("的用户名和口令:");
    if (!shell::frmLogin::remoteLogin(services, prompt, QString(), this))
        return false;
    *userName = login.remoteuser;
    *password = login.remotepassword;
    return true;
}

} // namespace config
