// The cataloguing window's side of its upload sessions (SubmitView): the two
// status-bar panels, the network picture in the toolbar, the login prompt of
// an upload server, the file a returned record goes to and the run-time
// errors that end a session. The sessions decide what to show; the window
// only puts it on its widgets or asks the user through the program's dialogs.

#include "editor/Formbm.h"

#include "editor/RecordFiles.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>

namespace editor {

void Formbm::setStatusPanel(int panel, const QString& text)
{
    auto* label = m_statusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(panel));
    if (!label || label->text() == text)
        return;
    label->setText(text);
    emit statusChanged(panel, text);
}

void Formbm::setModeText(const QString& text)
{
    setStatusPanel(1, text);
}

void Formbm::setConnectionText(const QString& text)
{
    setStatusPanel(2, text);
}

void Formbm::showNetworkPicture(const QString& file)
{
    // The pictures ship in the program folder; an installation without them
    // still tells busy from idle by the style's own pictures.
    const QString path = m_files->programFolder() + file;
    QPixmap picture(path);
    if (picture.isNull()) {
        const bool busy = file == QLatin1String("dnet.ico");
        picture = style()
                      ->standardIcon(busy ? QStyle::SP_BrowserReload : QStyle::SP_DialogApplyButton)
                      .pixmap(m_pic2->size());
    }
    m_pic2->setPixmap(picture);
    m_pic2->setProperty("picture", file);
    m_pic2->setToolTip(file);
}

std::optional<SubmitLogin> Formbm::askLogin(const QString& prompt, const QString& userName)
{
    // The program's remote login dialog (frmLogin in remote mode) leaves the
    // typed pair in the login state; it is handed to the session and nowhere kept.
    shell::LoginState& login = m_services.login;
    login.remoteuser.clear();
    login.remotepassword.clear();
    if (!m_services.windows.askRemoteLogin(prompt, userName, this))
        return std::nullopt;
    SubmitLogin typed{login.remoteuser, login.remotepassword};
    login.remotepassword.clear();
    return typed;
}

QString Formbm::askReturnedRecordFile(const QString& folder, const QString& filter)
{
    FileRequest request;
    request.title = QStringLiteral("上载");
    request.folder = folder;
    request.filter = filter;
    request.save = true;
    return askFile(request);
}

} // namespace editor
