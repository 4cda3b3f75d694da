#pragma once
// What the submit workflow of every cataloguing window uses besides its
// window: the one upload options dialog of the program with the way it is
// shown, the local sign-in, the empty-field removal of the upload copy, and
// the problem-report dialog and page window of the record requests.
// Registration fills it with the program's (submit/forms/SubmitWindows.cpp);
// a test with its own. Nothing here is owned.

#include "record/colfield.h"
#include "submit/RecordRequests.h"

#include "shell/ProgramServices.h"

#include <functional>
#include <memory>
#include <optional>

namespace shell {
class WindowOpener;
}

namespace submit {

class DuplicateRecordDialog;
class LocalSignIn;
class ReportDialog;
class UploadStatus;
class UploadStatusDialog;

struct SubmitServices
{
    UploadStatus* uploadStatus = nullptr;
    UploadStatusDialog* uploadStatusDialog = nullptr;
    LocalSignIn* signIn = nullptr;
    // Removes the empty fields of a record copy; false when it failed. Null:
    // the copy is stored as it is.
    std::function<bool(colfield& record, const QString& format)> removeEmptyFields;
    // The record requests; without a dialog the request items stay disabled.
    ReportDialog* reportDialog = nullptr;
    RecordRequests::PageShower showPage;

    // The upload sessions. They work on the program's services; each window
    // gets its own timers from them (ProgramServices::makeTicks: the
    // program's QTimers, a test's hand-stepped ones). The opener takes the
    // maintenance window of a server's duplicate; returned records go under
    // userDataFolder. Without program services with timers, or an opener, no
    // session is made and submitting and logging in stay disabled.
    shell::WindowOpener* opener = nullptr;
    std::optional<shell::ProgramServices> program;
    QString userDataFolder;
    // The server-duplicate question; null: answered as cancelled.
    DuplicateRecordDialog* duplicateDialog = nullptr;
    // The sessions' trace lines (SessionHooks::trace); empty: none.
    std::function<void(const QString& line)> trace;
};

} // namespace submit
