#include "shell/ShellState.h"

#include "shell/LocalStore.h"

namespace shell {

namespace {
ShellState& stateInstance()
{
    static ShellState state;
    return state;
}
} // namespace

ShellState& shellState()
{
    return stateInstance();
}

void resetShellState()
{
    stateInstance() = ShellState();
}

} // namespace shell
