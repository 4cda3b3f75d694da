/*
 * Joins a QTreeView to a KeyedTreeModel and passes on the view's index signals as signals with
 * nodes. Expansion runs both ways: a change in the view is stored in the model, a change in the
 * model is applied to the view, and comparisons on both sides stop the echo. Two flags tell the
 * handlers what caused a change: one marks moves made by a key, the other mutes expansions
 * replayed from the model.
 */
#include "platform/gui/KeyedTreeView.h"

#include "platform/gui/KeyedTreeModel.h"

#include <QKeyEvent>

namespace platform {

KeyedTreeView::KeyedTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (TreeNode* node = m_tree->nodeOf(index))
            emit nodeClick(node);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (TreeNode* node = m_tree->nodeOf(index))
            emit nodeDoubleClick(node);
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { onViewExpanded(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { onViewExpanded(index, false); });
    // The view is the model's parent, which is how setModel later knows that it may delete it.
    setModel(new KeyedTreeModel(this));
}

void KeyedTreeView::setModel(QAbstractItemModel* model)
{
    // Another kind of model is ignored and the present one stays, so m_tree is set from the
    // constructor on.
    auto* tree = qobject_cast<KeyedTreeModel*>(model);
    if (!tree || tree == m_tree)
        return;
    if (m_tree) {
        disconnect(m_tree, nullptr, this, nullptr);
        if (m_tree->QObject::parent() == this)
            m_tree->deleteLater();
    }
    m_tree = tree;
    QTreeView::setModel(tree);
    connect(tree, &KeyedTreeModel::expandedChanged, this, &KeyedTreeView::onExpandedChanged);
    // Connected after QTreeView::setModel, so that on a reset the view's own slot forgets its rows
    // before they are expanded again. The selection model used below is also new with each model.
    connect(tree, &QAbstractItemModel::modelReset, this, &KeyedTreeView::restoreExpanded);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_keyMove)
            if (TreeNode* node = m_tree->nodeOf(current))
                emit nodeClick(node);
    });
    restoreExpanded();
}

TreeNode* KeyedTreeView::currentNode() const
{
    return m_tree->nodeOf(currentIndex());
}

void KeyedTreeView::setCurrentNode(TreeNode* node)
{
    const QModelIndex index = m_tree->modelIndex(node);
    if (index.isValid())
        setCurrentIndex(index);
}

void KeyedTreeView::keyPressEvent(QKeyEvent* event)
{
    bool swallow = false;
    emit keyDown(event->key(), event->modifiers(), swallow);
    if (swallow) {
        event->accept();
        return;
    }
    // Set just while the base class handles the key, so a mouse click, which also moves the
    // current node, is not reported twice.
    m_keyMove = true;
    QTreeView::keyPressEvent(event);
    m_keyMove = false;
}

void KeyedTreeView::onExpandedChanged(TreeNode* node, bool expanded)
{
    const QModelIndex index = m_tree->modelIndex(node);
    if (index.isValid() && isExpanded(index) != expanded)
        setExpanded(index, expanded);
}

// The view's expand and collapse, by the user or by code, reach the model once
// and give one event each.
void KeyedTreeView::onViewExpanded(const QModelIndex& index, bool expanded)
{
    TreeNode* node = m_tree->nodeOf(index);
    if (!node || m_restoring)
        return;
    m_tree->setExpanded(node, expanded);
    emit expanded ? nodeExpand(node) : nodeCollapse(node);
}

void KeyedTreeView::showExpansionImages(std::function<bool(const QString& image)> keepsImage)
{
    const auto show = [this, keepsImage](TreeNode* node, const QString& image) {
        // The queued call holds the key, not the pointer, because the node may be gone by then. A
        // node without a key is not found, so its image stays.
        QMetaObject::invokeMethod(
            this,
            [this, keepsImage, key = node->key(), image] {
                TreeNode* now = m_tree->find(key);
                if (now && !(keepsImage && keepsImage(now->image().toString())))
                    m_tree->setImage(now, image);
            },
            Qt::QueuedConnection);
    };
    connect(this, &KeyedTreeView::nodeExpand, this,
            [show](TreeNode* node) { show(node, QStringLiteral("open")); });
    connect(this, &KeyedTreeView::nodeCollapse, this,
            [show](TreeNode* node) { show(node, QStringLiteral("closed")); });
}

void KeyedTreeView::restoreExpanded()
{
    m_restoring = true;
    applyExpanded(QModelIndex());
    m_restoring = false;
}

// Only expands, as rows start collapsed after a reset. It also goes below collapsed nodes, so
// their expanded descendants show once they are opened.
void KeyedTreeView::applyExpanded(const QModelIndex& parent)
{
    for (int row = 0; row < m_tree->rowCount(parent); ++row) {
        const QModelIndex index = m_tree->index(row, 0, parent);
        if (m_tree->nodeOf(index)->expanded())
            setExpanded(index, true);
        applyExpanded(index);
    }
}

} // namespace platform
