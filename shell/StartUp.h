#pragma once
// The start procedure of the program: one copy per user, a pending update
// finished first, then the main window loaded and shown.

#include "shell/StartUpEnvironment.h"

#include <memory>

namespace platform {
class SingleInstance;
}

namespace shell {

class MDIMainForm;
class WindowFactory;

class StartUp
{
public:
    enum class Outcome {
        Running,             // the main window is shown; run the event loop
        SecondInstance,      // another copy runs; end now
        InstanceUnavailable, // the instance lock or socket cannot be had; end now
        UpdatePending,       // the pending update is still unfinished; end now
        BadDatabaseFolder,   // no local store found; end now
    };

    // Works on the environment's settings store and message sink (without
    // them the program-wide store and standard error); its windows come from
    // its window factory.
    explicit StartUp(StartUpEnvironment env);
    ~StartUp();
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;

    Outcome run();

    MDIMainForm* mainWindow() const { return m_mainWindow.get(); }
    platform::SingleInstance* instance() const { return m_instance.get(); }

private:
    // The shell's stand-ins on the run's store and sink, when the environment
    // has no factory.
    void registerStandIns();
    void showStartPicture(MDIMainForm* form);

    StartUpEnvironment m_env;
    std::unique_ptr<WindowFactory> m_standInWindows; // when the environment has none
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<MDIMainForm> m_mainWindow;
    bool m_loopMayRun = false; // start-up is done; what follows is the event loop
};

} // namespace shell
