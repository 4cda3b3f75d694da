#pragma once
// The way back from the line format of MarcLines.h: each record is a leader
// line, then one line per field ("TAG data" for a control field, "TAG I1I2 $a
// data $b data" for a data field), and records are parted by empty lines. The
// reader builds colfield records that writeIso2709 turns into exchange records;
// it trusts nothing in the text and names the first line it cannot read.
//
// A subfield starts at " $" followed by its one-character code and a blank (or
// the end of the line), as marcLines writes it; data that itself holds such a
// run cannot be told apart, as in every tool of this format. In the $1 of a
// CNMARC linking field, "|" stands for the embedded field's delimiter, as the
// dump shows it.

#include "record/colfield.h"

#include <QList>
#include <QString>

struct MarcLineRecord
{
    ColfieldPtr record;
    int firstLine = 0; // 1-based line of the leader
};

// False, with error naming the line, when a line is neither a leader nor a field.
// format is the record format given to the fields ("usmarc", "cnmarc" ...).
bool readMarcLines(const QString& text, const QString& format, QList<MarcLineRecord>* records, QString* error);
