#pragma once
// A thin tree view over a KeyedTreeModel that gives the tree's events as
// signals with nodes: node click (a mouse click on a node, or the keyboard
// moving the current node), double click, expand and collapse (by the user or
// by code through the model), and key presses that a handler may swallow. The
// model's expanded states and the view's stay the same.
//
// The view owns a KeyedTreeModel from the start; setModel with another
// KeyedTreeModel replaces it (ownership stays with the caller).

#include <QTreeView>

#include <functional>

namespace platform {

class KeyedTreeModel;
class TreeNode;

class KeyedTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit KeyedTreeView(QWidget* parent = nullptr);

    KeyedTreeModel* tree() const { return m_tree; }
    void setModel(QAbstractItemModel* model) override;

    TreeNode* currentNode() const;
    void setCurrentNode(TreeNode* node);
    // A node's image follows its expansion ("open", "closed") once the view has laid its
    // items out: the view reports expansions in the middle of a layout (expandAll while
    // the views are rebuilt), and a change of the model then would reach items that
    // still name the nodes the rebuild freed. A node whose image keepsImage accepts
    // keeps it.
    void showExpansionImages(std::function<bool(const QString& image)> keepsImage);

signals:
    void nodeClick(platform::TreeNode* node);
    void nodeDoubleClick(platform::TreeNode* node);
    void nodeExpand(platform::TreeNode* node);
    void nodeCollapse(platform::TreeNode* node);
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool& swallow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onExpandedChanged(TreeNode* node, bool expanded);
    void onViewExpanded(const QModelIndex& index, bool expanded);
    // Shows the model's expanded states again (after a reset), without events.
    void restoreExpanded();
    void applyExpanded(const QModelIndex& parent);

    KeyedTreeModel* m_tree = nullptr;
    bool m_keyMove = false; // the current node is being moved by a key
    bool m_restoring = false;
};

} // namespace platform
