#pragma once
// Reads of the per-format field definitions (section
// configuration\<format>\<tag>[\<subfield key>] under the installation key) from
// a given settings store, at each use: the definitions can change while a
// window is open (the MARC settings dialog), so nothing is cached.

#include "platform/core/SettingsStore.h"

#include <QString>

namespace editing {

QString configSection(const QString& format, const QString& tag, const QString& code = QString());
// One value; "nosubfieldflag" reads "False" when missing, as the shell's reader does.
QString configValue(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                    const QString& valueName, const QString& code = QString());
// Whether a value is exactly "True" (the store's spelling of a set flag).
bool configFlag(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                const QString& valueName, const QString& code = QString());
// A value of the per-installation key (QuillcatClient\myapp) or the client key.
QString installSetting(const platform::SettingsStore& settings, const QString& section, const QString& name);
QString clientSetting(const platform::SettingsStore& settings, const QString& section, const QString& name);

} // namespace editing
