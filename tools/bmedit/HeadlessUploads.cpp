#include "HeadlessUploads.h"

#include "SubmitScript.h"
#include "UploadScript.h"

#include "editor/EditorContext.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"

#include <QTextStream>

namespace bmedit {

namespace {

// The workflow item of a name: an item, "tool:KEY", or a button by its key
// alone as the window's "menu" takes it; empty when it is none.
QString workflowItem(const QString& name)
{
    const QStringList& items = editor::workflowCommands();
    if (items.contains(name))
        return name;
    return items.contains(QStringLiteral("tool:") + name) ? QStringLiteral("tool:") + name : QString();
}

} // namespace

HeadlessUploads::HeadlessUploads(SubmitScript& script, QTextStream& out, editor::EditorContext& ctx,
                                 editor::EditActions& actions, editor::RecordViews& views,
                                 std::function<int()> currentRow)
    : m_script(script), m_out(out), m_ctx(ctx), m_currentRow(std::move(currentRow))
{
    platform::SettingsStore& settings = ctx.settings;
    platform::MessageSink& messages = ctx.messages;
    // No view: the script's workflow prints what a window would show.
    m_context.reset(new editor::SubmitContext{
        ctx.state, actions, views, {}, {}, {}, settings, messages,
        [] { return shell::shellState().localDb.get(); },
        [this, &settings, &messages] {
            return new shell::TarnicHost(&m_hostParent, settings, messages, shell::programServices());
        },
        ctx.today, {}, {}, {}, nullptr, &ctx, nullptr, {}});
    m_workflow = script.makeWorkflow(*m_context);
}

HeadlessUploads::~HeadlessUploads()
{
    m_workflow.reset();
}

bool HeadlessUploads::run(const QString& verb, const QString& rest)
{
    if (verb != QLatin1String("menu"))
        return m_script.run(verb, rest, m_workflow.get());
    menu(rest);
    return true;
}

bool HeadlessUploads::command(const QString& name)
{
    if (workflowItem(name).isEmpty())
        return false;
    menu(name);
    return true;
}

void HeadlessUploads::menu(const QString& name)
{
    const QString item = workflowItem(name);
    if (item.isEmpty() || !m_workflow || !m_workflow->available(item)) {
        m_out << "not available " << name << Qt::endl;
        return;
    }
    runWorkflowCommand(*m_workflow, item, m_ctx.messages, m_ctx.grid, m_currentRow());
}

} // namespace bmedit
