#include "submit/forms/SubmitWindows.h"

namespace submit {

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services)
{
    // No workflow is made yet: the cataloguing window keeps its submit items
    // disabled until one is.
    (void)windows;
    (void)services;
}

} // namespace submit
