#include "authority/forms/AuthorityWindows.h"

#include "authority/UploadOptions.h"
#include "authority/forms/Formgf.h"
#include "shell/WindowFactory.h"
#include "submit/SharedSubmitServices.h"
#include "submit/UploadStatus.h"
#include "submit/forms/SubmitWindows.h"

namespace authority {

void registerWindows(shell::WindowFactory& windows, const AuthorityServices& services,
                     UploadOptionsDialog uploadOptions)
{
    windows.setAuthorityWindow(
        [&services, uploadOptions = std::move(uploadOptions)](const shell::AuthorityHandover& handover) {
            return new Formgf(services, uploadOptions, handover);
        });
}

// Its choices outlive each showing, so every window that shares the state
// preselects what was chosen last, in the authority and the cataloguing
// windows alike.
UploadOptionsDialog uploadOptionsOf(const submit::SharedSubmitServices& pieces,
                                    const platform::SettingsStore& settings)
{
    if (!pieces.uploadStatus || !pieces.uploadStatusDialog)
        return {};
    return [&pieces, &settings](QWidget*) {
        const submit::UploadStatus* status = submit::askUploadStatus(pieces, settings);
        return status ? UploadOptions{!status->okflag, status->opbeditstatusflag, status->opblanguageflag}
                      : UploadOptions();
    };
}

} // namespace authority
