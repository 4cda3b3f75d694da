#pragma once
// Record validation served to the cataloguing window: its CheckMarc on the
// record under edit, the "数据检测" command on a copy of it (rows coloured,
// the result panel filled) and the one check-switch dialog of the program.
// It owns the state of the configurable checks (the findings of the last run
// and the rules compiled from the store), which every window's CheckMarc
// shares: the program keeps one FormbmChecks for the run.
#include "editor/RecordChecks.h"
#include "validation/ValidatorState.h"

namespace editor {
class Formbm;
}
namespace shell {
class RecordCheckTarget;
struct WindowState;
}

namespace validation {

class FormbmChecks : public editor::RecordChecks
{
public:
    // windows: the program's windows, which the check-switch dialog looks up
    // each time it runs; they outlive the checks.
    explicit FormbmChecks(const shell::WindowState& windows) : m_windows(windows) {}

    bool CheckMarc(editor::Formbm& window, int mode, const QString& selection) override;
    void mnuCheckData_Click(editor::Formbm& window) override;
    void showcheckdialog(editor::Formbm& window) override;
    void showcheckresults(editor::Formbm& window, const QString& text) override;

private:
    const shell::WindowState& m_windows;
    ValidatorState m_state;
};

// The cataloguing window the check-switch dialog runs on: the one in the slot
// of the main window's Tag; null when that slot holds none that can be checked.
shell::RecordCheckTarget* activeCatalogWindow(const shell::WindowState& windows);

} // namespace validation
