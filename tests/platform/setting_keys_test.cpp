// Each key of the settings table reads and writes the path the stores of
// earlier runs hold, byte for byte, with the default and spelling it had.
#include "platform/core/SettingKeys.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace platform;

namespace {

// One expected row: a key of the table and the pieces its path is made of. The texts are written
// out by hand and not taken from the table under test, so a spelling changed there makes a row
// fail instead of changing both sides at once.
struct KeyPath
{
    Setting key;
    // The levels above the section, joined to it with a backslash. Some rows carry a second level
    // here, myapp, so their section hangs one level deeper than that of the others.
    const char* appKey;
    const char* section; // with the part "X" where the key takes one
    // Compared letter for letter. Two rows differ in little else: the authority template is stored
    // as "filename", the catalog template as "Filename".
    const char* name;
};

// The paths as they are stored (the section's part is "X").
const KeyPath kPaths[] = {
    {Setting::UploadHost, "QuillcatClient", "defaulthost1", "hostname"},
    {Setting::UploadDatabase, "QuillcatClient", "defaulthost1\\X", "databasename"},
    {Setting::UploadGroupHost, "QuillcatClient", "defaulthost1\\X", "hostname"},
    {Setting::LocalHost, "QuillcatClient", "localehost", "hostname"},
    {Setting::LocalDatabase, "QuillcatClient", "localehost\\X", "databasename"},
    {Setting::LocalGroupHost, "QuillcatClient", "localehost\\X", "hostname"},
    {Setting::AuthorityHost, "QuillcatClient", "normhost", "hostname"},
    {Setting::AuthorityNameDatabase, "QuillcatClient", "normhost\\X", "namedb"},
    {Setting::AuthorityTitleDatabase, "QuillcatClient", "normhost\\X", "titledb"},
    {Setting::AuthorityUser, "QuillcatClient", "normhost", "uploaduser"},
    {Setting::AuthorityPassword, "QuillcatClient", "normhost", "uploadpasswd"},
    {Setting::HostName, "QuillcatClient", "Hosts\\X", "name"},
    {Setting::HostDescription, "QuillcatClient", "Hosts\\X", "description"},
    {Setting::HostUrl, "QuillcatClient", "Hosts\\X", "URL"},
    {Setting::HostPort, "QuillcatClient", "Hosts\\X", "port"},
    {Setting::HostLanguage, "QuillcatClient", "Hosts\\X", "language"},
    {Setting::HostDatabases, "QuillcatClient", "Hosts\\X", "database"},
    {Setting::HostVersion, "QuillcatClient", "Hosts\\X", "version"},
    {Setting::HostUser, "QuillcatClient", "Hosts\\X", "username"},
    {Setting::HostPassword, "QuillcatClient", "Hosts\\X", "passwd"},
    {Setting::HostPasswordChecked, "QuillcatClient", "Hosts\\X", "checkpasswd"},
    {Setting::HostRemembersPassword, "QuillcatClient", "Hosts\\X", "mempasswd"},
    {Setting::HostAnonymous, "QuillcatClient", "Hosts\\X", "checkuser"},
    {Setting::HostMultiDatabase, "QuillcatClient", "Hosts\\X", "multiDB"},
    {Setting::HostUpdatePackage, "QuillcatClient", "Hosts\\X", "updatepackage"},
    {Setting::HostNewUser, "QuillcatClient", "Hosts\\X", "NewUser"},
    {Setting::HostNewPassword, "QuillcatClient", "Hosts\\X", "NewPasswd"},
    {Setting::InstitutionName, "QuillcatClient", "institution", "name"},
    {Setting::InstitutionEmail, "QuillcatClient", "institution", "Email"},
    {Setting::InstitutionRegion, "QuillcatClient", "institution", "regioncode"},
    {Setting::NotifyUrl, "QuillcatClient", "institution", "NotifyURL"},
    {Setting::NotifyPort, "QuillcatClient", "institution", "NotifyPort"},
    {Setting::NotifyUser, "QuillcatClient", "institution", "NotifyUsername"},
    {Setting::NotifyPassword, "QuillcatClient", "institution", "NotifyPasswd"},
    {Setting::NotifyReminderOff, "QuillcatClient", "institution", "NotifyRemin"},
    {Setting::ExemptCodes, "QuillcatClient", "institution", "exemptcodes"},
    {Setting::QueryFont, "QuillcatClient", "institution", "QueryFont"},
    {Setting::QueryTitle, "QuillcatClient", "institution", "QueryTitle"},
    {Setting::QueryCreator, "QuillcatClient", "institution", "QueryCreator"},
    {Setting::PageSize, "QuillcatClient", "batch", "batch"},
    {Setting::Drop920, "QuillcatClient\\myapp", "treat920", "del920"},
    {Setting::ConnectAtStart, "QuillcatClient", "searchhost", "connectAtStart"},
    {Setting::BasicQueryPoints, "QuillcatClient", "query_points_property", "basic_key"},
    {Setting::LimitPoints, "QuillcatClient", "limit_field_selection", "member"},
    {Setting::LoadType, "QuillcatClient\\myapp", "loadtype", "loadtype"},
    {Setting::AdminPassword, "QuillcatClient\\myapp", "adminlogin", "Password"},
    {Setting::DatabaseFolder, "QuillcatClient\\myapp", "dbpath", "dbpath"},
    {Setting::UploadLanguage, "QuillcatClient\\myapp", "uploadtarget", "defaultlan"},
    {Setting::AuthorityTemplate, "QuillcatClient\\myapp", "defaultmodule\\gfdefaultmodule", "filename"},
    {Setting::CatalogTemplate, "QuillcatClient\\myapp", "defaultmodule\\defaultmodule", "Filename"},
    {Setting::LastRecordFile, "QuillcatClient\\myapp", "lastfile", "lastfile1"},
    {Setting::WindowHeight, "QuillcatClient\\myapp", "defaultwindowsize", "height"},
    {Setting::WindowWidth, "QuillcatClient\\myapp", "defaultwindowsize", "width"},
    {Setting::FixTextColumn, "QuillcatClient\\myapp", "defaultcolheight", "FixTextColumn"},
    {Setting::FixPromptColumn, "QuillcatClient\\myapp", "defaultcolheight", "FixPromptColumn"},
    {Setting::UpdateOnTime, "QuillcatClient", "ConOnline\\PutTime", "OnTime"},
    {Setting::ScheduleMonthly, "QuillcatClient", "ConOnline\\PutTime", "TimeSel"},
    {Setting::ScheduleDay, "QuillcatClient", "ConOnline\\PutTime", "TimeSelvalue"},
    {Setting::ScheduleWeekly, "QuillcatClient", "ConOnline\\PutTime", "TimeWeek"},
    {Setting::ScheduleWeekday, "QuillcatClient", "ConOnline\\PutTime", "TimeWeekvalue"},
    {Setting::ScheduleDate, "QuillcatClient", "ConOnline\\PutTime", "TimeDate"},
    {Setting::ScheduleTime, "QuillcatClient", "ConOnline\\PutTime", "TimeTime"},
    {Setting::ScheduleHour, "QuillcatClient", "ConOnline\\PutTime", "TimeTimehour"},
    {Setting::ScheduleMinute, "QuillcatClient", "ConOnline\\PutTime", "TimeTimeminute"},
    {Setting::UpdateVersion, "QuillcatClient", "ConOnline\\Version", "Version"},
    {Setting::UpdateDate, "QuillcatClient", "ConOnline\\Version", "UpDate"},
    {Setting::UpdateStagedFile, "QuillcatClient", "ConOnline\\Version", "UpFile"},
    {Setting::UpdateAppend, "QuillcatClient", "ConOnline\\Version", "append"},
    {Setting::UpdateServerSlot, "QuillcatClient", "ConOnline", "FtpID"},
    {Setting::UpdateHost, "QuillcatClient", "ConOnline\\Init", "Host"},
    {Setting::UpdatePort, "QuillcatClient", "ConOnline\\Init", "Port"},
    {Setting::UpdateUser, "QuillcatClient", "ConOnline\\Init", "User"},
    {Setting::UpdatePassword, "QuillcatClient", "ConOnline\\Init", "Password"},
    {Setting::UpdateDownloadPage, "QuillcatClient", "ConOnline\\Init", "DownloadPage"},
    {Setting::UpdateKey, "QuillcatClient", "ConOnline", "UpdateKey"},
    {Setting::UpdateTestUrl, "QuillcatClient", "ConOnline", "TestURL"},
    {Setting::UpdateSlotHost, "QuillcatClient", "ConOnline\\ServerX", "Host"},
    {Setting::UpdateSlotPort, "QuillcatClient", "ConOnline\\ServerX", "Port"},
    {Setting::UpdateSlotUser, "QuillcatClient", "ConOnline\\ServerX", "User"},
    {Setting::UpdateSlotPassword, "QuillcatClient", "ConOnline\\ServerX", "Password"},
    {Setting::SystemInfoTool, "QuillcatClient", "SysInfo", "PATH"},
    {Setting::ProxyProtocol, "QuillcatClient", "proxy", "Proxy Protocal"},
    {Setting::ProxyServer, "QuillcatClient", "proxy", "Proxy Server"},
    {Setting::ProxyPort, "QuillcatClient", "proxy", "Port"},
    {Setting::ProxyUser, "QuillcatClient", "proxy", "User name"},
    {Setting::ProxyPassword, "QuillcatClient", "proxy", "Password"},
    {Setting::ReplacedChars, "QuillcatClient", "SpecialRep\\X", "CharList"},
    {Setting::ReplacementChars, "QuillcatClient", "SpecialRep\\X", "RepList"},
};

// googletest builds a new fixture for each test, so each one starts with an empty folder and a
// store without values. The checks of the defaults depend on that.
class SettingKeysTest : public ::testing::Test
{
protected:
    // Declared before the store, because members are initialised in this order and the store's
    // path comes from the folder. Destruction runs the other way, so the store goes before its
    // folder is removed.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.db"))};
};

// Writes through the key table, looks at the result through the store itself, then reads and
// deletes through the table again. A wrong path used alike for writing and reading would survive
// its own round trip; the direct look at the store is what catches it.
TEST_F(SettingKeysTest, EveryKeyWritesTheStoredPathAndReadsItBack)
{
    // Takes ReplacementChars for the last enumerator and the values to run from zero without gaps,
    // so its value plus one is the number of keys. A new key placed before it fails here until it
    // gets a row; one placed after it must take its place in this line. Each key needs exactly one
    // row, since a row listed twice would make up for one left out.
    ASSERT_EQ(std::size(kPaths), size_t(Setting::ReplacementChars) + 1) << "a key without its path here";
    // Handed to keys without a part as well, which have to ignore it: PageSize is still expected
    // in section batch. For UploadDatabase it is a level of its own, defaulthost1\X, and for
    // UpdateSlotHost it completes one, ConOnline\ServerX.
    const QString part = QStringLiteral("X");
    for (const KeyPath& p : kPaths) {
        const QString appKey = QString::fromLatin1(p.appKey);
        const QString section = QString::fromLatin1(p.section);
        const QString name = QString::fromLatin1(p.name);
        // 0x5C is the backslash, so a failure inside the loop names its row, for instance
        // Hosts\X\port.
        SCOPED_TRACE((section + QLatin1Char(0x5C) + name).toStdString());
        // Stops the test when the write fails, since the checks below would then say nothing about
        // the path.
        ASSERT_TRUE(writeValue(store, p.key, QStringLiteral("v"), part));
        // The exact spelling of the section's last level and of the value's name.
        const QString keyPath = appKey + QLatin1Char('\\') + section;
        ASSERT_TRUE(store.keyExists(keyPath));
        bool found = false;
        // Walks the stored pairs instead of asking for the name, because a lookup ignores letter
        // case and would accept "Filename" for "filename". The pairs carry the spelling that was
        // written. Password values come back in clear, so "v" fits those rows too.
        for (const auto& [stored, value] : store.readSection(appKey, section))
            found = found || (stored == name && value == QLatin1String("v"));
        EXPECT_TRUE(found);
        EXPECT_EQ(readValue(store, p.key, part), QStringLiteral("v"));
        // True means that there was a value to delete. Removing it also keeps the rows apart: many
        // share a section, such as those of Hosts\X, and would otherwise find the values of
        // earlier rounds beside their own.
        EXPECT_TRUE(deleteValue(store, p.key, part));
        // Asks whether the value is there rather than reading it, because a read after the delete
        // gives the default: AdminPassword would answer "1" and not an empty text.
        EXPECT_FALSE(hasValue(store, p.key, part));
    }
}

// Goes through the defaults first, then the parsing of numbers, then the flags, all on one store.
// The defaults have to come first, because the PageSize writes further down replace what they
// read.
TEST_F(SettingKeysTest, DefaultsNumbersAndFlagSpellings)
{
    EXPECT_EQ(readValue(store, Setting::AdminPassword), QStringLiteral("1"));
    EXPECT_EQ(readValue(store, Setting::UpdateHost), QStringLiteral("update.quillon.example"));
    EXPECT_EQ(readValue(store, Setting::UpdateDownloadPage),
              QStringLiteral("http://update.quillon.example/download/"));
    EXPECT_EQ(readNumber(store, Setting::PageSize), 10);
    EXPECT_EQ(readNumber(store, Setting::UpdatePort), 10021);
    // With neither a stored value nor a numeric default the result is an empty optional, which a
    // caller can tell from a stored 0.
    EXPECT_EQ(readNumber(store, Setting::HostVersion, QStringLiteral("h")), std::nullopt);
    writeValue(store, Setting::PageSize, QStringLiteral(" 25 "));
    // Blanks around the digits do not matter: " 25 " reads as 25.
    EXPECT_EQ(readNumber(store, Setting::PageSize), 25);
    writeValue(store, Setting::PageSize, QStringLiteral("many"));
    // A stored text that is no number does not fall back to the default of 10. Callers of
    // readNumber have to handle the empty optional even for keys that have a default.
    EXPECT_EQ(readNumber(store, Setting::PageSize), std::nullopt);

    // The two texts a flag is stored as. They differ from key to key and belong to the stored
    // format, so they are compared exactly.
    struct Spelling
    {
        Setting key;
        const char* on;
        const char* off;
    };
    // The pairs are irregular and have to stay so: Drop920 joins "True" with a small "false",
    // ProxyProtocol uses "Yes" and "Not", and UpdateAppend uses single letters.
    const Spelling spellings[] = {
        {Setting::Drop920, "True", "false"},
        {Setting::ProxyProtocol, "Yes", "Not"},
        {Setting::UpdateAppend, "T", "F"},
        {Setting::NotifyReminderOff, "True", "False"},
    };
    // Each key is switched on first and off second, so the second half also shows that the new
    // text replaced the old one.
    for (const Spelling& s : spellings) {
        writeFlag(store, s.key, true);
        EXPECT_EQ(readValue(store, s.key), QLatin1String(s.on));
        EXPECT_TRUE(readFlag(store, s.key));
        writeFlag(store, s.key, false);
        EXPECT_EQ(readValue(store, s.key), QLatin1String(s.off));
        EXPECT_FALSE(readFlag(store, s.key));
    }
    // Only the password check and the row-height switches are read without letter case.
    writeValue(store, Setting::HostPasswordChecked, QStringLiteral("TRUE"), QStringLiteral("h"));
    EXPECT_TRUE(readFlag(store, Setting::HostPasswordChecked, QStringLiteral("h")));
    // "tRUE" is an unlikely spelling on purpose: a reader that merely knew "True" and "TRUE" would
    // fail here.
    for (Setting key : {Setting::FixTextColumn, Setting::FixPromptColumn}) {
        writeValue(store, key, QStringLiteral("tRUE"));
        EXPECT_TRUE(readFlag(store, key));
    }
    writeValue(store, Setting::HostRemembersPassword, QStringLiteral("TRUE"), QStringLiteral("h"));
    // The text that HostPasswordChecked took for on is off here, because this key compares with
    // letter case.
    EXPECT_FALSE(readFlag(store, Setting::HostRemembersPassword, QStringLiteral("h")));
}

// A key of a part named by no part is the section above it: the database name of
// a host whose format has no group, the characters listed for the whole
// replacement set.
TEST_F(SettingKeysTest, AnEmptyPartIsTheSectionItself)
{
    // The rows reuse KeyPath, but their sections lack the part's level: UploadDatabase is expected
    // in defaulthost1 itself instead of defaulthost1\X.
    const KeyPath cases[] = {
        {Setting::UploadDatabase, "QuillcatClient", "defaulthost1", "databasename"},
        {Setting::LocalDatabase, "QuillcatClient", "localehost", "databasename"},
        {Setting::ReplacedChars, "QuillcatClient", "SpecialRep", "CharList"},
        {Setting::ReplacementChars, "QuillcatClient", "SpecialRep", "RepList"},
    };
    for (const KeyPath& c : cases) {
        SCOPED_TRACE(c.section);
        const QString section = QString::fromLatin1(c.section);
        const QString name = QString::fromLatin1(c.name);
        // Written straight to the store, past the key table, so the read below is checked against
        // a place fixed here and not against the table's own idea of it.
        ASSERT_TRUE(store.writeSetting(kClientKey, section, name, QStringLiteral("above")));
        // A decoy: the same name one level deeper. A lookup that went down into a subsection would
        // answer "below".
        store.writeSetting(kClientKey, section + QStringLiteral("\\cndatabase"), name, QStringLiteral("below"));
        EXPECT_EQ(readValue(store, c.key), QStringLiteral("above"));
        // Writing without a part has to land on the same value, turning "above" into "again". The
        // next line checks that through the store, again past the table.
        ASSERT_TRUE(writeValue(store, c.key, QStringLiteral("again")));
        EXPECT_EQ(store.readSetting(kClientKey, section, name), QStringLiteral("again"));
    }
}

TEST_F(SettingKeysTest, ListsAreTheStoredSections)
{
    // A list's path ends at its section. The names inside are the entries themselves, so there is
    // no name to expect.
    struct ListPath
    {
        SettingList list;
        const char* appKey;
        const char* section;
    };
    // No count guards these rows as it does kPaths, so a list added to SettingList is covered once
    // it has a row here. The sections all differ, which the size check in the loop relies on.
    const ListPath lists[] = {
        {SettingList::HostListing, "QuillcatClient", "Hosts\\HostListing"},
        {SettingList::QueryPoints, "QuillcatClient", "Query_Points"},
        {SettingList::SearchHosts, "QuillcatClient", "searchhost\\member"},
        {SettingList::SearchHostDatabases, "QuillcatClient", "searchhost\\X"},
        {SettingList::CustomOrder, "QuillcatClient", "lstCustomOrder"},
        {SettingList::CustomDisplay, "QuillcatClient", "lstCustomDisplay"},
        {SettingList::SearchFields, "QuillcatClient", "searchfield"},
        {SettingList::LimitChoices, "QuillcatClient", "limit_field_selection\\X"},
        {SettingList::LimitChosen, "QuillcatClient", "limit_field_selection\\limitfield"},
        {SettingList::TitleFields, "QuillcatClient", "titlefield"},
        {SettingList::CreatorFields, "QuillcatClient", "creatorfield"},
        {SettingList::CheckSwitches, "QuillcatClient\\myapp", "checkmarc"},
        {SettingList::UploadTargets, "QuillcatClient\\myapp", "uploadtarget"},
        {SettingList::ColumnWidths, "QuillcatClient\\myapp", "defaultcolwidth"},
        {SettingList::SpecialCharSets, "QuillcatClient", "SpecialChar\\Member"},
        {SettingList::SpecialCharSet, "QuillcatClient", "SpecialChar\\X"},
        {SettingList::SpecialRepBlocks, "QuillcatClient", "SpecialRep\\Member"},
        {SettingList::HostValues, "QuillcatClient", "Hosts\\X"},
        {SettingList::SearchHostSettings, "QuillcatClient", "searchhost"},
        {SettingList::DisplayRules, "QuillcatClient", "rule"},
        {SettingList::DisplayRulesUs, "QuillcatClient", "tree_us"},
        {SettingList::DisplayRulesCn, "QuillcatClient", "tree_cn"},
        {SettingList::QueryRelations, "QuillcatClient", "relation"},
        {SettingList::QueryPositions, "QuillcatClient", "position"},
        {SettingList::QueryStructures, "QuillcatClient", "structure"},
        {SettingList::QueryTruncations, "QuillcatClient", "trunction"},
        {SettingList::QueryCompleteness, "QuillcatClient", "completeness"},
        {SettingList::EditorColours, "QuillcatClient\\myapp", "colorset"},
        {SettingList::UpdateRegistered, "QuillcatClient", "ConOnline\\Registered"},
        {SettingList::CataloguerLevel, "BM", "Level"},
        {SettingList::AuthorityDisplay, "QuillcatClient", "gf_tree\\lstcustomdisplay"},
        {SettingList::AuthorityDisplayRules, "QuillcatClient", "gf_tree\\X"},
    };
    for (const ListPath& l : lists) {
        const QString section = QString::fromLatin1(l.section);
        SCOPED_TRACE(section.toStdString());
        // The part goes to lists that take none as well and must not change their path.
        ASSERT_TRUE(writeListEntry(store, l.list, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("X")));
        EXPECT_TRUE(store.keyExists(QString::fromLatin1(l.appKey) + QLatin1Char('\\') + section));
        EXPECT_TRUE(listExists(store, l.list, QStringLiteral("X")));
        // The whole result is compared with a direct read of the section, so names, values and
        // order have to agree.
        EXPECT_EQ(readList(store, l.list, QStringLiteral("X")),
                  store.readSection(QString::fromLatin1(l.appKey), section));
        // Two empty lists would be equal as well, so the one entry is counted. The count also
        // shows that subsections are no entries: searchhost already has member and X below it when
        // its own row runs.
        EXPECT_EQ(readList(store, l.list, QStringLiteral("X")).size(), 1);
    }
}

} // namespace
