#include "shell/Statistics.h"

#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"

namespace shell {

bool addStatistic(const QString& controlNumber, const QString& status, const QString& server)
{
    ShellState& state = shellState();
    if (!state.localDb || !state.localDb->isOpen()) {
        showError(ErrObjectNotSet);
        return false;
    }
    if (state.localDb->statistics().add(controlNumber, status, server, state.login.loginuser))
        return true;
    showError(state.localDb->lastErrorNumber());
    return false;
}

} // namespace shell
