#pragma once
// The submit workflow of one cataloguing window (editor::SubmitWorkflow over
// the window's SubmitContext): saving the record in the local temporary store
// (LocalSave), overwriting it with a union record of another window
// (RecordReplace), the record's union control number, the record requests
// of a union record (RecordRequests), and the upload: the submit command
// (SubmitCommand) and the window's upload sessions (SubmitSession), made when
// the window shows what they need (its SubmitView) and the program's services
// give the timers and the opener. The session's hooks are the submit rules of
// this folder, the local save and the duplicate dialog.
//
// Owns its session and the session's timers; the context and the services
// belong to the window and to the program.

#include "editor/SubmitWorkflow.h"
#include "submit/RecordRequests.h"
#include "submit/SessionHooks.h"
#include "submit/SubmitServices.h"

#include <memory>
#include <optional>

namespace shell {
class TickSource;
}

namespace validation {
class CheckGrid;
}

namespace submit {

class SubmitSession;

class CatalogWorkflow : public editor::SubmitWorkflow
{
public:
    CatalogWorkflow(editor::SubmitContext& context, const SubmitServices& services);

    ~CatalogWorkflow() override;

    bool available(const QString& command) const override;
    void mnuSubmit_Click() override;
    void markrecordupdated() override;
    void mnulogremote() override;
    void viewnotify() override;
    bool viewNotifyAvailable() const override;
    void dropSessions() override;
    void mnu_replace() override;
    void savetolocalstore() override;
    QString getcontrolnumber() override;
    void reportrecordproblem() override;
    void requestrecorddeletion() override;
    void pop_ReportRecord_Click(const platform::GridModel& grid, int row) override;

    // The union control number of a record: the first $a of its first 099,
    // empty when it has none.
    static QString controlNumberOf(const colfield& record);

    // The window's upload sessions; null while the window cannot upload.
    SubmitSession* session() const { return m_session.get(); }

private:
    void makeSession();
    SessionHooks hooks();

    editor::SubmitContext& m_ctx;
    SubmitServices m_services;
    std::optional<RecordRequests> m_requests; // only with a report dialog
    // The data check's view of the window's grid rows, when the window gave none.
    std::unique_ptr<validation::CheckGrid> m_checkGrid;
    SessionHooks m_hooks;
    std::unique_ptr<shell::TickSource> m_ticks;
    std::unique_ptr<SubmitSession> m_session;
};

} // namespace submit
