#include "editing/FieldSettings.h"

#include "shell/FieldDefinitions.h"
#include "platform/core/SettingsStore.h"

namespace editing {

namespace {

FieldSettings::value_type problem(const char* value)
{
    return {QStringLiteral("problem"), QLatin1String(value)};
}

} // namespace

FieldSettings unknownfieldsettings()
{
    return {problem("1")};
}

FieldSettings readfieldsettings(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                                const QString& code)
{
    FieldSettings values = shell::readDefinitionSection(settings, format, tag, code);
    if (values.isEmpty())
        return unknownfieldsettings();
    values.append(problem("0"));
    return values;
}

} // namespace editing
