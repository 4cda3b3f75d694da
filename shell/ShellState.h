#pragma once
// The program-wide state that the windows of every subsystem share, grouped by
// purpose: the local database, folders, the current users, the numbered
// child-window slots, the last hand-over to a cataloguing window, the
// server notices, the editor colours and the preloaded texts. The state owns
// the local database connection; the windows in the slots are owned by their
// frames. Everything here is touched from the one GUI thread only.
//
// The local store is one object for the whole run: start-up opens it, a
// change of its folder opens it again, and nothing replaces it, so that a
// window that took the store before start-up opened it keeps working on it.
// Whatever here holds Qt resources is released by releaseProgramState()
// before the application object goes, never by the static destructor.

#include "record/colfield.h"
#include "shell/ProgramServices.h"
#include "shell/WindowHandovers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace shell {

class LocalStore;
class MDIMainForm;
class ChildWindow;
class ResultWindow;
class WindowFactory;

// Nine colours of the editors and the search window, as Windows colour numbers
// (0x00BBGGRR), named as their values in the settings section "colorset".
struct EditorColours
{
    qint64 unmodifycolor = 0xFDC7BB;
    qint64 addcolor = 0xFFFFFF;
    qint64 updatecolor = 0xFFFFFF;
    qint64 zdcolor = 0xC0C0C0;
    qint64 allbackcolor = 0xDFDFDF;
    qint64 allforecolor = 0x000000;
    qint64 selbackcolor = 0xFFFF00;
    qint64 errorcolor = 0xFFFFFF;
    qint64 warncolor = 0xFFFFFF;
};

// A row of child windows with its free flags; slot 0 exists but is never handed out.
template <typename Window>
struct WindowSlots
{
    QList<QPointer<Window>> windows;
    QList<bool> free;
    bool sized() const { return !windows.isEmpty(); }
    void sizeTo(int upperBound)
    {
        windows.resize(upperBound + 1);
        free.resize(upperBound + 1);
    }
    // The lowest free slot from 1 (its flag then taken), else a new slot at the top.
    int take()
    {
        for (int slot = 1; slot < free.size(); ++slot) {
            if (free[slot]) {
                free[slot] = false;
                return slot;
            }
        }
        windows.append(nullptr);
        free.append(false);
        return int(free.size()) - 1;
    }
    // Marks a slot free again; a number outside the row is ignored.
    void release(int slot)
    {
        if (slot >= 0 && slot < free.size())
            free[slot] = true;
    }
};

// The program's folders, set by the main window's Load. Folders end with "/".
struct ProgramFolders
{
    QString programFolder;
    QString databaseFolder;
    QString userDataFolder; // writable default home of the local store
};

// The current local user and the credentials collected for a remote server.
struct LoginState
{
    // The current local user is known by id and name; the password typed at
    // login is never kept (test isLocalUserLoggedIn() for "nobody logged in").
    QString loginuser;
    int loginuserid = 0;
    int loginright = 0;
    // One-shot requests: the login dialog works in local mode, and the next
    // search window to load takes both over (and clears them).
    bool localmode = false;
    bool norightcheck = false;
    // Collected by the login dialog for a remote server, handed to a control
    // instance before Init, never stored.
    QString remoteuser;
    QString remotepassword;
    QString libraryCode;
    long libraryLevel = 0;

    // Public fields of the login dialog, kept between showings.
    bool loginok = false;
    QString loginresult;

    bool isLocalUserLoggedIn() const { return loginuserid != 0 || !loginuser.isEmpty(); }
};

// How a new search window starts; the flags are one-shot requests its Load
// takes over from the program-wide state.
struct ResultWindowRequest
{
    QString kind;   // "select", "gf_default1", "gf_default2"
    QString query;  // the postfix query string
    QString format; // for its default_process
    bool localmode = false;
    bool norightcheck = false;
    bool authorityPickMode = false;
    // An authority pick: the Tag of the cataloguing window that asked for it.
    QString catalogTag;
};

// The numbered child-window slots and the main window that holds them.
struct WindowState
{
    WindowSlots<ResultWindow> resultWindows;
    WindowSlots<ChildWindow> catalogWindows;
    WindowSlots<ChildWindow> authorityWindows;
    int openingCatalogSlot = 0;
    QString activeCatalogTag;
    bool authorityPickMode = false;
    MDIMainForm* mainWindow = nullptr;
};

// The notices of the last list and how the notice window offers its buttons.
struct NoticeState
{
    QStringList notifyNames;
    QStringList notifyUrls;
    bool notifyOfferOptOut = false;
    bool notifyShown = false;
};

// The texts preloaded from the string table.
struct InterfaceTextArrays
{
    std::array<QString, 60> messageTexts; // string table 2200..2259
    std::array<QString, 76> labelTexts;   // string table 2100..2175
};

struct ShellState
{
    ShellState();
    ~ShellState();
    ShellState(ShellState&&) noexcept;
    ShellState& operator=(ShellState&&) noexcept;

    // Made with the state and never replaced; open() and close() change it.
    std::shared_ptr<LocalStore> localDb;
    ProgramFolders folders;
    LoginState login;
    WindowState windows;
    // The last hand-over to a cataloguing window, without its one-shot values
    // once a window took them. The window itself gets its own copy; this one
    // is the program's memory of it, because the main menu's openers set only
    // the open mode and leave every other value as the last opener left it.
    CatalogHandover catalogHandover;
    NoticeState notices;
    EditorColours colours;
    InterfaceTextArrays texts;

    // Program-wide on purpose: an editor's exit command closes the main window,
    // and every editor window that closes on that way goes without its
    // question; the cataloguing window's close takes it back. A window that
    // gives up during its own Load closes unasked by a flag of its own.
    bool closeWithoutPrompt = false;
    bool updateStartedBySchedule = false;
};

ShellState& shellState();

// The program's local store: one object for the whole run, closed until
// start-up opens it, so that the windows' logic reports a closed store
// instead of failing, and a reference taken early stays good.
LocalStore& programLocalStore();
// Back to the state before start-up (tests run several start-ups in one process).
void resetShellState();
// Closes the local store and lets go of the windows and records the state
// refers to. Runs before the application object ends (start-up's end, and
// the application's own clean-up as a safety net); the state stays usable
// and the store may be opened again.
void releaseProgramState();
// Makes releaseProgramState run when the application object ends.
void releaseProgramStateWithApplication();

} // namespace shell
