#pragma once
// The numbered texts of the connection settings and the few fixed texts their
// pages share. The config table (strings/config.tsv) is registered on first
// use; the button captions 3041-3043 belong to the shell's table, and the
// spelling here stands in for them while a table lacks them, so that a dialog
// never shows an empty button.

#include <QString>
#include <QStringList>

namespace config {

namespace textid {
inline constexpr int kOk = 3041;            // "确定"
inline constexpr int kCancel = 3042;        // "取消(&C)"
inline constexpr int kHelp = 3043;          // "帮助"
inline constexpr int kChooseTitle = 3044;   // "选择主机和数据库"
inline constexpr int kConnectCaption = 3074;
inline constexpr int kLanguageGbk = 3540;
inline constexpr int kLanguageUcs2 = 3541;
inline constexpr int kLanguageUtf8 = 3542;
inline constexpr int kQueryPointTwice = 3548;
inline constexpr int kFillEveryField = 3549;
inline constexpr int kChooseHost = 3550;
inline constexpr int kChooseDatabase = 3551;
inline constexpr int kNoHosts = 3563;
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
