#pragma once
// The cataloguing services as the editor's widget-free logic carries them in
// its EditorContext: the field clipboard, the cataloguing aids, record
// validation and the file dialogs. They are the program's (the members of
// shell::ProgramServices of the same names, with the same meaning: null is
// absent, the clipboard is never absent in a window); editorServicesOf takes
// them from there. The authority and submit registrations still receive this
// struct until they take the program's services themselves. Nothing here is
// owned.

#include "shell/ProgramServices.h"   // declares the services' classes

namespace editor {

struct EditorServices
{
    FieldClipboard* clipboard = nullptr;
    aids::CatalogAids* aids = nullptr;
    RecordChecks* checks = nullptr;
    FileDialogs* fileDialogs = nullptr;
};

inline EditorServices editorServicesOf(const shell::ProgramServices& program)
{
    return {program.clipboard, program.aids, program.checks, program.fileDialogs};
}

} // namespace editor
