/*
 * Reads the two indicator settings of a tag in a format and sets them under a heading that starts
 * with the tag.
 */
#include "editor/IndicatorMessage.h"

#include "editor/EditorTexts.h"
#include "editor/FieldConfig.h"

namespace editor {

IndicatorRules indicatorrules(const platform::SettingsStore& settings, const QString& format,
                              const QString& tag)
{
    return {configValue(settings, format, tag, QStringLiteral("indicator1")),
            configValue(settings, format, tag, QStringLiteral("indicator2"))};
}

QString indicatormessage(const QString& tag, const IndicatorRules& rules)
{
    const QString lf = QStringLiteral("\n");
    // The rules go in as stored; an empty one leaves its label with nothing after it.
    return tag + editorString(2217) + lf + QStringLiteral("指示符1取值范围:") + rules.first + lf
        + QStringLiteral("指示符2取值范围:") + rules.second + lf;
}

} // namespace editor
