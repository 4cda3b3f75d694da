#pragma once
// The two clean-up passes over a record before it leaves the client (the
// upload copy, the copy of a server duplicate, the local save): the field
// definitions of the record's format decide which fields and subfields go
// through (a tag or code without a definition, or one the cataloguer may
// redefine, "update" "True", is removed; for the Russian union database only
// what "Rusupdate" or "Rusdefine" marks "True" passes), and blank fields,
// blank subfields and trailing line breaks are removed. Both change the
// record they are given in place and read the definitions at each use.
// The leader field "000" always stays: without it no record can be written.

#include "record/colfield.h"

#include <QString>

namespace platform {
class SettingsStore;
}

namespace submit {

// langgroup 3 is the Russian union database. True when it ran through the record.
bool applyupdaterights(colfield& record, const QString& format, int langgroup,
                       const platform::SettingsStore& settings);
bool removeemptyfields(colfield& record);

} // namespace submit
