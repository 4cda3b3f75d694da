/*
 * Builds the section path of a field definition and reads its values under the installation key.
 * The readers share definitionSection, so they agree on where a definition lives.
 */
#include "shell/FieldDefinitions.h"

#include "shell/ShellHelpers.h"

namespace shell {

QString definitionSection(const QString& format, const QString& tag, const QString& code)
{
    QString section = QStringLiteral("configuration\\") + format + QLatin1Char('\\') + tag;
    if (!code.isEmpty())
        section += QLatin1Char('\\') + subfieldKey(false, code);
    return section;
}

QString readDefinition(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                       const QString& valueName, const QString& code)
{
    const QString value = settings.readSetting(platform::kInstallKey, definitionSection(format, tag, code),
                                               valueName);
    // An empty stored value counts as missing here; under other names it comes back empty.
    if (value.isEmpty() && valueName == QLatin1String("nosubfieldflag"))
        return QStringLiteral("False");
    return value;
}

bool readDefinitionFlag(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                        const QString& valueName, const QString& code)
{
    // The comparison is exact, so "true", "1" and a missing value all mean not set.
    return readDefinition(settings, format, tag, valueName, code) == QLatin1String("True");
}

platform::SettingPairs readDefinitionSection(const platform::SettingsStore& settings, const QString& format,
                                             const QString& tag, const QString& code)
{
    return settings.readSection(platform::kInstallKey, definitionSection(format, tag, code));
}

} // namespace shell
