#pragma once
// The document-type rules of a full-level record: its leader and coded fields
// must agree with the document type and subtype chosen for it and with the
// language of its union database. Every failed rule appends one line
// ("ERROR: ...", then LF CR) to the check result text; the record is only read.
#include "record/colfield.h"

#include <QString>

namespace validation {

// Runs doctyperules at level "X"; true (and nothing written) at any other level.
bool checkdoctype(const colfield& record, const QString& format, int langgroup, int doctype, int subtype,
                  const QString& level, QString& resultText);
bool doctyperules(const colfield& record, const QString& format, int langgroup, int doctype, int subtype,
                  QString& resultText);

} // namespace validation
