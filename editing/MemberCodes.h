#pragma once
// The subfield codes a tag offers, one list for both editor windows' code
// lists and pickers: the value names of the tag's definition's member section
// (configuration\<format>\<tag>\member) in the order the store keeps them,
// each as the record keys it ("|A1", how the case-blind store keeps "|A", is
// "|A"). Reads the store at each call; trusts the names only as names.

#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace editing {

// Empty when the tag is empty or none are configured.
QStringList membercodes(const platform::SettingsStore& settings, const QString& format, const QString& tag);

} // namespace editing
