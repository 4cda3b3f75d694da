#include "results/window/ResultsWindows.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "results/pages/FormNotify1.h"
#include "results/window/frmqueryresult.h"
#include "shell/WindowFactory.h"

namespace results {

void registerWindows(shell::WindowFactory& windows)
{
    windows.setResultWindow([] { return new frmqueryresult(platform::settings(), platform::messageSink()); });
    registerPageWindow(windows);
}

} // namespace results
