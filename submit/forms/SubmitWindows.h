#pragma once
// Registers the submit workflow: registerWindows gives the maker of the
// cataloguing window's workflow over the program's services and the submit
// pieces given here (which must outlive it); the program puts it into the
// cataloguing window's services (editor::EditorServices::makeSubmitWorkflow),
// so every cataloguing window opened after makes its own.
//
// What the workflows share is a SharedSubmitServices (SharedSubmitServices.h).
// ProgramSubmitPieces is the program's set of them: the one upload options
// state with frmuploadstatus to show it, the local sign-in over the login
// state with the login dialog, FormRepDlg and frmReport. A test or the
// scripting tool hands its own instead.

#include "editor/EditorServices.h"
#include "shell/ProgramServices.h"
#include "submit/forms/FormRepDlg.h"
#include "submit/SharedSubmitServices.h"
#include "submit/SubmitServices.h"
#include "submit/UploadStatus.h"
#include "submit/forms/frmReport.h"

#include <memory>

namespace shell {
class WindowFactory;
}

namespace submit {

class LocalSignIn;

// Shows frmuploadstatus modally over the active window.
class ProgramUploadStatusDialog : public UploadStatusDialog
{
public:
    void showUploadStatus(UploadStatus& dialog, const platform::SettingsStore& settings) override;
};

// The program's submit pieces; quillcat::Program owns one for the whole run.
// The sign-in and the duplicate dialog work on the given services (not owned:
// they must outlive the pieces).
class ProgramSubmitPieces
{
public:
    explicit ProgramSubmitPieces(const shell::ProgramServices& services);
    ~ProgramSubmitPieces();
    ProgramSubmitPieces(const ProgramSubmitPieces&) = delete;
    ProgramSubmitPieces& operator=(const ProgramSubmitPieces&) = delete;

    // Fills each piece that is still null with the program's.
    void handTo(SharedSubmitServices& pieces);

private:
    UploadStatus m_status;
    ProgramUploadStatusDialog m_statusDialog;
    std::unique_ptr<LocalSignIn> m_signIn;
    FormRepDlgAsker m_duplicates;
    frmReportAsker m_reports;
};

// The maker of each cataloguing window's CatalogWorkflow over the services and the pieces.
editor::SubmitWorkflowFactory registerWindows(shell::WindowFactory& windows,
                                              const shell::ProgramServices& services,
                                              const SharedSubmitServices& pieces);

// What the registration builds for each window from the services and the
// pieces (as they are when the window opens): the empty-field removal of the
// stored copies, the page window of the record requests (the services' window
// factory) and the user data folder as it is when the window opens. The
// scripting tool starts from this.
SubmitServices windowServices(const shell::ProgramServices& services, const SharedSubmitServices& pieces);

// Shows the pieces' upload options dialog on their upload options state
// (null when either is absent) and returns that state with the answer.
UploadStatus* askUploadStatus(const SharedSubmitServices& pieces, const platform::SettingsStore& settings);

} // namespace submit
