#pragma once
// One node of a KeyedTreeModel: key, text, image, tag, check and expanded
// state, and its place among its parent's children. Nodes are created, changed
// and destroyed only by their model (so that views hear of every change); a
// node pointer stays valid until the node or an ancestor is removed or the
// model is cleared.

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class TreeNode
{
public:
    const QString& key() const { return m_key; }
    const QString& text() const { return m_text; }
    // An icon name of the model's image list, or a QIcon.
    const QVariant& image() const { return m_image; }
    const QVariant& tag() const { return m_tag; }
    bool checked() const { return m_checked; }
    bool expanded() const { return m_expanded; }

    // The parent node; nullptr for a top-level node.
    TreeNode* parent() const { return m_parent && m_parent->m_parent ? m_parent : nullptr; }
    // The top-level node above this one (the node itself at the top level).
    const TreeNode* root() const
    {
        const TreeNode* node = this;
        while (node->parent())
            node = node->parent();
        return node;
    }
    int childCount() const { return int(m_children.size()); }
    TreeNode* child(int i) const { return i >= 0 && i < childCount() ? m_children[size_t(i)].get() : nullptr; }
    TreeNode* firstChild() const { return child(0); }
    TreeNode* lastChild() const { return child(childCount() - 1); }
    // The position among the parent's children (top-level nodes count as children too).
    int row() const;
    TreeNode* next() const { return m_parent ? m_parent->child(row() + 1) : nullptr; }
    TreeNode* previous() const { return m_parent ? m_parent->child(row() - 1) : nullptr; }

private:
    friend class KeyedTreeModel;

    QString m_key;
    QString m_text;
    QVariant m_image;
    QVariant m_tag;
    bool m_checked = false;
    bool m_expanded = false;
    TreeNode* m_parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

inline int TreeNode::row() const
{
    if (!m_parent)
        return 0;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

} // namespace platform
