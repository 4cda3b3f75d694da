/*
 * Connects the search window to the window factory and creates the scheduler those windows share.
 * The factory stores a function that builds a new window on each call, and the scheduler goes back
 * to the caller, who owns it.
 */
#include "results/window/ResultsWindows.h"

#include "results/pages/FormNotify1.h"
#include "results/present/UpdateScheduler.h"
#include "results/window/frmqueryresult.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/frmConTimePut.h"

namespace results {

std::unique_ptr<UpdateScheduler> registerWindows(shell::WindowFactory& windows,
                                                 const shell::ProgramServices& services, SearchWindowShared shared)
{
    const auto start = [&services] {
        return shell::startUpdater(shell::shellState().folders.programFolder, services.messages);
    };
    // On the program-wide started-by-schedule flag, which the schedule dialog clears.
    auto scheduler = std::make_unique<UpdateScheduler>(services.settings,
                                                       shell::shellState().updateStartedBySchedule, start);
    // Must come before the lambda below, which copies shared; a pointer set later would not reach
    // the windows. The pointer does not own the scheduler.
    shared.scheduler = scheduler.get();
    windows.setResultWindow([&services, shared] { return new frmqueryresult(services, shared); });
    registerPageWindow(windows);
    return scheduler;
}

} // namespace results
