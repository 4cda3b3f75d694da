/*
 * Connects one headless window to the submit script: it gives the window's state, grid and engine
 * to a workflow the script makes, then routes commands to it. Script lines come in through run,
 * shortcuts from the grid through command, and both reach the workflow items through menu.
 */
#include "HeadlessUploads.h"

#include "SubmitScript.h"
#include "UploadScript.h"

#include "editor/EditorContext.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"

#include <QTextStream>

namespace bmedit {

namespace {

// The workflow item of a name: an item, "tool:KEY", or a button by its key
// alone as the window's "menu" takes it; null when it is none.
const editor::WorkflowItem* workflowItem(const QString& name)
{
    // The exact name is tried against the whole list before the "tool:" form, so an item's own
    // name wins over a button key spelled the same.
    for (const QString& candidate : {name, QStringLiteral("tool:") + name}) {
        for (const editor::WorkflowItem& item : editor::workflowItems()) {
            if (item.name == candidate)
                return &item;
        }
    }
    return nullptr;
}

} // namespace

HeadlessUploads::HeadlessUploads(SubmitScript& script, QTextStream& out, editor::EditorContext& ctx,
                                 editor::EditActions& actions, editor::RecordViews& views,
                                 std::function<int()> currentRow, const shell::ProgramServices& program)
    : m_script(script), m_out(out), m_ctx(ctx), m_currentRow(std::move(currentRow))
{
    platform::SettingsStore& settings = ctx.settings;
    platform::MessageSink& messages = ctx.messages;
    // No view: the script's workflow prints what a window would show.
    m_context.reset(new editor::SubmitContext{
        .state = ctx.state,
        .actions = actions,
        .views = views,
        .checkmarc = {},
        .note = {},
        .setNote = {},
        .settings = settings,
        .messages = messages,
        .localStore = [] { return shell::shellState().localDb.get(); },
        .makeTarnicHost = [this, &settings, &messages,
                           &program] { return new shell::TarnicHost(&m_hostParent, settings, messages, program); },
        .today = ctx.today,
        .commandsChanged = {},
        .replaceSource = {},
        .focusGrid = {},
        .view = nullptr,
        .editor = &ctx});
    // The workflow is made on m_context, which therefore has to be filled before and outlive it.
    m_workflow = script.makeWorkflow(*m_context);
}

HeadlessUploads::~HeadlessUploads()
{
    // Ends the workflow first, while the context it works on is still whole.
    m_workflow.reset();
}

bool HeadlessUploads::run(const QString& verb, const QString& rest)
{
    // False tells the window to try the verb itself; "menu" counts as handled even when its item
    // is refused.
    if (verb != QLatin1String("menu"))
        return m_script.run(verb, rest, m_workflow.get());
    menu(rest);
    return true;
}

bool HeadlessUploads::command(const QString& name)
{
    // Silent for a name that is no workflow item, so that the window can try its own commands.
    if (!workflowItem(name))
        return false;
    menu(name);
    return true;
}

void HeadlessUploads::menu(const QString& name)
{
    const editor::WorkflowItem* item = workflowItem(name);
    if (!item || !m_workflow || !m_workflow->available(item->name)) {
        m_out << "not available " << name << Qt::endl;
        return;
    }
    // The row is asked for only now, so the item works on the cursor's present position.
    item->run(*m_workflow, {m_ctx.messages, m_ctx.grid, m_currentRow()});
}

} // namespace bmedit
