#include "shell/ConfigAccess.h"

#include "platform/core/SettingKeys.h"

using platform::Setting;

namespace shell {

QString getDefaultHostUser(const platform::SettingsStore& settings)
{
    return platform::readValue(settings, Setting::HostUser, platform::readValue(settings, Setting::UploadHost));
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
