// Which nodes the field clipboard takes at all, and which fields it pastes.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/ClipboardRows.h"
#include "platform/gui/KeyedTreeModel.h"

namespace {

// Builds one small record tree and asks the clipboard rule about its nodes as they are added, then
// about the root and about no node at all. Two questions are kept in step: clipboardnode judges a
// tree node, clipboardtag a bare field tag, and both must give the same answer for a field.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The leader is the record's head, no field: pasted, it became a field tagged 000.
TEST(ClipboardRows, TheLeaderAndTheRecordRowAreNeverOnTheClipboard)
{
    using platform::KeyedTreeModel;
    KeyedTreeModel tree;
    platform::TreeNode* root = tree.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                                        QStringLiteral("记录"));
    tree.setTag(root, QStringLiteral(" "));
    struct Case
    {
        const char* tag;
        bool field;
        bool taken;
    };
    const Case cases[] = {{"000", true, false}, {"001", true, true}, {"200", true, true}, {"|a", false, true}};
    platform::TreeNode* field = nullptr;
    int id = 2;
    for (const Case& c : cases) {
        // A subfield row hangs under the field added last, so |a lands under 200 and must stay
        // behind a field row in the table; placed first, its parent would still be null.
        platform::TreeNode* parent = c.field ? root : field;
        platform::TreeNode* node = tree.add(parent, KeyedTreeModel::Relation::Child,
                                            QStringLiteral("u%1").arg(id++), QString::fromUtf8(c.tag));
        tree.setTag(node, QString::fromUtf8(c.tag));
        if (c.field)
            field = node;
        EXPECT_EQ(editing::clipboardnode(node), c.taken) << c.tag;
        if (c.field) {
            EXPECT_EQ(editing::clipboardtag(QString::fromUtf8(c.tag)), c.taken) << c.tag;
        }
    }
    EXPECT_FALSE(editing::clipboardnode(root));
    EXPECT_FALSE(editing::clipboardnode(nullptr));
}

} // namespace
