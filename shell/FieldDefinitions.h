#pragma once
// The one reader of the per-format field definitions: section
// configuration\<format>\<tag>[\<subfield key>] under the installation key,
// written by the MARC settings dialog and the seed. They are data (a section
// for every tag a format defines), not program keys, so they are named by
// format, tag and subfield code rather than listed in the key table
// (platform/core/SettingKeys.h). Read at each use: the dialog can change them
// while a window is open.

#include "platform/core/SettingsStore.h"

#include <QString>

namespace shell {

// The section of a tag, or of one of its subfields ("$a", "|a": the subfield key).
QString definitionSection(const QString& format, const QString& tag, const QString& code = QString());
// One value; "nosubfieldflag" reads "False" when missing.
QString readDefinition(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                       const QString& valueName, const QString& code = QString());
// Whether a value is exactly "True" (the store's spelling of a set flag).
bool readDefinitionFlag(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                        const QString& valueName, const QString& code = QString());
// Every value of a definition's section, in stored order.
platform::SettingPairs readDefinitionSection(const platform::SettingsStore& settings, const QString& format,
                                             const QString& tag, const QString& code = QString());

} // namespace shell
