// Query points with their basic_key bookkeeping, the load type, and the proxy
// page's refusals.

#include "config/ProxyPage.h"
#include "config/QueryPointSettings.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::kClientKey;

// One removal: the basic_key list before it, the number of the point that is deleted, and the list
// expected afterwards.
struct RemovalCase
{
    const char* basicKey;
    const char* number;
    const char* left;
};

class BasicKey : public testing::TestWithParam<RemovalCase>
{};

TEST_P(BasicKey, DeleteRemovesTheNumbersOfTheDeletedPoints)
{
    configtest::StoreWorld world;
    const RemovalCase c = GetParam();
    // This second point stays in each case, even where the list does not name 1003, and must be
    // the only label left.
    world.store().writeSetting(kClientKey, "Query_Points", "1003", QString::fromUtf8("责任者"));
    world.store().writeSetting(kClientKey, "Query_Points", c.number, "X");
    world.store().writeSetting(kClientKey, "query_points_property", "basic_key", c.basicKey);
    config::QueryPointSettings points(world.store(), world.messages());
    ASSERT_TRUE(points.remove("X"));
    EXPECT_EQ(world.client("query_points_property", "basic_key"), c.left);
    EXPECT_EQ(points.labels(), QStringList{QString::fromUtf8("责任者")});
}

// The numbers must be matched as whole list items. Removing 1 from 1,1003,21 has to leave 1003 and
// 21 alone although both contain the digit, and removing 4 must spare 14 and 41. The last case
// removes the sole item and leaves an empty text without a stray comma.
INSTANTIATE_TEST_SUITE_P(Lists, BasicKey,
                         testing::Values(RemovalCase{"1,1003,21", "1", "1003,21"},
                                         RemovalCase{"4,14,41", "4", "14,41"}, RemovalCase{"21", "21", ""}));

TEST(QueryPoints, AddRefusesTwiceAndIncompleteAndAppendsToBasicKey)
{
    configtest::StoreWorld world;
    config::QueryPointSettings points(world.store(), world.messages());
    ASSERT_TRUE(points.add("1", QString::fromUtf8("题名")));
    ASSERT_TRUE(points.add("21", QString::fromUtf8("主题")));
    EXPECT_EQ(world.client("query_points_property", "basic_key"), "1,21");
    // Three refusals with one message each: a label already in use under a new number, a number
    // already in use under a new label, and an empty number.
    EXPECT_FALSE(points.add("7", QString::fromUtf8("题名")));
    EXPECT_FALSE(points.add("21", "other"));
    EXPECT_FALSE(points.add("", "x"));
    EXPECT_EQ(world.messages().texts(),
              QStringList({QString::fromUtf8("检索点重复"), QString::fromUtf8("检索点重复"),
                           QString::fromUtf8("请完全填写域值")}));
    EXPECT_EQ(points.numberOf(QString::fromUtf8("主题")), "21");
    // Removal asks first. With No queued it returns false and both points stay; the BasicKey cases
    // queue nothing and their removal goes through.
    world.messages().queueAnswer(platform::Answer::No);
    EXPECT_FALSE(points.remove(QString::fromUtf8("主题")));
    EXPECT_EQ(points.labels().size(), 2);
}

TEST(QueryPoints, LoadTypeDefaultsToOneAndRejectsOtherText)
{
    configtest::StoreWorld world;
    config::QueryPointSettings points(world.store(), world.messages());
    // Nothing is stored yet, so this is the default. Reading yields -1 for a stored text that is
    // not an accepted type, and saving refuses that same value.
    EXPECT_EQ(points.loadType(), 1);
    EXPECT_TRUE(points.saveLoadType(3));
    EXPECT_EQ(points.loadType(), 3);
    EXPECT_FALSE(points.saveLoadType(-1));
    for (const char* bad : {"4", "x", "-1"}) {
        world.store().writeSetting(platform::kInstallKey, "loadtype", "loadtype", bad);
        EXPECT_EQ(points.loadType(), -1) << bad;
    }
}

TEST(Proxy, StoresWhatItShowedAndRefusesABadPortWhenTicked)
{
    configtest::StoreWorld world;
    ASSERT_TRUE(world.importReg("[proxy]\r\n\"Proxy Protocal\"=\"yes\"\r\n\"Port\"=\"1080\"\r\n"
                                "\"Password\"=\"clear\"\r\n"));
    config::ProxyPage proxy(world.store(), world.messages());
    config::ProxyValues v = proxy.fill();
    EXPECT_TRUE(v.filled);
    EXPECT_FALSE(v.use); // only "Yes" as written ticks the box
    EXPECT_EQ(v.password, "clear");
    v.use = true;
    // A ticked proxy needs a port from 1 to 65535. The four texts are empty, just below the range,
    // just above it, and one with a letter among the digits.
    for (const char* port : {"", "0", "65536", "1o80"}) {
        v.port = port;
        EXPECT_FALSE(proxy.save(v)) << port;
    }
    // A refused save must write nothing. Had one got through, this would read Yes, because the box
    // was ticked.
    EXPECT_EQ(world.client("proxy", "Proxy Protocal"), "yes");
    v.port = "65535";
    ASSERT_TRUE(proxy.save(v));
    // Values that were imported keep their places and are overwritten there; the two that were
    // missing are appended after them, empty.
    EXPECT_EQ(world.pairs(kClientKey, "proxy"),
              QStringList({"Proxy Protocal=Yes", "Port=65535", "Password=clear", "Proxy Server=", "User name="}));
    // Unticked, any port text is kept as typed.
    v.use = false;
    v.port = "abc";
    EXPECT_TRUE(proxy.save(v));
    EXPECT_EQ(world.client("proxy", "Proxy Protocal"), "Not");
    // A page that did not come from fill() is refused. Saving it would replace the stored proxy
    // with blanks, so the port abc must still be there afterwards.
    config::ProxyValues never;
    EXPECT_FALSE(proxy.save(never));
    EXPECT_EQ(world.client("proxy", "Port"), "abc");
}

} // namespace
