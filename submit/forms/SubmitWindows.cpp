/*
 * Joins the submit workflow to the program's own dialogs and login state. ProgramSubmitPieces owns
 * the concrete dialogs and state and lends them through handTo as plain pointers, filling just the
 * gaps a caller left. registerWindows returns a factory that builds a fresh set of services
 * through windowServices at each call, so a window sees the pieces and folders as they stand when
 * it opens. askUploadStatus runs the lent options dialog on the lent state and hands that state
 * back.
 */
#include "submit/forms/SubmitWindows.h"

#include "editor/SubmitWorkflow.h"
#include "platform/core/SettingsStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/frmLogin.h"
#include "submit/CatalogWorkflow.h"
#include "submit/LocalSignIn.h"
#include "submit/UpdateRights.h"
#include "submit/forms/frmuploadstatus.h"

#include <QApplication>

namespace submit {

namespace {

// The services' current local user; the login dialog in local mode on them.
class ProgramLocalSignIn : public LocalSignIn
{
public:
    explicit ProgramLocalSignIn(const shell::ProgramServices& services) : m_services(services) {}

    LocalUser currentUser() const override
    {
        const shell::LoginState& login = m_services.login;
        return LocalUser{login.loginuser, login.loginuserid, login.loginright};
    }
    bool signIn(bool anyRight) override
    {
        const bool ok = shell::frmLogin::localLogin(m_services, anyRight, QApplication::activeWindow());
        // Both flags are cleared whether or not the sign-in succeeded, so neither carries over
        // into a later login.
        m_services.login.localmode = false;
        m_services.login.norightcheck = false;
        return ok;
    }

private:
    const shell::ProgramServices& m_services;
};

} // namespace

void ProgramUploadStatusDialog::showUploadStatus(UploadStatus& dialog, const platform::SettingsStore& settings)
{
    frmuploadstatus form(dialog, settings, QApplication::activeWindow());
    form.exec();
}

ProgramSubmitPieces::ProgramSubmitPieces(const shell::ProgramServices& services)
    : m_signIn(std::make_unique<ProgramLocalSignIn>(services)), m_duplicates(services.messages)
{
}

ProgramSubmitPieces::~ProgramSubmitPieces() = default;

// The pointers handed out refer to members of this object, so it must outlive the pieces it fills.
// A piece that is already set stays as it is, which lets a caller put in its own before calling.
void ProgramSubmitPieces::handTo(SharedSubmitServices& pieces)
{
    if (!pieces.uploadStatus)
        pieces.uploadStatus = &m_status;
    if (!pieces.uploadStatusDialog)
        pieces.uploadStatusDialog = &m_statusDialog;
    if (!pieces.localSignIn)
        pieces.localSignIn = m_signIn.get();
    if (!pieces.duplicateDialog)
        pieces.duplicateDialog = &m_duplicates;
    if (!pieces.reportDialog)
        pieces.reportDialog = &m_reports;
}

editor::SubmitWorkflowFactory registerWindows(shell::WindowFactory& windows,
                                              const shell::ProgramServices& services,
                                              const SharedSubmitServices& pieces)
{
    // The workflow needs nothing of the window factory: it works on the
    // window's context, the services and the pieces.
    (void)windows;
    // The lambda holds references, not copies: the services and the pieces must live as long as
    // the factory can still be called.
    return [&services, &pieces](editor::SubmitContext& context) {
        return std::unique_ptr<editor::SubmitWorkflow>(
            new CatalogWorkflow(context, windowServices(services, pieces)));
    };
}

SubmitServices windowServices(const shell::ProgramServices& services, const SharedSubmitServices& pieces)
{
    SubmitServices submitServices(services, pieces);
    submitServices.removeEmptyFields = [](colfield& record, const QString&) { return removeemptyfields(record); };
    submitServices.showPage = programPageWindow(services.windows);
    // Read as each window opens: the start-up sets the folder after the registration.
    submitServices.userDataFolder = shell::shellState().folders.userDataFolder;
    return submitServices;
}

UploadStatus* askUploadStatus(const SharedSubmitServices& pieces, const platform::SettingsStore& settings)
{
    // The state without a dialog, or the dialog without a state, counts as nothing to ask, and
    // callers must expect null.
    if (!pieces.uploadStatus || !pieces.uploadStatusDialog)
        return nullptr;
    pieces.uploadStatusDialog->showUploadStatus(*pieces.uploadStatus, settings);
    return pieces.uploadStatus;
}

} // namespace submit
