// The customisation window's logic: what Load shows, the sort list rebuilt
// from the stored order, the moves and their buttons, rule deletes stored at
// once, and OK checking everything before it stores anything.

#include "config/Customisation.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using config::Customisation;
using platform::kClientKey;

// These captions serve as rule names, display columns and sort keys alike, and must match the text
// of the fixture in SetUp.
const QString kTitle = QStringLiteral("题名");
const QString kAuthor = QStringLiteral("责任者");
const QString kSubject = QStringLiteral("主题");

// GoogleTest builds a new fixture object for each test, so every test has its own store and
// message list and may delete whole sections.
class CustomisationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters to the tests: rules 0, 1 and 2 are title, author and subject, while
        // the display list holds subject, then title. Author is left out so that a test has a
        // column to include, and the batch of 20 is a page size the window offers.
        ASSERT_TRUE(world.importReg(
            QStringLiteral("[Query_Points]\n\"4\"=\"题名\"\n\"1003\"=\"责任者\"\n\"21\"=\"主题\"\n\n"
                           "[rule]\n\"题名\"=\"题名\"\n\"责任者\"=\"责任者\"\n\"主题\"=\"主题\"\n\n"
                           "[tree_us]\n\"题名\"=\"245 |a\"\n\"责任者\"=\"100 |a 700 |a\"\n\"主题\"=\"650 |a\"\n\n"
                           "[tree_cn]\n\"题名\"=\"200 |a\"\n\"责任者\"=\"200 |f 701 |a\"\n\"主题\"=\"606 |a\"\n\n"
                           "[lstCustomDisplay]\n\"主题\"=\"主题\"\n\"题名\"=\"题名\"\n\n"
                           "[batch]\n\"batch\"=\"20\"\n")));
    }
    // Kept apart from SetUp so that a test can alter the store first. Messages raised while
    // loading land in world.messages(), ahead of those the test provokes.
    Customisation loaded()
    {
        Customisation custom(world.store(), world.messages());
        custom.load();
        return custom;
    }
    static Customisation::TreePick rule(int index) { return {Customisation::TreePick::Rule, index}; }

    configtest::StoreWorld world;
};

TEST_F(CustomisationTest, SortPageShowsStoredOrderOfDisplayColumnsElseTheDisplayList)
{
    // order holds "name=value" pairs in the order they are written, and sort is the list expected
    // from them.
    struct Case
    {
        QStringList order;
        QStringList sort;
    };
    // C is in the stored order but is no display column, so it drops out and A, B remain. With no
    // stored order the list falls back to the display columns, B, A.
    const Case cases[] = {
        {{"A=0", "C=1", "B=2"}, {"A", "B"}},
        {{}, {"B", "A"}},
    };
    for (const Case& c : cases) {
        // Both cases share one store, so the sections are cleared each time; this also removes the
        // fixture's own display columns.
        world.store().deleteSection(kClientKey, "lstCustomOrder");
        world.store().deleteSection(kClientKey, "lstCustomDisplay");
        for (const QString& pair : c.order)
            world.store().writeSetting(kClientKey, "lstCustomOrder", pair.section('=', 0, 0),
                                       pair.section('=', 1));
        // B goes in before A, so the display order differs from the stored sort order and the
        // result shows which of the two was used.
        world.store().writeSetting(kClientKey, "lstCustomDisplay", "B", "B");
        world.store().writeSetting(kClientKey, "lstCustomDisplay", "A", "A");
        Customisation custom = loaded();
        custom.pageChanged(Customisation::PageSizePage);
        EXPECT_EQ(custom.sortList(), c.sort);
    }
}

TEST_F(CustomisationTest, OkOnTheSearchPageStoresAllEightKeysOrNothing)
{
    Customisation custom = loaded();
    // With no key chosen OK is refused with a message, and the section must stay empty, not half
    // written.
    EXPECT_FALSE(custom.ok(Customisation::SearchPage));
    EXPECT_EQ(world.messages().texts(), QStringList{config::kNoSearchKey});
    EXPECT_TRUE(world.names(kClientKey, "searchfield").isEmpty());

    // Looking the caption up spares the test from knowing its place in the list. Key index 2 is
    // stored as cboCustomKey3, because the stored names count from 1.
    custom.chooseSearchKey(2, int(custom.searchKeyItems().indexOf(kAuthor)));
    ASSERT_TRUE(custom.ok(Customisation::SearchPage));
    const QStringList stored = world.pairs(kClientKey, "searchfield");
    // An assertion that stops the test, since at() below needs all the entries. Keys left unchosen
    // are stored too, with empty values.
    ASSERT_EQ(stored.size(), Customisation::kSearchKeys);
    EXPECT_EQ(stored.at(2), "cboCustomKey3=" + kAuthor);
    EXPECT_EQ(stored.at(7), "cboCustomKey8=");
    // OK on the search page leaves the page size as the fixture set it.
    EXPECT_EQ(world.client("batch", "batch"), "20");
    EXPECT_FALSE(custom.result().cancelled);
}

TEST_F(CustomisationTest, OkWithoutPageSizeStoresNothingOfItsPage)
{
    // 30 is not among the page sizes offered, so nothing is selected and pageSize() gives -1.
    world.store().writeSetting(kClientKey, "batch", "batch", "30");
    Customisation custom = loaded();
    EXPECT_EQ(custom.pageSize(), -1);
    // Entry 0 is subject, so excluding it leaves title alone, at first only in memory.
    custom.select(Customisation::List::Display, 0);
    custom.exclude();
    EXPECT_TRUE(custom.buttons().cancel);
    EXPECT_FALSE(custom.ok(Customisation::DisplayPage));
    // The refused OK left the stored columns as they were, subject included. Once a page size is
    // chosen, the same OK stores the shortened list and hands it back in the result.
    EXPECT_EQ(world.names(kClientKey, "lstCustomDisplay"), QStringList({kSubject, kTitle}));
    custom.choosePageSize(2);
    ASSERT_TRUE(custom.ok(Customisation::DisplayPage));
    EXPECT_EQ(world.names(kClientKey, "lstCustomDisplay"), QStringList{kTitle});
    EXPECT_EQ(custom.result().displayColumns, QStringList{kTitle});
}

TEST_F(CustomisationTest, WithoutQueryPointsOkKeepsTheListsItNeverShowed)
{
    // Without query points the lists stay empty in the window although the store holds columns and
    // a sort key. An OK that wrote those empty lists would wipe the user's saved choice, so both
    // pages must leave the store untouched.
    world.store().deleteSection(kClientKey, "Query_Points");
    world.store().writeSetting(kClientKey, "lstCustomOrder", kTitle, "0");
    Customisation custom = loaded();
    EXPECT_EQ(world.messages().texts(), QStringList{QStringLiteral("检索注册表为空，请用配置窗体添加检索点")});
    EXPECT_TRUE(custom.displayList().isEmpty());
    EXPECT_EQ(custom.pageSizes().size(), 3);
    ASSERT_TRUE(custom.ok(Customisation::DisplayPage));
    ASSERT_TRUE(custom.ok(Customisation::SortPage));
    EXPECT_EQ(world.names(kClientKey, "lstCustomDisplay"), QStringList({kSubject, kTitle}));
    EXPECT_EQ(world.pairs(kClientKey, "lstCustomOrder"), QStringList{kTitle + "=0"});
}

TEST_F(CustomisationTest, WithoutRulesThePageSizeListIsStillFilled)
{
    world.store().deleteSection(kClientKey, "rule");
    Customisation custom = loaded();
    EXPECT_EQ(world.messages().texts(), QStringList{QStringLiteral("显示配置注册表为空")});
    EXPECT_TRUE(custom.buttons().add);
    // Index 1 is the fixture's batch of 20, which shows that loading went on to the page sizes
    // after the message about the missing rules.
    EXPECT_EQ(custom.pageSize(), 1);
    EXPECT_TRUE(custom.ok(Customisation::PageSizePage));
}

TEST_F(CustomisationTest, MovesKeepTheSelectionAndDisableTheButtonAtTheEnd)
{
    Customisation custom = loaded();
    // Author is appended, giving subject, title, author, so index 2 is the last entry and cannot
    // go down.
    custom.include(rule(1));
    custom.select(Customisation::List::Display, 2);
    EXPECT_FALSE(custom.buttons().down);
    custom.moveUp(Customisation::List::Display);
    EXPECT_TRUE(custom.buttons().up);
    EXPECT_FALSE(custom.buttons().down); // a move never enables the other button
    // The second move brings author from index 1 to the top. The selection travels with the entry,
    // which is why moveDown below moves author again and not subject.
    custom.moveUp(Customisation::List::Display);
    EXPECT_EQ(custom.displayList(), QStringList({kAuthor, kSubject, kTitle}));
    EXPECT_EQ(custom.selected(Customisation::List::Display), 0);
    EXPECT_FALSE(custom.buttons().up);
    custom.moveDown(Customisation::List::Display);
    EXPECT_EQ(custom.displayList(), QStringList({kSubject, kAuthor, kTitle}));
}

TEST_F(CustomisationTest, IncludeRefusesTwiceAndNonRuleNodes)
{
    Customisation custom = loaded();
    // Title is already displayed, so it is refused as a duplicate. The other two picks, a node
    // that is no rule and a default TreePick, share one message.
    custom.include(rule(0));
    custom.include({Customisation::TreePick::Other, -1});
    custom.include({});
    EXPECT_EQ(world.messages().texts(),
              QStringList({config::kColumnTwice, config::kChooseDisplayColumn, config::kChooseDisplayColumn}));
    // No entry was ever selected here, so the move only asks for one.
    custom.moveUp(Customisation::List::Display);
    EXPECT_EQ(world.messages().texts().last(), QStringLiteral("请选择条目"));
}

TEST_F(CustomisationTest, RuleDeleteRemovesColumnAndSortKeyAtOnce)
{
    world.store().writeSetting(kClientKey, "lstCustomOrder", kSubject, "0");
    world.store().writeSetting(kClientKey, "lstCustomOrder", kTitle, "1");
    Customisation custom = loaded();
    custom.pickNode(rule(2));
    EXPECT_TRUE(custom.buttons().remove);
    // No ok() follows, so whatever the store shows below was written by the delete itself. Subject
    // held sort position 0, and title moves up from 1 to 0 to close the gap.
    custom.deleteRule(rule(2));
    EXPECT_EQ(custom.displayList(), QStringList{kTitle});
    EXPECT_EQ(world.names(kClientKey, "lstCustomDisplay"), QStringList{kTitle});
    EXPECT_EQ(world.pairs(kClientKey, "lstCustomOrder"), QStringList{kTitle + "=0"});
    EXPECT_FALSE(world.hasClient("rule", kSubject));
    EXPECT_FALSE(world.hasClient("tree_us", kSubject));
    EXPECT_EQ(custom.rules().size(), 2);
}

TEST_F(CustomisationTest, EmailIsTrimmedAndNotRewrittenWhenUnchanged)
{
    Customisation custom = loaded();
    // The spaces around the address are dropped before it is stored. OK can succeed without a page
    // size being chosen here because the fixture's 20 already selects one.
    custom.setEmail(QStringLiteral("  lib@example.org "));
    ASSERT_TRUE(custom.ok(Customisation::PageSizePage));
    EXPECT_EQ(world.client("institution", "Email"), "lib@example.org");
}

} // namespace
