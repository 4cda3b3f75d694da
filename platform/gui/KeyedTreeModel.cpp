/*
 * Serves a tree of TreeNode objects to Qt views. Each parent owns its children, while the key hash
 * and the addition-order list hold plain pointers to the same nodes, so adding, removing and
 * clearing must keep all three in step between the begin and end calls that views rely on. Model
 * indexes carry the node's pointer, and the hidden root stands behind the invalid index. The
 * public setters for a node check that it belongs to this model before they change it.
 */
#include "platform/gui/KeyedTreeModel.h"

#include <algorithm>
#include <unordered_set>

namespace platform {

KeyedTreeModel::KeyedTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
}

KeyedTreeModel::~KeyedTreeModel() = default;

// Climbs to the topmost ancestor and compares its address with this model's root, so a node of
// another model fails. Null gives false, but the hidden root itself passes, which is why remove
// and moveAmongSiblings rule it out separately.
bool KeyedTreeModel::owns(const TreeNode* node) const
{
    while (node && node->m_parent)
        node = node->m_parent;
    return node == &m_root;
}

void KeyedTreeModel::placeOf(TreeNode* relative, Relation relation, TreeNode*& parent, int& row) const
{
    if (!relative) {
        parent = const_cast<TreeNode*>(&m_root);
        row = relation == Relation::First || relation == Relation::FirstChild ? 0 : parent->childCount();
        return;
    }
    switch (relation) {
    case Relation::Child:
        parent = relative;
        row = relative->childCount();
        return;
    case Relation::FirstChild:
        parent = relative;
        row = 0;
        return;
    default: break;
    }
    parent = relative->m_parent;
    // With the relative in row 2, Next gives 3, while Previous gives 2 and so pushes the relative
    // down to 3.
    switch (relation) {
    case Relation::First: row = 0; break;
    case Relation::Last: row = parent->childCount(); break;
    case Relation::Next: row = relative->row() + 1; break;
    default: row = relative->row(); break;
    }
}

TreeNode* KeyedTreeModel::add(TreeNode* relative, Relation relation, const QString& key, const QString& text,
                              const QVariant& image)
{
    if ((relative && !owns(relative)) || (!key.isEmpty() && m_byKey.contains(key)))
        return nullptr;
    TreeNode* parent = nullptr;
    int row = 0;
    placeOf(relative, relation, parent, row);
    auto node = std::make_unique<TreeNode>();
    node->m_key = key;
    node->m_text = text;
    node->m_image = image;
    node->m_parent = parent;
    TreeNode* added = node.get();
    // Qt needs the row announced before the child enters the vector. The hash and the order list
    // are filled before endInsertRows, so a slot that reacts to the insertion can already find the
    // node by key and by number.
    beginInsertRows(modelIndex(parent), row, row);
    parent->m_children.insert(parent->m_children.begin() + row, std::move(node));
    if (!key.isEmpty())
        m_byKey.insert(key, added);
    m_order.push_back(added);
    endInsertRows();
    return added;
}

TreeNode* KeyedTreeModel::add(const QString& relativeKey, Relation relation, const QString& key,
                              const QString& text, const QVariant& image)
{
    // An empty relative key means a top-level node, but a key that is not found adds nothing
    // rather than falling back to the top level.
    if (relativeKey.isEmpty())
        return add(static_cast<TreeNode*>(nullptr), relation, key, text, image);
    TreeNode* relative = find(relativeKey);
    return relative ? add(relative, relation, key, text, image) : nullptr;
}

// Frees the keys of a whole subtree. It reads them from the nodes, so it has to run before they
// are destroyed; the order list is left to remove.
void KeyedTreeModel::forget(TreeNode* node)
{
    if (!node->m_key.isEmpty())
        m_byKey.remove(node->m_key);
    for (const auto& child : node->m_children)
        forget(child.get());
}

bool KeyedTreeModel::remove(TreeNode* node)
{
    if (!node || node == &m_root || !owns(node))
        return false;
    TreeNode* parent = node->m_parent;
    const int row = node->row();
    beginRemoveRows(modelIndex(parent), row, row);
    forget(node);
    // Collects the subtree's addresses first, so that one pass over the order list drops them all.
    // With A, B, C, D added in that order and C below B, removing B leaves A, D, and indexOf(D)
    // falls from 4 to 2.
    std::unordered_set<const TreeNode*> gone;
    std::vector<const TreeNode*> pending{node};
    while (!pending.empty()) {
        const TreeNode* next = pending.back();
        pending.pop_back();
        gone.insert(next);
        for (const auto& child : next->m_children)
            pending.push_back(child.get());
    }
    std::erase_if(m_order, [&gone](const TreeNode* n) { return gone.contains(n); });
    // This destroys the node and its subtree, so it comes after the hash and the order list have
    // let go of their pointers.
    parent->m_children.erase(parent->m_children.begin() + row);
    endRemoveRows();
    return true;
}

bool KeyedTreeModel::moveAmongSiblings(TreeNode* node, int place)
{
    if (!node || node == &m_root || !owns(node) || place < 0 || place >= int(node->m_parent->m_children.size()))
        return false;
    const int from = node->row();
    // Qt refuses a move onto the same row, so this counts as done and sends no signals.
    if (from == place)
        return true;
    auto& siblings = node->m_parent->m_children;
    const QModelIndex parent = modelIndex(node->m_parent);
    // A move down names the row the node goes in front of, counted before it left.
    beginMoveRows(parent, from, from, parent, place > from ? place + 1 : place);
    // Since the node is taken out first, place is its final row: moving A to 2 in A, B, C, D
    // leaves B, C, D and then gives B, C, A, D, while Qt was told row 3.
    std::unique_ptr<TreeNode> moved = std::move(siblings[size_t(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + place, std::move(moved));
    endMoveRows();
    return true;
}

// Node pointers handed out earlier are invalid after this. The icons and the check box setting
// stay.
void KeyedTreeModel::clear()
{
    beginResetModel();
    m_root.m_children.clear();
    m_byKey.clear();
    m_order.clear();
    endResetModel();
}

TreeNode* KeyedTreeModel::nodeAt(int index) const
{
    return index >= 1 && index <= count() ? m_order[size_t(index - 1)] : nullptr;
}

// Searches from the front, so the cost grows with the number of nodes. The answer 0 means the node
// is not listed.
int KeyedTreeModel::indexOf(const TreeNode* node) const
{
    const auto it = std::find(m_order.begin(), m_order.end(), node);
    return it == m_order.end() ? 0 : int(it - m_order.begin()) + 1;
}

void KeyedTreeModel::changed(TreeNode* node)
{
    const QModelIndex index = modelIndex(node);
    emit dataChanged(index, index);
}

void KeyedTreeModel::setText(TreeNode* node, const QString& text)
{
    if (node && owns(node) && node->m_text != text) {
        node->m_text = text;
        changed(node);
    }
}

void KeyedTreeModel::setImage(TreeNode* node, const QVariant& image)
{
    if (node && owns(node)) {
        node->m_image = image;
        changed(node);
    }
}

// Sends no dataChanged, because data() has no role that shows the tag.
void KeyedTreeModel::setTag(TreeNode* node, const QVariant& tag)
{
    if (node && owns(node))
        node->m_tag = tag;
}

// Expects a node already known to be in this model. An unchanged state sends nothing, so a tick
// over a large subtree reports just the nodes that really change.
void KeyedTreeModel::setCheckedOnly(TreeNode* node, bool checked)
{
    if (node->m_checked != checked) {
        node->m_checked = checked;
        changed(node);
    }
}

void KeyedTreeModel::setChecked(TreeNode* node, bool checked)
{
    if (node && owns(node))
        setCheckedOnly(node, checked);
}

void KeyedTreeModel::setExpanded(TreeNode* node, bool expanded)
{
    // The comparison also ends the exchange with a view that reports an expansion back: the second
    // call finds the state already set and emits nothing.
    if (node && owns(node) && node->m_expanded != expanded) {
        node->m_expanded = expanded;
        emit expandedChanged(node, expanded);
    }
}

void KeyedTreeModel::tickDescendants(TreeNode* node, bool checked)
{
    for (const auto& child : node->m_children) {
        setCheckedOnly(child.get(), checked);
        tickDescendants(child.get(), checked);
    }
}

void KeyedTreeModel::tick(TreeNode* node, bool checked)
{
    if (!node || !owns(node))
        return;
    setCheckedOnly(node, checked);
    if (node->childCount() > 0)
        tickDescendants(node, checked);
    if (checked) {
        for (TreeNode* up = node->parent(); up; up = up->parent())
            setCheckedOnly(up, true);
    } else if (node->childCount() == 0 && node->parent()) {
        TreeNode* parent = node->parent();
        // The node's own box was cleared above, so it cannot keep its parent ticked here.
        const bool anyTicked = std::any_of(parent->m_children.begin(), parent->m_children.end(),
                                           [](const auto& sibling) { return sibling->m_checked; });
        setCheckedOnly(parent, anyTicked);
    }
}

// Uses a reset because the flags and check states of all nodes change at once. Views lose their
// expanded rows with it and have to restore them from the nodes.
void KeyedTreeModel::setCheckBoxes(bool shown)
{
    if (shown == m_checkBoxes)
        return;
    beginResetModel();
    m_checkBoxes = shown;
    endResetModel();
}

// The hidden root has to give an invalid index, since that is how Qt names the parent of top-level
// rows; add and remove pass the result straight to the begin calls.
QModelIndex KeyedTreeModel::modelIndex(const TreeNode* node) const
{
    if (!node || node == &m_root || !node->m_parent)
        return {};
    return createIndex(node->row(), 0, const_cast<TreeNode*>(node));
}

TreeNode* KeyedTreeModel::nodeOf(const QModelIndex& index) const
{
    // The model is compared before the cast, as the internal pointer in another model's index need
    // not be a TreeNode.
    return index.isValid() && index.model() == this ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex KeyedTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TreeNode* above = parent.isValid() ? nodeOf(parent) : &m_root;
    TreeNode* node = above ? above->child(row) : nullptr;
    return node && column == 0 ? createIndex(row, column, node) : QModelIndex();
}

QModelIndex KeyedTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = nodeOf(child);
    return node ? modelIndex(node->parent()) : QModelIndex();
}

int KeyedTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang below column 0 alone.
    if (parent.column() > 0)
        return 0;
    const TreeNode* node = parent.isValid() ? nodeOf(parent) : &m_root;
    return node ? node->childCount() : 0;
}

int KeyedTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant KeyedTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return node->m_text;
    case Qt::DecorationRole:
        // A text image is a name to look up in the icon list, and an unknown name gives an empty
        // icon. Other values go to the view as they are.
        if (node->m_image.typeId() == QMetaType::QString)
            return m_icons.value(node->m_image.toString());
        return node->m_image;
    case Qt::CheckStateRole:
        return m_checkBoxes ? QVariant(node->m_checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    default: return {};
    }
}

bool KeyedTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* node = nodeOf(index);
    if (!node || role != Qt::CheckStateRole || !m_checkBoxes)
        return false;
    // A partly checked value counts as cleared. The signal below comes from this path alone, so
    // code that calls tick or setChecked does not set off nodeTicked.
    tick(node, value.toInt() == Qt::Checked);
    emit nodeTicked(node);
    return true;
}

Qt::ItemFlags KeyedTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkBoxes)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace platform
