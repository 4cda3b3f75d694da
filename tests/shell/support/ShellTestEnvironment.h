#pragma once
// A throw-away world for shell tests: a temporary folder with a program folder
// and a user data folder, a settings store of its own, a scripted message sink,
// a fresh shell state, a window factory with the shell's stand-ins registered
// and a window opener over the shell state and that factory, as the program
// has one. Everything is put back when it goes.

#include "platform/net/SingleInstance.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ProgramServices.h"
#include "shell/StartUpEnvironment.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace shell::testing {

class ShellTestEnvironment
{
public:
    ShellTestEnvironment();
    // The world another test process made under root, which stays when this goes.
    explicit ShellTestEnvironment(const QString& root);
    ~ShellTestEnvironment();

    QString root() const { return m_root + QLatin1Char('/'); }
    QString programFolder() const { return root() + QStringLiteral("program/"); }
    QString userDataFolder() const { return root() + QStringLiteral("data/"); }
    platform::SettingsStore& settings() { return *m_settings; }
    platform::ScriptedMessageSink& messages() { return m_messages; }
    // Tests register windows of their own here.
    WindowFactory& windows() { return m_windows; }
    // Opens windows into the shell state's slots from windows(), as the program's opener does.
    WindowOpener& opener() { return m_opener; }
    // The services of this world: its store, sink, windows and opener, the
    // shell state's login and notices and the program's local store object.
    ProgramServices services();

    // The environment for StartUp/MainWindowLoad, with a private instance name.
    StartUpEnvironment startUpEnvironment() const;

    // Creates folder/mervobm.mdb with the empty tables.
    static bool createLocalStore(const QString& folder);
    // Creates the local store in the user data folder and opens it as the
    // program's own (shellState().localDb); false when either step fails.
    bool openProgramLocalStore();

private:
    void setUp();

    std::optional<QTemporaryDir> m_dir;
    QString m_root;
    std::unique_ptr<platform::SettingsStore> m_settings;
    platform::ScriptedMessageSink m_messages;
    WindowFactory m_windows;
    SlotWindowOpener m_opener{shellState(), m_windows};
};

// Asks the copy listening under name in folder to close from another thread
// while this thread keeps serving its events; gives the copy's answer.
platform::SingleInstance::CloseAnswer requestCloseWhileServing(const QString& name, const QString& folder,
                                                               int timeoutMs = 30000);
// The same for the copy a start-up environment names.
platform::SingleInstance::CloseAnswer requestCloseWhileServing(const StartUpEnvironment& env,
                                                               int timeoutMs = 30000);

} // namespace shell::testing
