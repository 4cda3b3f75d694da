#pragma once
// The paste command of the cataloguing window: the refusals that keep a
// linked heading whole (a linked field on the clipboard, a heading subfield
// into a linked field, anything into a linked heading field, the embedded
// series link of 410), then the engine's pasterows. The refusals show nothing
// and change nothing. Works on the window's EditorContext and the program-wide
// field clipboard; the target field's text is the record's, read through the
// engine's document.

#include <QString>

namespace editor {

class EditEngine;
struct EditorContext;

class PasteCommand
{
public:
    PasteCommand(EditorContext& context, EditEngine& engine);

    // The refusals: false when the clipboard may not be pasted at the selection.
    bool allowed();
    // pasterows once the window has finished its pending edit (a refused edit
    // stops the paste there); the cursor goes to the caption column. True when
    // something was pasted.
    bool paste();

private:
    QString linkMarker() const;
    bool linked(const QString& tag, const QString& content) const;

    EditorContext& m_ctx;
    EditEngine& m_engine;
};

} // namespace editor
