#pragma once
// The services of the cataloguing window: the program's (shell::ProgramServices)
// with what the cataloguing windows share and the maker of each window's
// submit workflow. quillcat::Program builds one for the whole run over its
// program services and hands it to the editor's registration; a test or a
// tool builds its own. Nothing here is owned: what the members point to must
// outlive whatever holds the services.

#include "shell/ProgramServices.h"

#include <functional>
#include <memory>

namespace aids {
class CatalogAids;
}
namespace editing {
struct FieldClip;
}

namespace editor {

class FileDialogs;
class RecordChecks;
class SubmitWorkflow;
struct SubmitContext;

// One of each for the whole run, so a field copied in one window pastes into
// another; the authority window shares them too. The cataloguing window's
// widget-free logic carries a copy in its EditorContext. A service left null
// is absent: the windows disable the commands it serves (aids, checks; a
// record then passes every check) or use the toolkit's dialogs (file
// dialogs). The program always gives a clipboard.
struct CataloguingServices
{
    aids::CatalogAids* aids = nullptr;
    editor::RecordChecks* checks = nullptr;
    editor::FileDialogs* fileDialogs = nullptr;
    editing::FieldClip* clipboard = nullptr;
};

// Each new cataloguing window makes its own submit workflow (SubmitWorkflow.h)
// with this.
using SubmitWorkflowFactory = std::function<std::unique_ptr<SubmitWorkflow>(SubmitContext&)>;

struct EditorServices : shell::ProgramServices
{
    CataloguingServices cataloguing = {};
    // quillcat::Program sets the submit registration's, a test or tool its
    // own. Unset: the window makes none, and its submit and upload commands
    // stay disabled.
    SubmitWorkflowFactory makeSubmitWorkflow = nullptr;
};

} // namespace editor
