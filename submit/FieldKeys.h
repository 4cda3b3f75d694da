#pragma once
// Whether an edit changed what identifies a bibliographic record: five sets
// of cleaned key values (titles, names, subjects, classification numbers,
// standard numbers) gathered from the record as the window took it (its
// submit copy) and from the record under edit, compared as sets, so order
// and repetition of fields do not count. The tables depend on the format and,
// for MARC 21, on whether the Russian union database is the target. A format
// without tables ("zvqmarc") yields no keys. Reads the records only.

#include "record/colfield.h"

#include <QString>
#include <QStringList>

namespace editor {
struct EditorState;
}

namespace submit {

struct FieldKeySets
{
    QStringList title;
    QStringList name;
    QStringList subject;
    QStringList classification;
    QStringList standard;
};

// True when value equals none of list's entries 0 to last (always with last -1).
bool notinlist(int last, const QString& value, const QStringList& list);

// The distinct keys of one record, in the order of first appearance (no limit
// on their number).
FieldKeySets collectkeys(const colfield& record, const QString& format, int langgroup);

// True when any set of current differs from the same set of baseline.
bool collectfieldkeys(const colfield& baseline, const colfield& current, const QString& format, int langgroup);
// The window's question: its submit copy (an empty record when there is none)
// against its record under edit, for its format and language group.
bool collectfieldkeys(const editor::EditorState& state);

} // namespace submit
