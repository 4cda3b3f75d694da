#include "shell/ShellState.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ErrorMessages.h"
#include "shell/TickSource.h"
#include "shell/WindowFactory.h"

namespace shell {

ProgramServices programServices()
{
    ShellState& state = shellState();
    ProgramServices services{platform::settings(), platform::messageSink(), state.login,
                             programLocalStore(), state.notices, factoryOf(state.windows)};
    services.makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
    return services;
}

void showError(int errorNumber, const QString& text)
{
    showError(platform::messageSink(), programLocalStore(), errorNumber, text);
}

} // namespace shell
