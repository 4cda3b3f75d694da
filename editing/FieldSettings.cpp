/*
 * Reads a field's or subfield's definition from the settings and adds a "problem" pair to the
 * list, so one list carries both the values and whether a definition was found.
 */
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

bool definedwithoutsubfields(const platform::SettingsStore& settings, const QString& format, const QString& tag)
{
    // Any other text, an empty one included, answers false.
    return shell::readDefinition(settings, format, tag, QStringLiteral("nosubfieldflag"))
               .compare(QLatin1String("True"), Qt::CaseInsensitive)
           == 0;
}

FieldSettings readfieldsettings(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                                const QString& code)
{
    FieldSettings values = shell::readDefinitionSection(settings, format, tag, code);
    if (values.isEmpty())
        return unknownfieldsettings();
    // Goes last, so the stored pairs keep their order.
    values.append(problem("0"));
    return values;
}

} // namespace editing
