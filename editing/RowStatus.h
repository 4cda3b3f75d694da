#pragma once
// The status a record grid's row carries and the colour it shows, one rule
// for both editor windows. A row is Unmodified as read, Added once added,
// Updated once changed, TemplateField or TemplateSubfield in a template; a
// check marks it Error or Warning for its colour only, without changing the
// status. An added row stays Added through later edits until the record is
// saved (which makes every row Unmodified) or a check colours it. Pure
// functions of the statuses and the window's colours; where the status is kept
// (the status cell, the marker's data) is each window's, and it is kept there
// as its word ("unmodify", "add", "update", "zd", "zzd", "ERROR", "Warning";
// none empty), which statusword and statusofword turn to and from.

#include "shell/ShellState.h"

#include <QString>

namespace editing {

enum class RowStatus { None, Unmodified, Added, Updated, TemplateField, TemplateSubfield, Error, Warning };

// The word a row keeps for the status; empty for None.
QString statusword(RowStatus status);
// The status a kept word names; None for an empty or unknown word.
RowStatus statusofword(const QString& word);

struct RowStatusChange
{
    bool changes = false;               // false: the row keeps its status and colour
    RowStatus status = RowStatus::None; // the status the row keeps from now on
    qint64 colour = -1;                 // the colour its cells take; -1 for none
};

// What a row now showing current becomes when given is set.
RowStatusChange rowstatuschange(const shell::EditorColours& colours, RowStatus current, RowStatus given);
// Whether a check's mark (it colours, it leaves the status).
bool ischeckmark(RowStatus status);
// Whether the status (or a node's image) tells an edit not saved yet: Added or
// Updated; a save turns such a row Unmodified and its node plain again.
bool showsedit(RowStatus status);

} // namespace editing
