#pragma once
// Moves between the record's two views and the record itself: from a node key
// to its grid row (by row id, never by index), from a tag to a row or a field
// node, from the selected node to the field occurrence the record locator
// uses, the editability of the selected field, the field configuration, the
// logic of a node click (the selection it makes; the boxes it shows are
// editing::boxpanel's, from the record), and taking the waiting new
// row away with what it did to the selection. Works on the context's
// models and state; trusts the views to have been built by RecordViews.

#include "editor/EditorContext.h"
#include "editing/BoxPanel.h"
#include "editing/WaitingRow.h"

#include <QString>

namespace editor {

class EditActions;

// The cataloguing window's differences in the box panel (editing/BoxPanel.h): its
// captions read from the field definitions, and its texts.
editing::BoxPanelWindow boxpanelwindow(const EditorContext& context);

// Every node the window's state remembers (the selection, the field node of cut
// and delete, the node added last, the authority lookup's) is forgotten when it
// is node or under it: done before node goes.
void forgetTreeNode(EditorContext& context, const platform::TreeNode* node);
// Removes a node with its children from the tree, forgetting them first.
void removeTreeNode(EditorContext& context, platform::TreeNode* node);

class TreeNavigator
{
public:
    explicit TreeNavigator(EditorContext& context) : m_ctx(context) {}

    // The grid row of the node keyed key (editing::gridrowof); 0 for none, and for a key
    // naming no item, as the waiting row's id 0 names none: that row is waitingrow().
    int getgridrow(const QString& key) const;
    int findgridrow(const QString& text, int start) const;
    QString fieldnodekey(const QString& tag, int n) const;
    int subfieldposition(const platform::TreeNode* node, const QString& code) const;
    int getfieldorder(const QString& tag) const;
    int countfieldtag(const QString& tag, bool exact = true) const;
    bool getfieldnode(const QString& tag, platform::TreeNode* recordnode);
    void readcollection(const QString& tag, const QString& code);
    // tvwdb_NodeClick without its widgets: selects the node and unfolds its row.
    void nodeClick(platform::TreeNode* node);
    // What the box panel shows for the node, from the item the actions' record holds for it.
    editing::BoxPanel nodeBoxes(const platform::TreeNode* node, EditActions& actions) const;
    // The row the pending add opened, followed to where it now stands (rows made or
    // removed above it move it) and remembered there again.
    int waitingrow();
    // Takes the waiting new row away (editing::removewaitingrow); false when it is not
    // there. The selection's kind is the current node's again: it was the removed row's,
    // and a command after it must not take the selected field for a subfield.
    bool removewaitingrow(editing::RememberedRow remembered = editing::RememberedRow::CarriesNoNode);

    // The node's tag as text, and its kind from the first character (the record's root, a field, a subfield).
    static QString nodeTag(const platform::TreeNode* node);
    static RowKind nodeKind(const platform::TreeNode* node);
    platform::TreeNode* rootNode() const;

private:
    bool levelRule(const platform::TreeNode* fieldNode) const;
    EditorContext& m_ctx;
};

} // namespace editor
