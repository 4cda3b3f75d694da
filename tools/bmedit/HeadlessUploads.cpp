#include "HeadlessUploads.h"

#include "editor/SubmitView.h"
#include "results/TickSource.h"
#include "editor/EditorState.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "submit/CatalogWorkflow.h"
#include "submit/ScriptedTemplateChooser.h"
#include "submit/SubmitServices.h"
#include "submit/SubmitSession.h"
#include "submit/forms/SubmitWindows.h"
#include "submit/RecordRequestDialogs.h"
#include "shell/WindowOpeners.h"
#include "z39_50_control/Tarnic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTextStream>

namespace bmedit {

class HeadlessUploads::PrintingView : public editor::SubmitView
{
public:
    explicit PrintingView(QTextStream& out) : m_out(out) {}
    void setModeText(const QString& text) override { m_out << "status1 " << text << Qt::endl; }
    void setConnectionText(const QString& text) override { m_out << "status2 " << text << Qt::endl; }
    void showNetworkPicture(const QString& file) override { m_out << "picture " << file << Qt::endl; }
    void focusGrid() override {}
    std::optional<editor::SubmitLogin> askLogin(const QString& prompt, const QString&) override
    {
        m_out << "login " << prompt << " cancelled" << Qt::endl;
        return std::nullopt;
    }
    QString askReturnedRecordFile(const QString&, const QString&) override { return QString(); }
    void showrecordtype() override {}
    void showError(int number) override { m_out << "error " << number << Qt::endl; }

private:
    QTextStream& m_out;
};

HeadlessUploads::HeadlessUploads(QTextStream& out, editor::EditorContext& ctx, editor::EditActions& actions,
                                 editor::RecordViews& views)
    : m_out(out), m_ctx(ctx), m_view(std::make_unique<PrintingView>(out)),
      m_chooser(std::make_unique<submit::ScriptedTemplateChooser>(ctx.services.aids))
{
    ctx.services.aids = m_chooser.get();
    platform::SettingsStore& settings = ctx.settings;
    platform::MessageSink& messages = ctx.messages;
    m_context.reset(new editor::SubmitContext{
        ctx.state, actions, views, {}, {}, {}, settings, messages,
        [] { return shell::shellState().localDb.get(); },
        [this, &settings, &messages] {
            return new shell::TarnicHost(&m_hostParent, settings, messages, shell::programServices());
        },
        ctx.today, {}, {}, {}, m_view.get(), &ctx, nullptr, {}});
    submit::SubmitServices services;
    services.uploadStatus = &submit::programUploadStatus();
    services.uploadStatusDialog = &submit::uploadStatusDialog();
    services.signIn = &submit::localSignIn();
    services.makeTicks = [this] {
        auto ticks = std::make_unique<results::ManualTickSource>();
        m_ticks = ticks.get();
        return std::unique_ptr<results::TickSource>(std::move(ticks));
    };
    services.opener = &shell::programWindowOpener();
    services.program.emplace(shell::programServices());
    services.userDataFolder = shell::shellState().folders.userDataFolder;
    services.duplicateDialog = submit::requestDialogs().duplicate;
    services.trace = [this](const QString& line) { m_out << line << Qt::endl; };
    m_workflow = std::make_unique<submit::CatalogWorkflow>(*m_context, services);
    if (m_workflow->session())
        for (int which : {1, 2})
            traceControl(which);
}

// What each control answers, as the script's reader needs to follow it.
void HeadlessUploads::traceControl(int which)
{
    Tarnic& ctl = m_workflow->session()->control(which);
    QObject::connect(&ctl, &Tarnic::OnConnected, &m_hostParent, [this, which, &ctl](int error) {
        m_out << "connect " << which << ' ' << ctl.Server() << ':' << ctl.Port();
        if (error != 0)
            m_out << " error " << error;
        m_out << Qt::endl;
    });
    QObject::connect(&ctl, &Tarnic::OnESResponse, &m_hostParent,
                     [this, which](int esStatus, const QString& esError, int updateStatus, const QString& updateError,
                                   int, const QString& errorMsg) {
                         const QString text = !esError.isEmpty() ? esError
                                              : !updateError.isEmpty() ? updateError : errorMsg;
                         m_out << "es " << which << ' ' << esStatus << ' ' << updateStatus << ' ' << text << Qt::endl;
                     });
}

HeadlessUploads::~HeadlessUploads()
{
    m_workflow.reset();
}

bool HeadlessUploads::run(const QString& verb, const QString& rest)
{
    if (verb == QLatin1String("menu")) {
        menu(rest);
    } else if (verb == QLatin1String("wait")) {
        wait(rest.isEmpty() ? 60 : rest.toInt());
    } else if (verb == QLatin1String("tick")) {
        const QString count = rest.section(QLatin1Char(' '), 1, 1);
        tick(rest.section(QLatin1Char(' '), 0, 0), count.isEmpty() ? 1 : count.toInt());
    } else if (verb == QLatin1String("chooser")) {
        if (rest == QLatin1String("cancel"))
            m_chooser->queueCancel();
        else
            m_chooser->queueChoice(rest.section(QLatin1Char(' '), 0, 0).toInt(),
                                   rest.section(QLatin1Char(' '), 1, 1).toInt(),
                                   rest.section(QLatin1Char(' '), 2, 2).toInt());
    } else if (verb == QLatin1String("bytes")) {
        QFile file(rest);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_ctx.state.upload.uploadbytes) < 0)
            m_out << "error cannot write " << rest << Qt::endl;
    } else {
        return false;
    }
    printState();
    return true;
}

void HeadlessUploads::menu(const QString& name)
{
    if (!editor::workflowCommands().contains(name) || !m_workflow->available(name)) {
        m_out << "not available " << name << Qt::endl;
        return;
    }
    if (name == QLatin1String("mnuSubmit") || name == QLatin1String("tool:submit"))
        m_workflow->mnuSubmit_Click();
    else if (name == QLatin1String("tool:USubmit"))
        m_workflow->markrecordupdated();
    else if (name == QLatin1String("mnulogremote") || name == QLatin1String("tool:login"))
        m_workflow->mnulogremote();
    else
        m_out << "not available " << name << Qt::endl;
}

void HeadlessUploads::wait(int seconds)
{
    submit::SubmitSession* session = m_workflow->session();
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (session && session->busy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        printState();
    }
    if (session && session->busy())
        m_out << "still busy" << Qt::endl;
}

void HeadlessUploads::tick(const QString& which, int count)
{
    static const QHash<QString, int> timers = {{QStringLiteral("union"), submit::SubmitSession::kUnionTimer},
                                               {QStringLiteral("local"), submit::SubmitSession::kLocalTimer},
                                               {QStringLiteral("icon"), submit::SubmitSession::kIconTimer}};
    if (!m_ticks || !timers.contains(which)) {
        m_out << "error no timer " << which << Qt::endl;
        return;
    }
    for (int i = 0; i < count; ++i)
        if (m_ticks->running(timers.value(which)))
            m_ticks->tick(timers.value(which));
}

void HeadlessUploads::printState()
{
    const QString state = m_ctx.state.upload.uploadstate;
    if (state != m_lastState) {
        m_lastState = state;
        m_out << "state " << state << Qt::endl;
    }
}

} // namespace bmedit
