/*
 * Routes the submit commands of one cataloguing window to the classes that carry them out, and
 * answers which of them can run now. The constructor sets up the optional parts, and available()
 * later derives its answers from which parts exist and from their state. Saving, submitting and
 * replacing use short-lived command objects built over the shared context, while the upload
 * session lives as long as the workflow. That session reaches back into the record rules, the
 * local save and the duplicate dialog through the hooks made here.
 */
#include "submit/CatalogWorkflow.h"

#include "validation/GridCheckAdapter.h"

#include "editor/EditActions.h"
#include "editor/EditorState.h"
#include "editor/RecordEdits.h"
#include "record/colsubfield.h"
#include "record/field.h"
#include "shell/ProgramServices.h"
#include "shell/TickSource.h"
#include "submit/CatalogingSourceStamp.h"
#include "submit/DuplicateRecordDialog.h"
#include "submit/FieldKeys.h"
#include "submit/LocalSave.h"
#include "submit/RecordReplace.h"
#include "submit/SubmitCommand.h"
#include "submit/SubmitSession.h"
#include "submit/UpdateRights.h"

namespace submit {

CatalogWorkflow::CatalogWorkflow(editor::SubmitContext& context, const SubmitServices& services)
    : m_ctx(context), m_services(services)
{
    if (services.pieces.reportDialog)
        m_requests.emplace(context.settings, context.messages, *services.pieces.reportDialog, services.showPage);
    // A grid supplied by the window takes precedence. Otherwise the adapter is owned here and the
    // context just borrows the pointer, which is set before the session is built on that context.
    if (!context.checkGrid && context.editor) {
        m_checkGrid = std::make_unique<validation::GridCheckAdapter>(*context.editor, context.actions);
        context.checkGrid = m_checkGrid.get();
    }
    makeSession();
}

CatalogWorkflow::~CatalogWorkflow()
{
    // The session's events must not outlive the window's parts they use.
    if (m_session)
        m_session->dropSessions();
    m_session.reset();
}

// Each early return leaves m_session null, and available() then refuses submit and login. The
// timers and hooks are stored in members before the session is made; both are declared ahead of
// m_session, so they are also destroyed after it.
void CatalogWorkflow::makeSession()
{
    const shell::ProgramServices& program = m_services.program;
    if (!m_ctx.view || !program.opener || !program.makeTicks)
        return;
    m_ticks = program.makeTicks();
    if (!m_ticks)
        return;
    m_hooks = hooks();
    m_session = std::make_unique<SubmitSession>(m_ctx, program, *m_ctx.view, *m_ticks, *program.opener,
                                                m_services.userDataFolder, m_hooks);
}

// The lambdas run long after this function has returned. Capturing ctx by reference is still
// valid, because it refers to the window's context itself and not to a local copy; the window must
// therefore outlive the session.
SessionHooks CatalogWorkflow::hooks()
{
    SessionHooks h;
    editor::SubmitContext& ctx = m_ctx;
    // Without an editor the stamp hook stays unset, since CatalogingSourceStamp needs one.
    if (ctx.editor)
        h.stampcatalogingsource = [&ctx](colfield& record, bool refresh, const QString& level) {
            CatalogingSourceStamp(*ctx.editor, ctx.actions).stampcatalogingsource(record, refresh, level);
        };
    h.applyupdaterights = [&ctx](colfield& record, int targetdbindex) {
        applyupdaterights(record, ctx.state.marcformat, targetdbindex, ctx.settings);
    };
    h.removeemptyfields = [](colfield& record) { removeemptyfields(record); };
    h.collectfieldkeys = [&ctx] { return collectfieldkeys(ctx.state); };
    h.savetolocalstore = [this] {
        // Checked when the hook is called, not when it is made, so it follows the current parts.
        // If local saving is not possible the hook does nothing. Purpose::Submit sets this save
        // apart from the one the user starts in savetolocalstore().
        if (available(QStringLiteral("mnusavetodb")))
            LocalSave(m_ctx, m_services, LocalSave::Purpose::Submit).savetolocalstore();
    };
    h.trace = m_services.pieces.uploadTrace;
    if (DuplicateRecordDialog* dialog = m_services.pieces.duplicateDialog)
        h.askDuplicate = [dialog, &ctx](const colfield& serverRecord, const QString& question) {
            // The dialog is given its own copy of the server record, so the session's record is
            // not shared with it.
            const DuplicateRecordChoice choice = dialog->askDuplicate(
                {question, editor::copyRecord(serverRecord, ctx.state.marcformat)});
            return DuplicateAnswer{choice.choice, choice.email};
        };
    return h;
}

// Menu names and their "tool:" twins share one condition, so both forms are enabled together. A
// name that matches no branch is refused, except "getcontrolnumber", which needs none of the
// optional parts.
bool CatalogWorkflow::available(const QString& command) const
{
    if (command == QLatin1String("mnusavetodb") || command == QLatin1String("tool:savetodb"))
        return m_services.pieces.uploadStatus && m_services.pieces.uploadStatusDialog
               && m_services.pieces.localSignIn && m_ctx.localStore;
    if (command == QLatin1String("mnu_replace") || command == QLatin1String("tool:replace"))
        return bool(m_ctx.replaceSource) && m_ctx.actions.available(QStringLiteral("addrelatedfields"));
    if (RecordRequests::serves(command))
        return m_requests && RecordRequests::available(command, m_ctx.state);
    if (command == QLatin1String("mnuSubmit") || command == QLatin1String("tool:submit")
        || command == QLatin1String("tool:USubmit"))
        return m_session && m_ctx.editor && m_session->submitControlsEnabled();
    // Unlike submitting, logging in does not need an editor.
    if (command == QLatin1String("mnulogremote") || command == QLatin1String("tool:login"))
        return m_session && m_session->submitControlsEnabled();
    return command == QLatin1String("getcontrolnumber");
}

void CatalogWorkflow::mnuSubmit_Click()
{
    if (available(QStringLiteral("mnuSubmit")))
        SubmitCommand(m_ctx, m_hooks, *m_session).mnuSubmit_Click();
}

void CatalogWorkflow::markrecordupdated()
{
    if (available(QStringLiteral("tool:USubmit")))
        SubmitCommand(m_ctx, m_hooks, *m_session).markrecordupdated();
}

void CatalogWorkflow::mnulogremote()
{
    if (available(QStringLiteral("mnulogremote")))
        m_session->mnulogremote();
}

void CatalogWorkflow::viewnotify()
{
    if (viewNotifyAvailable())
        m_session->viewnotify();
}

bool CatalogWorkflow::viewNotifyAvailable() const
{
    return m_session && m_session->viewNotifyEnabled();
}

// Ends the uploads but keeps the SubmitSession object, in contrast to the destructor.
void CatalogWorkflow::dropSessions()
{
    if (m_session)
        m_session->dropSessions();
}

void CatalogWorkflow::mnu_replace()
{
    RecordReplace(m_ctx).mnu_replace_Click();
}

void CatalogWorkflow::savetolocalstore()
{
    if (available(QStringLiteral("mnusavetodb")))
        LocalSave(m_ctx, m_services).savetolocalstore();
}

QString CatalogWorkflow::getcontrolnumber()
{
    return controlNumberOf(*m_ctx.state.editrecord);
}

void CatalogWorkflow::reportrecordproblem()
{
    if (m_requests)
        m_requests->reportrecordproblem(m_ctx.state);
}

void CatalogWorkflow::requestrecorddeletion()
{
    if (m_requests)
        m_requests->requestrecorddeletion(m_ctx.state);
}

void CatalogWorkflow::pop_ReportRecord_Click(const platform::GridModel& grid, int row)
{
    if (m_requests)
        m_requests->pop_ReportRecord_Click(m_ctx.state, grid, row);
}

// Positions count from 1. The first 099 settles the result: if it has no $a the answer is empty,
// even when a later 099 has one. For example, a first 099 with only $b and a second with $a "MRV
// 12" gives an empty string. Blanks around the number are trimmed.
QString CatalogWorkflow::controlNumberOf(const colfield& record)
{
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (!f || f->id() != QLatin1String("099"))
            continue;
        const ColsubfieldPtr subfields = f->subfields();
        for (int k = 1; subfields && k <= subfields->count(); ++k) {
            if (subfields->Item(k)->subid == QLatin1String("|a"))
                return subfields->Item(k)->subcontent.trimmed();
        }
        return QString();
    }
    return QString();
}

} // namespace submit
