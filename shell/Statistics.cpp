/*
 * Adds one row to the store's statistics table for the logged-in user and turns either failure, a
 * store that is not open or a failed insert, into a message and false.
 */
#include "shell/Statistics.h"

#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"

namespace shell {

bool addStatistic(LocalStore& store, const LoginState& login, platform::MessageSink& messages,
                  const QString& controlNumber, const QString& status, const QString& server)
{
    if (!store.isOpen()) {
        showError(messages, store, ErrObjectNotSet);
        return false;
    }
    if (store.statistics().add(controlNumber, status, server, login.loginuser))
        return true;
    showError(messages, store, store.lastErrorNumber());
    return false;
}

} // namespace shell
