// The session object: its two hosts and their events, the guard every event
// runs under, the commands, the watchdogs and the network picture.

#include "submit/SubmitSession.h"

#include "editor/EditorState.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "submit/SessionTexts.h"
#include "z39_50_control/Tarnic.h"

#include <stdexcept>

namespace submit {

namespace {

// The record the control holds while its event runs, taken at once: the
// event may be handled later (after a dialog of another event closed).
auto currentRecord(const Tarnic& ctl)
{
    struct Taken { int length = 0; QByteArray bytes; } taken;
    try {
        taken.length = ctl.RecordLength();
        taken.bytes = ctl.RecordBytes();
    } catch (const TarnicError&) {
        taken = {};
    }
    return taken;
}

} // namespace

SubmitSession::SubmitSession(editor::SubmitContext& context, const shell::ProgramServices& services,
                             editor::SubmitView& window, shell::TickSource& ticks,
                             shell::WindowOpener& opener, QString userDataFolder, SessionHooks hooks,
                             QObject* parent)
    : QObject(parent),
      m_ctx(context),
      m_services(services),
      m_window(window),
      m_ticks(ticks),
      m_opener(opener),
      m_userDataFolder(std::move(userDataFolder)),
      m_hooks(std::move(hooks))
{
    m_tarnic1.host = m_ctx.makeTarnicHost();
    m_tarnic2.host = m_ctx.makeTarnicHost();
    wire(1);
    wire(2);
    m_ticks.setInterval(kUnionTimer, kWatchdogInterval);
    m_ticks.setInterval(kLocalTimer, kWatchdogInterval);
    m_ticks.setInterval(kIconTimer, kIconInterval);
    m_ticks.setTick([this](int timer) { tick(timer); });
    updateViewNotify();
}

SubmitSession::~SubmitSession()
{
    dropSessions();
    m_ticks.setTick({});
}

Tarnic& SubmitSession::control(int which)
{
    return instance(which).host->control();
}

void SubmitSession::wire(int which)
{
    Instance& in = instance(which);
    in.host->setLoginPrompt([this](const QString& prompt, const QString& userName) {
        const std::optional<editor::SubmitLogin> typed = m_window.askLogin(prompt, userName);
        if (!typed)
            return false;
        m_services.login.remoteuser = typed->userName;
        m_services.login.remotepassword = typed->password;
        return true;
    });
    Tarnic& ctl = in.host->control();
    connect(&ctl, &Tarnic::OnConnected, this, [this, which](int code) {
        guarded(which, [this, which, code] {
            which == 1 ? Tarnic1_OnConnected(code) : Tarnic2_OnConnected(code);
        });
    });
    connect(&ctl, &Tarnic::OnInitResponse, this,
            [this, which](const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, const QString& notices, bool accepted,
                          int, const QString& errorMsg) {
                guarded(which, [=, this] {
                    which == 1 ? Tarnic1_OnInitResponse(accepted, notices, errorMsg)
                               : Tarnic2_OnInitResponse(accepted, notices, errorMsg);
                });
            });
    connect(&ctl, &Tarnic::OnClosed, this, [this, which](int, int reason) {
        guarded(which, [=, this] { which == 1 ? Tarnic1_OnClosed(reason) : Tarnic2_OnClosed(reason); });
    });
    connect(&ctl, &Tarnic::OnESResponse, this,
            [this, which, &ctl](int esStatus, const QString& esError, int updateStatus,
                                const QString& updateError, int errorCode, const QString& errorMsg) {
                const UploadAnswer answer{esStatus, esError, updateStatus, updateError, errorCode, errorMsg};
                instance(which).awaitingAnswer = false;
                const auto taken = currentRecord(ctl);
                const Returned record{taken.length, taken.bytes};
                guarded(which, [=, this] {
                    if (which == 1 && m_tarnic1.servesUnion)
                        Tarnic1_OnESResponse(answer, record);
                    else if (which == 1)
                        localAnswer(1, answer);
                    else
                        Tarnic2_OnESResponse(answer);
                });
            });
    if (which != 1)
        return;
    connect(&ctl, &Tarnic::OnSearchResponse, this,
            [this](const QString&, int count, int, bool, int, const QString&, const QString&) {
                guarded(1, [=, this] { Tarnic1_OnSearchResponse(count); });
            });
    connect(&ctl, &Tarnic::OnPresentResponse, this,
            [this, &ctl](const QString&, int returned, int, int, const QString&) {
                const auto taken = currentRecord(ctl);
                const Returned record{taken.length, taken.bytes};
                guarded(1, [=, this] { Tarnic1_OnPresentResponse(returned, record); });
            });
}

void SubmitSession::guarded(int which, std::function<void()> handler)
{
    if (m_dropped)
        return;
    // A message box or dialog of one event runs its own event loop: the next
    // event of either session waits until that handler is done.
    if (m_depth > 0) {
        m_waiting.push_back([this, which, handler = std::move(handler)] { guarded(which, handler); });
        return;
    }
    ++m_depth;
    try {
        handler();
    } catch (const vb::RuntimeError& error) {
        m_window.showError(error.number());
        endAfterError(which);
    } catch (const TarnicError& error) {
        m_window.showError(error.number());
        endAfterError(which);
    } catch (const std::exception&) {
        m_window.showError(vb::InvalidProcedureCall);
        endAfterError(which);
    }
    --m_depth;
    afterEvent();
    drainWaiting();
}

void SubmitSession::drainWaiting()
{
    while (m_depth == 0 && !m_waiting.empty()) {
        std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
}

void SubmitSession::closeQuietly(int which)
{
    instance(which).awaitingAnswer = false;
    control(which).CloseTimeOut();
}

void SubmitSession::endAfterError(int which)
{
    Instance& in = instance(which);
    in.tag = ConnectionTag::NotConnected;
    closeQuietly(which);
    stopWatchdog(which);
    editor::UploadState& up = m_ctx.state.upload;
    if (which == 1) {
        up.unionbusy = false;
        up.remotelogin = false;
        setControlsEnabled(true);
    } else {
        up.localbusy = false;
        up.noticesession = false;
    }
    m_window.setModeText(texts::kIdle);
    m_window.focusGrid();
}

void SubmitSession::afterEvent()
{
    // The picture blinks exactly while a watchdog waits for an answer.
    const bool waiting = m_ticks.running(kUnionTimer) || m_ticks.running(kLocalTimer);
    if (waiting && !m_ticks.running(kIconTimer)) {
        m_iconState = QStringLiteral("1");
        m_ticks.restart(kIconTimer);
    } else if (!waiting && m_ticks.running(kIconTimer)) {
        stopIcon();
    }
}

void SubmitSession::stopIcon()
{
    m_ticks.stop(kIconTimer);
    m_window.showNetworkPicture(texts::kDunnet);
}

void SubmitSession::dropSessions()
{
    if (m_dropped)
        return;
    m_dropped = true;
    m_waiting.clear();
    for (Instance* in : {&m_tarnic1, &m_tarnic2}) {
        if (!in->host)
            continue;
        in->host->control().disconnect(this);
        in->awaitingAnswer = false;
        in->host->control().CloseTimeOut();
        in->tag = ConnectionTag::NotConnected;
    }
    for (int timer : {kUnionTimer, kLocalTimer, kIconTimer})
        m_ticks.stop(timer);
    m_ctx.state.upload.unionbusy = false;
    m_ctx.state.upload.localbusy = false;
    m_ctx.state.upload.noticesession = false;
}

bool SubmitSession::busy() const
{
    return m_ctx.state.upload.unionbusy || m_ctx.state.upload.localbusy;
}

bool SubmitSession::viewNotifyEnabled() const
{
    return m_viewNotifyEnabled;
}

void SubmitSession::updateViewNotify()
{
    const bool enabled = !m_ctx.settings.readSetting(platform::kClientKey, QStringLiteral("institution"),
                                                     QStringLiteral("NotifyURL")).isEmpty();
    if (enabled == m_viewNotifyEnabled)
        return;
    m_viewNotifyEnabled = enabled;
    if (m_ctx.commandsChanged)
        m_ctx.commandsChanged();
}

void SubmitSession::setControlsEnabled(bool enabled)
{
    if (enabled == m_controlsEnabled)
        return;
    m_controlsEnabled = enabled;
    if (m_ctx.commandsChanged)
        m_ctx.commandsChanged();
}

// ---- watchdogs ----

void SubmitSession::startWatchdog(int which)
{
    if (which == 1)
        m_ctx.state.upload.unionticks = 0;
    else
        m_ctx.state.upload.localticks = 0;
    m_ticks.restart(which == 1 ? kUnionTimer : kLocalTimer);
}

void SubmitSession::stopWatchdog(int which)
{
    m_ticks.stop(which == 1 ? kUnionTimer : kLocalTimer);
}

void SubmitSession::tick(int timer)
{
    if (timer == kIconTimer) {
        timepic_Timer();
        return;
    }
    guarded(timer == kUnionTimer ? 1 : 2, [this, timer] {
        // A tick that waited for a dialog counts only while its watchdog still runs.
        if (!m_ticks.running(timer))
            return;
        timer == kUnionTimer ? Timer1_Timer() : Timer2_Timer();
    });
}

void SubmitSession::Timer1_Timer()
{
    editor::UploadState& up = m_ctx.state.upload;
    const bool fetching = up.uploadstate == QLatin1String("r1") || up.uploadstate == QLatin1String("m2");
    if (!(fetching && up.unionticks >= kFetchTicks) && up.unionticks < kTicks) {
        ++up.unionticks;
        return;
    }
    m_tarnic1.tag = ConnectionTag::NotConnected;
    closeQuietly(1);
    shell::tell(m_ctx.messages, texts::kConnectFailed);
    setControlsEnabled(true);
    up.remotelogin = false;
    stopWatchdog(1);
    up.unionbusy = false;
    m_window.setModeText(texts::kIdle);
    m_window.focusGrid();
}

void SubmitSession::Timer2_Timer()
{
    editor::UploadState& up = m_ctx.state.upload;
    if (up.localticks < kTicks) {
        ++up.localticks;
        return;
    }
    m_tarnic2.tag = ConnectionTag::NotConnected;
    closeQuietly(2);
    shell::tell(m_ctx.messages, texts::kConnectFailed);
    stopWatchdog(2);
    up.localbusy = false;
    m_window.setModeText(texts::kIdle);
    m_window.focusGrid();
    up.noticesession = false;
}

void SubmitSession::timepic_Timer()
{
    static const QString next[] = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                   QStringLiteral("1")};
    const int state = m_iconState.toInt();
    if (state < 1 || state > 4)
        return;
    m_window.showNetworkPicture(state % 2 == 1 ? texts::kDnet : texts::kDunnet);
    m_iconState = next[state - 1];
}

} // namespace submit
