/*
 * Resets the editor colours to their defaults, then overwrites those for which the settings list
 * holds a decimal number under a matching name.
 */
#include "shell/ColourSettings.h"

#include "platform/core/SettingKeys.h"
#include "shell/ShellState.h"

#include <utility>

namespace shell {

bool loadColourSettings(const platform::SettingsStore& settings, EditorColours& colours)
{
    colours = EditorColours();
    EditorColours& c = colours;
    // Pairs each setting name with the field it fills; a new colour needs a row here to be read.
    const std::pair<const char*, qint64*> table[] = {
        {"unmodifycolor", &c.unmodifycolor}, {"addcolor", &c.addcolor},
        {"updatecolor", &c.updatecolor},     {"zdcolor", &c.zdcolor},
        {"allbackcolor", &c.allbackcolor},   {"allforecolor", &c.allforecolor},
        {"selbackcolor", &c.selbackcolor},   {"errorcolor", &c.errorcolor},
        {"warncolor", &c.warncolor},
    };
    bool allNumbers = true;
    const auto values = platform::readList(settings, platform::SettingList::EditorColours);
    for (const auto& [name, text] : values) {
        for (const auto& [slotName, colour] : table) {
            // The match is case-sensitive, and a name without a row is skipped without affecting
            // the result.
            if (name != QLatin1String(slotName))
                continue;
            bool ok = false;
            // Base 10 only: " 255 " is read as 255, while "0xFF" or an empty text keeps the
            // field's current value and makes the result false.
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
