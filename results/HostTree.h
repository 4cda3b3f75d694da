#pragma once
// The host tree of a search window read and built: a root "host & database",
// one node per host (its text the host's settings name) and under it one node
// per database (its text the database name, its tag the index of the
// connection that serves it, as decimal text). The readers walk the tree on
// each call; it holds a few hosts. The tree itself is a KeyedTreeModel that
// the window shows and the chooser rebuilds; nothing of it is trusted beyond
// its shape: a tag that is no number serves no connection.

#include <QString>

namespace platform {
class KeyedTreeModel;
class TreeNode;
} // namespace platform

namespace results {

enum class NodeKind { None, Root, Host, Database };

class HostTree
{
public:
    static const QString kRootText; // "host & database"

    explicit HostTree(platform::KeyedTreeModel& tree) : m_tree(tree) {}

    platform::KeyedTreeModel& model() const { return m_tree; }

    // The databases of connection i in tree order, joined by ","; the walk ends
    // with the first run of its nodes. Empty when no node carries i.
    QString getconnectiondbs(int i) const;
    // The host node's text above the first database node of connection i.
    QString getconnectionhost(int i) const;

    platform::TreeNode* root() const;
    platform::TreeNode* addRoot();
    platform::TreeNode* addHost(const QString& name);
    platform::TreeNode* addDatabase(platform::TreeNode* host, const QString& name, int connection);
    void setConnection(platform::TreeNode* database, int connection);
    void clear();

    // The root is the first node of the tree; a host node has children.
    NodeKind kind(const platform::TreeNode* node) const;
    // The connection a database node's tag names; -1 for none.
    static int connectionOf(const platform::TreeNode* node);
    // The 1-based place of a node among its siblings whose text first equals its text.
    static int siblingSlot(const platform::TreeNode* node);

private:
    platform::KeyedTreeModel& m_tree;
};

// The 1-based position of name among the ","-separated items of list (exact,
// untrimmed); 0 when absent. An empty list holds one empty item.
int listitemindex(const QString& list, const QString& name);
// The j-th (1-based) item of list; empty when there is none.
QString databaseName(const QString& list, int j);

} // namespace results
