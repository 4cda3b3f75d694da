#include "shell/StartUp.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/FirstExposure.h"
#include "platform/gui/QtTranslations.h"
#include "platform/net/SingleInstance.h"
#include "shell/InterfaceTexts.h"
#include "shell/MDIMainForm.h"
#include "shell/MainWindowLoad.h"
#include "shell/PendingUpdate.h"
#include "shell/SeedImport.h"
#include "shell/ShellDialogs.h"
#include "shell/SplashChoice.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "shell/SinkMessages.h"
#include "shell/WindowFactory.h"
#include "shell/frmftp.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

StartUp::StartUp(StartUpEnvironment env) : m_env(std::move(env))
{
    if (!m_env.messages)
        m_env.messages = &platform::messageSink();
    if (m_env.instanceName.isEmpty())
        m_env.instanceName = platform::SingleInstance::defaultName();
    if (m_env.instanceFolder.isEmpty())
        m_env.instanceFolder = platform::SingleInstance::defaultFolder();
    if (!m_env.windows) {
        // Registered once the run's store is known (registerStandIns).
        m_standInWindows = std::make_unique<WindowFactory>();
        m_env.windows = m_standInWindows.get();
    }
    registerShellStrings();
    releaseProgramStateWithApplication();
}

StartUp::~StartUp()
{
    WindowState& windows = shellState().windows;
    if (windows.mainWindow == m_mainWindow.get())
        windows.mainWindow = nullptr;
    if (!m_instance || !m_instance->isPrimary())
        return; // a refused second copy leaves the running one's state alone
    // The windows go with the main window first; the store closes while Qt's
    // database layer is still there, not in the static state's destructor.
    m_mainWindow.reset();
    releaseProgramState();
}

void StartUp::registerStandIns()
{
    if (!m_standInWindows)
        return;
    ShellState& state = shellState();
    registerWindows(*m_standInWindows, {*m_env.settings, *m_env.messages, state.login, programLocalStore(),
                                        state.notices, *m_standInWindows});
}

void StartUp::showStartPicture(MDIMainForm* form)
{
    if (!m_env.showSplash)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (SplashChoice::hasPictureFile(m_env.programFolder, screen ? screen->size() : QSize()))
        showSplash(*m_env.windows, [form] { return form; });
}

StartUp::Outcome StartUp::run()
{
    m_instance = std::make_unique<platform::SingleInstance>(m_env.instanceName, m_env.instanceFolder);
    switch (m_instance->acquire()) {
    case platform::SingleInstance::Acquired::Primary: break;
    case platform::SingleInstance::Acquired::AnotherCopyRuns:
        tell(*m_env.messages, QStringLiteral("程序已经运行，不能再次装载。"), platform::Buttons::Ok,
             platform::Icon::Warning);
        return Outcome::SecondInstance;
    case platform::SingleInstance::Acquired::Unavailable:
        // Without its lock and socket a second copy could start beside it and
        // the updater could not ask it to close: it does not run at all.
        tell(*m_env.messages,
             QStringLiteral("无法建立程序的运行标志：%1。程序不能装载。").arg(m_instance->problem()),
             platform::Buttons::Ok, platform::Icon::Critical);
        return Outcome::InstanceUnavailable;
    }
    // The store of the run: the environment's, else the program-wide one
    // (the default store is opened only once a start goes ahead).
    if (!m_env.settings)
        m_env.settings = &platform::settings();
    registerStandIns();
    if (!m_env.showPendingUpdate) {
        m_env.showPendingUpdate = [settings = m_env.settings, messages = m_env.messages,
                                   folder = m_env.programFolder] {
            return runPendingUpdate(nullptr, *settings, *messages, folder);
        };
    }
    // A first start gets the shipped settings before anything reads one.
    SeedImport(*m_env.settings, *m_env.messages).importWhenEmpty(m_env.programFolder);
    if (PendingUpdate::isPending(*m_env.settings) && !m_env.showPendingUpdate())
        return Outcome::UpdatePending;

    platform::installProgramIcon(m_env.programFolder);
    m_mainWindow = std::make_unique<MDIMainForm>(*m_env.windows);
    shellState().windows.mainWindow = m_mainWindow.get();
    MDIMainForm* form = m_mainWindow.get();
    // The updater asks the running copy to close before it installs. The main
    // window closes as on its close box, so every editor may ask to save first
    // and may refuse; the updater is told which. Until the event loop runs
    // (a start-up message box is open) nothing could end the program, so the
    // request is refused rather than answered with a close that never comes.
    m_instance->setCloseHandler([this, form] { return m_loopMayRun && form->close(); });
    MainWindowLoad load(m_env, *m_env.settings, *m_env.messages, shellState(), form);
    if (load.run() == MainWindowLoad::Result::EndProgram)
        return Outcome::BadDatabaseFolder;
    form->show();
    if (m_env.openFirstSearchWindowWhenShown)
        platform::runWhenFirstExposed(form, [form, windows = m_env.windows] {
            MainWindowLoad::fillFirstSearchSlot(shellState(), *windows, form);
        });
    showStartPicture(form);
    m_loopMayRun = true;
    return Outcome::Running;
}

} // namespace shell
