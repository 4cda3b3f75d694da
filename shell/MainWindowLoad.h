#pragma once
// The main window's Load: brings the program into working order, step by step.
// A step that fails is reported through showError and the later steps still
// run where they can; only a database folder that stays wrong ends the program.

#include "shell/StartUpEnvironment.h"

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class MDIMainForm;
class WindowFactory;
struct ShellState;

// Where the seeded administrator's initial password is kept (installation key);
// the value is stored encrypted. Without it the shipped default applies.
inline const QString kAdminPasswordSection = QStringLiteral("adminlogin");
inline const QString kAdminPasswordName = QStringLiteral("Password");
inline const QString kDefaultAdminPassword = QStringLiteral("1");
QString initialAdminPassword(const platform::SettingsStore& settings);

class MainWindowLoad
{
public:
    enum class Result { Loaded, EndProgram };

    // Works on the given settings, sink and program state (folders, users,
    // slots, texts, colours and the local store) and opens the first search
    // window with the environment's window factory. Its errors go to the given
    // sink; the program's local store is opened again after a missing table.
    MainWindowLoad(const StartUpEnvironment& env, platform::SettingsStore& settings,
                   platform::MessageSink& messages, ShellState& state, MDIMainForm* form);

    Result run();

    // The steps, in the order run() takes them.
    bool installStagedUpdater();
    void resetUnrememberedPasswords();
    void loadTexts();
    void setCaption();
    void readDatabaseFolder();
    void openFirstSearchWindow();
    // The first search window's slot (1) taken, without its window yet; when
    // the window opens once the main window shows, the main window keeps room for it.
    void reserveFirstSearchSlot();
    // The first search window into the slot reserved for it; nothing when the
    // slot was given up or filled meanwhile.
    static void fillFirstSearchSlot(ShellState& state, const WindowFactory& windows, MDIMainForm* form);
    bool checkDatabaseFolder();
    bool storeIsCreated();
    bool openLocalDatabase();
    void trimSearchHistory();
    void seedAdministrator();
    void writeScheduleDefaults();

private:
    // The default home of the local store, created with an empty database.
    QString defaultDatabaseFolder();
    // Makes the default home the database folder and stores it as the setting.
    void useDefaultDatabaseFolder();
    // The error's fixed message through the sink (showError).
    void reportDatabaseError(int errorNumber);
    // The environment's window creators (none when it has no factory).
    const WindowFactory& windows() const;

    StartUpEnvironment m_env;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    ShellState& m_state;
    MDIMainForm* m_form;
};

} // namespace shell
