/*
 * Wraps one window's submit workflow so that a script can step its timers and follow its progress
 * as text. The constructor puts a printing view between the sessions and the window's own view,
 * supplies hand-stepped timers and listens to both connection controls. Calls go down to the
 * workflow, and what it shows comes back through that view. State lines come from printState,
 * which is called ahead of other output so that the order of events can be read from the script's
 * log.
 */
#include "UploadScript.h"

#include "editor/EditorState.h"
#include "editor/RecordFileWriter.h"
#include "shell/TickSource.h"
#include "submit/CatalogWorkflow.h"
#include "submit/SubmitServices.h"
#include "submit/SubmitSession.h"
#include "z39_50_control/Tarnic.h"

#include <QHash>
#include <QTextStream>

#include <functional>
#include <utility>

namespace bmedit {

// Prints what the sessions show and passes it on to the window's own view
// (none in a headless window). Each line it prints comes after the upload
// state's line when the state moved, so that a state the session passes
// through between two answers is printed however fast the answers come.
class UploadScript::PrintingView : public editor::SubmitView
{
public:
    // window may be null, in which case the calls are printed or answered here. beforeLine gives
    // the owner the chance to print a pending state change first.
    PrintingView(QTextStream& out, editor::SubmitView* window, std::function<void()> beforeLine)
        : m_out(out), m_window(window), m_beforeLine(std::move(beforeLine))
    {
    }

    editor::SubmitView* window() const { return m_window; }
    QString mode, connection, picture;
    bool forwarding = false; // the window's panel is being given the text printed

    // The text is stored before anything else, so modeText() already returns the new value while
    // the window is being updated. The flag is up just around the forwarded call, which lets code
    // reached from it tell this update from others.
    void setModeText(const QString& text) override
    {
        mode = text;
        m_beforeLine();
        m_out << "status1 " << text << Qt::endl;
        forwarding = true;
        if (m_window)
            m_window->setModeText(text);
        forwarding = false;
    }
    void setConnectionText(const QString& text) override
    {
        connection = text;
        m_beforeLine();
        m_out << "status2 " << text << Qt::endl;
        forwarding = true;
        if (m_window)
            m_window->setConnectionText(text);
        forwarding = false;
    }
    void showNetworkPicture(const QString& file) override
    {
        picture = file;
        m_beforeLine();
        m_out << "picture " << file << Qt::endl;
        if (m_window)
            m_window->showNetworkPicture(file);
    }
    void focusGrid() override
    {
        if (m_window)
            m_window->focusGrid();
    }
    // Without a window there is nobody to ask, so the login counts as cancelled and the script
    // goes on.
    std::optional<editor::SubmitLogin> askLogin(const QString& prompt, const QString& userName) override
    {
        if (m_window)
            return m_window->askLogin(prompt, userName);
        m_out << "login " << prompt << " cancelled" << Qt::endl;
        return std::nullopt;
    }
    QString askReturnedRecordFile(const QString& folder, const QString& filter) override
    {
        return m_window ? m_window->askReturnedRecordFile(folder, filter) : QString();
    }
    void showrecordtype() override
    {
        if (m_window)
            m_window->showrecordtype();
    }

private:
    QTextStream& m_out;
    editor::SubmitView* m_window;
    std::function<void()> m_beforeLine;
};

// The initialiser list hands the window's own view to PrintingView before the body replaces
// context.view; after that the original is reachable through m_view alone.
UploadScript::UploadScript(QTextStream& out, editor::SubmitContext& context,
                           const submit::SubmitServices& services, std::function<void(const QString& line)> trace,
                           QList<UploadScript*>& live)
    : m_out(out),
      m_ctx(context),
      m_live(live),
      m_view(std::make_unique<PrintingView>(out, context.view, [this] { printState(); })),
      m_program(services.program)
{
    // The sessions take the view they are made with: this one, before the workflow makes them.
    context.view = m_view.get();
    // Set before the workflow is built, so that its sessions get timers that move only by tick().
    // The caller owns the source; m_ticks is a plain pointer to the one made last.
    m_program.makeTicks = [this] {
        auto ticks = std::make_unique<shell::ManualTickSource>();
        m_ticks = ticks.get();
        return std::unique_ptr<shell::TickSource>(std::move(ticks));
    };
    // A separate set of services takes this window's trace and timers, while the other settings
    // are carried over from the ones passed in.
    submit::SubmitServices own(m_program, services.pieces);
    own.pieces.uploadTrace = std::move(trace);
    own.removeEmptyFields = services.removeEmptyFields;
    own.showPage = services.showPage;
    own.userDataFolder = services.userDataFolder;
    m_workflow = std::make_unique<submit::CatalogWorkflow>(context, own);
    if (m_workflow->session())
        for (int which : {1, 2})
            traceControl(which);
    // Entered last, because the waits call busy() on each listed window and that needs m_workflow.
    m_live.append(this);
}

// The order matters: the window first leaves the list the waits use, then the workflow goes while
// the view its sessions were given still exists, and last the context gets its original view back.
UploadScript::~UploadScript()
{
    m_live.removeAll(this);
    m_workflow.reset();
    m_ctx.view = m_view->window();
}

// What each control answers, as the script's reader needs to follow it.
void UploadScript::traceControl(int which)
{
    Tarnic& ctl = m_workflow->session()->control(which);
    // m_receiver is the context object of these connections, so they end when it is destroyed. On
    // success the line is "connect 1 SERVER:PORT"; a nonzero code adds " error CODE" and leaves
    // the control marked as not open.
    QObject::connect(&ctl, &Tarnic::OnConnected, &m_receiver, [this, which, &ctl](int error) {
        printState();
        m_out << "connect " << which << ' ' << ctl.Server() << ':' << ctl.Port();
        if (error != 0)
            m_out << " error " << error;
        m_out << Qt::endl;
        m_open[which] = error == 0;
    });
    QObject::connect(&ctl, &Tarnic::OnClosed, &m_receiver, [this, which](int, int) { m_open[which] = false; });
    QObject::connect(
        &ctl, &Tarnic::OnESResponse, &m_receiver,
        [this, which](int esStatus, const QString& esError, int updateStatus, const QString& updateError, int,
                      const QString& errorMsg) {
            // Takes the first text that is not empty: the ES error, then the update error, then
            // the general message. With an empty ES error and "X" as update error, X is printed
            // whatever the general message says.
            const QString text = !esError.isEmpty() ? esError : !updateError.isEmpty() ? updateError : errorMsg;
            printState();
            m_out << "es " << which << ' ' << esStatus << ' ' << updateStatus << ' ' << text << Qt::endl;
        });
}

bool UploadScript::busy() const
{
    return m_workflow->session() && m_workflow->session()->busy();
}

bool UploadScript::connected() const
{
    // Indexed by control number, 1 and 2; one open connection is enough.
    return m_open[1] || m_open[2];
}

bool UploadScript::tick(const QString& which, int count)
{
    static const QHash<QString, int> timers = {{QStringLiteral("union"), submit::SubmitSession::kUnionTimer},
                                               {QStringLiteral("local"), submit::SubmitSession::kLocalTimer},
                                               {QStringLiteral("icon"), submit::SubmitSession::kIconTimer}};
    // False means an unknown timer name, or that no session has asked for its timers yet.
    if (!m_ticks || !timers.contains(which))
        return false;
    // running() is asked again on each round because a tick may stop its timer. If "tick union 3"
    // stops it on the second tick, the third does nothing and the result is still true. A count of
    // 0 or less does nothing either.
    for (int i = 0; i < count; ++i)
        if (m_ticks->running(timers.value(which)))
            m_ticks->tick(timers.value(which));
    return true;
}

bool UploadScript::writeBytes(const QString& path) const
{
    editor::RecordFileWriter writer;
    QString error;
    // The error text stays here; the caller learns just whether the write worked.
    return writer.replaceFile(path, QByteArray(), m_ctx.state.upload.uploadbytes, &error);
}

// Compares with the last state printed, so repeated calls add no lines. A state that changes and
// returns between two calls would go unseen, which is why the view, the controls and the waits all
// call this often.
void UploadScript::printState()
{
    const QString state = editor::uploadFollowUpName(m_ctx.state.upload.uploadstate);
    if (state != m_lastState) {
        m_lastState = state;
        m_out << "state " << state << Qt::endl;
    }
}

QString UploadScript::modeText() const
{
    // Comes from the printing view's own copy, so it works without a window too.
    return m_view->mode;
}
QString UploadScript::connectionText() const
{
    return m_view->connection;
}
QString UploadScript::picture() const
{
    return m_view->picture;
}
bool UploadScript::forwardingPanel() const
{
    return m_view->forwarding;
}

bool UploadScript::available(const QString& command) const
{
    // This and the calls below go straight to the workflow; text they cause to be shown returns
    // through the printing view.
    return m_workflow->available(command);
}
void UploadScript::mnuSubmit_Click()
{
    m_workflow->mnuSubmit_Click();
}
void UploadScript::markrecordupdated()
{
    m_workflow->markrecordupdated();
}
void UploadScript::mnu_replace()
{
    m_workflow->mnu_replace();
}
void UploadScript::mnulogremote()
{
    m_workflow->mnulogremote();
}
void UploadScript::savetolocalstore()
{
    m_workflow->savetolocalstore();
}
QString UploadScript::getcontrolnumber()
{
    return m_workflow->getcontrolnumber();
}
void UploadScript::reportrecordproblem()
{
    m_workflow->reportrecordproblem();
}
void UploadScript::requestrecorddeletion()
{
    m_workflow->requestrecorddeletion();
}
void UploadScript::viewnotify()
{
    m_workflow->viewnotify();
}
bool UploadScript::viewNotifyAvailable() const
{
    return m_workflow->viewNotifyAvailable();
}
void UploadScript::dropSessions()
{
    m_workflow->dropSessions();
}

void UploadScript::pop_ReportRecord_Click(const platform::GridModel& grid, int row)
{
    // The caller picks the row, and it reaches the workflow exactly as given.
    m_workflow->pop_ReportRecord_Click(grid, row);
}

} // namespace bmedit
