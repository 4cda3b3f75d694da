#pragma once
// Moves between the record's two views and the record itself: from a node key
// to its grid row (by row id, never by index), from a tag to a row or a field
// node, from the selected node to the field occurrence the record locator
// uses, the editability of the selected field, the field configuration, the
// logic of a node click (which boxes show what), and taking the waiting new
// row away with what it did to the selection. Works on the context's
// models and state; trusts the views to have been built by RecordViews.

#include "editor/EditorContext.h"
#include "editing/WaitingRow.h"

#include <QString>

namespace editor {

// What a node click puts into the box panel; the window applies it.
struct NodeBoxes
{
    QString tagText;
    QString indicatorText;  // or the subfield code for a subfield row
    QString indicatorLabel; // texts::kIndicators or texts::kSubfield
    QString captionLabel;
    QString contentText;
    QString statusText; // second panel of the status bar
    bool tagEnabled = false;
    bool indicatorEnabled = false;
    bool contentActive = false; // in the tab order with a white background
    bool focusContent = false;
    bool scrollToTop = false; // the 920 field's row goes to the top
    bool insertFieldEnabled = true;
};

// Removes a node with its children from the tree; every node the window's
// state remembers (the selection, the field node of cut and delete, the node
// added last, the authority lookup's) is forgotten first when it goes with it.
void removeTreeNode(EditorContext& context, platform::TreeNode* node);

class TreeNavigator
{
public:
    explicit TreeNavigator(EditorContext& context) : m_ctx(context) {}

    int getgridrow(const QString& key) const;
    int findgridrow(const QString& text, int start) const;
    QString fieldnodekey(const QString& tag, int n) const;
    int subfieldposition(const platform::TreeNode* node, const QString& code) const;
    int getfieldorder(const QString& tag) const;
    int countfieldtag(const QString& tag, bool exact = true) const;
    bool getfieldnode(const QString& tag, platform::TreeNode* recordnode);
    void readcollection(const QString& tag, const QString& code);
    // tvwdb_NodeClick without its widgets.
    NodeBoxes nodeClick(platform::TreeNode* node);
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
