#include "results/window/ResultsWindows.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "results/pages/FormNotify1.h"
#include "results/present/UpdateScheduler.h"
#include "results/window/frmqueryresult.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmConTimePut.h"

namespace results {

// The one scheduler lives with the registration of the windows that use it,
// on the program-wide state it works on.
UpdateScheduler& programUpdateScheduler()
{
    // Never destroyed: its timer must not outlive the application object at exit.
    static auto* scheduler = new UpdateScheduler(platform::settings(),
                                                 shell::shellState().updateStartedBySchedule,
                                                 [] {
                                                     return shell::startUpdater(shell::shellState().folders.programFolder,
                                                                                platform::messageSink());
                                                 });
    return *scheduler;
}

void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services,
                     aids::CatalogAids* aids)
{
    windows.setResultWindow(
        [&services, aids] { return new frmqueryresult(services.settings, services.messages, aids); });
    registerPageWindow(windows);
}

} // namespace results
