/*
 * Looks up interface texts by number in the current interface language, registering the string
 * resources on first use.
 */
#include "editor/EditorTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"

// A static library's resources are registered by hand.
static void initEditorStringsResource()
{
    Q_INIT_RESOURCE(editor_strings);
}

namespace editor {

void registerEditorStrings()
{
    static const bool registered = [] {
        shell::registerShellStrings();
        initEditorStringsResource();
        // Must follow both registrations, so that the reloaded table can include their strings.
        platform::reloadStringTable();
        return true;
    }();
    (void)registered;
}

QString editorString(int id)
{
    registerEditorStrings();
    return platform::loadString(id, shell::uiLanguage());
}

} // namespace editor
