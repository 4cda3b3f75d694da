#pragma once
// bmedit's submit workflow of one window, in both modes: the window's
// catalogue workflow (submit::CatalogWorkflow) on timers that tick only by
// the script's "tick", with what the sessions show printed on the way
// ("status1 TEXT", "status2 TEXT", "picture FILE", "login PROMPT cancelled")
// and what the controls answer ("connect I HOST:PORT", "es I ESSTATUS
// UPDATESTATUS TEXT"). A real window still gets every panel, picture and
// question: the printing view passes them on to the window's own view. A
// headless window has none; its logins are cancelled, its returned records
// go to no file.
//
// Owns the printing view (the context's view while it lives), the catalogue
// workflow and so its sessions and timers; the context and the services are
// the window's and the program's.

#include "editor/SubmitView.h"
#include "editor/SubmitWorkflow.h"
#include "shell/ProgramServices.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QTextStream;

namespace shell {
class ManualTickSource;
}
namespace submit {
class CatalogWorkflow;
struct SubmitServices;
}

namespace bmedit {

class UploadScript : public editor::SubmitWorkflow
{
public:
    // Joins live while it lives (the windows a "wait" waits for).
    // The sessions' trace lines go to trace.
    UploadScript(QTextStream& out, editor::SubmitContext& context, const submit::SubmitServices& services,
                 std::function<void(const QString& line)> trace, QList<UploadScript*>& live);
    ~UploadScript() override;

    // Whether a session of this window runs.
    bool busy() const;
    // Whether a control's connection was answered and has not closed since.
    bool connected() const;
    // N ticks of "union", "local" or "icon" while that timer runs; false for another name.
    bool tick(const QString& which, int count);
    // The last upload image into path; false when it cannot be written.
    bool writeBytes(const QString& path) const;
    // "state S" when the submit state changed since the last call.
    void printState();
    // The panels and the picture as the window was last told them.
    QString modeText() const;
    QString connectionText() const;
    QString picture() const;
    // Whether the window's status panel is now given a text this script printed already.
    bool forwardingPanel() const;

    // editor::SubmitWorkflow: the catalogue workflow's.
    bool available(const QString& command) const override;
    void mnuSubmit_Click() override;
    void markrecordupdated() override;
    void mnu_replace() override;
    void mnulogremote() override;
    void savetolocalstore() override;
    QString getcontrolnumber() override;
    void reportrecordproblem() override;
    void pop_ReportRecord_Click(const platform::GridModel& grid, int row) override;
    void requestrecorddeletion() override;
    void viewnotify() override;
    bool viewNotifyAvailable() const override;
    void dropSessions() override;

private:
    class PrintingView;
    void traceControl(int which);

    QTextStream& m_out;
    editor::SubmitContext& m_ctx;
    QList<UploadScript*>& m_live;
    std::unique_ptr<PrintingView> m_view;
    // The program's services with this window's hand-stepped timers and the trace.
    shell::ProgramServices m_program;
    QObject m_receiver; // the controls' trace connections end with it
    shell::ManualTickSource* m_ticks = nullptr;
    bool m_open[3] = {false, false, false}; // by control, 1 union and 2 local
    QString m_lastState;
    std::unique_ptr<submit::CatalogWorkflow> m_workflow;
};

} // namespace bmedit
