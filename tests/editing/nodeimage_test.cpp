// The images a record tree's nodes take when they are added or changed: a new
// node "add", a changed one "update" unless it is new, a subfield's field
// "update" with it, and other kinds and words changing nothing.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/NodeImage.h"
#include "platform/gui/KeyedTreeModel.h"

using platform::KeyedTreeModel;

namespace {

const auto* const kGuiEnvironment
    = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

TEST(NodeImage, AddedAndChangedNodesAndTheirFields)
{
    struct Case {
        const char* name;
        bool onSubfield;        // the call is for the subfield node, else for the field node
        int kind;
        const char* status;
        const char* fieldBefore; const char* subfieldBefore;
        const char* fieldAfter; const char* subfieldAfter;
    };
    const Case cases[] = {
        {"new field", false, 2, "add", "closed", "closed", "add", "closed"},
        {"changed field", false, 2, "update", "open", "closed", "update", "closed"},
        {"a new field stays new", false, 2, "update", "add", "closed", "add", "closed"},
        {"a changed field marked new", false, 2, "add", "update", "closed", "add", "closed"},
        {"another word", false, 2, "unmodify", "closed", "closed", "closed", "closed"},
        {"new subfield", true, 3, "add", "closed", "closed", "update", "add"},
        {"changed subfield", true, 3, "update", "closed", "closed", "update", "update"},
        {"in a new field", true, 3, "update", "add", "add", "add", "add"},
        {"another word still changes the field", true, 3, "unmodify", "closed", "closed", "update", "closed"},
        {"the record row", false, 1, "add", "closed", "closed", "closed", "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedTreeModel tree;
        platform::TreeNode* root = tree.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                                            QStringLiteral("编目字段"), QStringLiteral("closed"));
        platform::TreeNode* field = tree.add(root, KeyedTreeModel::Relation::Child, QStringLiteral("u2"),
                                             QStringLiteral("200"), QString::fromUtf8(c.fieldBefore));
        platform::TreeNode* subfield = tree.add(field, KeyedTreeModel::Relation::Child, QStringLiteral("u3"),
                                                QStringLiteral("|a"), QString::fromUtf8(c.subfieldBefore));
        editing::setnodeimage(tree, c.onSubfield ? subfield : field, c.kind, QString::fromUtf8(c.status));
        EXPECT_EQ(field->image().toString(), QString::fromUtf8(c.fieldAfter));
        EXPECT_EQ(subfield->image().toString(), QString::fromUtf8(c.subfieldAfter));
        EXPECT_EQ(root->image().toString(), QStringLiteral("closed"));
    }
    KeyedTreeModel tree;
    editing::setnodeimage(tree, nullptr, 2, QStringLiteral("add"));     // no node: nothing to mark
}

} // namespace
