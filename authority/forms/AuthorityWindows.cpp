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
    windows.setAuthorityWindow([&services] { return new Formgf(services); });
    setUploadOptionsDialog(askSubmitUploadStatus);
}

} // namespace authority
