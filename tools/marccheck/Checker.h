#pragma once
// Runs over one record what the cataloguing window's "数据检测" runs (its
// level and new-record flag decided as the menu decides them, unless -l gives
// them), then the document-type rules and the configurable checks of the
// selection, and writes the findings' lines. Keeps the validator's state, the
// classification's state and the subfield split between records, so that
// what was compiled from the settings serves every record. Reads the settings
// store it is given, which must outlive it; the records are the files', not
// trusted.

#include "editor/EditorState.h"
#include "tools/marccheck/ErrorStreamSink.h"
#include "tools/marccheck/LineWriter.h"
#include "tools/marccheck/Options.h"
#include "validation/RecordSubfields.h"
#include "validation/ValidatorState.h"

namespace platform {
class SettingsStore;
}

class Checker
{
public:
    Checker(const Options& options, const platform::SettingsStore& settings, OutputStreams& streams);
    // False when the record had findings. The record is normalised by the data check.
    bool check(colfield& record, qint64 number);
    ErrorStreamSink sink;

private:
    int groupOf(const colfield& record) const;
    // Prints each non-empty piece of text between separators as a finding line.
    void print(qint64 number, const QString& text, QStringView separator, bool* clean);
    const Options& m_o;
    const platform::SettingsStore& m_settings;
    validation::ValidatorState m_state;
    mutable editor::EditorState m_classification;
    LineWriter m_out;
    validation::RecordSubfields m_split;
    QString m_dataText;
};
