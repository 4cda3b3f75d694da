// The program-wide scheduler lives with the program-wide state it works on.
#include "results/present/UpdateScheduler.h"

#include "platform/core/SettingsStore.h"
#include "shell/ShellState.h"
#include "shell/UpdaterStart.h"

namespace results {

UpdateScheduler& programUpdateScheduler()
{
    // Never destroyed: its timer must not outlive the application object at exit.
    static auto* scheduler = new UpdateScheduler(platform::settings(),
                                                 shell::shellState().updateStartedBySchedule,
                                                 [] { return shell::startUpdater(); });
    return *scheduler;
}

} // namespace results
