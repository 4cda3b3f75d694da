/*
 * Maps each Setting and SettingList enumerator to a place in the settings store and passes reads,
 * writes and deletes on to that store. A call on a single setting takes its row from a table built
 * from keyOf, puts the caller's part into the section path, turns the root into its application
 * key and hands the pieces to the SettingsStore it was given. List calls take the same route
 * through listOf, but the entry names come from the caller. Nothing read is kept here: the only
 * state is the constant table and the root names, so a change in the store shows as soon as the
 * store itself reports it.
 */
#include "platform/core/SettingKeys.h"

#include <array>

namespace platform {

namespace {

constexpr SettingRoot kClient = SettingRoot::Client;
constexpr SettingRoot kInstall = SettingRoot::Install;
constexpr SettingRoot kCataloguer = SettingRoot::Cataloguer;

// The key holds views, not copies, and the table built from these keys lives as long as the
// process. Pass string literals, as keyOf does; a view of a temporary QString would dangle.
SettingKey text(SettingRoot root, QStringView section, QStringView name, QStringView defaultValue = {})
{
    return {root, section, name, defaultValue};
}

// The default is text like a stored value and goes through the same parsing in readNumber. An
// empty default therefore makes a missing value read as no number, not as 0.
SettingKey number(SettingRoot root, QStringView section, QStringView name, QStringView defaultValue)
{
    return {root, section, name, defaultValue, SettingType::Number};
}

// A flag has an empty default, which matches none of the "on" spellings used here, so a missing
// flag reads as cleared.
SettingKey flag(SettingRoot root, QStringView section, QStringView name, QStringView on = u"True",
                QStringView off = u"False", Qt::CaseSensitivity flagCase = Qt::CaseSensitive)
{
    return {root, section, name, {}, SettingType::Flag, on, off, flagCase};
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a new Setting without a row. The section and value names are what existing stores contain:
// the store ignores letter case in them, but any other change of spelling makes the stored value
// read as missing.
SettingKey keyOf(Setting key)
{
    switch (key) {
    case Setting::UploadHost: return text(kClient, u"defaulthost1", u"hostname");
    // The doubled backslash is one separator in the stored path. With part "cndatabase" the
    // section becomes defaulthost1\cndatabase.
    case Setting::UploadDatabase: return text(kClient, u"defaulthost1\\%1", u"databasename");
    case Setting::UploadGroupHost: return text(kClient, u"defaulthost1\\%1", u"hostname");
    case Setting::LocalHost: return text(kClient, u"localehost", u"hostname");
    case Setting::LocalDatabase: return text(kClient, u"localehost\\%1", u"databasename");
    case Setting::LocalGroupHost: return text(kClient, u"localehost\\%1", u"hostname");
    case Setting::AuthorityHost: return text(kClient, u"normhost", u"hostname");
    case Setting::AuthorityNameDatabase: return text(kClient, u"normhost\\%1", u"namedb");
    case Setting::AuthorityTitleDatabase: return text(kClient, u"normhost\\%1", u"titledb");
    case Setting::AuthorityUser: return text(kClient, u"normhost", u"uploaduser");
    // The store decides by value name what it encrypts, and "uploadpasswd" is on the list in
    // isProtectedName. A password stored under a name missing from that list would be written in
    // clear.
    case Setting::AuthorityPassword: return text(kClient, u"normhost", u"uploadpasswd");
    case Setting::HostName: return text(kClient, u"Hosts\\%1", u"name");
    case Setting::HostDescription: return text(kClient, u"Hosts\\%1", u"description");
    case Setting::HostUrl: return text(kClient, u"Hosts\\%1", u"URL");
    case Setting::HostPort: return text(kClient, u"Hosts\\%1", u"port");
    case Setting::HostLanguage: return text(kClient, u"Hosts\\%1", u"language");
    case Setting::HostDatabases: return text(kClient, u"Hosts\\%1", u"database");
    case Setting::HostVersion: return number(kClient, u"Hosts\\%1", u"version", {});
    case Setting::HostUser: return text(kClient, u"Hosts\\%1", u"username");
    case Setting::HostPassword: return text(kClient, u"Hosts\\%1", u"passwd");
    // Letter case is ignored when reading, so "true" and "TRUE" count as set too; writeFlag still
    // stores "True".
    case Setting::HostPasswordChecked:
        return flag(kClient, u"Hosts\\%1", u"checkpasswd", u"True", u"False", Qt::CaseInsensitive);
    case Setting::HostRemembersPassword: return flag(kClient, u"Hosts\\%1", u"mempasswd");
    case Setting::HostAnonymous: return flag(kClient, u"Hosts\\%1", u"checkuser");
    case Setting::HostMultiDatabase: return flag(kClient, u"Hosts\\%1", u"multiDB");
    case Setting::HostUpdatePackage: return text(kClient, u"Hosts\\%1", u"updatepackage");
    case Setting::HostNewUser: return text(kClient, u"Hosts\\%1", u"NewUser");
    case Setting::HostNewPassword: return text(kClient, u"Hosts\\%1", u"NewPasswd");
    case Setting::InstitutionName: return text(kClient, u"institution", u"name");
    case Setting::InstitutionEmail: return text(kClient, u"institution", u"Email");
    case Setting::InstitutionRegion: return text(kClient, u"institution", u"regioncode");
    case Setting::NotifyUrl: return text(kClient, u"institution", u"NotifyURL");
    case Setting::NotifyPort: return text(kClient, u"institution", u"NotifyPort");
    case Setting::NotifyUser: return text(kClient, u"institution", u"NotifyUsername");
    case Setting::NotifyPassword: return text(kClient, u"institution", u"NotifyPasswd");
    case Setting::NotifyReminderOff: return flag(kClient, u"institution", u"NotifyRemin");
    case Setting::ExemptCodes: return text(kClient, u"institution", u"exemptcodes");
    case Setting::QueryFont: return text(kClient, u"institution", u"QueryFont");
    case Setting::QueryTitle: return text(kClient, u"institution", u"QueryTitle");
    case Setting::QueryCreator: return text(kClient, u"institution", u"QueryCreator");
    // The default covers only a missing value. With nothing stored readNumber gives 10; with an
    // empty text stored it gives no number, so callers still need to handle that case.
    case Setting::PageSize: return number(kClient, u"batch", u"batch", u"10");
    // The two spellings differ in their capitals. Reading compares only with "True", exactly, so a
    // stored "true" reads as cleared.
    case Setting::Drop920: return flag(kInstall, u"treat920", u"del920", u"True", u"false");
    case Setting::ConnectAtStart: return flag(kClient, u"searchhost", u"connectAtStart");
    case Setting::BasicQueryPoints: return text(kClient, u"query_points_property", u"basic_key");
    case Setting::LimitPoints: return text(kClient, u"limit_field_selection", u"member");
    case Setting::LoadType: return number(kInstall, u"loadtype", u"loadtype", u"1");
    case Setting::AdminPassword: return text(kInstall, u"adminlogin", u"Password", u"1");
    case Setting::DatabaseFolder: return text(kInstall, u"dbpath", u"dbpath");
    case Setting::UploadLanguage: return text(kInstall, u"uploadtarget", u"defaultlan");
    case Setting::AuthorityTemplate: return text(kInstall, u"defaultmodule\\gfdefaultmodule", u"filename");
    // Written with the capital its seed and earlier runs gave it.
    case Setting::CatalogTemplate: return text(kInstall, u"defaultmodule\\defaultmodule", u"Filename");
    case Setting::LastRecordFile: return text(kInstall, u"lastfile", u"lastfile1");
    case Setting::WindowHeight: return text(kInstall, u"defaultwindowsize", u"height");
    case Setting::WindowWidth: return text(kInstall, u"defaultwindowsize", u"width");
    case Setting::FixTextColumn:
        return flag(kInstall, u"defaultcolheight", u"FixTextColumn", u"True", u"False", Qt::CaseInsensitive);
    case Setting::FixPromptColumn:
        return flag(kInstall, u"defaultcolheight", u"FixPromptColumn", u"True", u"False", Qt::CaseInsensitive);
    case Setting::UpdateOnTime: return flag(kClient, u"ConOnline\\PutTime", u"OnTime");
    case Setting::ScheduleMonthly: return text(kClient, u"ConOnline\\PutTime", u"TimeSel");
    case Setting::ScheduleDay: return text(kClient, u"ConOnline\\PutTime", u"TimeSelvalue");
    case Setting::ScheduleWeekly: return text(kClient, u"ConOnline\\PutTime", u"TimeWeek");
    case Setting::ScheduleWeekday: return text(kClient, u"ConOnline\\PutTime", u"TimeWeekvalue");
    case Setting::ScheduleDate: return text(kClient, u"ConOnline\\PutTime", u"TimeDate");
    case Setting::ScheduleTime: return text(kClient, u"ConOnline\\PutTime", u"TimeTime");
    case Setting::ScheduleHour: return text(kClient, u"ConOnline\\PutTime", u"TimeTimehour");
    case Setting::ScheduleMinute: return text(kClient, u"ConOnline\\PutTime", u"TimeTimeminute");
    case Setting::UpdateVersion: return text(kClient, u"ConOnline\\Version", u"Version");
    case Setting::UpdateDate: return text(kClient, u"ConOnline\\Version", u"UpDate");
    case Setting::UpdateStagedFile: return text(kClient, u"ConOnline\\Version", u"UpFile");
    // Only the single letter "T" reads as set here; a stored "True" would read as cleared.
    case Setting::UpdateAppend: return flag(kClient, u"ConOnline\\Version", u"append", u"T", u"F");
    case Setting::UpdateServerSlot: return number(kClient, u"ConOnline", u"FtpID", {});
    case Setting::UpdateHost: return text(kClient, u"ConOnline\\Init", u"Host", u"update.quillon.example");
    case Setting::UpdatePort: return number(kClient, u"ConOnline\\Init", u"Port", u"10021");
    // The default user is the same word as the default password.
    case Setting::UpdateUser: return text(kClient, u"ConOnline\\Init", u"User", u"wemb");
    case Setting::UpdatePassword: return text(kClient, u"ConOnline\\Init", u"Password", u"wemb");
    case Setting::UpdateDownloadPage:
        return text(kClient, u"ConOnline\\Init", u"DownloadPage", u"http://update.quillon.example/download/");
    case Setting::UpdateKey: return text(kClient, u"ConOnline", u"UpdateKey");
    case Setting::UpdateTestUrl: return text(kClient, u"ConOnline", u"TestURL");
    // The placeholder may be just a piece of a path component: part "2" gives ConOnline\Server2.
    case Setting::UpdateSlotHost: return text(kClient, u"ConOnline\\Server%1", u"Host");
    case Setting::UpdateSlotPort: return text(kClient, u"ConOnline\\Server%1", u"Port");
    case Setting::UpdateSlotUser: return text(kClient, u"ConOnline\\Server%1", u"User");
    case Setting::UpdateSlotPassword: return text(kClient, u"ConOnline\\Server%1", u"Password");
    case Setting::SystemInfoTool: return text(kClient, u"SysInfo", u"PATH");
    // The value name, with its space and its spelling, and the pair "Yes" and "Not" are stored
    // data. Correcting any of them would lose touch with values already written.
    case Setting::ProxyProtocol: return flag(kClient, u"proxy", u"Proxy Protocal", u"Yes", u"Not");
    case Setting::ProxyServer: return text(kClient, u"proxy", u"Proxy Server");
    case Setting::ProxyPort: return text(kClient, u"proxy", u"Port");
    case Setting::ProxyUser: return text(kClient, u"proxy", u"User name");
    case Setting::ProxyPassword: return text(kClient, u"proxy", u"Password");
    // With an empty part the section becomes "SpecialRep\", and since the store skips empty path
    // parts the value is read from SpecialRep itself. That is how the list for the whole set is
    // reached.
    case Setting::ReplacedChars: return text(kClient, u"SpecialRep\\%1", u"CharList");
    case Setting::ReplacementChars: return text(kClient, u"SpecialRep\\%1", u"RepList");
    }
    // Reaching this point is undefined behaviour, so an integer cast to Setting must lie within
    // the enumerators.
    Q_UNREACHABLE();
}

// Where a list is stored. It has no value name, default or type, because the names in such a
// section are data.
struct ListKey
{
    SettingRoot root;
    QStringView section;
};

// Some of these sections lie inside one another or also hold single settings. Check for such
// overlaps before deleting a list or treating all its entries as alike.
ListKey listOf(SettingList list)
{
    switch (list) {
    case SettingList::HostListing: return {kClient, u"Hosts\\HostListing"};
    case SettingList::QueryPoints: return {kClient, u"Query_Points"};
    case SettingList::SearchHosts: return {kClient, u"searchhost\\member"};
    case SettingList::SearchHostDatabases: return {kClient, u"searchhost\\%1"};
    case SettingList::CustomOrder: return {kClient, u"lstCustomOrder"};
    case SettingList::CustomDisplay: return {kClient, u"lstCustomDisplay"};
    case SettingList::SearchFields: return {kClient, u"searchfield"};
    case SettingList::LimitChoices: return {kClient, u"limit_field_selection\\%1"};
    case SettingList::LimitChosen: return {kClient, u"limit_field_selection\\limitfield"};
    case SettingList::TitleFields: return {kClient, u"titlefield"};
    case SettingList::CreatorFields: return {kClient, u"creatorfield"};
    case SettingList::CheckSwitches: return {kInstall, u"checkmarc"};
    // Setting::UploadLanguage is stored in this same section, so readList returns its "defaultlan"
    // value among the targets when it is set.
    case SettingList::UploadTargets: return {kInstall, u"uploadtarget"};
    case SettingList::ColumnWidths: return {kInstall, u"defaultcolwidth"};
    case SettingList::SpecialCharSets: return {kClient, u"SpecialChar\\Member"};
    case SettingList::SpecialCharSet: return {kClient, u"SpecialChar\\%1"};
    case SettingList::SpecialRepBlocks: return {kClient, u"SpecialRep\\Member"};
    // Covers the values kept under the host's own key. Its entry in Hosts\HostListing is in
    // another section and has to be removed separately.
    case SettingList::HostValues: return {kClient, u"Hosts\\%1"};
    // This key is the parent of the SearchHosts and SearchHostDatabases sections and holds the
    // ConnectAtStart value, so deleteList on it removes all of them together.
    case SettingList::SearchHostSettings: return {kClient, u"searchhost"};
    case SettingList::DisplayRules: return {kClient, u"rule"};
    case SettingList::DisplayRulesUs: return {kClient, u"tree_us"};
    case SettingList::DisplayRulesCn: return {kClient, u"tree_cn"};
    case SettingList::QueryRelations: return {kClient, u"relation"};
    case SettingList::QueryPositions: return {kClient, u"position"};
    case SettingList::QueryStructures: return {kClient, u"structure"};
    case SettingList::QueryTruncations: return {kClient, u"trunction"};
    case SettingList::QueryCompleteness: return {kClient, u"completeness"};
    case SettingList::EditorColours: return {kInstall, u"colorset"};
    case SettingList::UpdateRegistered: return {kClient, u"ConOnline\\Registered"};
    case SettingList::CataloguerLevel: return {kCataloguer, u"Level"};
    case SettingList::AuthorityDisplay: return {kClient, u"gf_tree\\lstcustomdisplay"};
    case SettingList::AuthorityDisplayRules: return {kClient, u"gf_tree\\%1"};
    }
    Q_UNREACHABLE();
}

// Uses replace instead of QString::arg so that a section without "%1" passes through unchanged,
// whatever the part. A backslash inside the part is not escaped: part "a\b" turns Hosts\%1 into
// Hosts\a\b, one level deeper.
QString withPart(QStringView section, const QString& part)
{
    QString path = section.toString();
    path.replace(QLatin1String("%1"), part);
    return path;
}

} // namespace

// The returned reference stays valid until the program ends, and C++ makes the first construction
// of the table happen once even when several threads call at the same time.
const SettingKey& settingKey(Setting key)
{
    // Built once for each key, on first use.
    static const auto table = [] {
        // The size comes from the last enumerator, so ReplacementChars has to stay last in
        // Setting. One added after it would get no row, and at() below would throw
        // std::out_of_range for it.
        std::array<SettingKey, size_t(Setting::ReplacementChars) + 1> keys{};
        // Every index is cast back to an enumerator, which works only while Setting counts up from
        // 0 without gaps or explicit values.
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = keyOf(Setting(i));
        return keys;
    }();
    return table.at(size_t(key));
}

const QString& settingRootKey(SettingRoot root)
{
    static const QString cataloguerKey = QStringLiteral("BM");
    switch (root) {
    case SettingRoot::Client: return kClientKey;
    case SettingRoot::Install: return kInstallKey;
    case SettingRoot::Cataloguer: return cataloguerKey;
    }
    Q_UNREACHABLE();
}

// Returns the path below the root key only. UpdateSlotHost with part "3" gives ConOnline\Server3;
// for a section without a placeholder the part is ignored.
QString settingSection(Setting key, const QString& part)
{
    return withPart(settingKey(key).section, part);
}

QString settingSection(SettingList list, const QString& part)
{
    return withPart(listOf(list).section, part);
}

SettingRoot settingRoot(SettingList list)
{
    return listOf(list).root;
}

// The default is used only when the value does not exist; a stored empty text comes back empty. An
// encrypted value that cannot be decrypted also comes back empty, not as the default.
QString readValue(const SettingsStore& store, Setting key, const QString& part)
{
    const SettingKey& k = settingKey(key);
    return store.readSetting(settingRootKey(k.root), settingSection(key, part), k.name.toString(),
                             k.defaultValue.toString());
}

// The whole trimmed text must be an int: " 25 " gives 25, while "12px", an empty text or a number
// too large for int gives none. The key's type is not checked, so a text setting such as
// WindowHeight can be read this way too.
std::optional<int> readNumber(const SettingsStore& store, Setting key, const QString& part)
{
    bool ok = false;
    const int n = readValue(store, key, part).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Everything other than the "on" spelling counts as cleared, including unknown words. The text is
// not trimmed, so "True" followed by a space reads as cleared.
bool readFlag(const SettingsStore& store, Setting key, const QString& part)
{
    const SettingKey& k = settingKey(key);
    return readValue(store, key, part).compare(k.on, k.flagCase) == 0;
}

// Ignores the default, so it can tell a value that was stored from one that readValue merely fills
// in. A value stored empty counts as present.
bool hasValue(const SettingsStore& store, Setting key, const QString& part)
{
    const SettingKey& k = settingKey(key);
    return store.hasSetting(settingRootKey(k.root), settingSection(key, part), k.name.toString());
}

// The value is stored as given, without a check against the key's type. A section with "%1" needs
// a part: with an empty one the store drops the empty path part and, for a Hosts setting, would
// write into Hosts itself.
bool writeValue(SettingsStore& store, Setting key, const QString& value, const QString& part)
{
    const SettingKey& k = settingKey(key);
    return store.writeSetting(settingRootKey(k.root), settingSection(key, part), k.name.toString(), value);
}

// Stores the key's own spelling so that readFlag recognises it later: clearing Drop920 writes
// "false", setting UpdateAppend writes "T".
bool writeFlag(SettingsStore& store, Setting key, bool on, const QString& part)
{
    const SettingKey& k = settingKey(key);
    return writeValue(store, key, (on ? k.on : k.off).toString(), part);
}

// After a successful delete, reads give the default again. The result is also false when there was
// no such value, so false alone does not mean a disk error.
bool deleteValue(SettingsStore& store, Setting key, const QString& part)
{
    const SettingKey& k = settingKey(key);
    return store.deleteSetting(settingRootKey(k.root), settingSection(key, part), k.name.toString());
}

// Entries come in the order they were first created, and passwords among them are decrypted.
// Subsections are not included; a missing section and one that cannot be read both give an empty
// list.
SettingPairs readList(const SettingsStore& store, SettingList list, const QString& part)
{
    return store.readSection(settingRootKey(settingRoot(list)), settingSection(list, part));
}

// Lists have no defaults in the tables here, so use hasListEntry to tell a missing entry from one
// stored empty.
QString readListEntry(const SettingsStore& store, SettingList list, const QString& name, const QString& part)
{
    return store.readSetting(settingRootKey(settingRoot(list)), settingSection(list, part), name);
}

// Rewriting an entry keeps its position and the letter case its name was first written with; a new
// name goes to the end. To change the order, entries have to be deleted and written again.
bool writeListEntry(SettingsStore& store, SettingList list, const QString& name, const QString& value,
                    const QString& part)
{
    return store.writeSetting(settingRootKey(settingRoot(list)), settingSection(list, part), name, value);
}

bool hasListEntry(const SettingsStore& store, SettingList list, const QString& name, const QString& part)
{
    return store.hasSetting(settingRootKey(settingRoot(list)), settingSection(list, part), name);
}

bool deleteListEntry(SettingsStore& store, SettingList list, const QString& name, const QString& part)
{
    return store.deleteSetting(settingRootKey(settingRoot(list)), settingSection(list, part), name);
}

// keyExists takes one full path, so the root is joined on here. It is true even for a section
// without values, which suits CataloguerLevel, where the existence of BM\Level is what counts.
bool listExists(const SettingsStore& store, SettingList list, const QString& part)
{
    return store.keyExists(settingRootKey(settingRoot(list)) + QLatin1Char('\\') + settingSection(list, part));
}

// Stricter than the reads about a missing part: HostValues with an empty part gives "Hosts\",
// which the store refuses with false. Otherwise a blank host name would delete the Hosts key with
// every host in it.
bool deleteList(SettingsStore& store, SettingList list, const QString& part)
{
    return store.deleteSection(settingRootKey(settingRoot(list)), settingSection(list, part));
}

} // namespace platform
