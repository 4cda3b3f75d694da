/*
 * Reads a field's two indicator rules and words them as a refusal; the caller passes in the rules
 * it judged by, so the message quotes exactly those.
 */
#include "editing/IndicatorMessage.h"

#include "shell/InterfaceTexts.h"
#include "shell/FieldDefinitions.h"

namespace editing {

IndicatorRules indicatorrules(const platform::SettingsStore& settings, const QString& format, const QString& tag)
{
    return {shell::readDefinition(settings, format, tag, QStringLiteral("indicator1")),
            shell::readDefinition(settings, format, tag, QStringLiteral("indicator2"))};
}

QString indicatormessage(const QString& tag, const IndicatorRules& rules)
{
    const QString lf = QStringLiteral("\n");
    // Rules appear as stored, "UN" included; an empty one leaves nothing after its colon.
    return tag + shell::uiString(2217) + lf + QStringLiteral("指示符1取值范围:") + rules.first + lf
           + QStringLiteral("指示符2取值范围:") + rules.second + lf;
}

} // namespace editing
