#pragma once
// Whether typed indicators are allowed by a field's definition (`indicator1`,
// `indicator2`: "UN" for a blank-only position, or the inside of a character
// class such as "0,1,2" or "0-9"), and the three-line message that tells the
// cataloguer what each position allows. Reads the settings at each use;
// trusts nothing typed.

#include "platform/core/SettingsStore.h"

#include <QString>

namespace editing {

// One indicator character against one position's rule.
bool indicatorallowed(const QString& character, const QString& rule);

struct IndicatorVerdict
{
    bool allowed = false;
    QString shown;   // the two positions with blanks as "_" (allowed only)
    QString message; // the refusal's three lines (refused only)
};

// value: the typed characters, blanks as blanks ("_" already turned into blanks).
IndicatorVerdict checkindicator(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                                const QString& value);

} // namespace editing
