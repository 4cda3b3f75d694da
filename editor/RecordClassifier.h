#pragma once
// Classifies the record under edit: the material type from the leader's type
// and level letters, and the language group (the union database the record
// belongs to) from its coded data or its union control number. Writes
// doctype and langgroup of the window's state; reads only the record.

#include <QString>

class colfield;

namespace editor {

struct EditorState;

// The 1-based index of the first field with the tag whose content is not blank
// after trimming; with a code ("|b"), of the first such field that has a
// subfield of that code whose data is not blank. 0 when there is none.
int findfield(const colfield& record, const QString& tag, const QString& code = QString());

// True when the text begins with a union control number prefix.
bool hasUnionControlPrefix(const QString& controlNumber);

void materialtypeindex(EditorState& state, const QString& type, const QString& level, const QString& format);
// Both return the group the coded data gave, or 4 when it did not decide;
// they may set state.langgroup.
int langgroupcnmarc(EditorState& state);
int langgroupusmarc(EditorState& state);

} // namespace editor
