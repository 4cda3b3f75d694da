/*
 * Supplies the program-wide settings, message sink, state and local store to callers that do not
 * pass their own.
 */
#include "shell/ShellState.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ErrorMessages.h"
#include "shell/ProgramServices.h"

namespace shell {

void showError(int errorNumber, const QString& text)
{
    showError(platform::messageSink(), programLocalStore(), errorNumber, text);
}

ProgramServices programWideServices(const WindowFactory& windows)
{
    ShellState& state = shellState();
    // The values follow the field order of ProgramServices; the fields after windows keep their
    // defaults, so opener is null.
    return {platform::settings(), platform::messageSink(), state.login, programLocalStore(), state.notices, windows};
}

} // namespace shell
