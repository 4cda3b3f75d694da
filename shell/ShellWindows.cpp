#include "shell/ShellWindows.h"

#include "shell/FormNotify.h"
#include "shell/MDIMainForm.h"
#include "shell/PlaceholderWindow.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmLogin.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

void registerWindows(WindowFactory& windows)
{
    windows.setResultWindow([] { return new PlaceholderResultWindow; });
    windows.setCatalogWindow([] { return new PlaceholderWindow(ChildWindow::Kind::Catalog); });
    windows.setAuthorityWindow([] { return new PlaceholderWindow(ChildWindow::Kind::Authority); });
    windows.setUserAdministration(&openUserAdministration);
    windows.setNoticeWindow([](QWidget* parent) {
        FormNotify window(parent ? parent : shellState().windows.mainWindow);
        window.exec();
    });
    windows.setRemoteLoginDialog([](const QString& prompt, const QString& userName, QObject* window) {
        return frmLogin::remoteLogin(prompt, userName, qobject_cast<QWidget*>(window));
    });
    // Until the page window is registered the system's web browser shows the page.
    windows.setPageWindow([](QWidget*) {
        const QUrl address(shellState().pageurl);
        if (address.isValid() && !address.isEmpty())
            QDesktopServices::openUrl(address);
    });
}

} // namespace shell
