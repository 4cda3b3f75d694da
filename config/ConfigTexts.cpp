/*
 * Supplies interface texts by number and makes sure the tables behind them are loaded before the
 * first lookup. Both lookup functions call registerConfigStrings themselves, so callers need no
 * set-up order.
 */
#include "config/ConfigTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"

#include <QHash>

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initConfigResources()
{
    Q_INIT_RESOURCE(config_strings);
}

namespace config {

void registerConfigStrings()
{
    // The static's initialiser runs once; the reload comes last, after the resources and the
    // shell's strings are in place.
    static const bool registered = [] {
        initConfigResources();
        shell::registerShellStrings();
        platform::reloadStringTable();
        return true;
    }();
    (void)registered;
}

QString configText(int id)
{
    registerConfigStrings();
    const QString text = shell::uiString(id);
    if (!text.isEmpty())
        return text;
    // Reached only when the table has no text, so a table entry wins. An id missing here too
    // yields an empty string.
    static const QHash<int, QString> shared = {
        {textid::kOk, QStringLiteral("确定")},
        {textid::kCancel, QStringLiteral("取消(&C)")},
        {textid::kHelp, QStringLiteral("帮助")},
        {textid::kNoQueryPointsStored, QStringLiteral("注册表为空，请运行注册表生成程序")},
        {textid::kMenuDelete, QStringLiteral("删除(&D)")},
        {textid::kMenuInsert, QStringLiteral("插入(&I)")},
        {textid::kMenuInsertField, QStringLiteral("字段(&A)")},
        {textid::kMenuInsertSubfield, QStringLiteral("子字段(&S)")},
        {textid::kPopAddField, QStringLiteral("增加字段(&A)")},
        {textid::kPopAddSubfield, QStringLiteral("增加子字段(&S)")},
        {textid::kPopDelete, QStringLiteral("删除(&D)")},
        {textid::kFieldsRoot, QStringLiteral("编目字段")},
        {textid::kNotModifiable, QStringLiteral("该属性不可修改")},
    };
    return shared.value(id);
}

QStringList hostLanguages()
{
    registerConfigStrings();
    return {platform::loadString(textid::kLanguageGbk), platform::loadString(textid::kLanguageUcs2),
            platform::loadString(textid::kLanguageUtf8)};
}

} // namespace config
