#pragma once
// bmedit --headless: the submit workflow of one scripted window. Its workflow
// is the program-wide script's (SubmitScript: the sessions on hand-stepped
// timers, the chooser, the dialogs, wait, tick, bytes, panels); this part
// gives it the window's logic without widgets and runs the workflow's items
// as the window's menus, buttons and Ctrl keys do: "menu NAME" with an item
// name or a button as "tool:KEY" or "KEY", and the grid's Ctrl+T and Ctrl+F
// (command()).

#include "editor/SubmitWorkflow.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTextStream;

namespace editor {
struct EditorContext;
}
namespace shell {
struct ProgramServices;
}

namespace bmedit {

class SubmitScript;
class UploadScript;

class HeadlessUploads
{
public:
    // currentRow: the grid row the context menu's item reads. The sessions'
    // connections use the login, store, notices and windows of program, which
    // must outlive this.
    HeadlessUploads(SubmitScript& script, QTextStream& out, editor::EditorContext& ctx,
                    editor::EditActions& actions, editor::RecordViews& views, std::function<int()> currentRow,
                    const shell::ProgramServices& program);
    ~HeadlessUploads();

    // True when the line was one of the upload commands.
    bool run(const QString& verb, const QString& rest);
    // A workflow item by its name or button key; false when it is none.
    bool command(const QString& name);

private:
    void menu(const QString& name);

    SubmitScript& m_script;
    QTextStream& m_out;
    editor::EditorContext& m_ctx;
    std::function<int()> m_currentRow;
    QObject m_hostParent; // the window's hosts, which outlive its sessions
    std::unique_ptr<editor::SubmitContext> m_context;
    std::unique_ptr<UploadScript> m_workflow;
};

} // namespace bmedit
