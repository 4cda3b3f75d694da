#pragma once
// The five configurable checks of a record, driven by the rules of its format
// in the settings store (sections {format}\member, {format}\{tag}, bitvalue,
// bitcurvalue and corresp under the validator's rule root), as the validator
// state's RuleCache compiled them (again after every change of the store). Each reports its
// findings through ValidatorState::addCheckError and stops when the state's
// limit is passed; none changes the record. Rules come from outside: a
// missing, malformed or out-of-range value skips its item, never throws.
#include "record/colfield.h"

#include <QString>

#include <optional>

class RecordTagIndex;

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace validation {

class FormatRules;
class RecordSubfields;
class ValidatorState;

struct CheckContext
{
    const platform::SettingsStore& settings;
    platform::MessageSink& messages;
    ValidatorState& state;
    // The record's subfields split once for every check of a run (CheckMarc
    // sets it); without it each check splits the record itself.
    const RecordSubfields* subfields = nullptr;
};

// The compiled rules of the format, as the state's cache holds them for the store.
FormatRules& compiledRules(CheckContext& ctx, const QString& format);

// The context's split of the record, or one of its own in own.
const RecordSubfields& splitOf(const CheckContext& ctx, const colfield& record,
                               std::optional<RecordSubfields>& own);

// Check 1: mandatory fields and subfields. Without a member list for the
// format it shows "注册表出错" and reports nothing; the answer then is false
// (no success box is due), true otherwise.
bool checkNecessary(CheckContext& ctx, const colfield& record, const QString& format);
// Check 2: field and subfield definitions.
void checkField(CheckContext& ctx, const colfield& record, const QString& format);
// Check 3: value ranges of coded positions.
void checkValue(CheckContext& ctx, const colfield& record, const QString& format);
// Check 4: constraints between positions.
void checkBitLimit(CheckContext& ctx, const colfield& record, const QString& format);
// Check 5: fields that the presence of other fields requires.
void checkFieldLimit(CheckContext& ctx, const colfield& record, const QString& format);

// Reports (kind 8) every code of the comma list missing from the field at position.
void checkSubNecessary(CheckContext& ctx, const colfield& record, const QString& tag, const QString& list,
                       int fieldPosition);

struct FieldReference;
// A reference "200" is present when the record has the tag, "200 |a" when its
// first field with the tag has exactly that subfield code. The record is the
// index's: the check asks a few dozen references of every record.
bool isPresent(const RecordTagIndex& record, const FieldReference& reference, const QString& format);

} // namespace validation
