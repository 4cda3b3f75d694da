#pragma once
// The indicators a field gets when it is added or pasted into a record, one
// rule for both editor windows: the leader and the control fields none (with
// indicators the record would take a field for a data field and split its
// data), a given pair as given, a field defined without subfields
// (`nosubfieldflag`) none, any other field two blanks. The given pair is
// taken as it is: a window that shows blanks as "_" turns them back first.
// Reads the field definitions at each call.

#include "platform/core/SettingsStore.h"

#include <QString>

namespace editing {

QString newfieldindicators(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                           const QString& given);

} // namespace editing
