// The search window's rules without a window: the splitter and size clamps,
// the page box width, the kinds and what setwindowmenus and the authority
// toolbar do to the items of each, and the settings its own commands write.

#include "results/window/WindowKind.h"
#include "results/window/WindowLayout.h"
#include "results/window/WindowSettings.h"

#include "platform/core/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace results;

// Each position is held between 1500 and extent - 1500. With an extent of 12800 the range is 1500
// to 11300, so 12800 comes back as 11300; with 4000 it is 1500 to 2500, so 3900 becomes 2500. An
// extent of 2000 cannot hold both margins, and the expected 500 (2000 - 1500) shows that the far
// edge's limit wins over the near one.
TEST(WindowLayout, ClampsAsATable)
{
    struct Case
    {
        int position, extent, split;
    };
    // Vertical and horizontal splitters keep 1500 twips from either edge.
    const Case cases[] = {{200, 12800, 1500},    {1500, 12800, 1500}, {6000, 12800, 6000}, {11300, 12800, 11300},
                          {12800, 12800, 11300}, {-40, 4000, 1500},   {3900, 4000, 2500},  {1000, 2000, 500}};
    for (const Case& c : cases) {
        EXPECT_EQ(layout::clampVerticalSplit(c.position, c.extent), c.split) << c.position << " in " << c.extent;
        EXPECT_EQ(layout::clampHorizontalSplit(c.position, c.extent), c.split) << c.position << " in " << c.extent;
    }
    struct SizeCase
    {
        layout::Size in, out;
    };
    // Width and height are raised separately to a minimum of 12800 by 4000, with no upper limit in
    // these rows: 15000x3999 keeps its width and gains one twip of height.
    const SizeCase sizes[] = {{{9200, 6500}, {12800, 6500}},
                              {{0, 0}, {12800, 4000}},
                              {{15000, 3999}, {15000, 4000}},
                              {{20000, 9000}, {20000, 9000}}};
    for (const SizeCase& s : sizes)
        EXPECT_EQ(layout::clampWindow(s.in), s.out) << s.in.width << "x" << s.in.height;
}

TEST(WindowLayout, PageBoxWidth)
{
    // The screen size divided by tpp gives the pixels: 19200 / 15 and 15360 / 12 are both 1280. A
    // window of 14800 is 2000 over the minimum, so the box is 1600 + 2000 = 3600, while one of
    // 12000 stays at 1600 rather than shrinking. A tpp of 0 must yield 0 instead of dividing by
    // it.
    struct Case
    {
        int screenTwips, tpp, window, width;
    };
    // 1280 pixels: 1600 twips at the minimum width, one for one beyond it.
    const Case cases[] = {{19200, 15, 12800, 1600},
                          {19200, 15, 14800, 3600},
                          {19200, 15, 12000, 1600},
                          {15360, 12, 12800, 1600},
                          {19200, 0, 12800, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(layout::pageBoxWidth(c.screenTwips, c.tpp, c.window), c.width) << c.window;
}

TEST(WindowKinds, RecognisedByTheirState)
{
    struct Case
    {
        const char* state;
        bool local;
        WindowKind kind;
        bool pick;
    };
    // The local flag only chooses between Search and Local; gf_default2 stays Authority with the
    // flag set. The gf_default12 row guards against matching picks by prefix, since it begins like
    // gf_default1 but is no pick.
    const Case cases[] = {{"select", false, WindowKind::Search, false},
                          {"select", true, WindowKind::Local, false},
                          {"gf_default1", false, WindowKind::Authority, true},
                          {"gf_default2", true, WindowKind::Authority, true},
                          {"gf_default3", false, WindowKind::Authority, false},
                          {"gf_default12", false, WindowKind::Authority, false},
                          {"", false, WindowKind::Search, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(windowKind(QString::fromLatin1(c.state), c.local), c.kind) << c.state;
        EXPECT_EQ(isAuthorityPick(QString::fromLatin1(c.state)), c.pick) << c.state;
    }
}

namespace {

// The state every item ends in after the steps: caption id, shown, enabled.
struct Final
{
    // Zero means that no step gave a caption, and an empty optional that no step touched that
    // property, which is different from setting it to false.
    int caption = 0;
    std::optional<bool> visible;
    std::optional<bool> enabled;
};

// Replays the steps in order, so a later step overrides an earlier one for the same item, but only
// in the properties it carries. Item names are matched with their exact case.
std::map<QString, Final> finalStates(const QList<MenuStep>& steps)
{
    std::map<QString, Final> out;
    for (const MenuStep& step : steps) {
        Final& f = out[step.name];
        if (step.captionId)
            f.caption = step.captionId;
        // This asks whether the step carries a value, not whether that value is true; a step that
        // hides an item must get through as well.
        if (step.visible)
            f.visible = step.visible;
        if (step.enabled)
            f.enabled = step.enabled;
    }
    return out;
}

} // namespace

TEST(WindowMenus, ByKind)
{
    struct Case
    {
        WindowKind kind;
        const char* item;
        int caption;
        // An empty value expects the item's visibility to be left as it was, so a step that shows
        // or hides it fails the row.
        std::optional<bool> visible;
    };
    const Case cases[] = {
        {WindowKind::Authority, "mnuClose", 3602, true},
        {WindowKind::Authority, "mnuCloseAll", 3603, true},
        {WindowKind::Authority, "mnuSession", 3021, std::nullopt},
        {WindowKind::Authority, "mnuFile", 0, false},
        {WindowKind::Authority, "mnuOption", 0, false},
        {WindowKind::Authority, "mnuDisconnect", 0, false},
        {WindowKind::Authority, "mnuPrint", 0, true},
        {WindowKind::Search, "mnuClose", 3003, std::nullopt},
        {WindowKind::Search, "mnuPrintSetup", 3008, false},
        {WindowKind::Search, "mnuPreview", 3010, false},
        {WindowKind::Search, "mnudeletedata", 0, false},
        {WindowKind::Search, "mnushow", 0, false},
        {WindowKind::Search, "mnuQuery", 3012, true},
        {WindowKind::Search, "mnuhistory", 0, true},
        {WindowKind::Search, "mnufee", 0, false},
        {WindowKind::Search, "mnuOnlineUpdate", 8106, std::nullopt},
        {WindowKind::Search, "mnuConTimePut", 8107, std::nullopt},
        {WindowKind::Search, "mnuLine11", 3040, std::nullopt},
        {WindowKind::Local, "mnuClose", 3003, true},
        {WindowKind::Local, "mnudeletedata", 0, true},
        {WindowKind::Local, "mnushow", 0, true},
        {WindowKind::Local, "mnuQuery", 3012, false},
        {WindowKind::Local, "mnuconnect", 3006, false},
        {WindowKind::Local, "mnuhistory", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto states = finalStates(windowMenuSteps(c.kind));
        const auto found = states.find(QString::fromLatin1(c.item));
        // An item without any step compares as an untouched Final, so a row expecting caption 0
        // and no visibility also passes when the item is never mentioned.
        const Final f = found == states.end() ? Final{} : found->second;
        EXPECT_EQ(f.caption, c.caption) << c.item << " kind " << int(c.kind);
        EXPECT_EQ(f.visible, c.visible) << c.item << " kind " << int(c.kind);
    }
    // Indexing a missing name would insert an untouched Final, whose empty enabled does not equal
    // true, so a lost step still fails here.
    EXPECT_EQ(finalStates(windowMenuSteps(WindowKind::Authority))["mnuCloseAll"].enabled, true);
}

TEST(WindowMenus, Toolbars)
{
    EXPECT_EQ(finalStates(windowToolbarSteps(WindowKind::Local))["colorexp"].enabled, true);
    EXPECT_EQ(finalStates(windowToolbarSteps(WindowKind::Search))["colorexp"].enabled, false);
    auto pick = finalStates(authorityToolbarSteps());
    for (const char* hidden : {"connect", "query", "search", "colorexp"})
        EXPECT_EQ(pick[hidden].visible, false) << hidden;
    EXPECT_EQ(pick["gfok"].visible, true);
    // The confirm button starts visible but disabled, while cancel can be used at once.
    EXPECT_EQ(pick["gfok"].enabled, false);
    EXPECT_EQ(pick["gfcancel"].enabled, true);

    const QList<ToolbarButton>& buttons = toolbarButtons();
    // Stops the test on a wrong count, before the fixed indexes below could read past the end of
    // the list.
    ASSERT_EQ(buttons.size(), 25);
    EXPECT_EQ(buttons.first().key, QStringLiteral("new"));
    // The trailing blank here and the leading one in the refresh tip belong to the expected text;
    // trimming either breaks the comparison.
    EXPECT_EQ(buttons[2].toolTip, QStringLiteral("选择主机和数据库 "));
    EXPECT_EQ(buttons[14].toolTip, QStringLiteral(" 刷新"));
    EXPECT_EQ(buttons.last().key, QStringLiteral("DelRecord"));
}

TEST(WindowSettings, SwitchesAndPasswords)
{
    // Declared before the store so that it is destroyed after it, and the folder outlives the
    // store that uses a file in it.
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath("settings.db"));
    const auto del920 = [&] {
        return store.readSetting(platform::kInstallKey, QStringLiteral("treat920"), QStringLiteral("del920"));
    };
    // From no value: "True" and unchecked, then "false" and checked.
    EXPECT_TRUE(keeps920(store));
    // The toggle returns the new checked state, which is the opposite of the text it stores.
    EXPECT_FALSE(toggle920(store));
    EXPECT_EQ(del920(), QStringLiteral("True"));
    EXPECT_TRUE(toggle920(store));
    EXPECT_EQ(del920(), QStringLiteral("false"));

    const std::pair<const char*, const char*> hosts[] = {{"a", "True"}, {"b", "false"}, {"c", "0"}, {"d", "1"}};
    for (const auto& [host, remembers] : hosts) {
        store.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\HostListing"), host, host);
        store.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\") + host, "mempasswd", remembers);
        // Every host starts with "True" here, so a "False" read back below can only come from the
        // call under test.
        store.writeSetting(platform::kClientKey, QStringLiteral("Hosts\\") + host, "checkpasswd", "True");
    }
    forgetUnrememberedPasswords(store);
    // A mempasswd of "True" or "1" keeps the password flag, while "false" and "0" clear it. The
    // cleared value is written as "False" with a capital, unlike the lower-case "false" that
    // toggle920 stores.
    for (const auto& [host, remembers] :
         {std::pair{"a", "True"}, std::pair{"b", "False"}, std::pair{"c", "False"}, std::pair{"d", "True"}})
        EXPECT_EQ(store.readSetting(platform::kClientKey, QStringLiteral("Hosts\\") + host, "checkpasswd"),
                  QString::fromLatin1(remembers))
            << host;

    // The schedule is off with no value and also with "true"; only the exact spelling "True" turns
    // it on, so whatever writes this setting must keep the capital.
    EXPECT_FALSE(scheduleOn(store));
    store.writeSetting(platform::kClientKey, QStringLiteral("ConOnline\\PutTime"), "OnTime", "true");
    EXPECT_FALSE(scheduleOn(store));
    store.writeSetting(platform::kClientKey, QStringLiteral("ConOnline\\PutTime"), "OnTime", "True");
    EXPECT_TRUE(scheduleOn(store));
    EXPECT_FALSE(notifyServerSet(store));

    EXPECT_EQ(colourLegend(false), QStringLiteral("白色     可以校对兰色     正在校对绿色     校对完成"));
    EXPECT_TRUE(colourLegend(true).endsWith(QStringLiteral("黑色     重新编辑")));
    // 3602 is the caption id that the menu table above expects on mnuClose in an Authority window,
    // so there the close item reads as confirm.
    EXPECT_EQ(windowText(3602), QStringLiteral("确认"));
    EXPECT_EQ(windowText(3504), QStringLiteral("是否关闭本窗体"));
}
