#include "shell/ShellState.h"

#include "shell/LocalStore.h"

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

ShellState::ShellState() : localDb(std::make_shared<LocalStore>()) {}
ShellState::~ShellState() = default;
ShellState::ShellState(ShellState&&) noexcept = default;
ShellState& ShellState::operator=(ShellState&&) noexcept = default;

ShellState& shellState()
{
    return stateInstance();
}

void resetShellState()
{
    stateInstance() = ShellState();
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
    state.authorityHandover = {};
}

void releaseProgramStateWithApplication()
{
    static bool added = false;
    if (added || !QCoreApplication::instance())
        return;
    added = true;
    qAddPostRoutine(&releaseAtApplicationEnd);
}

} // namespace shell
