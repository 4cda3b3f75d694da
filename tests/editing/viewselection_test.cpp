// What both windows keep of their tree's and grid's choice: the field node is
// taken from the chosen node by the chosen row's kind, and choosing, choosing
// nothing and forgetting the nodes on a rebuild of the views change only what
// each promises, leaving the rest as it was.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/ViewSelection.h"
#include "platform/gui/KeyedTreeModel.h"

using editing::RowKind;
using editing::ViewSelection;
using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

// Initialising this constant registers the environment before main runs, so it is set up ahead of
// the first test. Googletest owns the object; the pointer is never deleted here.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The record's root with one field 200 and its subfield |a.
struct Tree
{
    KeyedTreeModel model;
    TreeNode* root = nullptr;
    TreeNode* field = nullptr;
    TreeNode* subfield = nullptr;

    Tree()
    {
        // Parents come before children, as each add is handed the node the one before it returned;
        // only the root has a null parent. The keys u1 to u3 differ.
        root = model.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"), QStringLiteral("记录"));
        model.setTag(root, QStringLiteral(" "));
        field = model.add(root, KeyedTreeModel::Relation::Child, QStringLiteral("u2"), QStringLiteral("200"));
        model.setTag(field, QStringLiteral("200"));
        subfield = model.add(field, KeyedTreeModel::Relation::Child, QStringLiteral("u3"), QStringLiteral("|a"));
        model.setTag(subfield, QStringLiteral("|a"));
    }
};

// A selection with every member set, so that a step that clears too much shows.
ViewSelection everySet(const Tree& t)
{
    // The values differ from each other and from what the steps write: row 3 against the 2 that
    // choosing passes and the 0 that choosing nothing leaves, so a swapped or wrongly written
    // member shows too.
    ViewSelection s;
    s.currentnode = t.subfield;
    s.fieldnode = t.field;
    s.rowkind = RowKind::Subfield;
    s.currentrow = 3;
    s.cursorrow = 4;
    s.cursorcol = 5;
    return s;
}

TEST(ViewSelection, TheFieldNodeIsTakenByTheChosenRowsKind)
{
    Tree t;
    // Kept names no node: as an expected value it means that the field node set before the call
    // must still be there.
    enum class Node { None, Root, Field, Subfield, Kept };
    struct Case
    {
        const char* name;
        RowKind kind;
        Node chosen;
        bool recordnodeGiven;
        bool taken;
        Node fieldnode;
    };
    // The two record cases choose the same root node and differ only in the argument, so the field
    // node must come from the argument and not from the choice. The result true does not promise a
    // field node: a subfield row without its node gives true and null.
    const Case cases[] = {
        {"a field is its own field node", RowKind::Field, Node::Field, true, true, Node::Field},
        {"a subfield's field node is its field", RowKind::Subfield, Node::Subfield, true, true, Node::Field},
        {"a subfield row without its node leaves none", RowKind::Subfield, Node::None, true, true, Node::None},
        {"the record row takes the root handed in", RowKind::Record, Node::Root, true, true, Node::Root},
        {"the record row without a root is refused", RowKind::Record, Node::Root, false, false, Node::Kept},
        {"nothing chosen keeps the field node", RowKind::None, Node::None, true, true, Node::Kept},
    };
    const auto nodeOf = [&t](Node n) -> TreeNode* {
        switch (n) {
        case Node::Root: return t.root;
        case Node::Field: return t.field;
        case Node::Subfield: return t.subfield;
        case Node::None:
        case Node::Kept: break;
        }
        return nullptr;
    };
    for (const Case& c : cases) {
        // A field node left from another choice: the subfield stands in for one
        // that no case takes.
        ViewSelection s;
        s.fieldnode = t.subfield;
        // The choice comes first because taking the field node depends on the kind and node it
        // stores.
        s.choose(nodeOf(c.chosen), c.kind, 2);
        EXPECT_EQ(s.takeFieldNode(c.recordnodeGiven ? t.root : nullptr), c.taken) << c.name;
        // Kept is tested before nodeOf is asked, which would turn it into null, the same as None.
        EXPECT_EQ(s.fieldnode, c.fieldnode == Node::Kept ? t.subfield : nodeOf(c.fieldnode)) << c.name;
        // Taking the field node leaves the choice itself alone, even when it is refused.
        EXPECT_EQ(s.currentnode, nodeOf(c.chosen)) << c.name;
        EXPECT_EQ(s.rowkind, c.kind) << c.name;
    }
}

TEST(ViewSelection, EachStepChangesOnlyWhatItNames)
{
    Tree t;
    struct Case
    {
        const char* name;
        // Plain function pointers accept only lambdas that capture nothing, so the tree is passed
        // in as an argument.
        void (*step)(ViewSelection&, const Tree&);
        ViewSelection (*expected)(const Tree&);
    };
    const Case cases[] = {
        {"choose sets node, kind and row; the field node and the cursor stay",
         [](ViewSelection& s, const Tree& t) { s.choose(t.field, RowKind::Field, 2); },
         [](const Tree& t) {
             // Starting from the full selection and overwriting only what may change makes every
             // other member a check that it stayed.
             ViewSelection e = everySet(t);
             e.currentnode = t.field;
             e.rowkind = RowKind::Field;
             e.currentrow = 2;
             return e;
         }},
        {"choosing nothing clears node, kind and row only",
         [](ViewSelection& s, const Tree&) { s.chooseNothing(); },
         [](const Tree& t) {
             ViewSelection e = everySet(t);
             e.currentnode = nullptr;
             e.rowkind = RowKind::None;
             e.currentrow = 0;
             return e;
         }},
        {"a rebuild forgets both nodes and keeps the rows, the kind and the cursor",
         [](ViewSelection& s, const Tree&) { s.forgetNodes(); },
         [](const Tree& t) {
             ViewSelection e = everySet(t);
             // The kind stays Subfield and the row 3 while both nodes are null, so after a rebuild
             // a row kind does not imply a node.
             e.currentnode = e.fieldnode = nullptr;
             return e;
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh selection; the tree can be shared because the steps get it
        // as const.
        ViewSelection s = everySet(t);
        c.step(s, t);
        const ViewSelection e = c.expected(t);
        // Members are compared one by one, so a member added to the selection needs a value in
        // everySet and a line here, or a step that disturbs it goes unnoticed.
        EXPECT_EQ(s.currentnode, e.currentnode) << c.name;
        EXPECT_EQ(s.fieldnode, e.fieldnode) << c.name;
        EXPECT_EQ(s.rowkind, e.rowkind) << c.name;
        EXPECT_EQ(s.currentrow, e.currentrow) << c.name;
        EXPECT_EQ(s.cursorrow, e.cursorrow) << c.name;
        EXPECT_EQ(s.cursorcol, e.cursorcol) << c.name;
    }
}

} // namespace
