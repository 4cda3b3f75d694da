#include "editing/NewIndicators.h"

#include "editing/ControlField.h"
#include "shell/FieldDefinitions.h"

namespace editing {

QString newfieldindicators(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                           const QString& given)
{
    if (!takesindicators(tag))
        return QString();
    if (given.size() >= 2)
        return given;
    const bool plain = shell::readDefinition(settings, format, tag, QStringLiteral("nosubfieldflag"))
                           .compare(QLatin1String("True"), Qt::CaseInsensitive)
                       == 0;
    return plain ? QString() : QStringLiteral("  ");
}

} // namespace editing
