#pragma once
// The text of an Explain record as a cataloguer reads it. Targets send their
// Explain records as plain text of element names and values, one a line,
// indented by level ("  recordCountActual: 24"); the names are English
// element names of the Explain schema. Each known name is replaced by its
// Chinese name, dates (YYYYMMDDhhmmss) are written out and the flags of
// availability and fees read 是/否; the indentation, unknown names and every
// other line stay as the target sent them. Trusts nothing of its input.

#include <QString>

namespace config {

QString explainDisplayText(const QString& record);

} // namespace config
