#pragma once
// The built-in data check of a record: ISBN and ISSN, the leader rules and
// their normalisation, subfield codes, repeat limits, the rule tables, the
// fixed positions and dates at full level and the library code. Findings are
// collected per field, written as lines of the check result text ("(row)ERROR:"
// or "(row)Warning:", a TAB, the tag and the findings, then LF CR) and shown
// as row colours on the grid. The record handed in is the one judged and the
// one normalised (leader positions, indicators): callers pass a copy.
#include "record/colfield.h"

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace validation {

class CheckGrid;
class RecordSubfields;

struct DataCheckInput
{
    QString format; // the window's format: decides the ISBN and ISSN tags
    int langgroup = 0;
    int doctype = 0;
    int subtype = -1;
    QString level;          // "X", "J", "S" or anything else
    bool newRecord = false; // new to the union catalogue
    bool isbnTest = true;
    // Where the ISBN and ISSN test shows a bad character ("ISBN有误"); none:
    // the finding alone tells.
    platform::MessageSink* messages = nullptr;
};

// True when nothing failed. resultText receives the lines (emptied first,
// before the library code check, as the result list shows only this run).
// split: the record's subfields split before the check (by a caller that
// checks the record more ways); used where the leader's normalisation leaves
// it whole, else the check splits the record itself.
bool checkdata(colfield& record, const DataCheckInput& input, const platform::SettingsStore& settings,
               CheckGrid& grid, QString& resultText, const RecordSubfields* split = nullptr);

// What the menu command decides before it runs the check.
struct DataCheckPlan
{
    bool run = false;
    QString level;
    bool newRecord = false;
    int langgroup = 0;
};
// New to the union catalogue: the language group from the record, the level
// from cataloginglevel. Marked "u" in 099 $b: not new, level "X" for a union
// control number in 001. Otherwise nothing runs. recomputedGroup is the group
// the window derives from the record (its classification). split: a split of
// the record, current with it, that the level may be read from.
DataCheckPlan planDataCheck(const colfield& record, const QString& format, int doctype, int langgroup,
                            int recomputedGroup, const platform::SettingsStore& settings,
                            const RecordSubfields* split = nullptr);

// The copy the menu command checks: every field appended by tag, indicators and content.
ColfieldPtr checkCopy(const colfield& record, const QString& format);

// The setting that lists the library codes exempt from the library code check.
inline const char* const kExemptCodesName = "exemptcodes";

} // namespace validation
