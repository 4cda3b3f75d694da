#include "authority/forms/AuthorityWindows.h"

#include "authority/UploadOptions.h"
#include "authority/forms/Formgf.h"
#include "platform/core/SettingsStore.h"
#include "shell/WindowFactory.h"
#include "submit/UploadStatus.h"
#include "submit/forms/SubmitWindows.h"

#include <memory>

namespace authority {

namespace {

// The upload options dialog over the given state: its choices outlive each
// showing, so every window that shares the state preselects what was chosen
// last (the program hands the cataloguing window's own).
UploadOptions askSubmitUploadStatus(submit::UploadStatus& status)
{
    submit::ProgramUploadStatusDialog().showUploadStatus(status, platform::settings());
    return UploadOptions{!status.okflag, status.opbeditstatusflag, status.opblanguageflag};
}

} // namespace

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services)
{
    registerWindows(windows, services, [status = std::make_shared<submit::UploadStatus>()](QWidget*) {
        return askSubmitUploadStatus(*status);
    });
}

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services,
                     UploadOptionsDialog uploadOptions)
{
    windows.setAuthorityWindow([&services, uploadOptions = std::move(uploadOptions)] {
        return new Formgf(services, uploadOptions);
    });
}

} // namespace authority
