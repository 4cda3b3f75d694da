#pragma once
// The status a record grid's row carries and the colour it shows, one rule
// for both editor windows. A row is "unmodify" as read, "add" once added,
// "update" once changed, "zd" (field) or "zzd" (subfield) in a template; a
// check marks it "ERROR" or "Warning" for its colour only, without changing
// the word. An added row stays "add" through later edits until the record is
// saved (which makes every row "unmodify") or a check colours it. Pure
// functions of the words and the window's colours; where the word is kept
// (the status cell, the marker's data) is each window's.

#include "shell/ShellState.h"

#include <QString>

namespace editing {

struct RowStatusChange
{
    bool changes = false;   // false: the row keeps its word and colour
    QString status;         // the word the row keeps from now on
    qint64 colour = -1;     // the colour its cells take; -1 for none
};

// What a row now showing current becomes when given is set.
RowStatusChange rowstatuschange(const shell::EditorColours& colours, const QString& current,
                                const QString& given);
// Whether a check's mark (it colours, it leaves the word).
bool ischeckmark(const QString& status);
// Whether the word (or a node's image) tells an edit not saved yet: "add" or
// "update"; a save turns such a row "unmodify" and its node plain again.
bool showsedit(const QString& status);

} // namespace editing
