#include "config/ConfigTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"

#include <QHash>

static void initConfigResources()
{
    Q_INIT_RESOURCE(config_strings);
}

namespace config {

void registerConfigStrings()
{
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
    static const QHash<int, QString> shared = {
        {textid::kOk, QStringLiteral("确定")},
        {textid::kCancel, QStringLiteral("取消(&C)")},
        {textid::kHelp, QStringLiteral("帮助")},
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
