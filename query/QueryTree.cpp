/*
 * Edits the boolean query tree and turns it into a postfix query or parenthesised text by
 * recursive walks. Each child is owned by its parent's list and points back through a raw parent
 * pointer, so adopt, replace and moveQueryNode set both together. The selection is a plain pointer
 * into the same nodes and steers add, setOperator and deleteSelected; code that destroys nodes has
 * to move or clear it.
 */
#include "query/QueryTree.h"

#include "query/QueryTexts.h"
#include "shell/SinkMessages.h"

namespace query {

namespace {

void collect(QueryNode* node, QList<QueryNode*>* out)
{
    out->append(node);
    for (const auto& child : node->children)
        collect(child.get(), out);
}

// An operator can hold a single child after moveQueryNode or removeQueryNode, so both walks check
// before indexing children[0] and children[1].
bool hasTwoChildren(const QueryNode& node, platform::MessageSink& sink)
{
    if (node.children.size() == 2)
        return true;
    shell::tell(sink, kProgramError);
    return false;
}

QString queryOf(const QueryNode& node, const QString& charset, platform::MessageSink& sink)
{
    if (!node.isLeaf()) {
        if (!hasTwoChildren(node, sink))
            return QString();
        // Operands come before their operator: "and" over A and B gives "A B and"; "or" over that
        // and C gives "A B and C or".
        return queryOf(*node.children[0], charset, sink) + QLatin1Char(' ')
               + queryOf(*node.children[1], charset, sink) + QLatin1Char(' ') + node.word;
    }
    if (node.kind == QueryNode::Kind::Condition)
        return node.condition.token(charset, sink);
    return node.word;
}

QString textOf(const QueryNode& node, platform::MessageSink& sink)
{
    if (node.isLeaf())
        return node.text();
    if (!hasTwoChildren(node, sink))
        return QString();
    return QLatin1Char('(') + textOf(*node.children[0], sink) + QLatin1Char(' ') + node.word + QLatin1Char(' ')
           + textOf(*node.children[1], sink) + QLatin1Char(')');
}

void adopt(QueryNode* parent, std::unique_ptr<QueryNode> child)
{
    child->parent = parent;
    parent->children.push_back(std::move(child));
}

} // namespace

std::unique_ptr<QueryNode> QueryNode::makeCondition(const QueryCondition& condition)
{
    auto node = std::make_unique<QueryNode>();
    node->kind = Kind::Condition;
    node->condition = condition;
    return node;
}

std::unique_ptr<QueryNode> QueryNode::makeResultSet(const QString& name)
{
    auto node = std::make_unique<QueryNode>();
    node->kind = Kind::ResultSet;
    node->word = name;
    return node;
}

std::unique_ptr<QueryNode> QueryNode::makeOperator(const QString& word)
{
    auto node = std::make_unique<QueryNode>();
    node->kind = Kind::Operator;
    node->word = word;
    return node;
}

QString QueryNode::text() const
{
    return kind == Kind::Condition ? condition.text() : word;
}

QString QueryNode::tag() const
{
    return kind == Kind::Condition ? condition.tag() : word;
}

int QueryNode::depth() const
{
    int d = 0;
    for (const QueryNode* p = parent; p; p = p->parent)
        ++d;
    return d;
}

std::unique_ptr<QueryNode> QueryNode::clone() const
{
    auto copy = std::make_unique<QueryNode>();
    copy->kind = kind;
    copy->condition = condition;
    copy->word = word;
    for (const auto& child : children)
        adopt(copy.get(), child->clone());
    return copy;
}

void QueryTree::clear()
{
    m_root.reset();
    m_selected = nullptr;
}

QList<QueryNode*> QueryTree::preorder() const
{
    QList<QueryNode*> nodes;
    if (m_root)
        collect(m_root.get(), &nodes);
    return nodes;
}

// Returns the slot that holds node, not the node, so callers can move it out or overwrite it in
// place. The reference lasts only while the parent's children list is not resized.
std::unique_ptr<QueryNode>& QueryTree::ownerOf(QueryNode* node)
{
    if (!node->parent)
        return m_root;
    for (auto& child : node->parent->children) {
        if (child.get() == node)
            return child;
    }
    return m_root; // not reached: every node is its parent's child
}

void QueryTree::replace(QueryNode* node, std::unique_ptr<QueryNode> with)
{
    // Read the parent first: the assignment below destroys node and whatever subtree it still
    // holds.
    with->parent = node->parent;
    ownerOf(node) = std::move(with);
}

bool QueryTree::add(std::unique_ptr<QueryNode> leaf)
{
    if (!m_root) {
        m_root = std::move(leaf);
        m_selected = m_root.get();
        return true;
    }
    if (!m_selected)
        return false;
    if (m_selected->isLeaf()) {
        // The leaf becomes the operator in place, so its slot and m_selected stay valid. It has to
        // be cloned before kind, word and condition are overwritten. With A selected, adding B
        // gives "A B and".
        adopt(m_selected, m_selected->clone());
        adopt(m_selected, std::move(leaf));
        m_selected->kind = QueryNode::Kind::Operator;
        m_selected->word = QStringLiteral("and");
        m_selected->condition = QueryCondition();
        return true;
    }
    // Adding C to a selected "A B and" gives "A B and C and"; selecting the wrapper makes the next
    // addition enclose this one too.
    QueryNode* wrapper = moveQueryNode(QStringLiteral("and"), m_selected);
    adopt(wrapper, std::move(leaf));
    m_selected = wrapper;
    return true;
}

bool QueryTree::setOperator(const QString& word)
{
    if (!m_selected || m_selected->isLeaf())
        return false;
    m_selected->word = word;
    return true;
}

bool QueryTree::deleteSelected(platform::MessageSink& sink)
{
    if (!m_selected) {
        shell::tell(sink, kSelectANode);
        return false;
    }
    QueryNode* node = m_selected;
    QueryNode* parent = node->parent;
    if (!parent)
        return removeQueryNode(node, sink);
    if (parent->children.size() != 2) {
        shell::tell(sink, kNotTwoChildren);
        return false;
    }
    auto& sibling = parent->children[0].get() == node ? parent->children[1] : parent->children[0];
    // The sibling is taken out before replace destroys parent together with node; the reference
    // points into that parent and must not be used afterwards.
    std::unique_ptr<QueryNode> kept = std::move(sibling);
    QueryNode* keptNode = kept.get();
    replace(parent, std::move(kept));
    m_selected = keptNode;
    return true;
}

QString QueryTree::treeToQuery(const QString& charset, platform::MessageSink& sink) const
{
    return m_root ? queryOf(*m_root, charset, sink) : QString();
}

QString QueryTree::treeToText(platform::MessageSink& sink) const
{
    return m_root ? textOf(*m_root, sink) : QString();
}

QueryNode* QueryTree::moveQueryNode(const QString& word, QueryNode* node)
{
    // Fetched before adopt rewrites node->parent, since ownerOf finds the slot through that
    // pointer. The wrapper stays one child short until the caller adopts a second, as add does.
    std::unique_ptr<QueryNode>& owner = ownerOf(node);
    auto wrapper = QueryNode::makeOperator(word);
    wrapper->parent = node->parent;
    std::unique_ptr<QueryNode> moved = std::move(owner);
    adopt(wrapper.get(), std::move(moved));
    owner = std::move(wrapper);
    return owner.get();
}

bool QueryTree::removeQueryNode(QueryNode* node, platform::MessageSink& sink)
{
    if (!node->isLeaf() && node->children.size() != 2) {
        shell::tell(sink, kNotTwoChildren);
        return false;
    }
    // Clears the selection when it is node or lies anywhere below it, as it would otherwise point
    // at a destroyed node.
    for (QueryNode* p = m_selected; p; p = p->parent) {
        if (p == node) {
            m_selected = nullptr;
            break;
        }
    }
    if (!node->parent) {
        m_root.reset();
        return true;
    }
    auto& siblings = node->parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == node) {
            siblings.erase(it);
            break;
        }
    }
    return true;
}

void QueryTree::copyQueryChildren(QueryNode* destination, const QueryNode* source)
{
    // The clones bring their own subtrees, so later edits to destination leave source unchanged.
    // The two must be different nodes, because adopt grows the list being walked.
    for (const auto& child : source->children)
        adopt(destination, child->clone());
}

} // namespace query
