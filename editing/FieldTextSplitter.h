#pragma once
// Normalises a typed field text before it becomes a field's content: walks
// it from delimiter to delimiter and drops the blanks typed before the first
// delimiter and between a code and its data; each subfield's data keeps its
// trailing blanks (Blanks.h: the flag "B" drops them, "T" and "B" keep the
// leading ones); in the CNMARC linking fields (4XX, 604) only "|1" separates
// top-level subfields.
// For the local number field 099 the record's stored first $a wins over a
// typed one. Reads the record and the settings, writes nothing; any typed
// text is accepted, and one it cannot split is reported by an empty answer.

#include "platform/core/SettingsStore.h"
#include "record/colfield.h"

#include <QString>

#include <optional>

namespace editing {

// The rebuilt text; the empty text for fewer than two characters; no value when a
// delimiter has no code after it (the caller keeps its text from before the edit).
std::optional<QString> splitfieldtext(const platform::SettingsStore& settings,
                                      const QString& format, const colfield& record,
                                      const QString& text, const QString& tag);

} // namespace editing
