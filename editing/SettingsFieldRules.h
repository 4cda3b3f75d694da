#pragma once
// The field definitions a record document asks (DocumentRules.h), answered from
// the settings store by the rules both windows share: the definition sections
// (FieldSettings.h: "problem", "repeat"), the indicator check, the typed field
// content, a new field's indicators, the blank rule and the pasted field.
// Reads the store at each call; owns nothing; trusts the store and format name
// it is given to outlive it.

#include "editing/DocumentRules.h"

namespace platform {
class SettingsStore;
}

namespace editing {

class SettingsFieldRules : public FieldRules
{
public:
    SettingsFieldRules(const platform::SettingsStore& settings, const QString& format)
        : m_settings(settings), m_format(format)
    {
    }

    bool fieldDefined(const QString& tag) const override;
    bool fieldRepeatable(const QString& tag) const override;
    bool subfieldDefined(const QString& tag, const QString& code) const override;
    bool subfieldRepeatable(const QString& tag, const QString& code) const override;
    IndicatorAnswer indicators(const QString& tag, const QString& value) const override;
    TypedFieldText fieldText(const QString& tag, const QString& typed) const override;
    QString newIndicators(const QString& tag, const QString& given) const override;
    QString subfieldData(const QString& tag, const QString& code, const QString& typed) const override;
    PastedFieldText pastedField(const FieldClip& clip) const override;

private:
    QString definition(const QString& tag, const QString& code, const QString& name) const;

    const platform::SettingsStore& m_settings;
    QString m_format;
};

} // namespace editing
