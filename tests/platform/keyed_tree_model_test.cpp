// The keyed tree: where a node goes relative to another, duplicate and freed
// keys, subtree removal with the addition order closing up, and the tick rule
// of check boxes. A model tester watches every structural change.

#include "platform/gui/KeyedTreeModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

using namespace platform;
using Relation = KeyedTreeModel::Relation;

namespace {

// A tester in Fatal mode sits on the shared tree, so an inconsistent row or parent report aborts
// the run at the change that caused it. Tests that need a fresh tree per case build a local model
// and attach a tester of their own.
class KeyedTreeModelTest : public ::testing::Test
{
protected:
    KeyedTreeModelTest() : tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal) {}

    // Keys of a node's children (or of the top level), in order.
    static QStringList keysUnder(const KeyedTreeModel& model, const TreeNode* parent)
    {
        // A null parent stands for the top level, which has no node of its own, so both the count
        // and the lookup switch to the model's calls.
        QStringList keys;
        const int count = parent ? parent->childCount() : model.topLevelCount();
        for (int i = 0; i < count; ++i)
            keys << (parent ? parent->child(i) : model.topLevelNode(i))->key();
        return keys;
    }
    // A root "r" holding "a", "b" and "c".
    static TreeNode* rootOfThree(KeyedTreeModel& model)
    {
        TreeNode* root = model.add(nullptr, Relation::Last, "r", "root");
        for (const char* key : {"a", "b", "c"})
            model.add(root, Relation::Child, key, key);
        return root;
    }
    QStringList additionOrder() const
    {
        // Addition positions count from 1, so the loop runs up to and including count().
        QStringList keys;
        for (int i = 1; i <= tree.count(); ++i)
            keys << tree.nodeAt(i)->key();
        return keys;
    }

    // Must stay declared before tester: members are built in this order and destroyed in reverse,
    // so the tester never watches a tree that is not there.
    KeyedTreeModel tree;
    QAbstractItemModelTester tester;
};

} // namespace

TEST_F(KeyedTreeModelTest, NodesGoWhereTheRelationSays)
{
    struct Case
    {
        Relation relation;
        QStringList underRoot;
        QStringList underB;
    };
    // Every case adds "x" relative to "b" in r(a, b(b1), c). First and Last mean the ends of b's
    // own sibling row, not of its children; only the two child relations change what is under "b".
    const Case cases[] = {
        {Relation::First, {"x", "a", "b", "c"}, {"b1"}}, {Relation::Last, {"a", "b", "c", "x"}, {"b1"}},
        {Relation::Next, {"a", "b", "x", "c"}, {"b1"}},  {Relation::Previous, {"a", "x", "b", "c"}, {"b1"}},
        {Relation::Child, {"a", "b", "c"}, {"b1", "x"}}, {Relation::FirstChild, {"a", "b", "c"}, {"x", "b1"}},
    };
    for (const Case& c : cases) {
        // A fresh model per case, since a second "x" in the same one would be refused as a
        // duplicate.
        KeyedTreeModel model;
        QAbstractItemModelTester watch(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        TreeNode* root = rootOfThree(model);
        // With one child already under "b", Child and FirstChild give different results: b1, x
        // against x, b1.
        model.add("b", Relation::Child, "b1", "b1");
        TreeNode* added = model.add("b", c.relation, "x", "X", "closed");
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(keysUnder(model, root), c.underRoot) << int(c.relation);
        EXPECT_EQ(keysUnder(model, model.find("b")), c.underB) << int(c.relation);
        // Place and addition order are independent: "x" is the sixth node added (r, a, b, c, b1,
        // x), so it is number 6 even when it stands first in its row.
        EXPECT_EQ(model.nodeAt(model.count()), added); // last in addition order
        EXPECT_EQ(model.modelIndex(added).data().toString(), "X");
    }
}

TEST_F(KeyedTreeModelTest, TopLevelNodesAndParents)
{
    TreeNode* second = tree.add(nullptr, Relation::Last, "2", "two");
    // Without a relative, First and Last refer to the top level: "1" is added second and still
    // ends up before "2".
    TreeNode* first = tree.add(nullptr, Relation::First, "1", "one");
    TreeNode* child = tree.add(first, Relation::Child, "", "no key");
    EXPECT_EQ(keysUnder(tree, nullptr), (QStringList{"1", "2"}));
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(child->parent(), first);
    EXPECT_EQ(child->root(), first);
    EXPECT_EQ(second->root(), second);
    EXPECT_EQ(first->next(), second);
    EXPECT_EQ(second->previous(), first);
    EXPECT_EQ(second->next(), nullptr);
    EXPECT_EQ(tree.find(""), nullptr); // keyless nodes are not indexed
    // A second empty key is accepted, because the duplicate check does not apply to nodes without
    // a key.
    EXPECT_NE(tree.add(first, Relation::Child, "", "another"), nullptr);
    EXPECT_EQ(tree.nodeOf(tree.modelIndex(child)), child);
    EXPECT_EQ(tree.modelIndex(child).parent(), tree.modelIndex(first));
}

TEST_F(KeyedTreeModelTest, DuplicateKeysAndForeignRelativesAreRefused)
{
    TreeNode* root = tree.add(nullptr, Relation::Last, "u1", "root");
    ASSERT_NE(tree.add(root, Relation::Child, "u2", "a"), nullptr);
    EXPECT_EQ(tree.add(root, Relation::Child, "u2", "again"), nullptr);
    // Keys differ by case, so "U2" may stand beside "u2".
    EXPECT_NE(tree.add(root, Relation::Child, "U2", "other case"), nullptr);
    EXPECT_EQ(tree.add("nosuchkey", Relation::Child, "u3", "x"), nullptr);
    KeyedTreeModel other;
    TreeNode* foreign = other.add(nullptr, Relation::Last, "f", "f");
    // A live node of another model is refused as a relative, and remove() refuses it too. "u3" is
    // therefore still unused after both failed additions.
    EXPECT_EQ(tree.add(foreign, Relation::Child, "u3", "x"), nullptr);
    EXPECT_FALSE(tree.remove(foreign));
    // Only u1, u2 and U2 went in; none of the refused calls left a node behind.
    EXPECT_EQ(tree.count(), 3);
    EXPECT_EQ(tree.find("u2")->text(), "a");
}

TEST_F(KeyedTreeModelTest, RemovingASubtreeFreesItsKeysAndClosesTheOrder)
{
    TreeNode* root = tree.add(nullptr, Relation::Last, "u1", "record");
    TreeNode* field = tree.add(root, Relation::Child, "u2", "200");
    tree.add(field, Relation::Child, "u3", "|a");
    tree.add(field, Relation::Child, "u4", "|b");
    tree.add(root, Relation::Child, "u5", "210");
    // Added as number 5, after u1 to u4. Removing "u2" takes "u3" and "u4" along, so three numbers
    // close up and "u5" becomes number 2.
    EXPECT_EQ(tree.indexOf(tree.find("u5")), 5);
    EXPECT_TRUE(tree.remove("u2"));
    EXPECT_FALSE(tree.remove("u2"));
    EXPECT_EQ(additionOrder(), (QStringList{"u1", "u5"}));
    EXPECT_EQ(tree.indexOf(tree.find("u5")), 2);
    EXPECT_EQ(tree.find("u3"), nullptr);
    // The key of a removed descendant can be used again, not just the key that was named in the
    // removal.
    EXPECT_NE(tree.add(root, Relation::FirstChild, "u3", "reused"), nullptr);
    EXPECT_EQ(keysUnder(tree, root), (QStringList{"u3", "u5"}));
    tree.clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.find("u1"), nullptr);
    EXPECT_EQ(tree.rowCount(), 0);
}

TEST_F(KeyedTreeModelTest, AMovedNodeKeepsItselfItsSubtreeAndItsKey)
{
    // The place is the zero-based row the node has once the move is done: "a" to 2 gives b, c, a.
    // Counting it before the node is taken out would give b, a, c.
    struct Case
    {
        const char* moved;
        int place;
        bool moves;
        QStringList after;
    };
    // Moving "b" to 1, where it already is, counts as success. With three siblings the valid
    // places are 0 to 2, so 3 and -1 are refused and the order stays.
    const Case cases[] = {
        {"a", 2, true, {"b", "c", "a"}},  {"c", 0, true, {"c", "a", "b"}},   {"b", 1, true, {"a", "b", "c"}},
        {"b", 3, false, {"a", "b", "c"}}, {"b", -1, false, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        KeyedTreeModel model;
        QAbstractItemModelTester watch(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        TreeNode* root = rootOfThree(model);
        // The child and the expanded state belong to "a" in every case, so they are checked both
        // when "a" itself moves and when another node moves past it.
        model.add(model.find("a"), Relation::Child, "a1", "a1");
        model.setExpanded(model.find("a"), true);
        TreeNode* moved = model.find(c.moved);
        EXPECT_EQ(model.moveAmongSiblings(moved, c.place), c.moves) << c.moved << " to " << c.place;
        EXPECT_EQ(keysUnder(model, root), c.after) << c.moved << " to " << c.place;
        // The same pointer must come back: a move may not recreate the node, as callers may hold
        // on to it.
        EXPECT_EQ(model.find(c.moved), moved);
        EXPECT_EQ(model.modelIndex(moved).row(), moved->row());
        EXPECT_EQ(model.find("a1")->parent(), model.find("a"));
        EXPECT_TRUE(model.find("a")->expanded());
    }
    EXPECT_FALSE(tree.moveAmongSiblings(nullptr, 0));
}

TEST_F(KeyedTreeModelTest, ExpandedStateIsReportedOncePerChange)
{
    TreeNode* root = tree.add(nullptr, Relation::Last, "r", "r");
    QList<bool> changes;
    QObject::connect(&tree, &KeyedTreeModel::expandedChanged,
                     [&](TreeNode*, bool expanded) { changes << expanded; });
    // Three calls, two signals: the second call sets the state the node already has and reports
    // nothing.
    tree.setExpanded(root, true);
    tree.setExpanded(root, true);
    tree.setExpanded(root, false);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// The host and database chooser's tree: a root, hosts with databases, and a
// host without any.
TEST(KeyedTreeTicks, TheTickRuleOfHostsAndDatabases)
{
    struct Step
    {
        const char* node;
        bool tick;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        QStringList ticked; // in addition order afterwards
    };
    // Ticks go down to all descendants and up to the ancestors. Clearing goes down too, but
    // upwards it depends: a host is cleared with its last ticked database while the root stays,
    // whereas clearing a host without databases clears the root unless another host is ticked. So
    // h3 on, d1 on, h3 off leaves root, h1, d1.
    const Case cases[] = {
        {"ticking the root ticks everything", {{"root", true}}, {"root", "h1", "d1", "d2", "h2", "d3", "h3"}},
        {"clearing the root clears everything", {{"root", true}, {"root", false}}, {}},
        {"ticking a database ticks its host and the root", {{"d1", true}}, {"root", "h1", "d1"}},
        {"clearing the last database clears the host, not the root", {{"d1", true}, {"d1", false}}, {"root"}},
        {"clearing one of two databases keeps the host",
         {{"d1", true}, {"d2", true}, {"d1", false}},
         {"root", "h1", "d2"}},
        {"ticking a host ticks its databases and the root", {{"h2", true}}, {"root", "h2", "d3"}},
        {"clearing a host clears its databases only", {{"h2", true}, {"h2", false}}, {"root"}},
        {"clearing the only ticked host without databases clears the root", {{"h3", true}, {"h3", false}}, {}},
        {"clearing a host without databases keeps the root for a ticked sibling",
         {{"h3", true}, {"d1", true}, {"h3", false}},
         {"root", "h1", "d1"}},
    };
    for (const Case& c : cases) {
        KeyedTreeModel model;
        // Has to come before the steps, because setData() refuses a check state while check boxes
        // are off.
        model.setCheckBoxes(true);
        TreeNode* root = model.add(nullptr, Relation::Last, "root", "host&database");
        TreeNode* h1 = model.add(root, Relation::Child, "h1", "host1");
        model.add(h1, Relation::Child, "d1", "db1");
        model.add(h1, Relation::Child, "d2", "db2");
        TreeNode* h2 = model.add(root, Relation::Child, "h2", "host2");
        model.add(h2, Relation::Child, "d3", "db3");
        model.add(root, Relation::Child, "h3", "host3");
        // The steps go through setData(), the path an item view uses for a click, since
        // setChecked() changes one node and would bypass the tick rule.
        for (const Step& step : c.steps)
            model.setData(model.modelIndex(model.find(step.node)), step.tick ? Qt::Checked : Qt::Unchecked,
                          Qt::CheckStateRole);
        QStringList ticked;
        for (int i = 1; i <= model.count(); ++i)
            if (model.nodeAt(i)->checked())
                ticked << model.nodeAt(i)->key();
        EXPECT_EQ(ticked, c.ticked) << c.name;
    }
}

TEST(KeyedTreeTicks, CodeSetsOneCheckBoxAndShowsNoneWithoutCheckBoxes)
{
    KeyedTreeModel model;
    TreeNode* root = model.add(nullptr, Relation::Last, "root", "root");
    TreeNode* leaf = model.add(root, Relation::Child, "leaf", "leaf");
    const QModelIndex index = model.modelIndex(leaf);
    EXPECT_FALSE(index.data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.setData(index, Qt::Checked, Qt::CheckStateRole));
    // The tick is stored although no box is shown, and it does not spread to the root. Turning
    // check boxes on afterwards makes it visible.
    model.setChecked(leaf, true);
    EXPECT_FALSE(root->checked());
    model.setCheckBoxes(true);
    EXPECT_EQ(model.modelIndex(leaf).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_TRUE(model.flags(index) & Qt::ItemIsUserCheckable);
}
