#pragma once
// The definition of one field or subfield as an editor window loads it before
// it admits a typed tag or code: every value of the settings section
// configuration\<format>\<tag>[\<subfield key>], in stored order, followed by
// ("problem", "0"); a section with no values gives ("problem", "1") alone.
// Shared by the bibliographic and the authority editor, which differ only in
// the format name they pass and in what they refuse before reading. Reads the
// store at each call (the MARC settings dialog can change it any time);
// trusts the tag and code only as names.

#include <QList>
#include <QPair>
#include <QString>

namespace platform {
class SettingsStore;
}

namespace editing {

using FieldSettings = QList<QPair<QString, QString>>;

// code: empty for a field, else the subfield's code ("|a"; "|A" reads the "|A1" section).
FieldSettings readfieldsettings(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                                const QString& code);
// What a field or subfield the window may not use loads: ("problem", "1") alone.
FieldSettings unknownfieldsettings();
// Whether the tag's definition says its field holds no subfields: its
// nosubfieldflag reads "True", in any case (the store keeps what was typed).
bool definedwithoutsubfields(const platform::SettingsStore& settings, const QString& format, const QString& tag);

} // namespace editing
