/*
 * Holds the one clipboard instance, created on the first call.
 */
#include "editor/FieldClipboard.h"

namespace editor {

FieldClipboard& fieldClipboard()
{
    static FieldClipboard clipboard;
    return clipboard;
}

} // namespace editor
