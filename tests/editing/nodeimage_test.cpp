// The images a record tree's nodes take when they are added or changed: a new
// node "add", a changed one "update" unless it is new, a subfield's field
// "update" with it, and other kinds and statuses changing nothing.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/NodeImage.h"
#include "platform/gui/KeyedTreeModel.h"

using editing::RowKind;
using editing::RowStatus;
using platform::KeyedTreeModel;

namespace {

// Each case builds a small tree of root, field and subfield with given starting images, makes one
// setnodeimage call for the field or the subfield, and reads all three images back. The
// environment is registered during static initialization, before the tests run, and googletest
// then owns the object, so nothing here deletes it.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

TEST(NodeImage, AddedAndChangedNodesAndTheirFields)
{
    struct Case
    {
        const char* name;
        bool onSubfield; // the call is for the subfield node, else for the field node
        editing::RowKind kind;
        editing::RowStatus status;
        const char* fieldBefore;
        const char* subfieldBefore;
        const char* fieldAfter;
        const char* subfieldAfter;
    };
    // A subfield call touches two nodes. With both images "closed" and status Added, the subfield
    // becomes "add" and its field "update"; if both are already "add", an Updated call leaves both
    // as they are. The status decides only the subfield's own image: Unmodified leaves it "closed"
    // and the field still turns to "update".
    const Case cases[] = {
        {"new field", false, RowKind::Field, RowStatus::Added, "closed", "closed", "add", "closed"},
        {"changed field", false, RowKind::Field, RowStatus::Updated, "open", "closed", "update", "closed"},
        {"a new field stays new", false, RowKind::Field, RowStatus::Updated, "add", "closed", "add", "closed"},
        {"a changed field marked new", false, RowKind::Field, RowStatus::Added, "update", "closed", "add",
         "closed"},
        {"another status", false, RowKind::Field, RowStatus::Unmodified, "closed", "closed", "closed", "closed"},
        {"new subfield", true, RowKind::Subfield, RowStatus::Added, "closed", "closed", "update", "add"},
        {"changed subfield", true, RowKind::Subfield, RowStatus::Updated, "closed", "closed", "update", "update"},
        {"in a new field", true, RowKind::Subfield, RowStatus::Updated, "add", "add", "add", "add"},
        {"another status still changes the field", true, RowKind::Subfield, RowStatus::Unmodified, "closed",
         "closed", "update", "closed"},
        {"the record row", false, RowKind::Record, RowStatus::Added, "closed", "closed", "closed", "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case lets the keys u1 to u3 be used again and keeps one case's
        // images out of the next.
        KeyedTreeModel tree;
        // The returned pointers are used after further nodes are added, so the tree must not move
        // its nodes when it grows.
        platform::TreeNode* root = tree.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                                            QStringLiteral("编目字段"), QStringLiteral("closed"));
        platform::TreeNode* field = tree.add(root, KeyedTreeModel::Relation::Child, QStringLiteral("u2"),
                                             QStringLiteral("200"), QString::fromUtf8(c.fieldBefore));
        platform::TreeNode* subfield = tree.add(field, KeyedTreeModel::Relation::Child, QStringLiteral("u3"),
                                                QStringLiteral("|a"), QString::fromUtf8(c.subfieldBefore));
        editing::setnodeimage(tree, c.onSubfield ? subfield : field, c.kind, c.status);
        EXPECT_EQ(field->image().toString(), QString::fromUtf8(c.fieldAfter));
        EXPECT_EQ(subfield->image().toString(), QString::fromUtf8(c.subfieldAfter));
        // The change stops at the field: the root keeps its image even when a subfield call marks
        // the field above it.
        EXPECT_EQ(root->image().toString(), QStringLiteral("closed"));
    }
    // There is no image to compare here; the check is that the call returns when given a null
    // node.
    KeyedTreeModel tree;
    editing::setnodeimage(tree, nullptr, RowKind::Field, RowStatus::Added); // no node: nothing to mark
}

} // namespace
