/*
 * Fills the window factory with creators, each a callback that runs when a window is asked for.
 * Search, cataloguing and authority windows are placeholders that ignore any hand-over; the
 * remaining callbacks open real dialogs, messages or the web browser.
 */
#include "shell/ShellWindows.h"

#include "shell/ErrorMessages.h"
#include "shell/FormNotify.h"
#include "shell/MDIMainForm.h"
#include "shell/PlaceholderWindow.h"
#include "shell/ProgramServices.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmLogin.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

void registerWindows(WindowFactory& windows, const ProgramServices& services)
{
    windows.setResultWindow([] { return new PlaceholderResultWindow; });
    windows.setCatalogWindow(
        [](const CatalogHandover&) { return new PlaceholderWindow(ChildWindow::Kind::Catalog); });
    windows.setAuthorityWindow(
        [](const AuthorityHandover&) { return new PlaceholderWindow(ChildWindow::Kind::Authority); });
    // The callbacks capture services by value because the caller may pass a temporary, as start-up
    // does; a captured reference would dangle once registration returns.
    windows.setUserAdministration([services](QWidget* parent) { openUserAdministration(services, parent); });
    windows.setNoticeWindow([services](QWidget* parent) {
        // The main window is looked up when the notice opens, not at registration, when it may not
        // exist yet.
        FormNotify window(services, parent ? parent : shellState().windows.mainWindow);
        window.exec();
    });
    windows.setRemoteLoginDialog([services](const QString& prompt, const QString& userName, QObject* window) {
        // An object that is null or no widget casts to null, and the dialog then gets no parent.
        return frmLogin::remoteLogin(services, prompt, userName, qobject_cast<QWidget*>(window));
    });
    windows.setErrorMessage(
        [services](int errorNumber) { showError(services.messages, services.store, errorNumber); });
    // Until the page window is registered the system's web browser shows the page.
    windows.setPageWindow([](QWidget*, const QString& url, const QString&) {
        // An empty or malformed address opens nothing and shows no message.
        const QUrl address(url);
        if (address.isValid() && !address.isEmpty())
            QDesktopServices::openUrl(address);
    });
}

} // namespace shell
