#pragma once
// What the upload sessions need of the submit rules, the local save and the
// duplicate dialog, which are built beside them. Each is a plain function the
// registration fills in; one left empty is not available and the session
// does without it: no stamp, no update-rights filter, no empty-field removal,
// no field keys (the record goes as encoded), no local save, no duplicate
// dialog (as if it were cancelled).
//
// To connect after the merge (submit::CatalogWorkflow builds the session):
//   stampcatalogingsource  the cataloguing-source stamp
//   applyupdaterights      the update-rights filter, with the target database
//   removeemptyfields      the empty-field removal
//   collectfieldkeys       the field keys compared with the baseline copy
//   savetolocalstore       the local save of the window (CatalogWorkflow)
//   askDuplicate           FormRepDlg over the server's record

#include "record/colfield.h"

#include <QString>

#include <functional>

namespace submit {

struct DuplicateAnswer
{
    int choice = -1; // 1 maintain the server's record, 0 not the same record, -1 none
    QString email;   // the address typed for choice 0 (checked by the dialog)
};

struct SessionHooks
{
    std::function<void(colfield& record, bool refreshViews, const QString& level)> stampcatalogingsource;
    std::function<void(colfield& record, int targetdbindex)> applyupdaterights;
    std::function<void(colfield& record)> removeemptyfields;
    std::function<bool()> collectfieldkeys;
    std::function<void()> savetolocalstore;
    std::function<DuplicateAnswer(const colfield& serverRecord, const QString& question)> askDuplicate;
    // One line for each Init, upload and statistics row and for a run-time
    // error that ended a session or the submit command, for the scripting
    // tool's reader ("init I USER CODE RECONNECT FUNCTION", "upload I DB ACTION
    // SYNTAX CODE LENGTH PACKAGE", "stat STATUS SERVER", "error N"); never a
    // password.
    std::function<void(const QString& line)> trace;
};

} // namespace submit
