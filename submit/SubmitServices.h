#pragma once
// What the submit workflow of one cataloguing window works with besides its
// window: the program's services (the opener, the timers), the pieces every
// window's workflow shares (the upload options dialog, the local sign-in, the
// request dialogs and the trace, SharedSubmitServices.h) and what the registration
// builds from them for each window: the empty-field removal of the copies
// the workflow stores, the page window of the record requests and the folder
// returned records go under. A test builds its own over services of its own.
// Nothing here is owned: the program's services and what the pieces point to
// must outlive the workflow.

#include "record/colfield.h"
#include "submit/RecordRequests.h"
#include "submit/SharedSubmitServices.h"

#include <QString>

#include <functional>
#include <utility>

namespace shell {
struct ProgramServices;
}

namespace submit {

struct SubmitServices
{
    explicit SubmitServices(const shell::ProgramServices& services, SharedSubmitServices pieces = {})
        : program(services), pieces(std::move(pieces))
    {
    }

    const shell::ProgramServices& program;
    SharedSubmitServices pieces;
    // Removes the empty fields of a record copy; false when it failed. Unset:
    // the copy is stored as it is.
    std::function<bool(colfield& record, const QString& format)> removeEmptyFields;
    // Shows a record request's page.
    RecordRequests::PageShower showPage;
    // Returned records go under its submit/ folder.
    QString userDataFolder;
};

} // namespace submit
