#pragma once
// The search window's registration with the window factory: frmqueryresult
// becomes the program's search window, on the settings and sink of the
// services it is handed and the shared objects of the search windows (all of
// which must outlive the factory). It makes the update schedule's one clock,
// which the caller keeps for the run and which must outlive every window.

#include "results/window/frmqueryresult.h"

#include <memory>

namespace shell {
class WindowFactory;
struct ProgramServices;
}

namespace results {

std::unique_ptr<UpdateScheduler>
registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services, SearchWindowShared shared);

} // namespace results
