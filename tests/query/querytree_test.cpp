// The complex query tree: adding, wrapping, operators, deleting, result-set
// combination and the two serialisations, with terms that could change a
// query's shape if they were not kept apart from their attributes.

#include "query/QueryEncoding.h"
#include "query/QueryTree.h"
#include "z39_50_control/PostfixQuery.h"

#include "platform/core/MessageSink.h"

#include <gtest/gtest.h>

using namespace query;

namespace {

// Sets just the first of the six attribute values, so the token is the term, the use 4 and five
// empty fields: "A"/4/////.
std::unique_ptr<QueryNode> leaf(const QString& term)
{
    QueryCondition c;
    c.label = QStringLiteral("题名");
    c.term = term;
    c.values[0] = QStringLiteral("4");
    return QueryNode::makeCondition(c);
}

QueryNode* child(QueryNode* node, int i)
{
    return node->children.at(i).get();
}

// Each test gets an empty tree and an empty sink. Both gbk() and text() report to that one sink,
// so a test that calls both on a broken tree finds two messages there.
class QueryTreeTest : public testing::Test
{
protected:
    QString gbk() { return tree.treeToQuery("GBK", sink); }
    QString text() { return tree.treeToText(sink); }
    QueryTree tree;
    platform::ScriptedMessageSink sink;
};

TEST_F(QueryTreeTest, AddsWrapsAndSetsOperators)
{
    ASSERT_TRUE(tree.add(leaf("A")));
    // The added node becomes the selection, and the next add wraps whatever is selected. That is
    // why three adds in a row nest to the left: ((A and B) and C).
    EXPECT_EQ(tree.selected(), tree.root());
    EXPECT_EQ(gbk(), "\"A\"/4/////");
    ASSERT_TRUE(tree.add(leaf("B")));
    EXPECT_EQ(tree.selected(), tree.root());
    EXPECT_EQ(gbk(), "\"A\"/4///// \"B\"/4///// and");
    EXPECT_EQ(text(), "(题名 = A and 题名 = B)");

    // A selected operator is wrapped: its subtree first, the new leaf second.
    ASSERT_TRUE(tree.add(leaf("C")));
    EXPECT_EQ(gbk(), "\"A\"/4///// \"B\"/4///// and \"C\"/4///// and");
    // The selection is the outer operator made by the last add, so only that one changes and the
    // inner "and" stays.
    ASSERT_TRUE(tree.setOperator("or"));
    EXPECT_EQ(text(), "((题名 = A and 题名 = B) or 题名 = C)");
    EXPECT_EQ(tree.root()->tag(), "or");

    tree.select(child(tree.root(), 1));
    EXPECT_FALSE(tree.setOperator("not")); // a leaf has no operator
    tree.select(nullptr);
    // A tree that has nodes but no selection gives add no place to work on. It refuses by its
    // return value alone: the sink stays empty and the five nodes, three leaves and two operators,
    // are untouched.
    EXPECT_FALSE(tree.add(leaf("D")));
    EXPECT_EQ(tree.preorder().size(), 5);
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(QueryTreeTest, NestedOperatorsGetTheirOwnParentheses)
{
    tree.add(leaf("A"));
    tree.add(leaf("B"));
    // With the leaf B selected, the new operator takes B's place as second child instead of
    // wrapping the root. The result is and[A, and[B, C]], and setOperator then changes the inner
    // one.
    tree.select(child(tree.root(), 1));
    tree.add(leaf("C"));
    tree.setOperator("or");
    EXPECT_EQ(text(), "(题名 = A and (题名 = B or 题名 = C))");
    EXPECT_EQ(gbk(), "\"A\"/4///// \"B\"/4///// \"C\"/4///// or and");
    EXPECT_EQ(tree.treeToQuery("unicode", sink), "41/4///// 42/4///// 43/4///// or and");
}

TEST_F(QueryTreeTest, DeletingAnOperandLeavesItsSiblingInTheOperatorsPlace)
{
    tree.add(leaf("A"));
    tree.add(leaf("B"));
    tree.select(child(tree.root(), 1));
    tree.add(leaf("C")); // and[A, and[B, C]]
    // The target is B, inside the inner operator. Deleting it removes that operator too and moves
    // C up, which leaves and[A, C].
    tree.select(child(child(tree.root(), 1), 0));
    ASSERT_TRUE(tree.deleteSelected(sink));
    EXPECT_EQ(text(), "(题名 = A and 题名 = C)");
    tree.select(child(tree.root(), 0));
    ASSERT_TRUE(tree.deleteSelected(sink));
    EXPECT_EQ(text(), "题名 = C");
    // The sibling that becomes the root must lose its link to the operator that was removed. It is
    // also selected, so the next delete works without a select.
    EXPECT_EQ(tree.root()->parent, nullptr);
    EXPECT_EQ(tree.selected(), tree.root());
    ASSERT_TRUE(tree.deleteSelected(sink));
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(gbk(), "");
    // An empty tree has nothing selected, which gives the one message of this test. Serialising
    // the empty tree just before gave an empty string and no message.
    EXPECT_FALSE(tree.deleteSelected(sink));
    EXPECT_EQ(sink.texts(), QStringList{"select a node"});
}

TEST_F(QueryTreeTest, ResultSetsCombineUnquoted)
{
    ASSERT_TRUE(tree.add(QueryNode::makeResultSet("Set2")));
    EXPECT_EQ(gbk(), "Set2");
    tree.add(leaf("A"));
    EXPECT_EQ(gbk(), "Set2 \"A\"/4///// and");
    tree.add(QueryNode::makeResultSet("Set1"));
    EXPECT_EQ(text(), "((Set2 and 题名 = A) and Set1)");
    // In the hex variant a result set's name still stands as it is, while the term A becomes 41.
    EXPECT_EQ(tree.treeToQuery("utf-8", sink), "Set2 41/4///// and Set1 and");
}

TEST_F(QueryTreeTest, TermsThatLookLikeSyntaxStayOneOperand)
{
    // Slashes separate attribute fields, blanks separate tokens, "and" is an operator and Set1
    // reads like a result set. Each term must still come back as one operand with its attributes.
    const QStringList terms = {"a/b", "x and y", "Set1", "978/7"};
    for (const QString& term : terms) {
        if (tree.isEmpty()) {
            tree.add(leaf(term));
        } else {
            // Selecting the root makes each new leaf the second child of a new root, so the
            // operands come out in the order of the list.
            tree.select(tree.root());
            tree.add(leaf(term));
        }
    }
    for (const char* charset : {"GBK", "unicode"}) {
        PostfixQuery parsed;
        ASSERT_TRUE(parsed.parse(tree.treeToQuery(charset, sink))) << parsed.errors().toStdString();
        QStringList operands;
        for (const PostfixQuery::Node& node : parsed.nodes()) {
            if (node.kind == PostfixQuery::Operand) {
                const auto parts = PostfixQuery::splitOperand(node.text);
                EXPECT_TRUE(parts.hasAttributes);
                // The one filled field, the first after the term, is read as attribute type 1 with
                // value 4.
                EXPECT_EQ(parts.attributes, (QList<PostfixQuery::Attribute>{{1, 4}}));
                const bool hex = QString(charset) != "GBK";
                operands.append(hex ? hexToUnicode(parts.term, sink) : parts.term);
            }
        }
        EXPECT_EQ(operands, terms) << charset;
    }
}

TEST_F(QueryTreeTest, ABrokenNodeIsReportedAndNotRemoved)
{
    tree.add(leaf("A"));
    // moveQueryNode puts the root under a new operator without adding a second operand. Each
    // serialisation then returns an empty string and reports once, and removeQueryNode, which
    // needs a sibling to move up, refuses with a message of its own.
    QueryNode* lone = tree.moveQueryNode("and", tree.root()); // one child only
    EXPECT_EQ(gbk(), "");
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(tree.removeQueryNode(lone, sink));
    EXPECT_EQ(sink.texts(), (QStringList{"程序出错", "程序出错", "Isn't two child tree"}));
    EXPECT_EQ(tree.root(), lone);

    QueryTree copy;
    copy.add(leaf("X"));
    copy.add(leaf("Y"));
    auto target = QueryNode::makeOperator("or");
    QueryTree::copyQueryChildren(target.get(), copy.root());
    ASSERT_EQ(target->children.size(), 2u);
    EXPECT_EQ(child(target.get(), 1)->text(), "题名 = Y");
    // The children under the target must name the target as their parent, not the root they were
    // taken from.
    EXPECT_EQ(child(target.get(), 1)->parent, target.get());
}

} // namespace
