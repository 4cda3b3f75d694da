// A field's occurrence as both windows count it: by tag, or by hundred block
// where the format counts by block; no root names no field; a node that is
// not one of the root's fields (none, or the root itself) names none either.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/FieldOrder.h"
#include "platform/gui/KeyedTreeModel.h"

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

struct Tree
{
    KeyedTreeModel model;
    TreeNode* root = nullptr;
    QList<TreeNode*> fields;

    explicit Tree(const QStringList& tags)
    {
        root = model.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"), QStringLiteral("记录"));
        model.setTag(root, QStringLiteral(" "));
        int id = 2;
        for (const QString& tag : tags) {
            TreeNode* f = model.add(root, KeyedTreeModel::Relation::Child, QStringLiteral("u%1").arg(id++), tag);
            model.setTag(f, tag);
            TreeNode* sub = model.add(f, KeyedTreeModel::Relation::Child, QStringLiteral("u%1").arg(id++),
                                      QStringLiteral("|a"));
            model.setTag(sub, QStringLiteral("|a"));
            fields << f;
        }
    }
};

TEST(FieldOrder, NodeKinds)
{
    Tree t({QStringLiteral("245")});
    EXPECT_EQ(editing::nodekind(nullptr), editing::RowKind::None);
    EXPECT_EQ(editing::nodekind(t.root), editing::RowKind::Record);
    EXPECT_EQ(editing::nodekind(t.fields[0]), editing::RowKind::Field);
    EXPECT_EQ(editing::nodekind(t.fields[0]->child(0)), editing::RowKind::Subfield);
    EXPECT_EQ(editing::fieldnodeof(t.fields[0]->child(0)), t.fields[0]);
    EXPECT_EQ(editing::fieldnodeof(t.fields[0]), t.fields[0]);
    EXPECT_EQ(editing::fieldnodeof(t.root), nullptr);
}

TEST(FieldOrder, OccurrenceByTagOrBlock)
{
    Tree t({QStringLiteral("001"), QStringLiteral("100"), QStringLiteral("245"), QStringLiteral("246"),
            QStringLiteral("650"), QStringLiteral("700"), QStringLiteral("710")});
    struct Case
    {
        const char* format;
        int field;
        const char* tag;
        int order;
    };
    const Case cases[] = {
        {"usmarc", 3, "246", 2}, // 245 before it in the 2XX block
        {"usmarc", 6, "710", 2},   {"cnmarc", 3, "246", 2}, {"cnmarc", 1, "100", 1},
        {"gfusmarc", 6, "710", 2}, {"other", 6, "710", 1}, // by tag only
        {"usmarc", -1, "700", 3},                          // no field: one past the block's last
        {"usmarc", -2, "700", 3},                          // the root: the same
    };
    for (const Case& c : cases) {
        const TreeNode* field = c.field >= 0 ? t.fields[c.field] : c.field == -2 ? t.root : nullptr;
        EXPECT_EQ(editing::fieldorder(t.root, field, QString::fromUtf8(c.format), QString::fromUtf8(c.tag)),
                  c.order)
            << c.format << ' ' << c.tag << ' ' << c.field;
    }
    EXPECT_EQ(editing::fieldorder(nullptr, t.fields[0], QStringLiteral("usmarc"), QStringLiteral("001")), 0);
    EXPECT_EQ(editing::groupcount(t.root, QStringLiteral("usmarc"), QStringLiteral("700")), 2);
    EXPECT_EQ(editing::groupcount(t.root, QStringLiteral("usmarc"), QStringLiteral("001")), 1);
}

} // namespace
