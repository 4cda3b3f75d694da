/*
 * Keeps one process-wide set of hooks and tests the needed one at each call, so a hook installed
 * later takes effect from the next call.
 */
#include "platform/core/ShellHooks.h"

#include "platform/core/SettingsStore.h"

#include <cstdio>

namespace platform {

ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

QString callGetConfig(const QString& format, const QString& tag, const QString& valueName,
                      const QString& subfieldCode)
{
    if (shellHooks().getConfig)
        return shellHooks().getConfig(format, tag, valueName, subfieldCode);
    // Format "f", tag "245" and subfield "a" give "configuration\f\245\a"; an empty subfield code
    // stops at "configuration\f\245".
    QString section = QStringLiteral("configuration\\") + format + QLatin1Char('\\') + tag;
    if (!subfieldCode.isEmpty())
        section += QLatin1Char('\\') + subfieldCode;
    return readSetting(kInstallKey, section, valueName);
}

void callShowError(int errorNumber, const QString& text)
{
    if (shellHooks().showError) {
        shellHooks().showError(errorNumber, text);
        return;
    }
    std::fprintf(stderr, "error %d %s\n", errorNumber, text.toUtf8().constData());
}

} // namespace platform
