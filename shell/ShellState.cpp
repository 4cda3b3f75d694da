/*
 * Keeps the program's single ShellState, built on first use, and hands it out by reference. Reset
 * and release both close the local store but keep its object: reset puts it into an otherwise
 * fresh state, while release empties just the window slots, the main window pointer and the
 * catalogue hand-over, leaving login, folders and colours as they are.
 */
#include "shell/ShellState.h"

#include "shell/LocalStore.h"
#include "shell/WindowOpeners.h"

#include <QCoreApplication>

namespace shell {

namespace {
ShellState& stateInstance()
{
    static ShellState state;
    return state;
}

void releaseAtApplicationEnd()
{
    releaseProgramState();
}
} // namespace

ShellState::ShellState() : localDb(std::make_shared<LocalStore>())
{
}
ShellState::~ShellState() = default;
ShellState::ShellState(ShellState&&) noexcept = default;
ShellState& ShellState::operator=(ShellState&&) noexcept = default;

ShellState& shellState()
{
    return stateInstance();
}

LocalStore& programLocalStore()
{
    ShellState& state = stateInstance();
    if (!state.localDb)
        state.localDb = std::make_shared<LocalStore>();
    return *state.localDb;
}

void resetShellState()
{
    // The store object stays (closed), so that a reference handed down before
    // the reset still names the program's store.
    std::shared_ptr<LocalStore> store = std::move(stateInstance().localDb);
    if (store)
        store->close();
    // The fresh state brings a new store of its own, which the next step replaces with the one set
    // aside above.
    stateInstance() = ShellState();
    if (store)
        stateInstance().localDb = std::move(store);
}

void releaseProgramState()
{
    ShellState& state = stateInstance();
    if (state.localDb)
        state.localDb->close();
    state.windows.resultWindows = {};
    state.windows.catalogWindows = {};
    state.windows.authorityWindows = {};
    state.windows.mainWindow = nullptr;
    state.catalogHandover = {};
}

void releaseProgramStateWithApplication()
{
    static bool added = false;
    // Without an application object the flag stays unset, so a later call can still register; once
    // set, it keeps the routine from being added twice.
    if (added || !QCoreApplication::instance())
        return;
    added = true;
    qAddPostRoutine(&releaseAtApplicationEnd);
}

} // namespace shell
