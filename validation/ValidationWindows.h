#pragma once
// Makes record validation for the cataloguing windows (their CheckMarc, the
// data check command and the check-switch dialog): the one RecordChecks that
// main() keeps and hands to the windows in their services
// (editor::CataloguingServices).
// Registers no window of its own with the factory.

#include <memory>

namespace shell {
class WindowFactory;
}

namespace editor {
class RecordChecks;
}

namespace validation {

std::unique_ptr<editor::RecordChecks> registerWindows(shell::WindowFactory& windows);

} // namespace validation
