/*
 * Turns the value names of a tag's member section into subfield keys, in the order the settings
 * give them.
 */
#include "editing/MemberCodes.h"

#include "shell/FieldDefinitions.h"
#include "shell/ShellHelpers.h"

namespace editing {

QStringList membercodes(const platform::SettingsStore& settings, const QString& format, const QString& tag)
{
    QStringList codes;
    // Without a tag the section name would be just "\member".
    if (tag.isEmpty())
        return codes;
    const auto names = shell::readDefinitionSection(settings, format, tag + QStringLiteral("\\member"));
    for (const auto& name : names)
        codes << shell::subfieldKey(true, name.first);
    return codes;
}

} // namespace editing
