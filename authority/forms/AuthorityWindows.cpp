#include "authority/forms/AuthorityWindows.h"

#include "authority/UploadOptions.h"
#include "authority/forms/Formgf.h"
#include "platform/core/SettingsStore.h"
#include "shell/WindowFactory.h"
#include "submit/UploadStatus.h"
#include "submit/forms/SubmitWindows.h"

namespace authority {

namespace {

// The program's one upload options dialog, shared with the cataloguing window:
// its choices outlive each showing, so both windows preselect what was chosen last.
UploadOptions askSubmitUploadStatus(QWidget*)
{
    submit::UploadStatus& status = submit::programUploadStatus();
    submit::uploadStatusDialog().showUploadStatus(status, platform::settings());
    return UploadOptions{!status.okflag, status.opbeditstatusflag, status.opblanguageflag};
}

} // namespace

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services)
{
    registerWindows(windows, services, askSubmitUploadStatus);
}

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services,
                     UploadOptionsDialog uploadOptions)
{
    windows.setAuthorityWindow([&services, uploadOptions = std::move(uploadOptions)] {
        return new Formgf(services, uploadOptions);
    });
}

} // namespace authority
