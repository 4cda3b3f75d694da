#pragma once
// bmedit --headless: the submit workflow of one scripted window. The upload
// sessions run on real connections; their timers tick only by the script's
// "tick", the template chooser answers by "chooser", and what the window
// would show goes to standard output ("status1 TEXT", "status2 TEXT",
// "picture FILE", "state S" when the submit state changes, "connect I
// HOST:PORT" and "es I ESSTATUS UPDATESTATUS TEXT" as control I answers). "wait [S]" lets
// the sessions run until none is busy, at most S seconds (60 by default);
// "bytes FILE" writes the last upload image.

#include "editor/EditorContext.h"
#include "editor/SubmitWorkflow.h"

#include <QObject>
#include <QString>

#include <memory>

class QTextStream;

namespace editor {
class EditActions;
class RecordViews;
}
namespace results {
class ManualTickSource;
}

namespace submit {
class CatalogWorkflow;
class ScriptedTemplateChooser;
}

namespace bmedit {

class HeadlessUploads
{
public:
    HeadlessUploads(QTextStream& out, editor::EditorContext& ctx, editor::EditActions& actions,
                    editor::RecordViews& views);
    ~HeadlessUploads();

    // True when the line was one of the upload commands.
    bool run(const QString& verb, const QString& rest);

private:
    class PrintingView;
    void menu(const QString& name);
    void wait(int seconds);
    void tick(const QString& which, int count);
    void printState();
    void traceControl(int which);

    QTextStream& m_out;
    editor::EditorContext& m_ctx;
    QObject m_hostParent;
    std::unique_ptr<PrintingView> m_view;
    std::unique_ptr<submit::ScriptedTemplateChooser> m_chooser;
    std::unique_ptr<editor::SubmitContext> m_context;
    results::ManualTickSource* m_ticks = nullptr;
    std::unique_ptr<submit::CatalogWorkflow> m_workflow;
    QString m_lastState;
};

} // namespace bmedit
