// The session object: its two hosts and their events, the guard every event
// runs under, the commands, the watchdogs and the network picture.

#include "submit/SubmitSession.h"

#include "editor/EditorState.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "submit/SessionErrors.h"
#include "submit/SessionTexts.h"
#include "z39_50_control/Tarnic.h"

#include <stdexcept>

namespace submit {

namespace {

// The record the control holds while its event runs, taken at once: the
// event may be handled later (after a dialog of another event closed).
auto currentRecord(const Tarnic& ctl)
{
    struct Taken
    {
        int length = 0;
        QByteArray bytes;
    } taken;
    try {
        taken.length = ctl.RecordLength();
        taken.bytes = ctl.RecordBytes();
    } catch (const TarnicError&) {
        // Resets both parts, so a read that fails halfway does not leave a length without its
        // bytes.
        taken = {};
    }
    return taken;
}

} // namespace

SubmitSession::SubmitSession(editor::SubmitContext& context, const shell::ProgramServices& services,
                             editor::SubmitView& window, shell::TickSource& ticks, shell::WindowOpener& opener,
                             QString userDataFolder, SessionHooks hooks, QObject* parent)
    : QObject(parent),
      m_ctx(context),
      m_services(services),
      m_window(window),
      m_ticks(ticks),
      m_opener(opener),
      m_userDataFolder(std::move(userDataFolder)),
      m_hooks(std::move(hooks))
{
    // Both hosts must exist before wire, which connects to their controls. Instance 1 goes with
    // the union flag and timer, instance 2 with the local ones.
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
    // Ends both connections first, then takes back the tick callback, which captures this object
    // and must not outlive it.
    dropSessions();
    m_ticks.setTick({});
}

Tarnic& SubmitSession::control(int which)
{
    return instance(which).host->control();
}

// Connects one control's events to handlers that run under guarded. Both instances get connect,
// init, close and ES answers; search and present answers are connected for the first alone.
void SubmitSession::wire(int which)
{
    Instance& in = instance(which);
    in.host->setLoginPrompt([this](const QString& prompt, const QString& userName) {
        const std::optional<editor::SubmitLogin> typed = m_window.askLogin(prompt, userName);
        // A cancelled prompt returns false and leaves the stored login as it was.
        if (!typed)
            return false;
        m_services.login.remoteuser = typed->userName;
        m_services.login.remotepassword = typed->password;
        return true;
    });
    Tarnic& ctl = in.host->control();
    connect(&ctl, &Tarnic::OnConnected, this,
            [this, which](int code) { guarded(which, [this, which, code] { OnConnected(which, code); }); });
    connect(&ctl, &Tarnic::OnInitResponse, this,
            [this, which](const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString& notices, bool accepted, int errorCode,
                          const QString& errorMsg) {
                guarded(which, [=, this] { OnInitResponse(which, accepted, notices, errorCode, errorMsg); });
            });
    connect(&ctl, &Tarnic::OnClosed, this,
            [this, which](int, int reason) { guarded(which, [=, this] { OnClosed(which, reason); }); });
    connect(&ctl, &Tarnic::OnESResponse, this,
            [this, which, &ctl](int esStatus, const QString& esError, int updateStatus, const QString& updateError,
                                int errorCode, const QString& errorMsg) {
                const UploadAnswer answer{esStatus, esError, updateStatus, updateError, errorCode, errorMsg};
                // Cleared on arrival, outside guarded, so an answer that has to wait in the queue
                // no longer counts as outstanding.
                instance(which).awaitingAnswer = false;
                const auto taken = currentRecord(ctl);
                const Returned record{taken.length, taken.bytes};
                guarded(which, [=, this] { OnESResponse(which, answer, record); });
            });
    if (which != 1)
        return;
    connect(&ctl, &Tarnic::OnSearchResponse, this,
            [this](const QString&, int count, int, bool, int, const QString&, const QString&) {
                guarded(1, [=, this] { OnSearchResponse(count); });
            });
    connect(&ctl, &Tarnic::OnPresentResponse, this,
            [this, &ctl](const QString&, int returned, int, int, const QString&) {
                const auto taken = currentRecord(ctl);
                const Returned record{taken.length, taken.bytes};
                guarded(1, [=, this] { OnPresentResponse(returned, record); });
            });
}

// Lets one handler run at a time across both sessions and turns its exceptions into an orderly end
// of that session. A queued event passes through here again in its turn, so the tests and the
// error handling apply to it then.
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
        // The depth is still raised here, so events that arrive while the error message is open
        // are queued too.
        endAfterError(which, [this, number = error.number()] { showSessionError(m_ctx, m_hooks, number); });
    } catch (const TarnicError& error) {
        endAfterError(which, [this, number = error.number()] { showSessionError(m_ctx, m_hooks, number); });
    } catch (const std::exception&) {
        endAfterError(which, [this] { showSessionError(m_ctx, m_hooks, vb::InvalidProcedureCall); });
    }
    // Must be lowered before drainWaiting, whose loop runs only at depth 0. afterEvent comes in
    // between, so the picture matches the watchdogs before the next event starts.
    --m_depth;
    afterEvent();
    drainWaiting();
}

void SubmitSession::drainWaiting()
{
    while (m_depth == 0 && !m_waiting.empty()) {
        // Moved out and removed before the call, because the handler may add to the queue or clear
        // it. The call also drains the queue itself through guarded, so the loop tests for empty
        // again each time.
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

// The common end for a run-time error and a watchdog that ran out. It closes the connection, tells
// the user, and only then releases the busy flag, so a session that was busy stays so while the
// message is open.
void SubmitSession::endAfterError(int which, const std::function<void()>& tellUser)
{
    // Closed first: nothing more of this connection arrives while the user reads why.
    instance(which).tag = ConnectionTag::NotConnected;
    closeQuietly(which);
    if (tellUser)
        tellUser();
    stopWatchdog(which);
    editor::UploadState& up = m_ctx.state.upload;
    busyFlag(which) = false;
    if (which == 1) {
        // A test login that failed is over: the next submit uploads.
        up.remotelogin = false;
        // The submit controls follow Tarnic1's session: nothing of Tarnic2's gives them back.
        setControlsEnabled(true);
    } else {
        up.noticesession = false;
    }
    // The other connection may still be uploading.
    if (!up.unionbusy && !up.localbusy)
        m_window.setModeText(texts::kIdle);
    m_window.focusGrid();
}

bool& SubmitSession::busyFlag(int which)
{
    editor::UploadState& up = m_ctx.state.upload;
    return which == 1 ? up.unionbusy : up.localbusy;
}

void SubmitSession::afterEvent()
{
    // The picture blinks exactly while a watchdog waits for an answer.
    const bool waiting = m_ticks.running(kUnionTimer) || m_ticks.running(kLocalTimer);
    if (waiting && !m_ticks.running(kIconTimer)) {
        // Starting at phase 1 makes the first blink show kDnet.
        m_iconPhase = 1;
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
    // Set before anything is closed, so an event or queued handler that still gets through is
    // ignored by guarded. It also makes a second call harmless, as when the destructor follows an
    // earlier drop.
    m_dropped = true;
    m_waiting.clear();
    for (Instance* in : {&m_tarnic1, &m_tarnic2}) {
        if (!in->host)
            continue;
        // Disconnected before closing, so that nothing the close may signal comes back to this
        // object.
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
    const bool enabled = !platform::readValue(m_ctx.settings, platform::Setting::NotifyUrl).isEmpty();
    // commandsChanged is called only on a real change, so this can be run after any settings
    // change without needless refreshes.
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
    (which == 1 ? m_ctx.state.upload.unionticks : m_ctx.state.upload.localticks) = 0;
    // The count is set to zero before the restart, so each wait gets its full allowance.
    m_ticks.restart(watchdogOf(which));
}

void SubmitSession::stopWatchdog(int which)
{
    m_ticks.stop(watchdogOf(which));
}

void SubmitSession::tick(int timer)
{
    if (timer == kIconTimer) {
        // Goes round guarded on purpose: the picture can keep blinking while a dialog holds up the
        // other events. The watchdog ticks below are queued instead.
        timepic_Timer();
        return;
    }
    const int which = timer == kUnionTimer ? 1 : 2;
    guarded(which, [this, timer, which] {
        // A tick that waited for a dialog counts only while its watchdog still runs.
        if (!m_ticks.running(timer))
            return;
        watchdog_Timer(which);
    });
}

// Ends the session when no answer comes in time. With a limit of 3, three ticks raise the count to
// 3 and the fourth closes the connection. The first session uses kFetchTicks instead while its
// follow-up involves a search.
void SubmitSession::watchdog_Timer(int which)
{
    editor::UploadState& up = m_ctx.state.upload;
    int& ticks = which == 1 ? up.unionticks : up.localticks;
    const bool fetching = which == 1 && editor::searchesForFollowUp(up.uploadstate);
    if (ticks < (fetching ? kFetchTicks : kTicks)) {
        ++ticks;
        return;
    }
    endAfterError(which, [this] { shell::tell(m_ctx.messages, texts::kConnectFailed); });
}

void SubmitSession::timepic_Timer()
{
    if (m_iconPhase < 1 || m_iconPhase > 4)
        return;
    m_window.showNetworkPicture(m_iconPhase % 2 == 1 ? texts::kDnet : texts::kDunnet);
    // Runs 1, 2, 3, 4 and back to 1, since 4 % 4 + 1 is 1. Odd phases show kDnet and even ones
    // kDunnet.
    m_iconPhase = m_iconPhase % 4 + 1;
}

} // namespace submit
