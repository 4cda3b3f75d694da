#include "authority/forms/AuthorityWindows.h"

#include "authority/UploadOptions.h"
#include "authority/forms/Formgf.h"
#include "shell/ProgramServices.h"
#include "shell/WindowFactory.h"
#include "submit/UploadStatus.h"
#include "submit/forms/SubmitWindows.h"

namespace authority {

namespace {

// The services' upload options dialog on their state: its choices outlive
// each showing, so every window that shares the state preselects what was
// chosen last, in the authority and the cataloguing windows alike.
UploadOptionsDialog servicesUploadOptions(const shell::ProgramServices& services)
{
    if (!services.uploadStatus || !services.uploadStatusDialog)
        return {};
    return [&services](QWidget*) {
        const submit::UploadStatus* status = submit::askUploadStatus(services);
        return status ? UploadOptions{!status->okflag, status->opbeditstatusflag, status->opblanguageflag}
                      : UploadOptions();
    };
}

} // namespace

void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services)
{
    // Taken as each window opens, as the rest of the services are.
    windows.setAuthorityWindow([&services](const shell::AuthorityHandover& handover) {
        return new Formgf(services, servicesUploadOptions(services), handover);
    });
}

void registerWindows(shell::WindowFactory& windows, const shell::ProgramServices& services,
                     UploadOptionsDialog uploadOptions)
{
    windows.setAuthorityWindow(
        [&services, uploadOptions = std::move(uploadOptions)](const shell::AuthorityHandover& handover) {
            return new Formgf(services, uploadOptions, handover);
        });
}

} // namespace authority
