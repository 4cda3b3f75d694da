#pragma once
// The numbered texts of the query windows, in the interface language, and the
// texts of messages that the windows and their logic share. The query texts
// live in query/strings/query.tsv; the shell's shared button texts (3041-3043)
// and 3520 stay in the shell's table.

#include <QString>

namespace platform {
class MessageSink;
}

namespace query {

namespace texts {
inline constexpr int kOk = 3041;     // "确定"
inline constexpr int kCancel = 3042; // "取消(&C)"
inline constexpr int kHelp = 3043;   // "帮助"
inline constexpr int kEnterValue = 3062;
inline constexpr int kRelation = 3063;
inline constexpr int kTruncation = 3064;
inline constexpr int kAttributes = 3068;
inline constexpr int kSimpleTab = 3075;
inline constexpr int kComplexTab = 3076;
inline constexpr int kComplexFirst = 3077;   // 3077..3085: the complex tab's captions
inline constexpr int kPickNode = 3518;       // "必须选择一个结点"
inline constexpr int kNoCondition = 3519;    // "请选择查询条件"
inline constexpr int kSettingsEmpty = 3520;  // "注册表为空，请运行注册表生成程序"
inline constexpr int kSettingsBroken = 3521; // "注册表错误"
inline constexpr int kHistoryNumber = 3532;
inline constexpr int kHistorySet = 3533;
inline constexpr int kHistoryQuery = 3534;
inline constexpr int kAddValue = 3552;     // "请添加检索值"
inline constexpr int kSectionEmpty = 3553; // "注册表为空"
} // namespace texts

// The text of a string-table entry, with the query texts registered.
QString queryText(int id);
void registerQueryStrings();

// Messages shown with their literal texts (no string-table id).
inline const QString kMustSelectNode = QStringLiteral("你必须选择一个节点");
inline const QString kSelectANode = QStringLiteral("select a node");
inline const QString kNotTwoChildren = QStringLiteral("Isn't two child tree");
inline const QString kProgramError = QStringLiteral("程序出错");
inline const QString kOneScanPoint = QStringLiteral("只能浏览一个检索点");
inline const QString kNoLimitFields = QStringLiteral("没有限制性检索字段");
inline const QString kNoQuotes = QStringLiteral("检索词不能包含双引号");

// "检索点【label】未定义": a row label that names no query point.
QString unknownQueryPointMessage(const QString& label);

// A term the user typed may not hold a double quote: the query string has no
// escape, so one would change the query's shape. Shows kNoQuotes and answers
// false for such a term.
bool acceptTypedTerm(const QString& term, platform::MessageSink& sink);

} // namespace query
