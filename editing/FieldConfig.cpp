#include "editing/FieldConfig.h"

#include "shell/ShellHelpers.h"

namespace editing {

QString configSection(const QString& format, const QString& tag, const QString& code)
{
    QString section = QStringLiteral("configuration\\") + format + QLatin1Char('\\') + tag;
    if (!code.isEmpty())
        section += QLatin1Char('\\') + shell::subfieldKey(false, code);
    return section;
}

QString configValue(const platform::SettingsStore& settings, const QString& format,
                    const QString& tag, const QString& valueName, const QString& code)
{
    const QString value = settings.readSetting(platform::kInstallKey,
                                               configSection(format, tag, code), valueName);
    if (value.isEmpty() && valueName == QLatin1String("nosubfieldflag"))
        return QStringLiteral("False");
    return value;
}

bool configFlag(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                const QString& valueName, const QString& code)
{
    return configValue(settings, format, tag, valueName, code) == QLatin1String("True");
}

QString installSetting(const platform::SettingsStore& settings, const QString& section,
                       const QString& name)
{
    return settings.readSetting(platform::kInstallKey, section, name);
}

QString clientSetting(const platform::SettingsStore& settings, const QString& section,
                      const QString& name)
{
    return settings.readSetting(platform::kClientKey, section, name);
}

} // namespace editing
