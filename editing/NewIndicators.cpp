/*
 * Settles a new field's indicators by its tag first, then by the given pair, then by the field
 * definition.
 */
#include "editing/NewIndicators.h"
#include "editing/FieldSettings.h"

#include "editing/ControlField.h"
#include "shell/FieldDefinitions.h"

namespace editing {

QString newfieldindicators(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                           const QString& given)
{
    if (!takesindicators(tag))
        return QString();
    // A lone character counts as not given.
    if (given.size() >= 2)
        return given;
    return definedwithoutsubfields(settings, format, tag) ? QString() : QStringLiteral("  ");
}

} // namespace editing
