#pragma once
// The settings the program reads by a fixed name, each in one place: where it
// is stored (application key, section, value name), what a missing value
// reads as, and how it is read (text, a number, a flag with its stored
// spelling). Callers name a key (Setting::UploadHost) and never spell a path,
// so a path is written once and a test holds it to what the stores of earlier
// runs contain.
//
// A section with "%1" is one of a kind: the caller names the part (a host, a
// database group). Sections whose value names are data (the host listing, the
// query points) are SettingList: read whole, written an entry at a time. The
// per-format field definitions are data too and have a reader of their own
// (shell/FieldDefinitions.h).
//
// Reads go to the store at every use, as the store asks.

#include "platform/core/SettingsStore.h"

#include <QStringView>

#include <optional>

namespace platform {

enum class SettingRoot { Client, Install, Cataloguer }; // QuillcatClient, QuillcatClient\myapp, BM
enum class SettingType { Text, Number, Flag };

enum class Setting {
    // The union catalogue's host, the local host and the authority host.
    UploadHost, // defaulthost1\hostname
    // A group is a format's databases: cndatabase, usdatabase, rudatabase, jpdatabase.
    UploadDatabase,         // defaulthost1\<group>\databasename
    UploadGroupHost,        // defaulthost1\<group>\hostname: a group on a host of its own
    LocalHost,              // localehost\hostname
    LocalDatabase,          // localehost\<group>\databasename
    LocalGroupHost,         // localehost\<group>\hostname
    AuthorityHost,          // normhost\hostname
    AuthorityNameDatabase,  // normhost\<group>\namedb
    AuthorityTitleDatabase, // normhost\<group>\titledb
    AuthorityUser,          // normhost\uploaduser: the authority server's account
    AuthorityPassword,      // normhost\uploadpasswd (kept protected by the store)
    // A host of Hosts\HostListing (part: the host's name).
    HostName,
    HostDescription,
    HostUrl,
    HostPort,
    HostLanguage,
    HostDatabases, // comma-separated
    HostVersion,
    HostUser,
    HostPassword,
    HostPasswordChecked,   // checkpasswd: the stored password was accepted
    HostRemembersPassword, // mempasswd
    HostAnonymous,         // checkuser: send no credentials
    HostMultiDatabase,     // multiDB
    HostUpdatePackage,     // updatepackage: the update package object identifier
    HostNewUser,           // the credentials of a login the server asked to change
    HostNewPassword,
    // The institution.
    InstitutionName, // the library code
    InstitutionEmail,
    InstitutionRegion, // regioncode
    NotifyUrl,
    NotifyPort,
    NotifyUser,
    NotifyPassword,
    NotifyReminderOff, // NotifyRemin
    ExemptCodes,       // library codes the data checks pass over
    QueryFont,
    QueryTitle,
    QueryCreator,
    // Windows and searching.
    PageSize,         // batch\batch: records to a page
    Drop920,          // treat920\del920, spelt "True" and "false"
    ConnectAtStart,   // searchhost\connectAtStart
    BasicQueryPoints, // query_points_property\basic_key
    LimitPoints,      // limit_field_selection\member: the query points a search may limit
    LoadType,         // loadtype\loadtype: the query window's load of points
    AdminPassword,    // adminlogin\Password
    DatabaseFolder,   // dbpath\dbpath: the local store's folder (installation key)
    UploadLanguage,   // uploadtarget\defaultlan (installation key)
    AuthorityTemplate, // defaultmodule\gfdefaultmodule\filename: the authority window's new record (installation key)
    // The cataloguing window (installation key).
    CatalogTemplate, // defaultmodule\defaultmodule\Filename: its new record
    LastRecordFile,  // lastfile\lastfile1: the record file saved last
    WindowHeight,    // defaultwindowsize\height, in twips
    WindowWidth,     // defaultwindowsize\width
    FixTextColumn,   // defaultcolheight\FixTextColumn: rows keep their height, read without letter case
    FixPromptColumn, // defaultcolheight\FixPromptColumn: the caption column takes no extra lines
    // The updater.
    // When the client looks for updates (section ConOnline\PutTime).
    UpdateOnTime,     // OnTime: on a schedule at all
    ScheduleMonthly,  // TimeSel
    ScheduleDay,      // TimeSelvalue: day of the month
    ScheduleWeekly,   // TimeWeek
    ScheduleWeekday,  // TimeWeekvalue
    ScheduleDate,     // TimeDate
    ScheduleTime,     // TimeTime
    ScheduleHour,     // TimeTimehour
    ScheduleMinute,   // TimeTimeminute
    UpdateVersion,    // ConOnline\Version\Version
    UpdateDate,       // ConOnline\Version\UpDate: the day it was last updated
    UpdateStagedFile, // ConOnline\Version\UpFile
    UpdateAppend,     // ConOnline\Version\append, spelt "T"
    UpdateServerSlot, // ConOnline\FtpID
    UpdateHost,       // ConOnline\Init: the update server's account
    UpdatePort,
    UpdateUser,
    UpdatePassword,
    UpdateDownloadPage,
    UpdateKey,     // ConOnline\UpdateKey: the key the update list's signature is checked with
    UpdateTestUrl, // ConOnline\TestURL: a page fetched to see the network is up
    // An update server of ConOnline\Server<n> (part: n); no defaults, the first
    // falls back to ConOnline\Init.
    UpdateSlotHost,
    UpdateSlotPort,
    UpdateSlotUser,
    UpdateSlotPassword,
    SystemInfoTool, // SysInfo\PATH: the program the About box starts
    // Proxy (section proxy).
    ProxyProtocol, // spelt "Yes" and "Not"
    ProxyServer,
    ProxyPort,
    ProxyUser,
    ProxyPassword,
    // How a search word's characters are compared (section SpecialRep). The
    // part is a block of SpecialRepBlocks; with none, the characters listed
    // for the whole set (SpecialRep itself, comma-separated).
    ReplacedChars,    // CharList: the block's low bytes, two numbers a character
    ReplacementChars, // RepList: what each stands for, "|"-separated in a block
};

enum class SettingList {
    HostListing,         // Hosts\HostListing: name = host
    QueryPoints,         // Query_Points: use attribute = label
    SearchHosts,         // searchhost\member: the hosts searched at start
    SearchHostDatabases, // searchhost\<host>: its databases
    CustomOrder,         // lstCustomOrder: sort keys = position
    CustomDisplay,       // lstCustomDisplay: the display rules shown
    SearchFields,        // searchfield: cboCustomKey<n> = query point label
    TitleFields,         // titlefield: the query window's title points
    CreatorFields,       // creatorfield: its creator points
    LimitChoices,        // limit_field_selection\<point number>: the values offered
    LimitChosen,         // limit_field_selection\limitfield: point label = value chosen
    CheckSwitches,       // checkmarc (installation key)
    UploadTargets,       // uploadtarget (installation key)
    ColumnWidths,        // defaultcolwidth: col<n> = the cataloguing grid's column width (installation key)
    SpecialCharSets,     // SpecialChar\Member: the registered sets of special characters
    SpecialCharSet,      // SpecialChar\<set>: its characters, the first value
    SpecialRepBlocks,    // SpecialRep\Member: block = the high byte of its characters
    HostValues,          // Hosts\<host>: everything stored for a host
    SearchHostSettings,  // searchhost: the start's connection, its hosts and their databases
    DisplayRules,        // rule: name = name, the search window's display columns
    DisplayRulesUs,      // tree_us: name = the rule for USMARC records
    DisplayRulesCn,      // tree_cn: name = the rule for CNMARC records
    // The attributes a query condition offers: label = attribute value.
    QueryRelations,        // relation
    QueryPositions,        // position
    QueryStructures,       // structure
    QueryTruncations,      // trunction
    QueryCompleteness,     // completeness
    EditorColours,         // colorset: colour name = Windows colour number (installation key)
    UpdateRegistered,      // ConOnline\Registered: component = when it was registered
    CataloguerLevel,       // BM\Level: while the key exists, a replace may take any library's record
    AuthorityDisplay,      // gf_tree\lstcustomdisplay: the authority pick's display columns
    AuthorityDisplayRules, // gf_tree\<tree_us|tree_cn>: a display column = its heading rule
};

struct SettingKey
{
    SettingRoot root = SettingRoot::Client;
    QStringView section; // "%1" stands for the part the caller names
    QStringView name;
    QStringView defaultValue; // what a missing value reads as
    SettingType type = SettingType::Text;
    QStringView on = u"True";   // a flag's stored spelling when set
    QStringView off = u"False"; // and when cleared
    Qt::CaseSensitivity flagCase = Qt::CaseSensitive;
};

const SettingKey& settingKey(Setting key);
const QString& settingRootKey(SettingRoot root); // kClientKey, kInstallKey or "BM"
QString settingSection(Setting key, const QString& part = QString());
QString settingSection(SettingList list, const QString& part = QString());
SettingRoot settingRoot(SettingList list);

QString readValue(const SettingsStore& store, Setting key, const QString& part = QString());
// The value (or the default, when missing) as a number after trimming; none
// when it is no number.
std::optional<int> readNumber(const SettingsStore& store, Setting key, const QString& part = QString());
// Whether the value is the key's "on" spelling.
bool readFlag(const SettingsStore& store, Setting key, const QString& part = QString());
bool hasValue(const SettingsStore& store, Setting key, const QString& part = QString());
// False when nothing was stored (store not open, disk error).
bool writeValue(SettingsStore& store, Setting key, const QString& value, const QString& part = QString());
bool writeFlag(SettingsStore& store, Setting key, bool on, const QString& part = QString());
bool deleteValue(SettingsStore& store, Setting key, const QString& part = QString());

SettingPairs readList(const SettingsStore& store, SettingList list, const QString& part = QString());
QString readListEntry(const SettingsStore& store, SettingList list, const QString& name,
                      const QString& part = QString());
bool writeListEntry(SettingsStore& store, SettingList list, const QString& name, const QString& value,
                    const QString& part = QString());
bool hasListEntry(const SettingsStore& store, SettingList list, const QString& name,
                  const QString& part = QString());
bool deleteListEntry(SettingsStore& store, SettingList list, const QString& name, const QString& part = QString());
// Removes the list's section with everything below it.
bool listExists(const SettingsStore& store, SettingList list, const QString& part = QString());
bool deleteList(SettingsStore& store, SettingList list, const QString& part = QString());

} // namespace platform
