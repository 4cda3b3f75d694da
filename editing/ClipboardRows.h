#pragma once
// Which nodes the program-wide field clipboard takes and which copied fields
// it pastes as fields. A window copies from its record document
// (RecordDocument::copy), the authority window's template window from its
// entries (authority/TemplateRows). Owns nothing.

#include <QString>

namespace platform {
class TreeNode;
}

namespace editing {

// Whether the node's field or subfield may be copied or cut: the leader is the
// record's head, no field, and the record row holds none; neither is ever copied,
// cut or pasted.
bool clipboardnode(const platform::TreeNode* node);
// Whether a field of tag on the clipboard may be pasted as a field (never the leader).
bool clipboardtag(const QString& tag);

} // namespace editing
