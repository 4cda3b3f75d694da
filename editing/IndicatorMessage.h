#pragma once
// What a field's definition allows in its two indicator positions
// (`indicator1`, `indicator2` of configuration\<format>\<tag>: "UN" for a
// blank-only position, else the inside of a character class such as "0,1,2"
// or "0-9") and the three-line message an editor window shows when typed
// indicators break them. Only the message: each window decides itself what
// it accepts (the bibliographic one gives a single typed character a blank,
// the authority one refuses it) and where an accepted pair goes. Reads the
// settings at each call; trusts the tag only as a name.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace editing {

struct IndicatorRules
{
    QString first;
    QString second;
};

IndicatorRules indicatorrules(const platform::SettingsStore& settings, const QString& format, const QString& tag);
// "<tag>指示符输入有误", then each position's rule on its own line, each line ended by "\n".
QString indicatormessage(const QString& tag, const IndicatorRules& rules);

} // namespace editing
