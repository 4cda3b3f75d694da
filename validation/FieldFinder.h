#pragma once
// Questions the data check, the rule tables and the document-type rules ask
// of the record under check: where is the first field of a tag with real
// content, what cataloguing level has the record, is it new to the union
// catalogue. Pure reads of the record and the settings store.
#include "record/colfield.h"

#include <QString>

namespace platform {
class SettingsStore;
}

namespace validation {

class RecordSubfields;

// Tag equality for the scans over a record's fields, inline for three-character tags.
inline bool sameTag(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() != 3)
        return a == b;
    return a.at(0) == b.at(0) && a.at(1) == b.at(1) && a.at(2) == b.at(2);
}

// The 1-based position of the first field with the tag that has a non-blank
// subfield (of exactly that code when one is given) or, without a code, is a
// control field with non-blank content; 0 when none.
int findfield(const colfield& record, const QString& tag, const QString& code = QString());
int findfield(const RecordSubfields& split, const QString& tag, const QString& code = QString());
// "S" own holdings, "X" full level, "J" brief level.
QString cataloginglevel(const colfield& record, const QString& format, int doctype, int langgroup,
                        const platform::SettingsStore& settings);
// The same, read from a split of the record (current with it).
QString cataloginglevel(const RecordSubfields& split, const QString& format, int doctype, int langgroup,
                        const platform::SettingsStore& settings);
// New for the union catalogue: no $a of the first 099 begins with "MRV " or
// "MRVB" (exactly, case-sensitive), or that 099's first $b is "n".
bool isnewunionrecord(const colfield& record, const QString& format);
// 001 holds a union control number ("MRV " and anything).
bool hasUnionControlNumber(const colfield& record, const QString& format);
// The own library code (QuillcatClient, section institution, value name).
QString ownLibraryCode(const platform::SettingsStore& settings);
// A field definition value (section configuration\{format}\{tag}).
QString fieldConfig(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                    const QString& name);
// The tags from..to whose definitions make them usable (field set, update not "True").
QStringList configuredTags(const platform::SettingsStore& settings, const QString& format, int from, int to);
// The first of the tags that holds a non-blank $a.
bool anyHoldsA(const colfield& record, const QStringList& tags);
bool anyHoldsA(const RecordSubfields& split, const QStringList& tags);

} // namespace validation
