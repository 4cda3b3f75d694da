/*
 * Builds a FormbmChecks on the shell state's windows and gives the caller sole ownership.
 */
#include "validation/ValidationWindows.h"

#include "shell/ShellState.h"
#include "validation/FormbmChecks.h"

namespace validation {

std::unique_ptr<editor::RecordChecks> registerWindows(shell::WindowFactory&)
{
    return std::make_unique<FormbmChecks>(shell::shellState().windows);
}

} // namespace validation
