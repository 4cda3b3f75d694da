#pragma once
// Registers the submit workflow: every cataloguing window opened after this
// makes its own workflow (editor::setSubmitWorkflowFactory) over the services
// given here, which must outlive the factory.
//
// The program-wide pieces the workflows share are kept here as well: the one
// upload options dialog (its values, and how it is shown: frmuploadstatus
// unless a test or the scripting tool answers instead), the local sign-in
// (the shell's login state and the login dialog unless replaced) and the
// empty-field removal of the copies the workflow stores. Windows opened after
// a change use the new piece; null restores the program's own.

#include "record/colfield.h"
#include "submit/SubmitServices.h"

#include <functional>

namespace shell {
class WindowFactory;
}
namespace editor {
struct EditorServices;
}

namespace submit {

class LocalSignIn;
class UploadStatus;
class UploadStatusDialog;

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services);

// What each window's workflow gets from the program, read afresh for every
// window: the pieces below, the request dialogs, the page window, the
// program's timers, opener and state. The scripting tool starts from these
// and replaces the timers and the trace.
SubmitServices programSubmitServices();

// frmuploadstatus's values, one for the program (the authority window's submit
// shows the same dialog).
UploadStatus& programUploadStatus();
UploadStatusDialog& uploadStatusDialog();
void setUploadStatusDialog(UploadStatusDialog* dialog);

LocalSignIn& localSignIn();
void setLocalSignIn(LocalSignIn* signIn);

// Removes a copy's empty fields before it is stored (false: it failed); none
// set: copies are stored with them.
void setEmptyFieldRemoval(std::function<bool(colfield& record, const QString& format)> removal);

} // namespace submit
