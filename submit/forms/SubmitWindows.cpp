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

void ProgramSubmitPieces::handTo(shell::ProgramServices& services)
{
    if (!services.uploadStatus)
        services.uploadStatus = &m_status;
    if (!services.uploadStatusDialog)
        services.uploadStatusDialog = &m_statusDialog;
    if (!services.localSignIn)
        services.localSignIn = m_signIn.get();
    if (!services.duplicateDialog)
        services.duplicateDialog = &m_duplicates;
    if (!services.reportDialog)
        services.reportDialog = &m_reports;
}

shell::ProgramServices::SubmitWorkflowFactory registerWindows(shell::WindowFactory& windows,
                                                              const shell::ProgramServices& services)
{
    // The workflow needs nothing of the window factory: it works on the
    // window's context and the services.
    (void)windows;
    return [&services](editor::SubmitContext& context) {
        return std::unique_ptr<editor::SubmitWorkflow>(new CatalogWorkflow(context, windowServices(services)));
    };
}

SubmitServices windowServices(const shell::ProgramServices& services)
{
    SubmitServices submitServices(services);
    submitServices.removeEmptyFields = [](colfield& record, const QString&) { return removeemptyfields(record); };
    submitServices.showPage = programPageWindow(services.windows);
    // Read as each window opens: the start-up sets the folder after the registration.
    submitServices.userDataFolder = shell::shellState().folders.userDataFolder;
    return submitServices;
}

UploadStatus* askUploadStatus(const shell::ProgramServices& services)
{
    if (!services.uploadStatus || !services.uploadStatusDialog)
        return nullptr;
    services.uploadStatusDialog->showUploadStatus(*services.uploadStatus, services.settings);
    return services.uploadStatus;
}

} // namespace submit
