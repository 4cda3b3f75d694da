#pragma once
// The complex query as its own model: a tree of condition leaves, result-set
// leaves and two-child "and"/"or"/"not" operators, with at most one root and
// one selected node. A condition leaf keeps its term and attribute values apart
// (QueryCondition), so the query string is always built from the kept term.
// The tree owns its nodes; views rebuild themselves from preorder(). Messages
// (a missing selection, a broken node) go through the sink each call is given.

#include "query/QueryCondition.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace platform {
class MessageSink;
}

namespace query {

struct QueryNode
{
    enum class Kind { Condition, ResultSet, Operator };

    Kind kind = Kind::Condition;
    QueryCondition condition; // Condition
    QString word;             // ResultSet: the set's name; Operator: "and", "or", "not"
    QueryNode* parent = nullptr;
    std::vector<std::unique_ptr<QueryNode>> children;

    static std::unique_ptr<QueryNode> makeCondition(const QueryCondition& condition);
    static std::unique_ptr<QueryNode> makeResultSet(const QString& name);
    static std::unique_ptr<QueryNode> makeOperator(const QString& word);

    bool isLeaf() const { return children.empty(); }
    QString text() const; // what the tree shows
    QString tag() const;  // the node's token: Createtag's form, a set name or the operator
    int depth() const;
    std::unique_ptr<QueryNode> clone() const;
};

class QueryTree
{
public:
    bool isEmpty() const { return !m_root; }
    QueryNode* root() const { return m_root.get(); }
    QueryNode* selected() const { return m_selected; }
    void select(QueryNode* node) { m_selected = node; }
    void clear();
    // Every node, parents before children, left operand first.
    QList<QueryNode*> preorder() const;

    // Adding a condition or a result set: an empty tree takes it as its root
    // (selected); a selected leaf becomes "and" over [itself, the new leaf]; a
    // selected operator is wrapped by a new "and" over [its subtree, the new
    // leaf], which is then selected. False (and nothing changes) when the tree
    // has nodes but none is selected.
    bool add(std::unique_ptr<QueryNode> leaf);
    // The selected operator's word; nothing without a selected operator.
    bool setOperator(const QString& word);
    // Deletes the selected node: the root empties the tree; an operand leaves
    // its sibling in its operator's place (which is then selected). Shows
    // "select a node" without a selection.
    bool deleteSelected(platform::MessageSink& sink);

    // The postfix query ("GBK": terms quoted; other names: hexadecimal terms),
    // the parenthesised display text. A node with other than two children shows
    // "程序出错" and adds nothing.
    QString treeToQuery(const QString& charset, platform::MessageSink& sink) const;
    QString treeToText(platform::MessageSink& sink) const;

    // The module operations the window's handlers are built from.
    // A new operator node in node's place, with node's subtree as its only child.
    QueryNode* moveQueryNode(const QString& word, QueryNode* node);
    // Removes node and its subtree; refuses ("Isn't two child tree") a node that
    // has neither none nor two children.
    bool removeQueryNode(QueryNode* node, platform::MessageSink& sink);
    // Appends copies of source's two children under destination.
    static void copyQueryChildren(QueryNode* destination, const QueryNode* source);

private:
    std::unique_ptr<QueryNode>& ownerOf(QueryNode* node);
    void replace(QueryNode* node, std::unique_ptr<QueryNode> with);

    std::unique_ptr<QueryNode> m_root;
    QueryNode* m_selected = nullptr;
};

} // namespace query
