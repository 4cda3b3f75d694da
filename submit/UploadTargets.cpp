#include "submit/UploadTargets.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"

namespace submit {

namespace {

// Only "False" and the empty text switch a target off: the settings dialog
// writes "True" or "False", and anything else was meant as on.
bool targetOn(const QString& value)
{
    return !value.isEmpty() && value != QLatin1String("False");
}

// The store matches value names without letter case, and so does the options
// dialog: a name imported as "DefaultHost1" is the one the dialog ticks.
bool named(const QString& name, const char* target)
{
    return name.compare(QLatin1String(target), Qt::CaseInsensitive) == 0;
}

} // namespace

void checkuploadtarget(const platform::SettingsStore& settings, platform::MessageSink& messages,
                       UploadTargetFlags& flags)
{
    const platform::SettingPairs values = platform::readList(settings, platform::SettingList::UploadTargets);
    if (values.isEmpty()) {
        messages.show(QStringLiteral("请设置上载设置"), platform::Buttons::Ok, platform::Icon::None, QString());
        return;
    }
    for (const auto& [name, value] : values) {
        if (named(name, "defaulthost1")) {
            flags[TargetUnionServer] = targetOn(value);
        } else if (named(name, "localehost")) {
            flags[TargetLocalServer] = targetOn(value);
        } else if (named(name, "localedb")) {
            flags[TargetLocalStore] = targetOn(value);
        } else if (named(name, "localetarget")) {
            if (value.isEmpty()) {
                flags[TargetReturnToServer] = flags[TargetReturnToStore] = false;
            } else if (value == QLatin1String("file")) {
                flags[TargetReturnToServer] = false;
                flags[TargetReturnToStore] = true;
            } else if (value == QLatin1String("server")) {
                flags[TargetReturnToServer] = true;
                flags[TargetReturnToStore] = false;
            }
        }
    }
}

QString defaultUploadLanguage(const platform::SettingsStore& settings)
{
    return platform::readValue(settings, platform::Setting::UploadLanguage);
}

} // namespace submit
