#include "shell/ShellState.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ErrorMessages.h"

namespace shell {

void showError(int errorNumber, const QString& text)
{
    showError(platform::messageSink(), programLocalStore(), errorNumber, text);
}

} // namespace shell
