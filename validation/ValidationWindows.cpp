#include "validation/ValidationWindows.h"

#include "validation/FormbmChecks.h"

namespace validation {

void registerWindows(shell::WindowFactory&)
{
    static FormbmChecks checks;
    editor::installedRecordChecks() = &checks;
}

} // namespace validation
