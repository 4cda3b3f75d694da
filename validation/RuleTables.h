#pragma once
// The six built-in rule tables of the data check (brief and full level of the
// Western, Chinese/Japanese and Russian databases), their adaptation to the
// document type, and the structural check against them. The only change it
// makes to the record: indicators that a rule allows one way only are set
// silently (the union catalogue expects them so; callers pass a copy).
#include "record/colfield.h"

#include <QString>

namespace platform {
class SettingsStore;
}

namespace validation {

struct FindingLists;
class RecordSubfields;

// The rule string of a language group at a level, as stored (T1..T6); empty
// for a group outside 0 to 3.
QString ruleTable(int langgroup, const QString& level);
// The table adapted to the document type and subtype.
QString adaptedRuleTable(int langgroup, int doctype, int subtype, const QString& level);

// Whether the level text is the one-letter level ("X", "J", "S"): compared
// in place, as the data check asks it several times a record.
inline bool isLevel(const QString& level, char16_t letter)
{
    return level.size() == 1 && level.front() == QChar(letter);
}

struct RuleTableInput
{
    QString format;
    int langgroup = 0;
    int doctype = 0;
    int subtype = -1;
    QString level;
    bool newRecord = false;
};

// True when nothing was reported into the error list.
bool checkruletable(colfield& record, const RuleTableInput& input, const platform::SettingsStore& settings,
                    FindingLists& lists);
// The same on the record's split (made from this record and kept in step: the
// check changes indicators only).
bool checkruletable(colfield& record, const RecordSubfields& split, const RuleTableInput& input,
                    const platform::SettingsStore& settings, FindingLists& lists);

} // namespace validation
