#pragma once
// Two small checks of the data check: subfield codes outside the allowed
// letters, and tags that may occur at most twice with content. They read the
// field definitions of the format and append to the given finding list.
#include "record/colfield.h"

#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace validation {

class RecordSubfields;

// Warnings "子字段名|X不正确;"; true when none was written.
bool checksubfieldcodes(const colfield& record, const QString& format, int langgroup,
                        const platform::SettingsStore& settings, QStringList& warnings);
bool checksubfieldcodes(const RecordSubfields& split, const QString& format, int langgroup,
                        const platform::SettingsStore& settings, QStringList& warnings);
// The number of fields with the tag that have content; "只能重复2次;" for every one after the second.
int checkrepeatlimit(const colfield& record, const QString& tag, QStringList& errors);
int checkrepeatlimit(const RecordSubfields& split, const QString& tag, QStringList& errors);
// A control field with non-blank content, or a data field with a non-blank subfield.
bool hasContent(const field& f);
// The same of field index (0-based) of a split record.
bool hasContent(const RecordSubfields& split, int index);

} // namespace validation
