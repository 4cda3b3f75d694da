#pragma once
// How the cataloguing window's new field row and node look when the shared
// making of a field's views (editing/FieldViews.h) makes them: the status word
// "added" as the node's image, the row and node marked added through the
// EditActions seam, and the field's subfield rows made added at the grid's own
// height. Owns nothing; trusts the context and actions to outlive it.

#include "editing/FieldLook.h"
#include "editor/EditorContext.h"

namespace editor {

class EditActions;

class EditorFieldLook : public editing::FieldLook
{
public:
    EditorFieldLook(EditorContext& context, EditActions& actions) : m_ctx(context), m_actions(actions) {}

    QString image() const override;
    void made(int row, platform::TreeNode* node) override;
    RowStatus subfieldStatus() const override { return RowStatus::Added; }
    int subfieldRowHeight() const override { return -1; }

private:
    EditorContext& m_ctx;
    EditActions& m_actions;
};

} // namespace editor
