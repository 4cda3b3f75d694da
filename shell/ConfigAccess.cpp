#include "shell/ConfigAccess.h"

#include "platform/core/SettingsStore.h"
#include "shell/ShellHelpers.h"

namespace shell {

QString getConfig(const QString& format, const QString& tag, const QString& valueName,
                  const QString& subfieldCode)
{
    QString section = QStringLiteral("configuration\\") + format + QLatin1Char('\\') + tag;
    if (!subfieldCode.isEmpty())
        section += QLatin1Char('\\') + subfieldKey(false, subfieldCode);
    const QString value = platform::readSetting(platform::kInstallKey, section, valueName);
    if (value.isEmpty() && valueName == QLatin1String("nosubfieldflag"))
        return QStringLiteral("False");
    return value;
}

QString getDefaultHostUser()
{
    const QString host = platform::readSetting(platform::kClientKey, QStringLiteral("defaulthost1"),
                                               QStringLiteral("hostname"));
    return platform::readSetting(platform::kClientKey, QStringLiteral("hosts\\") + host,
                                 QStringLiteral("username"));
}

namespace {

void deleteKeyTree(platform::SettingsStore& store, const QString& keyPath)
{
    // The store deletes only keys without subkeys, so remove the children first.
    for (const QString& child : store.subkeys(keyPath))
        deleteKeyTree(store, keyPath + QLatin1Char('\\') + child);
    store.deleteKeyIfLeaf(keyPath);
}

} // namespace

bool deleteRegKey(const QString& keyPath)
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
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    // Removing the whole per-user root or an application key would wipe every setting.
    if (path.isEmpty() || !path.contains(QLatin1Char('\\')))
        return true;
    platform::SettingsStore& store = platform::settings();
    if (store.keyExists(path))
        deleteKeyTree(store, path);
    return true;
}

} // namespace shell
