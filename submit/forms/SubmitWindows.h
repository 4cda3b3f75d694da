#pragma once
// Registers the submit workflow: every cataloguing window opened after this
// makes its own workflow (editor::setSubmitWorkflowFactory) over the services
// given here, which must outlive the factory.

namespace shell {
class WindowFactory;
}
namespace editor {
struct EditorServices;
}

namespace submit {

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services);

} // namespace submit
