#include "shell/ConfigAccess.h"

#include "platform/core/SettingsStore.h"
#include "shell/ShellHelpers.h"

namespace shell {

QString getConfig(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                  const QString& valueName, const QString& subfieldCode)
{
    QString section = QStringLiteral("configuration\\") + format + QLatin1Char('\\') + tag;
    if (!subfieldCode.isEmpty())
        section += QLatin1Char('\\') + subfieldKey(false, subfieldCode);
    const QString value = settings.readSetting(platform::kInstallKey, section, valueName);
    if (value.isEmpty() && valueName == QLatin1String("nosubfieldflag"))
        return QStringLiteral("False");
    return value;
}

QString getDefaultHostUser(const platform::SettingsStore& settings)
{
    const QString host = settings.readSetting(platform::kClientKey, QStringLiteral("defaulthost1"),
                                              QStringLiteral("hostname"));
    return settings.readSetting(platform::kClientKey, QStringLiteral("hosts\\") + host,
                                QStringLiteral("username"));
}

bool deleteRegKey(platform::SettingsStore& settings, const QString& keyPath)
{
    static const QStringList roots = {
        QStringLiteral("Software\\VB and VBA Program Settings\\"),
        QStringLiteral("Software\\") + platform::kRegistryRoot + QLatin1Char('\\'),
    };
    QString path = keyPath;
    for (const QString& root : roots) {
        if (path.startsWith(root, Qt::CaseInsensitive))
            path = path.mid(root.size());
    }
    // The store skips empty levels of a path, and so does this.
    const QStringList levels = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Removing the whole per-user root or an application key would wipe every setting.
    if (levels.size() < 2)
        return true;
    settings.deleteSection(levels.first(), levels.mid(1).join(QLatin1Char('\\')));
    return true;
}

} // namespace shell
