/*
 * Connects the cataloguing window with the two kinds of record check. CheckMarc runs the
 * configurable checks on the record under edit and keeps their state in m_state. The data check
 * command closes a pending cell edit, plans the run, checks a copy of the record against the
 * window's grid and shows the findings when there are any. The check-switch dialog holds no window
 * of its own choice: at each run it looks up the active one and calls CheckMarc on that.
 */
#include "validation/FormbmChecks.h"

#include "editor/EditActions.h"
#include "editor/Formbm.h"
#include "editor/RecordClassifier.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorMessages.h"
#include "shell/MDIMainForm.h"
#include "shell/RecordCheckTarget.h"
#include "shell/ShellState.h"
#include "validation/CheckMarc.h"
#include "validation/CheckResultPanel.h"
#include "validation/DataCheck.h"
#include "validation/FieldFinder.h"
#include "validation/GridCheckAdapter.h"
#include "validation/ValidatorState.h"
#include "validation/frmcheck.h"
#include "shell/SinkMessages.h"

#include <QPointer>

namespace validation {

bool FormbmChecks::CheckMarc(editor::Formbm& window, int mode, const QString& selection)
{
    editor::EditorContext& ctx = window.context();
    // A window without a record gets an empty one, because the record is dereferenced right after.
    if (!ctx.state.editrecord)
        ctx.state.editrecord = std::make_shared<colfield>();
    // The qualified name is needed: inside the class, plain CheckMarc would find the member
    // instead of the free function.
    return validation::CheckMarc(mode, selection, *ctx.state.editrecord, ctx.state.marcformat, ctx.settings,
                                 ctx.messages, m_state);
}

namespace {

// The group helpers work on the editor state itself, and the result is read back from there, so
// the call is not a pure query.
int groupFromRecord(editor::EditorState& state)
{
    if (state.marcformat == QLatin1String("cnmarc"))
        editor::langgroupcnmarc(state);
    else
        editor::langgroupusmarc(state);
    return int(state.kind.langgroup);
}

void runDataCheck(editor::Formbm& window)
{
    editor::EditorContext& ctx = window.context();
    editor::EditorState& s = ctx.state;
    // Must come before the record is read, so that a cell still being edited is finished first.
    window.actions().finishgridedit();
    const colfield& record = *s.editrecord;
    const int recomputed = isnewunionrecord(record, s.marcformat) ? groupFromRecord(s) : int(s.kind.langgroup);
    const DataCheckPlan plan = planDataCheck(record, s.marcformat, int(s.kind.doctype), int(s.kind.langgroup),
                                             recomputed, ctx.settings);
    if (!plan.run)
        return;
    // The leader and indicator corrections belong to the copy: the record under edit stays as it is.
    const ColfieldPtr copy = checkCopy(record, s.marcformat);
    // Cleared only after the plan has agreed to a run, so a declined check leaves the previous
    // text in place.
    s.checks.checktext.clear();
    GridCheckAdapter grid(ctx, window.actions());
    const DataCheckInput input{s.marcformat,   plan.langgroup, int(s.kind.doctype), -1, plan.level,
                               plan.newRecord, true,           &ctx.messages};
    // The result panel is filled only when checkdata answers false.
    if (!checkdata(*copy, input, ctx.settings, grid, s.checks.checktext))
        showcheckresults(*window.checkList(), *window.checkPanel(), s.checks.checktext);
}

} // namespace

void FormbmChecks::showcheckresults(editor::Formbm& window, const QString& text)
{
    validation::showcheckresults(*window.checkList(), *window.checkPanel(), text);
}

void FormbmChecks::mnuCheckData_Click(editor::Formbm& window)
{
    platform::MessageSink& messages = window.context().messages;
    // No standard exception leaves the command. A runtime error is shown under its own number,
    // other standard exceptions under the general one for an invalid call.
    try {
        runDataCheck(window);
    } catch (const vb::RuntimeError& e) {
        shell::showError(messages, shell::programLocalStore(), e.number());
    } catch (const std::exception&) {
        shell::showError(messages, shell::programLocalStore(), vb::InvalidProcedureCall);
    }
}

shell::RecordCheckTarget* activeCatalogWindow(const shell::WindowState& windows)
{
    if (!windows.mainWindow)
        return nullptr;
    bool ok = false;
    const int slot = windows.mainWindow->tag().toInt(&ok);
    // An empty or non-numeric Tag fails the conversion and leaves slot at 0, so ok must be tested
    // or the first window would be taken by mistake.
    if (!ok || slot < 0 || slot >= windows.catalogWindows.windows.size())
        return nullptr;
    shell::ChildWindow* window = windows.catalogWindows.windows.at(slot).data();
    return window ? window->recordCheckTarget() : nullptr;
}

void FormbmChecks::showcheckdialog(editor::Formbm& window)
{
    // A QPointer turns null when its dialog is destroyed. With WA_DeleteOnClose set below, a
    // closed dialog is therefore built anew at the next call, while an open one is only raised.
    static QPointer<frmcheck> dialog;
    if (!dialog) {
        platform::MessageSink& messages = window.context().messages;
        const shell::WindowState& windows = m_windows;
        dialog = new frmcheck(window.context().settings, [&messages, &windows](const QString& selection) {
            // Looked up at each run, not when the dialog is made, because the active window may
            // have changed or gone by then.
            shell::RecordCheckTarget* target = activeCatalogWindow(windows);
            if (!target) {
                shell::tell(messages, QStringLiteral("没有可检查的编目窗体"));
                return;
            }
            target->CheckMarc(0, selection);
        });
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
}

} // namespace validation
