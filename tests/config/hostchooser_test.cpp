// The host chooser's tree, its tick cascade, the search window's rebuilt tree
// and the default search hosts it stores.

#include "config/HostChooser.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/KeyedTreeModel.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::kClientKey;
using platform::KeyedTreeModel;
using platform::TreeNode;

// "text" of a node and its children, as "a(b,c)".
QString shape(const TreeNode* node)
{
    // A ticked node gets "+" after its text, before its children: a ticked host with its second
    // database ticked reads "a+(a1,a2+)".
    QString out = node->text() + (node->checked() ? "+" : "");
    if (node->childCount() == 0)
        return out;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children.append(shape(node->child(i)));
    return out + "(" + children.join(",") + ")";
}

// Every test starts with a filled, unticked tree. Host c is listed but has no section, so it
// stands for a host without databases or language; "old" is a default search host that is not
// listed as a host.
class Chooser : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.importReg(
            "[Hosts\\HostListing]\r\n\"a\"=\"a\"\r\n\"b\"=\"b\"\r\n\"c\"=\"c\"\r\n\r\n"
            "[Hosts\\a]\r\n\"database\"=\"a1,a2\"\r\n\"language\"=\"unicode(UTF-8)\"\r\n\r\n"
            "[Hosts\\b]\r\n\"database\"=\"b1\"\r\n\r\n"
            "[searchhost\\member]\r\n\"old\"=\"old\"\r\n\r\n[searchhost\\old]\r\n\"x\"=\"x\"\r\n"));
        // An assertion here stops the test before its body runs, so the tests may use root() and
        // host() without checking for null.
        ASSERT_TRUE(chooser.build(tree));
    }
    TreeNode* root() { return tree.topLevelNode(0); }
    TreeNode* host(int i) { return root()->child(i); }

    configtest::StoreWorld world;
    // Must stay below world: members are built in declaration order, and the chooser is given
    // world's store and messages.
    config::HostChooser chooser{world.store(), world.messages()};
    KeyedTreeModel tree;
};

TEST_F(Chooser, BuildsHostsWithTheirDatabasesAndCharsetTags)
{
    EXPECT_EQ(shape(root()), "host&database(a(a1,a2),b(b1),c)");
    EXPECT_EQ(host(0)->tag().toString(), "utf-8");
    // A database carries the character set of its host; it has no setting of its own.
    EXPECT_EQ(host(0)->child(1)->tag().toString(), "utf-8");
    EXPECT_EQ(host(2)->tag().toString(), "GBK");
    // Only a host that has databases can be explained: c has none, and the root and the databases
    // are not hosts.
    EXPECT_TRUE(config::HostChooser::explainEnabled(host(0)));
    EXPECT_FALSE(config::HostChooser::explainEnabled(host(2)));
    EXPECT_FALSE(config::HostChooser::explainEnabled(root()));
    EXPECT_FALSE(config::HostChooser::explainEnabled(host(0)->child(0)));
}

TEST_F(Chooser, TickCascadeFollowsThePlaceOfANode)
{
    // A host named like the root is still a host.
    tree.setText(host(1), config::HostChooser::kRootText);
    // Ticking a database ticks the host and the root above it but leaves its sibling a1 alone.
    tree.tick(host(0)->child(1), true);
    EXPECT_EQ(shape(root()), "host&database+(a+(a1,a2+),host&database(b1),c)");
    // Clearing the last ticked database clears its host, while the root keeps its tick.
    tree.tick(host(0)->child(1), false);
    EXPECT_EQ(shape(root()), "host&database+(a(a1,a2),host&database(b1),c)");
    // Ticking a host ticks all its databases. This one has the root's text, so the cascade must go
    // by position and not by name.
    tree.tick(host(1), true);
    EXPECT_EQ(shape(root()), "host&database+(a(a1,a2),host&database+(b1+),c)");
    tree.tick(root(), false);
    EXPECT_EQ(shape(root()), "host&database(a(a1,a2),host&database(b1),c)");
    tree.tick(root(), true);
    EXPECT_EQ(shape(root()), "host&database+(a+(a1+,a2+),host&database+(b1+),c+)");
}

TEST_F(Chooser, OkRebuildsTheWindowTreeFromTheTicks)
{
    KeyedTreeModel window;
    // An old node that must be gone afterwards, because rebuild replaces the content of the window
    // tree and does not add to it.
    window.add(nullptr, KeyedTreeModel::Relation::Last, "k", "stale");
    // tick cascades to the host, whereas setChecked on the next line changes one node only and so
    // makes a state the cascade would not.
    tree.tick(host(0)->child(0), true);
    tree.setChecked(host(1)->child(0), true); // under a cleared host: not taken
    tree.tick(host(2), true);
    ASSERT_TRUE(chooser.rebuild(tree, window));
    EXPECT_EQ(shape(window.topLevelNode(0)), "host & database+(a+(a1+),c+)");
    EXPECT_EQ(window.topLevelNode(0)->child(0)->child(0)->tag().toString(), "utf-8");
    EXPECT_EQ(window.topLevelCount(), 1);

    // With nothing ticked, rebuild still succeeds and gives a bare root, itself ticked.
    tree.tick(root(), false);
    ASSERT_TRUE(chooser.rebuild(tree, window));
    EXPECT_EQ(shape(window.topLevelNode(0)), "host & database+");
    // Rebuilding touches only the window tree; the default search hosts are written by saveDefault
    // alone.
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\searchhost\\a"));
}

TEST_F(Chooser, DefaultReplacesTheSearchHostsByTheTickedDatabases)
{
    tree.tick(host(0)->child(1), true);
    tree.tick(host(2), true);
    tree.setChecked(host(1), true); // ticked without a ticked database: not stored
    ASSERT_TRUE(chooser.saveDefault(tree));
    // c is ticked too but has no database, so it is left out just like b.
    EXPECT_EQ(world.pairs(kClientKey, "searchhost\\member"), QStringList{"a=a"});
    EXPECT_EQ(world.pairs(kClientKey, "searchhost\\a"), QStringList{"a2=a2"});
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\searchhost\\old"));
    EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8("设置已保存")});
}

TEST_F(Chooser, TheSavedDefaultsComeTickedAndConnectAtTheNextStart)
{
    // The shipped defaults are connected only on request.
    EXPECT_FALSE(config::HostChooser::connectsAtStart(world.store()));
    tree.tick(host(0)->child(1), true);
    tree.tick(host(2), true);
    ASSERT_TRUE(chooser.saveDefault(tree));
    EXPECT_TRUE(config::HostChooser::connectsAtStart(world.store()));
    KeyedTreeModel next;
    // The ticks come from the stored defaults: a2 was saved, so a2 and its host a are ticked and
    // a1 is not.
    ASSERT_TRUE(chooser.build(next));
    // c has no database to tick, so it is no default.
    EXPECT_EQ(shape(next.topLevelNode(0)), "host&database(a+(a1,a2+),b(b1),c)");
}

TEST_F(Chooser, WithoutHostsNothingIsBuiltOrStored)
{
    world.store().deleteSection(kClientKey, "Hosts");
    // Drops whatever SetUp left, so that the list compared below holds one message for each of the
    // three calls.
    world.messages().shown.clear();
    EXPECT_FALSE(chooser.build(tree));
    // SetUp had filled this tree, so a failed build also empties it.
    EXPECT_EQ(tree.count(), 0);
    KeyedTreeModel window;
    EXPECT_FALSE(chooser.rebuild(tree, window));
    EXPECT_FALSE(chooser.saveDefault(tree));
    const QString noHosts = QString::fromUtf8("主机注册表为空，请用配置窗体添加主机到注册表中");
    EXPECT_EQ(world.messages().texts(), QStringList({noHosts, noHosts, noHosts}));
    // The refused save leaves the earlier defaults as they were.
    EXPECT_EQ(world.names(kClientKey, "searchhost\\member"), QStringList{"old"});
}

TEST_F(Chooser, DefaultDeletesTheWholeKey)
{
    tree.tick(host(1), true);
    EXPECT_TRUE(chooser.saveDefault(tree));
    EXPECT_EQ(world.names(kClientKey, "searchhost\\member"), QStringList{"b"});
    // The key is removed before the new defaults are written, so "old" is gone and only the member
    // list and b remain.
    EXPECT_EQ(world.store().subkeys("QuillcatClient\\searchhost"), QStringList({"b", "member"}));
}

} // namespace
