#pragma once
// What the submit workflow of one cataloguing window works with besides its
// window: the program's services (the upload options dialog, the local
// sign-in, the request dialogs, the opener, the timers and the trace are
// their submit block, shell/ProgramServices.h) and what the registration
// builds from them for each window: the empty-field removal of the copies
// the workflow stores, the page window of the record requests and the folder
// returned records go under. A test builds its own over services of its own.
// Nothing here is owned: the program's services must outlive the workflow.

#include "record/colfield.h"
#include "submit/RecordRequests.h"

#include <QString>

#include <functional>

namespace shell {
struct ProgramServices;
}

namespace submit {

struct SubmitServices
{
    explicit SubmitServices(const shell::ProgramServices& services) : program(services) {}

    const shell::ProgramServices& program;
    // Removes the empty fields of a record copy; false when it failed. Unset:
    // the copy is stored as it is.
    std::function<bool(colfield& record, const QString& format)> removeEmptyFields;
    // Shows a record request's page.
    RecordRequests::PageShower showPage;
    // Returned records go under its submit/ folder.
    QString userDataFolder;
};

} // namespace submit
