#include "submit/forms/SubmitWindows.h"

#include "editor/Formbm.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"
#include "shell/frmLogin.h"
#include "submit/CatalogWorkflow.h"
#include "submit/LocalSignIn.h"
#include "submit/RecordRequestDialogs.h"
#include "submit/UpdateRights.h"
#include "submit/UploadStatus.h"
#include "submit/forms/frmReport.h"
#include "submit/forms/frmuploadstatus.h"

#include <QApplication>

namespace submit {

namespace {

// Shows the real dialog modally over the active window.
class ProgramUploadStatusDialog : public UploadStatusDialog
{
public:
    void showUploadStatus(UploadStatus& dialog, const platform::SettingsStore& settings) override
    {
        frmuploadstatus form(dialog, settings, QApplication::activeWindow());
        form.exec();
    }
};

// The shell's current local user; the login dialog in local mode.
class ProgramLocalSignIn : public LocalSignIn
{
public:
    LocalUser currentUser() const override
    {
        const shell::LoginState& login = shell::shellState().login;
        return LocalUser{login.loginuser, login.loginuserid, login.loginright};
    }
    bool signIn(bool anyRight) override
    {
        const bool ok = shell::frmLogin::localLogin(anyRight, QApplication::activeWindow());
        shell::LoginState& login = shell::shellState().login;
        login.localmode = false;
        login.norightcheck = false;
        return ok;
    }
};

struct Pieces
{
    UploadStatus status;
    ProgramUploadStatusDialog programDialog;
    ProgramLocalSignIn programSignIn;
    UploadStatusDialog* dialog = nullptr;
    LocalSignIn* signIn = nullptr;
    std::function<bool(colfield&, const QString&)> removal;
};

Pieces& pieces()
{
    static Pieces p;
    return p;
}

} // namespace

UploadStatus& programUploadStatus()
{
    return pieces().status;
}

UploadStatusDialog& uploadStatusDialog()
{
    Pieces& p = pieces();
    return p.dialog ? *p.dialog : p.programDialog;
}

void setUploadStatusDialog(UploadStatusDialog* dialog)
{
    pieces().dialog = dialog;
}

LocalSignIn& localSignIn()
{
    Pieces& p = pieces();
    return p.signIn ? *p.signIn : p.programSignIn;
}

void setLocalSignIn(LocalSignIn* signIn)
{
    pieces().signIn = signIn;
}

void setEmptyFieldRemoval(std::function<bool(colfield& record, const QString& format)> removal)
{
    pieces().removal = std::move(removal);
}

void registerWindows(shell::WindowFactory& windows, const editor::EditorServices& services)
{
    // The workflow needs nothing of the window factory or the editor's
    // services: it works on the window's context and the pieces above.
    (void)windows;
    (void)services;
    installRequestDialogs();
    if (!pieces().removal)
        pieces().removal = [](colfield& record, const QString&) { return removeemptyfields(record); };
    editor::setSubmitWorkflowFactory([](editor::SubmitContext& context) {
        return std::unique_ptr<editor::SubmitWorkflow>(new CatalogWorkflow(context, programSubmitServices()));
    });
}

SubmitServices programSubmitServices()
{
    SubmitServices submitServices;
    submitServices.uploadStatus = &programUploadStatus();
    submitServices.uploadStatusDialog = &uploadStatusDialog();
    submitServices.signIn = &localSignIn();
    submitServices.removeEmptyFields = pieces().removal;
    submitServices.reportDialog = requestDialogs().report;
    submitServices.showPage = programPageWindow();
    submitServices.opener = &shell::programWindowOpener();
    submitServices.program.emplace(shell::programServices());
    submitServices.userDataFolder = shell::shellState().folders.userDataFolder;
    submitServices.duplicateDialog = requestDialogs().duplicate;
    return submitServices;
}

} // namespace submit
