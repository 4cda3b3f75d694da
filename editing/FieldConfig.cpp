/*
 * Passes each read on to one of two sources: field definitions go through the shell's definition
 * functions, other settings straight to the store the caller hands in. No result is kept between
 * calls.
 */
#include "editing/FieldConfig.h"

#include "shell/FieldDefinitions.h"

namespace editing {

QString configSection(const QString& format, const QString& tag, const QString& code)
{
    // The section name comes from the shell, so it is not assembled a second time here.
    return shell::definitionSection(format, tag, code);
}

QString configValue(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                    const QString& valueName, const QString& code)
{
    return shell::readDefinition(settings, format, tag, valueName, code);
}

bool configFlag(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                const QString& valueName, const QString& code)
{
    return shell::readDefinitionFlag(settings, format, tag, valueName, code);
}

QString installSetting(const platform::SettingsStore& settings, const QString& section, const QString& name)
{
    // Differs from clientSetting only in the root key, so the same section and name can give
    // different values in the two.
    return settings.readSetting(platform::kInstallKey, section, name);
}

QString clientSetting(const platform::SettingsStore& settings, const QString& section, const QString& name)
{
    return settings.readSetting(platform::kClientKey, section, name);
}

} // namespace editing
