// The search window as its session's view: the status line, the page box,
// the status icon, the command states (a toolbar button follows its menu
// command), and the dialogs the session asks through it.

#include "results/window/frmqueryresult.h"

#include "config/frmconnect.h"
#include "platform/gui/LiteralText.h"
#include "query/QueryWindowState.h"
#include "query/QueryWindows.h"
#include "query/formtxt.h"
#include "query/frmhistory.h"
#include "shell/ShellState.h"
#include "shell/frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace results {

namespace {

// Ties one session command to its registry names; either name may be null when the command lacks
// that form.
struct CommandNames
{
    Command command;
    const char* menu;
    const char* button; // null: no button
};

// Disconnect has no toolbar button and ViewNotify has no menu command. A command left out of this
// table is silently ignored by setCommandEnabled.
constexpr CommandNames kCommands[] = {
    {Command::Search, "mnuSearch", "search"},        {Command::QueryBuilder, "mnuQueryBuilder", "query"},
    {Command::NextBatch, "mnuNextBatch", "butdown"}, {Command::PreviousBatch, "mnuupbatch", "butup"},
    {Command::Connect, "mnuconnect", "connect"},     {Command::Disconnect, "mnuDisconnect", nullptr},
    {Command::ViewNotify, nullptr, "viewnotify"},
};

} // namespace

void frmqueryresult::setStatus(const QString& text)
{
    Textbox2->setText(text);
}

void frmqueryresult::setPageBox(const QString& text)
{
    txtbatch->setText(text);
}

// Uses the icon file from the program folder when it exists and a standard style icon otherwise.
// The tooltip carries the file name in both cases, so it doesn't show which image was used.
void frmqueryresult::setStatusIcon(bool waiting)
{
    const QString name = waiting ? QStringLiteral("dnet.ico") : QStringLiteral("dunnet.ico");
    // Plain concatenation: programFolder must already end in a separator.
    const QString file = shell::shellState().folders.programFolder + name;
    QIcon icon = QFileInfo(file).isFile()
                     ? QIcon(file)
                     : style()->standardIcon(waiting ? QStyle::SP_BrowserReload : QStyle::SP_DialogApplyButton);
    imgstatus->setPixmap(icon.pixmap(imgstatus->size()));
    imgstatus->setToolTip(name);
}

// Sends the new state to the registry once for the menu name and once for the button name, which
// keeps the two in step. NextBatch, for example, switches both "mnuNextBatch" and "butdown".
void frmqueryresult::setCommandEnabled(Command command, bool enabled)
{
    for (const CommandNames& names : kCommands) {
        if (names.command != command)
            continue;
        for (const char* name : {names.menu, names.button}) {
            // A null entry has to be skipped before it is turned into a registry name.
            if (!name)
                continue;
            commands().allow(QString::fromLatin1(name), enabled);
        }
    }
}

void frmqueryresult::setSortChecked(bool checked)
{
    menu(QStringLiteral("mnusort"))->setChecked(checked);
}

void frmqueryresult::setDefaultHostPressed(bool pressed)
{
    toolButton(QStringLiteral("defaulthost"))->setChecked(pressed);
}

void frmqueryresult::setCaption(const QString& caption)
{
    setWindowTitle(platform::literalTitle(caption));
}

// The dialog's answer comes back through the shared login state, not as a return value, so the
// state is read only after remoteLogin reports success. A refusal gives nullopt and leaves the
// caller without credentials.
std::optional<Login> frmqueryresult::askLogin(const QString& prompt, const QString& userName)
{
    if (!shell::frmLogin::remoteLogin(m_services, prompt, userName, this))
        return std::nullopt;
    shell::LoginState& login = m_services.login;
    return Login{login.remoteuser, login.remotepassword};
}

bool frmqueryresult::chooseHosts(platform::KeyedTreeModel& tree)
{
    return config::frmconnect::chooseHosts(m_services, tree, this);
}

// The query window works on m_query, a member that lasts between calls, and the request is a copy
// of its fields taken after the window closes. When showQueryWindow returns false, nothing is
// copied and the session gets nullopt.
std::optional<QueryRequest> frmqueryresult::askQuery()
{
    if (!query::showQueryWindow(m_query, m_settings, m_messages, this, m_aids))
        return std::nullopt;
    const query::QueryWindowState& state = m_query;
    QueryRequest request;
    request.search = state.flag2;
    request.scan = state.scanflag;
    request.rpn = state.str_tmpRPNString;
    request.unicodeRpn = state.str_tmpunicodeRPNStr;
    request.displayText = state.str_tmpString;
    request.scanPoint = state.scan_pointstr;
    return request;
}

std::optional<AuthorityRequest> frmqueryresult::askAuthorityQuery()
{
    query::formtxt dialog(m_messages, this);
    dialog.exec();
    // The result of exec is not used: cancelling is recognised by the kCancelled marker in the
    // text field, so that marker must be tested before the text is taken as a query.
    if (dialog.trans_txt == query::formtxt::kCancelled)
        return std::nullopt;
    return AuthorityRequest{dialog.trans_txt, dialog.trans_marctype, dialog.trans_databasetype};
}

QStringList frmqueryresult::askDeleteSets(const QStringList& names, const QStringList& queries)
{
    // The dialog's accept or reject code is ignored; whatever deleteset holds after it closes is
    // the answer.
    query::frmhistory dialog(names, queries, this);
    dialog.exec();
    return dialog.deleteset;
}

void frmqueryresult::closeWindow()
{
    // The session is still on the stack; the window goes once it has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

} // namespace results
