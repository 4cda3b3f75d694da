#pragma once
// The configurable record check: up to five rule-driven checks in a fixed
// order, each outcome told in a message box, the run ending at the first check
// with findings. The switches come from the settings section checkmarc (mode
// -1) or from a selection string ("1" runs the check at that position).
// Borrows the store, the sink and the validator state; changes no record.
#include "record/colfield.h"

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace validation {

class RecordSubfields;
class ValidatorState;

// The settings keys of the five checks, in the order they run.
const QStringList& checkSwitchKeys();
// The captions of the five checks and their success texts.
const QStringList& checkCaptions();
const QStringList& checkSuccessTexts();

// A switch value that reads as on: "true" in any letter case.
bool switchIsOn(const QString& value);
// The five switches of section checkmarc as a selection ("00000" without it).
QString storedSelection(const platform::SettingsStore& settings);

// True when every selected check found nothing. split: the record's subfields
// split already (by a caller that checks the record more ways), else CheckMarc splits them.
bool CheckMarc(int mode, const QString& selection, const colfield& record, const QString& format,
               const platform::SettingsStore& settings, platform::MessageSink& messages, ValidatorState& state,
               const RecordSubfields* split = nullptr);

} // namespace validation
