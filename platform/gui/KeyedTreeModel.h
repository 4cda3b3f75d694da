#pragma once
// The tree behind the tree windows: nodes with a unique key, text, image, tag,
// check box and expanded state, added relative to other nodes and found by key
// in constant time. It also keeps the nodes in the order they were added
// (nodeAt / indexOf, 1-based; removing nodes closes the gap), which windows use
// to tie a node to a grid row.
//
// Keys are compared exactly (letter case counts); an empty key means a node
// without a key, which can only be reached through the tree. Adding a node with
// a key that is already in use, or relative to a node of another model, adds
// nothing and returns nullptr.
//
// Check boxes (when shown) follow the tick rule of the host and database
// chooser when the user ticks a node, or when tick() is called:
//  - a node with children passes its state to all its descendants; when it is
//    ticked, all its ancestors are ticked too;
//  - a node without children, when ticked, ticks all its ancestors; when
//    cleared, its parent is ticked if any sibling is still ticked and cleared
//    otherwise; the ancestors above that parent are left as they are.
// setChecked() sets one node and nothing else, as code setting a check box does.

#include "platform/gui/TreeNode.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

namespace platform {

class KeyedTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Where a node goes relative to another one: First and Last put it at the
    // start or end of the relative's siblings, Next and Previous directly
    // after or before it, Child as its last child, FirstChild as its first.
    // Without a relative the node becomes a top-level node (first for First and
    // FirstChild, else last).
    enum class Relation { First, Last, Next, Previous, Child, FirstChild };

    explicit KeyedTreeModel(QObject* parent = nullptr);
    ~KeyedTreeModel() override;

    TreeNode* add(TreeNode* relative, Relation relation, const QString& key, const QString& text,
                  const QVariant& image = {});
    TreeNode* add(const QString& relativeKey, Relation relation, const QString& key, const QString& text,
                  const QVariant& image = {});
    TreeNode* add(std::nullptr_t, Relation relation, const QString& key, const QString& text,
                  const QVariant& image = {})
    {
        return add(static_cast<TreeNode*>(nullptr), relation, key, text, image);
    }
    TreeNode* find(const QString& key) const { return m_byKey.value(key); }
    // Removes the node with its whole subtree; their keys become free again.
    bool remove(TreeNode* node);
    bool remove(const QString& key) { return remove(find(key)); }
    // Moves the node to place (0-based) among its siblings with its subtree, key and
    // state, so that pointers to it stay valid; false (nothing moves) for a place
    // outside its siblings.
    bool moveAmongSiblings(TreeNode* node, int place);
    void clear();

    int count() const { return int(m_order.size()); }
    TreeNode* nodeAt(int index) const;
    int indexOf(const TreeNode* node) const;
    int topLevelCount() const { return m_root.childCount(); }
    TreeNode* topLevelNode(int i) const { return m_root.child(i); }

    void setText(TreeNode* node, const QString& text);
    void setImage(TreeNode* node, const QVariant& image);
    void setTag(TreeNode* node, const QVariant& tag);
    void setChecked(TreeNode* node, bool checked);
    void setExpanded(TreeNode* node, bool expanded);
    void tick(TreeNode* node, bool checked);

    bool checkBoxes() const { return m_checkBoxes; }
    void setCheckBoxes(bool shown);
    // The image list: icon names that nodes' images refer to.
    void setIcon(const QString& name, const QIcon& icon) { m_icons.insert(name, icon); }

    QModelIndex modelIndex(const TreeNode* node) const;
    TreeNode* nodeOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void expandedChanged(platform::TreeNode* node, bool expanded);
    // The user ticked or cleared a node's check box (after the tick rule ran).
    void nodeTicked(platform::TreeNode* node);

private:
    bool owns(const TreeNode* node) const;
    void placeOf(TreeNode* relative, Relation relation, TreeNode*& parent, int& row) const;
    void forget(TreeNode* node);
    void changed(TreeNode* node);
    void setCheckedOnly(TreeNode* node, bool checked);
    void tickDescendants(TreeNode* node, bool checked);

    TreeNode m_root; // hidden; its children are the top-level nodes
    QHash<QString, TreeNode*> m_byKey;
    std::vector<TreeNode*> m_order; // addition order
    QHash<QString, QIcon> m_icons;
    bool m_checkBoxes = false;
};

} // namespace platform
