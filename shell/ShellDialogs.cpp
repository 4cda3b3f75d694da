/*
 * Opens the shell's windows on demand. The dialogs are local objects run with exec(), so each is
 * gone again before its function returns; the start picture lives on the heap and outlasts its
 * call. User administration and export selection first pass a gate on the login state, and a
 * refusal there means that no window is built.
 */
#include "shell/ShellDialogs.h"

#include "platform/core/MessageSink.h"
#include "shell/Frmdata.h"
#include "shell/Frmuser.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/frmAbout.h"
#include "shell/frmImage.h"
#include "shell/frmLogin.h"
#include "shell/frmoutput.h"
#include "shell/frmshow.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

void showStatistics(const ProgramServices& services, QWidget* parent, const QString& statisticstr)
{
    Frmdata window(services, parent);
    window.setStatisticstr(statisticstr);
    window.load();
    window.exec();
}

void openUserAdministration(const ProgramServices& services, QWidget* parent)
{
    // The login goes in as a callback, so that mayOpen decides whether it is needed; the callback
    // refers to this call's arguments and must not be kept beyond it.
    const bool mayOpen = UserAdministration::mayOpen(services.login, services.messages, [&services, parent] {
        return frmLogin::localLogin(services, false, parent);
    });
    if (!mayOpen)
        return;
    Frmuser window(services, parent);
    window.load();
    window.exec();
}

ExportDialogResult showExportSelection(const ProgramServices& services, QWidget* parent)
{
    // Shared by all calls: after a refused opening the caller gets outputok false beside the
    // selection, language and deleteafter of the last showing.
    static ExportDialogResult last;
    last.outputok = false;
    if (!ExportSelection::mayOpen(services.login, services.messages))
        return last;
    frmoutput dialog(services, parent);
    dialog.exec();
    const ExportSelection& r = dialog.results();
    last.outputok = r.outputok;
    last.deleteafter = r.deleteafter;
    // A showing without a chosen language keeps the former one, and one that ends without outputok
    // keeps the former selection, whereas deleteafter is taken over either way.
    if (!r.outputlanguage.isEmpty())
        last.outputlanguage = r.outputlanguage;
    if (r.outputok)
        last.selection = r.selection;
    return last;
}

void showAbout(const ProgramServices& services, QWidget* parent)
{
    frmAbout box(services.settings, services.messages, parent);
    box.exec();
}

void showRecordComparison(QWidget* parent, const MarcRow& row, platform::SettingsStore& settings,
                          platform::MessageSink& messages)
{
    frmshow window(row, settings, messages, parent);
    window.exec();
}

QWidget* showSplash(const WindowFactory& windows, std::function<QWidget*()> mainWindow)
{
    auto* splash = new frmImage(windows, std::move(mainWindow));
    // The window has no parent to delete it, so it deletes itself on closing; the returned pointer
    // is dangling from then on.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    const QScreen* screen = QGuiApplication::primaryScreen();
    splash->loadPicture(screen ? screen->size() : QSize());
    splash->show();
    splash->setFocus();
    return splash;
}

} // namespace shell
