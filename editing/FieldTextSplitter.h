#pragma once
// Normalises a typed field text before it becomes a field's content: walks
// it from delimiter to delimiter and drops the blanks typed before the first
// delimiter and between a code and its data; each subfield's data keeps its
// trailing blanks (Blanks.h: the flag "B" drops them, "T" and "B" keep the
// leading ones); in the CNMARC linking fields (4XX, 604) only "|1" separates
// top-level subfields, and the "|" of an embedded field in their data needs a
// code after it as a top-level one does.
// For the local number field 099 the record's stored first $a wins over a
// typed one. Reads the record and the settings, writes nothing; any typed
// text is accepted, and one it cannot split is reported by an empty answer.

#include "platform/core/SettingsStore.h"
#include "record/colfield.h"

#include <QString>

#include <optional>

namespace editing {

// The rebuilt text; a text of one character as it is; no value when a delimiter
// has no code after it, a lone "|" too, or an embedded field's "|" ends a linking
// field's subfield (the caller keeps its text from before the edit).
std::optional<QString> splitfieldtext(const platform::SettingsStore& settings, const QString& format,
                                      const colfield& record, const QString& text, const QString& tag);

// The data typed into one subfield (code "|a") as the same split reads it: a
// delimiter in it starts a subfield, so the answer is the split of code and
// data, less the code; data without a delimiter comes back as it is. No value
// when a delimiter has no code after it ("650|"): the subfield keeps its data,
// as a field row keeps its text, since no file could tell that "|" from data;
// in a linking field an embedded field's "|" ending the data ("|aA|bB|") neither.
std::optional<QString> splitsubfieldtext(const platform::SettingsStore& settings, const QString& format,
                                         const colfield& record, const QString& code, const QString& data,
                                         const QString& tag);

} // namespace editing
