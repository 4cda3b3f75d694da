#pragma once
// The numbered texts of the connection settings and the few fixed texts their
// pages share. The config table (strings/config.tsv) is registered on first
// use; the button captions 3041-3043 belong to the shell's table and the menu
// captions of the field-definition editor to the cataloguing editor's, and the
// spelling here stands in for them while a table lacks them, so that a dialog
// never shows an empty caption.

#include <QString>
#include <QStringList>

namespace config {

namespace textid {
inline constexpr int kOk = 3041;          // "确定"
inline constexpr int kCancel = 3042;      // "取消(&C)"
inline constexpr int kHelp = 3043;        // "帮助"
inline constexpr int kChooseTitle = 3044; // "选择主机和数据库"
inline constexpr int kConnectCaption = 3074;
inline constexpr int kLanguageGbk = 3540;
inline constexpr int kLanguageUcs2 = 3541;
inline constexpr int kLanguageUtf8 = 3542;
inline constexpr int kQueryPointTwice = 3548;
inline constexpr int kFillEveryField = 3549;
inline constexpr int kChooseHost = 3550;
inline constexpr int kChooseDatabase = 3551;
inline constexpr int kNoHosts = 3563;
// The customisation window and the display rule dialog.
inline constexpr int kSearchTab = 3045;
inline constexpr int kSearchKeys = 3046;
inline constexpr int kSearchKey1 = 3047; // to 3050 for keys 1-4
inline constexpr int kDisplayTab = 3052;
inline constexpr int kUp = 3055;
inline constexpr int kDown = 3056;
inline constexpr int kInclude = 3057;
inline constexpr int kExclude = 3058;
inline constexpr int kAddRule = 3059;
inline constexpr int kDeleteRule = 3060;
inline constexpr int kModifyRule = 3061;
inline constexpr int kRuleFrame = 3069;
inline constexpr int kUsmarc = 3070;
inline constexpr int kCnmarc = 3071;
inline constexpr int kRuleCaption = 3072;
inline constexpr int kCustomCaption = 3073;
inline constexpr int kRuleName = 3139;
inline constexpr int kTagLabel = 3140;
inline constexpr int kCodesLabel = 3241;
inline constexpr int kNoQueryPointsStored = 3520; // shell's table
inline constexpr int kFillEveryBox = 3522;
inline constexpr int kChooseNode = 3523;
inline constexpr int kChooseEntry = 3556;
inline constexpr int kDisplayListEmpty = 3557;
inline constexpr int kChooseEntryToRemove = 3558;
inline constexpr int kNoQueryPoints = 3561;
inline constexpr int kNoRules = 3562;
// The Explain browser.
inline constexpr int kNoNextRecord = 3535;
inline constexpr int kNoPreviousRecord = 3536;
inline constexpr int kWaitingForData = 3537;
inline constexpr int kConnectionLost = 3538;
inline constexpr int kNoExplain = 3539;
// The field-definition editor: menu captions of the editor's table and the
// shell's label and message arrays.
inline constexpr int kMenuDelete = 2015;
inline constexpr int kMenuInsert = 2016;
inline constexpr int kMenuInsertField = 2017;
inline constexpr int kMenuInsertSubfield = 2018;
inline constexpr int kPopAddField = 2061;
inline constexpr int kPopAddSubfield = 2062;
inline constexpr int kPopDelete = 2063;
inline constexpr int kFieldsRoot = 2100;
inline constexpr int kNotModifiable = 2248;
} // namespace textid

// Makes the config table available to the string table (once).
void registerConfigStrings();

// A text of the string table in the interface language.
QString configText(int id);

// The items of the host language list, in order; they are also the stored
// values of `language`, so they never depend on the interface language.
QStringList hostLanguages();

// Messages several pages give.
inline const QString kBadPort = QStringLiteral("对不起，端口不正确，请重新输入！");
inline const QString kSettingsWrong = QStringLiteral("设置出错，请重新设置");
inline const QString kDefaultsWrong = QStringLiteral("缺省或规范数据库设置有误，请重新设置");

} // namespace config
