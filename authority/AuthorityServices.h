#pragma once
// The services of the authority window: the program's (shell::ProgramServices)
// with the cataloguing services it shares with the cataloguing windows (the
// field clipboard, the aids, the file dialogs; editor/EditorServices.h).
// quillcat::Program builds one for the whole run and hands it to the
// authority registration; a test or a tool builds its own. Nothing here is
// owned.

#include "editor/EditorServices.h"
#include "shell/ProgramServices.h"

namespace authority {

struct AuthorityServices : shell::ProgramServices
{
    editor::CataloguingServices cataloguing = {};
};

} // namespace authority
