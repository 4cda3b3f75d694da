#include "validation/ValidationWindows.h"

#include "shell/ShellState.h"
#include "validation/FormbmChecks.h"

namespace validation {

void registerWindows(shell::WindowFactory&)
{
    static FormbmChecks checks(shell::shellState().windows);
    editor::installedRecordChecks() = &checks;
}

} // namespace validation
