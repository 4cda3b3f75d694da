/*
 * Judges typed indicators position by position against the definition's rules. checkindicator
 * reads both rules once, splits the value into two positions, and fills either the display text or
 * a refusal that quotes those same rules.
 */
#include "editing/IndicatorCheck.h"

#include "editing/IndicatorMessage.h"

#include <QRegularExpression>

namespace editing {

bool indicatorallowed(const QString& character, const QString& rule)
{
    // A comma separates a rule's items and is never an indicator.
    if (character == QLatin1String(","))
        return false;
    if (rule == QLatin1String("UN"))
        return character == QLatin1String(" ");
    // Also lets an empty position pass an empty rule.
    if (character == rule)
        return true;
    if (rule.isEmpty() || character.size() != 1)
        return false;
    QString inside = rule;
    if (inside.startsWith(QLatin1Char('!')))
        inside[0] = QLatin1Char('^');
    // Rule "!0-9" becomes "^[^0-9]$"; one that makes no valid class, such as "9-0", refuses the
    // character.
    const QRegularExpression cls(QStringLiteral("^[") + inside + QStringLiteral("]$"));
    return cls.isValid() && cls.match(character).hasMatch();
}

IndicatorVerdict checkindicator(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                                const QString& value)
{
    const IndicatorRules rules = indicatorrules(settings, format, tag);
    QString a;
    QString b;
    // Any length but 1 or 2 leaves both positions empty, which passes only where both rules are
    // empty.
    if (value.size() == 2) {
        a = value.at(0);
        b = value.at(1);
    } else if (value.size() == 1) {
        a = value;
        b = QStringLiteral(" ");
    }
    IndicatorVerdict verdict;
    verdict.allowed = indicatorallowed(a, rules.first) && indicatorallowed(b, rules.second);
    if (verdict.allowed)
        verdict.shown = QString(a + b).replace(QLatin1Char(' '), QLatin1Char('_'));
    else
        verdict.message = indicatormessage(tag, rules);
    return verdict;
}

} // namespace editing
