#pragma once
// The services a cataloguing window uses besides its own state: the field
// clipboard, the cataloguing aids, record validation and the file dialogs.
// The program makes one instance of each (app/QuillcatProgram.cpp and the
// subsystems' registration) and hands this struct to every window it opens,
// so a field copied in one window pastes into another; a test hands its own.
// Nothing here is owned: whoever fills the struct keeps the services alive
// while windows hold it.
//
// A service left null is absent: the window disables the commands it serves
// (aids, checks; CheckMarc then passes every record) or uses the toolkit's
// dialogs (file dialogs). The clipboard is never absent in a window.

namespace aids {
class CatalogAids;
}

namespace editor {

struct FieldClipboard;
class FileDialogs;
class RecordChecks;

struct EditorServices
{
    FieldClipboard* clipboard = nullptr;
    aids::CatalogAids* aids = nullptr;
    RecordChecks* checks = nullptr;
    FileDialogs* fileDialogs = nullptr;
};

} // namespace editor
