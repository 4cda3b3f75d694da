// The target pages: filling with the combo cascades, both halves of the save,
// the upload options' rules and the authority page, checked in the store.

#include "config/AuthorityTarget.h"
#include "config/UploadOptions.h"
#include "config/UploadTargets.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using config::OptionsPage;
using config::TargetKind;
using platform::kClientKey;
using platform::kInstallKey;

// The host up has a language and jp has none. Their database names do not overlap, so a list
// filled from the wrong host shows at once.
const char* const kHosts = "[Hosts\\HostListing]\r\n\"up\"=\"up\"\r\n\"jp\"=\"jp\"\r\n\r\n"
                           "[Hosts\\up]\r\n\"database\"=\"cn1,us1\"\r\n\"language\"=\"unicode(UTF-8)\"\r\n\r\n"
                           "[Hosts\\jp]\r\n\"database\"=\"j1,j2\"\r\n\r\n";

class Targets : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(world.importReg(kHosts)); }

    configtest::StoreWorld world;
    // Built from the store and messages of world, so it must stay declared after it: members are
    // initialised in the order of declaration.
    config::UploadTargets targets{world.store(), world.messages()};
};

TEST_F(Targets, FillShowsStoredTargetsWithTheirJapaneseRow)
{
    ASSERT_TRUE(
        world.importReg("[defaulthost1]\r\n\"hostname\"=\"up\"\r\n\r\n"
                        "[defaulthost1\\cndatabase]\r\n\"databasename\"=\"cn1\"\r\n\r\n"
                        "[defaulthost1\\jpdatabase]\r\n\"databasename\"=\"j2\"\r\n\"hostname\"=\"jp\"\r\n"));
    config::TargetsPage page;
    // Fills the same page twice, because a second fill must replace the lists and not append the
    // hosts and databases again.
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(targets.fill(page));
    // The host list ends with an empty entry, with which a target can be left unset; the list of
    // Japanese hosts has no such entry.
    EXPECT_EQ(page.upload.hosts, QStringList({"up", "jp", ""}));
    EXPECT_EQ(page.upload.jpHosts, QStringList({"up", "jp"}));
    EXPECT_EQ(page.upload.host, "up");
    EXPECT_EQ(page.upload.databases, QStringList({"cn1", "us1"}));
    EXPECT_EQ(page.upload.cn, "cn1");
    // A stored Japanese host opens its row, and the button that would add the row is disabled
    // while it is shown.
    EXPECT_TRUE(page.upload.jpRowShown);
    EXPECT_FALSE(page.upload.addJpEnabled);
    EXPECT_EQ(page.upload.jpHost, "jp");
    EXPECT_EQ(page.upload.jpDatabases, QStringList({"j1", "j2"}));
    EXPECT_EQ(page.upload.jp, "j2");
    // The local half has nothing stored. That is no error, so its host stays empty and no message
    // appears.
    EXPECT_EQ(page.local.host, "");
    EXPECT_FALSE(page.local.jpRowShown);
    EXPECT_TRUE(world.messages().shown.isEmpty());
}

TEST_F(Targets, AStoredHostOrDatabaseThatIsGoneLeavesThatBoxEmptyAndFillsTheRest)
{
    ASSERT_TRUE(world.importReg("[defaulthost1]\r\n\"hostname\"=\"up\"\r\n\r\n"
                                "[defaulthost1\\cndatabase]\r\n\"databasename\"=\"gone\"\r\n\r\n"
                                "[defaulthost1\\usdatabase]\r\n\"databasename\"=\"us1\"\r\n\r\n"
                                "[localehost]\r\n\"hostname\"=\"deleted\"\r\n"));
    config::TargetsPage page;
    // Two stored names no longer exist, the database gone and the host deleted, yet the user gets
    // a single message. The boxes with valid names are filled all the same.
    EXPECT_FALSE(targets.fill(page));
    EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8("设置出错，请重新设置")});
    EXPECT_EQ(page.upload.cn, "");
    EXPECT_EQ(page.upload.us, "us1");
    EXPECT_EQ(page.local.host, "");
    EXPECT_EQ(page.local.hosts, QStringList({"up", "jp", ""}));
}

TEST_F(Targets, SaveStoresBothHalvesIndependently)
{
    config::TargetsPage page;
    targets.fill(page);
    // The upload half has no host: refused, the local half is still stored.
    targets.selectHost(page.local, TargetKind::Local, "up");
    page.local.us = "us1";
    targets.showJpRow(page.local, TargetKind::Local);
    // The blanks around the host are typed on purpose; the store must receive the trimmed name jp.
    page.local.jpHost = "  jp ";
    page.local.jp = "cn1";
    // The result is false as soon as one half is refused, even though the other half was written.
    // It does not mean that the store is unchanged.
    EXPECT_FALSE(targets.save(page));
    EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8("请选择上载主机!")});
    EXPECT_EQ(world.pairs(kClientKey, "localehost"), QStringList{"hostname=up"});
    EXPECT_EQ(world.client("localehost\\usdatabase", "databasename"), "us1");
    EXPECT_EQ(world.client("localehost\\cndatabase", "databasename"), "");
    EXPECT_EQ(world.client("localehost\\jpdatabase", "hostname"), "jp");
    // The refused half must leave no trace, neither its own section nor the default encoding that
    // goes with a stored upload host.
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\defaulthost1"));
    EXPECT_FALSE(world.store().hasSetting(kInstallKey, "uploadtarget", "defaultlan"));

    // The upload half with only a Japanese database, its row hidden: the
    // Japanese host goes, the encoding follows the host's language.
    world.messages().shown.clear();
    targets.selectHost(page.upload, TargetKind::Upload, "up");
    page.upload.jp = "us1";
    page.upload.jpHost = "jp";
    page.upload.jpRowShown = false;
    // Plants a Japanese host from an earlier save. With the row hidden the save has to delete it,
    // although the page still carries jp in its box; otherwise the next fill would open the row
    // again.
    world.store().writeSetting(kClientKey, "defaulthost1\\jpdatabase", "hostname", "jp");
    EXPECT_TRUE(targets.save(page));
    EXPECT_EQ(world.client("defaulthost1\\jpdatabase", "databasename"), "us1");
    // Asks whether the value exists, since reading it as text would not tell a removed value from
    // an empty one.
    EXPECT_FALSE(world.hasClient("defaulthost1\\jpdatabase", "hostname"));
    EXPECT_EQ(world.client("defaulthost1\\cndatabase", "databasename"), "");
    // The host up stores unicode(UTF-8) as its language, which the save turns into utf-8.
    EXPECT_EQ(world.install("uploadtarget", "defaultlan"), "utf-8");

    // All four boxes empty: that half is refused and nothing of it changes.
    page.upload.jp.clear();
    world.messages().shown.clear();
    EXPECT_FALSE(targets.save(page));
    EXPECT_EQ(world.messages().texts().first(), QString::fromUtf8("上载主机1填写不完全，将视作作废处理！"));
    // The database from the save before is still there, so a refused half is not cleared.
    EXPECT_EQ(world.client("defaulthost1\\jpdatabase", "databasename"), "us1");
}

TEST_F(Targets, HostCascadesRefillTheDatabaseBoxes)
{
    config::TargetsPage page;
    targets.fill(page);
    targets.selectHost(page.upload, TargetKind::Upload, "jp");
    EXPECT_EQ(page.upload.databases, QStringList({"j1", "j2"}));
    // While the Japanese row is hidden, its databases follow the main host.
    EXPECT_EQ(page.upload.jpDatabases, QStringList({"j1", "j2"}));
    targets.showJpRow(page.upload, TargetKind::Upload);
    // With the row shown, the Japanese host has its own list. Hiding the row takes it back to the
    // databases of the main host, here jp, and enables the add button again.
    targets.selectJpHost(page.upload, "up");
    EXPECT_EQ(page.upload.jpDatabases, QStringList({"cn1", "us1"}));
    targets.hideJpRow(page.upload, TargetKind::Upload);
    EXPECT_EQ(page.upload.jpDatabases, QStringList({"j1", "j2"}));
    EXPECT_TRUE(page.upload.addJpEnabled);
}

// A stored section and the page that loading it must give.
struct OptionCase
{
    const char* reg; // values of [myapp\uploadtarget], empty: no section
    OptionsPage expected;
};

class Options : public testing::TestWithParam<OptionCase>
{};

TEST_P(Options, LoadAppliesTheRulesInStoredOrder)
{
    configtest::StoreWorld world;
    const QString reg = QString::fromLatin1(GetParam().reg);
    // A header on its own would already bring in the section, so the empty case imports nothing
    // and tests a store without it.
    if (!reg.isEmpty()) {
        ASSERT_TRUE(world.importReg("[myapp\\uploadtarget]\r\n" + reg));
    }
    const OptionsPage page = config::UploadOptions(world.store(), world.messages()).load();
    const OptionsPage& e = GetParam().expected;
    EXPECT_EQ(page.upload, e.upload) << GetParam().reg;
    EXPECT_EQ(page.local, e.local) << GetParam().reg;
    EXPECT_EQ(page.tempStore, e.tempStore) << GetParam().reg;
    EXPECT_EQ(page.after, e.after) << GetParam().reg;
    EXPECT_EQ(page.encoding, e.encoding) << GetParam().reg;
}

// The rules run in stored order, so a later value can undo an earlier one. With defaulthost1 and
// localehost both True, the one stored last stays ticked. The value server after localehost
// unticks it and selects ToLocalHost; stored before it, the tick remains and the choice ends as
// Nothing. An unknown localetarget also gives Nothing, and the language 2052 gives Gbk.
INSTANTIATE_TEST_SUITE_P(
    Stored, Options,
    testing::Values(
        OptionCase{"", {false, false, false, OptionsPage::ToTempStore, OptionsPage::Gbk}},
        OptionCase{"\"defaulthost1\"=\"True\"\r\n\"localehost\"=\"True\"\r\n",
                   {false, true, false, OptionsPage::None, OptionsPage::Gbk}},
        OptionCase{"\"localehost\"=\"True\"\r\n\"defaulthost1\"=\"True\"\r\n\"localedb\"=\"True\"\r\n",
                   {true, false, true, OptionsPage::None, OptionsPage::Gbk}},
        OptionCase{"\"localehost\"=\"True\"\r\n\"localetarget\"=\"server\"\r\n\"defaultlan\"=\"UCS-2\"\r\n",
                   {false, false, false, OptionsPage::ToLocalHost, OptionsPage::Ucs2}},
        OptionCase{"\"localetarget\"=\"server\"\r\n\"localehost\"=\"True\"\r\n\"defaultlan\"=\"utf-8\"\r\n",
                   {false, true, false, OptionsPage::Nothing, OptionsPage::Utf8}},
        OptionCase{"\"localetarget\"=\"x\"\r\n\"defaultlan\"=\"2052\"\r\n",
                   {false, false, false, OptionsPage::Nothing, OptionsPage::Gbk}}));

TEST(UploadOptionsSave, WritesInOrderAndRefusesWithoutEncoding)
{
    configtest::StoreWorld world;
    config::UploadOptions options(world.store(), world.messages());
    // A new page has no encoding chosen, so the first save is refused before anything is written,
    // and not even the section appears.
    OptionsPage page;
    page.tickLocal(true);
    page.selectAfter(OptionsPage::Nothing);
    EXPECT_FALSE(options.save(page));
    EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8("请选择缺省语种!")});
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\myapp\\uploadtarget"));
    page.encoding = OptionsPage::Ucs2;
    ASSERT_TRUE(options.save(page));
    // The order is part of the result, because loading applies the values as they are stored.
    // Unticked boxes are written as False, and the choice Nothing becomes an empty localetarget.
    EXPECT_EQ(world.pairs(kInstallKey, "uploadtarget"),
              QStringList({"defaulthost1=False", "localehost=True", "localedb=False",
                           "localetarget=", "defaultlan=ucs-2"}));
}

TEST_F(Targets, AuthorityPageFillsAndStoresItsFourDatabases)
{
    config::AuthorityTarget authority(world.store(), world.messages());
    config::AuthorityPage page;
    ASSERT_TRUE(authority.fill(page));
    // An empty store fills without complaint, but a page without a host cannot be saved.
    EXPECT_FALSE(authority.save(page));
    authority.selectHost(page, "jp");
    page.cnName = "j1";
    page.usTitle = "j2";
    ASSERT_TRUE(authority.save(page));
    // Each section takes a name and a title database. The box left empty is written too, as an
    // empty value.
    EXPECT_EQ(world.pairs(kClientKey, "normhost\\cndatabase"), QStringList({"namedb=j1", "titledb="}));
    config::AuthorityPage again;
    ASSERT_TRUE(authority.fill(again));
    EXPECT_EQ(again.host, "jp");
    EXPECT_EQ(again.usTitle, "j2");
}

} // namespace
