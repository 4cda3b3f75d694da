#pragma once
// How the cataloguing window's subfield rows and nodes look when the shared
// re-show (editing/SubfieldViews.h) makes, moves or removes them: seven cells,
// the status word as the new node's image, row statuses through the EditActions
// seam, an added subfield's node the selection's new node, new rows hidden (the
// grid shows a field's subfields when its node is opened), and a removed node
// forgotten by the window's state. Owns nothing; trusts the context and actions
// to outlive it.

#include "editing/SubfieldLook.h"
#include "editor/EditorContext.h"

namespace editor {

class EditActions;

class EditorSubfieldLook : public editing::SubfieldLook
{
public:
    EditorSubfieldLook(EditorContext& context, EditActions& actions) : m_ctx(context), m_actions(actions) {}

    QStringList cells(const editing::ShownSubfield& made) const override;
    QString image(RowStatus status) const override;
    void made(int row, platform::TreeNode* node, RowStatus status) override;
    void moved(int row, platform::TreeNode* node) override;
    int newRowHeight() const override { return 0; }
    void forget(const platform::TreeNode* node) override;

private:
    EditorContext& m_ctx;
    EditActions& m_actions;
};

} // namespace editor
