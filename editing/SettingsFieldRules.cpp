/*
 * Answers each question by reading the settings store anew with the held format, so a changed
 * setting counts from the next call. The yes/no questions go through definition(), where a missing
 * entry becomes an empty string; the others hand over to the shared rules and repack what those
 * return into the interface's own types.
 */
#include "editing/SettingsFieldRules.h"

#include "editing/Blanks.h"
#include "editing/ControlField.h"
#include "shell/FieldDefinitions.h"
#include "editing/FieldSettings.h"
#include "editing/IndicatorCheck.h"
#include "editing/NewIndicators.h"
#include "editing/PastedField.h"
#include "editing/TypedContent.h"

namespace editing {

QString SettingsFieldRules::definition(const QString& tag, const QString& code, const QString& name) const
{
    // The first pair with the name wins. A null string for no match equals neither "0" nor "NR",
    // so the callers below need no separate test for it.
    const FieldSettings values = readfieldsettings(m_settings, m_format, tag, code);
    for (const auto& value : values) {
        if (value.first == name)
            return value.second;
    }
    return QString();
}

bool SettingsFieldRules::fieldDefined(const QString& tag) const
{
    // Only an exact "0" counts as defined; a missing entry or another value means undefined.
    return definition(tag, QString(), QStringLiteral("problem")) == QLatin1String("0");
}

bool SettingsFieldRules::fieldRepeatable(const QString& tag) const
{
    // The default runs the other way from fieldDefined: without an entry the field counts as
    // repeatable, so a true here does not show that the field is defined.
    return definition(tag, QString(), QStringLiteral("repeat")) != QLatin1String("NR");
}

bool SettingsFieldRules::subfieldDefined(const QString& tag, const QString& code) const
{
    return definition(tag, code, QStringLiteral("problem")) == QLatin1String("0");
}

bool SettingsFieldRules::subfieldRepeatable(const QString& tag, const QString& code) const
{
    return definition(tag, code, QStringLiteral("repeat")) != QLatin1String("NR");
}

IndicatorAnswer SettingsFieldRules::indicators(const QString& tag, const QString& value) const
{
    const IndicatorVerdict verdict = checkindicator(m_settings, m_format, tag, value);
    return {verdict.allowed, verdict.message};
}

TypedFieldText SettingsFieldRules::fieldText(const QString& tag, const QString& typed) const
{
    const TypedContent entry = typedfieldcontent(m_settings, m_format, tag, typed);
    return {entry.accepted, entry.text};
}

QString SettingsFieldRules::newIndicators(const QString& tag, const QString& given) const
{
    return newfieldindicators(m_settings, m_format, tag, given);
}

QString SettingsFieldRules::subfieldData(const QString& tag, const QString& code, const QString& typed) const
{
    // This test has to come before the trimming: in such a field the blanks are part of the data,
    // and no flag may take them.
    if (keepstypedblanks(m_format, tag))
        return typed;
    return trimByFlag(typed,
                      shell::readDefinition(m_settings, m_format, tag, QStringLiteral("specialflag"), code));
}

PastedFieldText SettingsFieldRules::pastedField(const FieldClip& clip) const
{
    const PastedField pasted = pastedfield(m_settings, m_format, clip.cliprows, clip.cliptag, clip.clipindicators,
                                           clip.clipcontent);
    return {pasted.tag, pasted.indicators, pasted.content};
}

} // namespace editing
