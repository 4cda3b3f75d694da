/*
 * Builds an isolated world for a shell test and takes it down again. Both constructors settle the
 * root folder and then share setUp, which makes the folders, opens the settings store, resets the
 * process-wide shell state and registers the windows. Since that state is one per process, two of
 * these worlds cannot be used side by side.
 */
#include "ShellTestEnvironment.h"

#include "shell/InterfaceTexts.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "shell/StartUp.h"

#include "platform/net/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QUuid>

#include <atomic>
#include <thread>

namespace shell::testing {

ShellTestEnvironment::ShellTestEnvironment()
{
    // Only this constructor fills m_dir, so only a root made here is deleted with the object.
    m_dir.emplace();
    m_root = m_dir->path();
    setUp();
}

ShellTestEnvironment::ShellTestEnvironment(const QString& root) : m_root(QDir(root).absolutePath())
{
    setUp();
}

void ShellTestEnvironment::setUp()
{
    QDir().mkpath(programFolder());
    QDir().mkpath(userDataFolder());
    // Has to exist before services() is called below, which dereferences it.
    m_settings = std::make_unique<platform::SettingsStore>(root() + QStringLiteral("settings.db"));
    resetShellState();
    registerWindows(m_windows, services());
    setUiLanguage(2052);
    registerShellStrings();
}

ShellTestEnvironment::~ShellTestEnvironment()
{
    // Closed in the destructor's body, before the members go and m_dir removes the folder holding
    // the database.
    if (shellState().localDb)
        shellState().localDb->close();
    resetShellState();
}

ProgramServices ShellTestEnvironment::services()
{
    ShellState& state = shellState();
    ProgramServices services{*m_settings, m_messages, state.login, programLocalStore(), state.notices, m_windows};
    services.opener = &m_opener;
    return services;
}

StartUpEnvironment ShellTestEnvironment::startUpEnvironment() const
{
    StartUpEnvironment env;
    env.settings = m_settings.get();
    env.messages = const_cast<platform::ScriptedMessageSink*>(&m_messages);
    env.windows = &m_windows;
    env.programFolder = programFolder();
    env.userDataFolder = userDataFolder();
    // Each call draws a new name, so a test that wants to reach its copy again must keep the
    // environment it started with.
    env.instanceName = QStringLiteral("quillcat-test-")
                       + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // Made by the start, owner-only, as the program's own is.
    env.instanceFolder = root() + QStringLiteral("run");
    env.version = QVersionNumber(3, 3, 2);
    return env;
}

bool ShellTestEnvironment::createLocalStore(const QString& folder)
{
    QDir().mkpath(folder);
    return LocalStore::createDatabase(QDir(folder).filePath(LocalStore::kFileName));
}

bool ShellTestEnvironment::openProgramLocalStore()
{
    if (!createLocalStore(userDataFolder()))
        return false;
    shellState().localDb = std::make_shared<LocalStore>();
    return shellState().localDb->open(userDataFolder());
}

platform::SingleInstance::CloseAnswer requestCloseWhileServing(const QString& name, const QString& folder,
                                                               int timeoutMs)
{
    // Written after the answer, to end the loop below; the answer itself is read only after the
    // join.
    std::atomic<bool> done = false;
    auto answered = platform::SingleInstance::CloseAnswer::NoAnswer;
    std::thread requester([&] {
        answered = platform::SingleInstance::requestClose(name, folder, timeoutMs);
        done = true;
    });
    // Serving stops after twice the request's own timeout, 60000 ms for the default 30000, but the
    // join still waits for the requester to return.
    QDeadlineTimer deadline(2 * timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    requester.join();
    return answered;
}

platform::SingleInstance::CloseAnswer requestCloseWhileServing(const StartUpEnvironment& env, int timeoutMs)
{
    return requestCloseWhileServing(env.instanceName, env.instanceFolder, timeoutMs);
}

} // namespace shell::testing
