#include "shell/ColourSettings.h"

#include "platform/core/SettingsStore.h"
#include "shell/ShellState.h"

#include <utility>

namespace shell {

bool loadColourSettings(const platform::SettingsStore& settings)
{
    ShellState& state = shellState();
    state.colours = EditorColours();
    EditorColours& c = state.colours;
    const std::pair<const char*, qint64*> table[] = {
        {"unmodifycolor", &c.unmodifycolor}, {"addcolor", &c.addcolor},
        {"updatecolor", &c.updatecolor},     {"zdcolor", &c.zdcolor},
        {"allbackcolor", &c.allbackcolor},   {"allforecolor", &c.allforecolor},
        {"selbackcolor", &c.selbackcolor},   {"errorcolor", &c.errorcolor},
        {"warncolor", &c.warncolor},
    };
    bool allNumbers = true;
    const QString key = state.folders.localSettingsKey.isEmpty() ? platform::kInstallKey
                                                             : state.folders.localSettingsKey;
    const auto values = settings.readSection(key, QStringLiteral("colorset"));
    for (const auto& [name, text] : values) {
        for (const auto& [slotName, colour] : table) {
            if (name != QLatin1String(slotName))
                continue;
            bool ok = false;
            const qint64 value = text.trimmed().toLongLong(&ok);
            if (ok)
                *colour = value;
            else
                allNumbers = false;
        }
    }
    return allNumbers;
}

} // namespace shell
