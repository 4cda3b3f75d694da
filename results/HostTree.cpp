/*
 * Finds, builds and reads the nodes that tie hosts and databases to connections. The link is the
 * decimal tag on a database node: setConnection writes it, connectionOf reads it back, and both
 * lookups by connection compare that number while walking the hosts in order. The comma-list
 * helpers convert between a database name and its 1-based place in a list such as getconnectiondbs
 * returns.
 */
#include "results/HostTree.h"

#include "platform/gui/KeyedTreeModel.h"

#include <algorithm>

namespace results {

using platform::KeyedTreeModel;
using platform::TreeNode;

const QString HostTree::kRootText = QStringLiteral("host & database");

TreeNode* HostTree::root() const
{
    return m_tree.topLevelCount() > 0 ? m_tree.topLevelNode(0) : nullptr;
}

QString HostTree::getconnectiondbs(int i) const
{
    const TreeNode* top = root();
    if (!top)
        return {};
    QStringList names;
    for (int h = 0; h < top->childCount(); ++h) {
        const TreeNode* host = top->child(h);
        for (int d = 0; d < host->childCount(); ++d) {
            const TreeNode* db = host->child(d);
            // With tags 0, 0, 1, 0 under one host, connection 0 gets the first two names; the
            // fourth node is not reached.
            if (connectionOf(db) == i)
                names.append(db->text());
            else if (!names.isEmpty())
                return names.join(QLatin1Char(','));
        }
        // A run does not continue into the next host, even if that host's first database carries
        // the same connection.
        if (!names.isEmpty())
            break;
    }
    return names.join(QLatin1Char(','));
}

QString HostTree::getconnectionhost(int i) const
{
    const TreeNode* top = root();
    if (!top)
        return {};
    for (int h = 0; h < top->childCount(); ++h) {
        const TreeNode* host = top->child(h);
        for (int d = 0; d < host->childCount(); ++d) {
            if (connectionOf(host->child(d)) == i)
                return host->text();
        }
    }
    return {};
}

TreeNode* HostTree::addRoot()
{
    return m_tree.add(nullptr, KeyedTreeModel::Relation::Last, QString(), kRootText);
}

TreeNode* HostTree::addHost(const QString& name)
{
    TreeNode* top = root();
    return top ? m_tree.add(top, KeyedTreeModel::Relation::Child, QString(), name) : nullptr;
}

TreeNode* HostTree::addDatabase(TreeNode* host, const QString& name, int connection)
{
    TreeNode* db = m_tree.add(host, KeyedTreeModel::Relation::Child, QString(), name);
    // A negative connection leaves the node untagged, which connectionOf reads as -1.
    if (db && connection >= 0)
        setConnection(db, connection);
    return db;
}

void HostTree::setConnection(TreeNode* database, int connection)
{
    m_tree.setTag(database, QString::number(connection));
}

void HostTree::clear()
{
    m_tree.clear();
}

NodeKind HostTree::kind(const TreeNode* node) const
{
    if (!node)
        return NodeKind::None;
    if (node == m_tree.nodeAt(1) || node == root())
        return NodeKind::Root;
    // The child count alone decides, so a host that has no databases yet is reported as Database.
    return node->childCount() > 0 ? NodeKind::Host : NodeKind::Database;
}

int HostTree::connectionOf(const TreeNode* node)
{
    if (!node)
        return -1;
    const QString tag = node->tag().toString();
    // Only the digits 0 to 9 pass, so a signed tag such as "-1" or "+2", which toInt would accept,
    // serves no connection.
    if (tag.isEmpty() || !std::all_of(tag.cbegin(), tag.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return -1;
    return tag.toInt();
}

int HostTree::siblingSlot(const TreeNode* node)
{
    const TreeNode* parent = node ? node->parent() : nullptr;
    if (!parent)
        return 1;
    for (int k = 0; k < parent->childCount(); ++k) {
        if (parent->child(k)->text() == node->text())
            return k + 1;
    }
    return 1;
}

int listitemindex(const QString& list, const QString& name)
{
    const QStringList items = list.split(QLatin1Char(','));
    const qsizetype at = items.indexOf(name);
    return at < 0 ? 0 : int(at) + 1;
}

QString databaseName(const QString& list, int j)
{
    // value() gives empty text for a j of 0 or past the end, where plain indexing would be out of
    // range.
    return list.split(QLatin1Char(',')).value(j - 1);
}

} // namespace results
