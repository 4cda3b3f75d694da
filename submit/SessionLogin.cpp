// Connect and log in: the two preparations, the connect result, the menu's
// test login, the notice session, and the Init and close answers of both hosts.

#include "submit/SubmitSession.h"

#include "config/HostSettings.h"
#include "editor/EditorState.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "record/Iso2709Format.h"
#include "record/UploadImage.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "submit/SessionTexts.h"
#include "submit/UploadHandover.h"
#include "submit/UploadTargets.h"
#include "z39_50_control/Tarnic.h"

namespace submit {

using platform::Setting;

namespace {

QString hostValue(const platform::SettingsStore& settings, const QString& host, Setting key)
{
    return platform::readValue(settings, key, host);
}

// The whole number the host's version holds, as the search session reads it
// (0 when it holds none, so only a stored 2 makes the session not resumable).
int hostVersion(const platform::SettingsStore& settings, const QString& host)
{
    return hostValue(settings, host, Setting::HostVersion).trimmed().toInt();
}

QString loginPrompt(const QString& host)
{
    return QStringLiteral("请输入") + host + QStringLiteral("的用户名和口令:");
}

} // namespace

bool SubmitSession::uploadFits() const
{
    // What an ISO 2709 leader can count, plus the byte-order mark of UTF-16.
    const editor::UploadState& up = m_ctx.state.upload;
    const long limit = iso2709::kMaxRecordLength + (record::isUtf16Upload(up.uploadcharset) ? 2 : 0);
    return up.uploadbytes.size() == up.uploadlength && up.uploadlength > 10 && up.uploadlength <= limit;
}

bool SubmitSession::startUpload(const UploadStart& start)
{
    editor::UploadState& up = m_ctx.state.upload;
    if (!uploadFits()) {
        shell::tell(m_ctx.messages, texts::kRecordTooLong);
        m_window.focusGrid();
        return false;
    }
    m_acceptedNumber.clear();
    m_chaining = false;
    m_tarnic1.insertInstead = false;
    m_tarnic2.insertInstead = false;
    up.databasegranted = false;
    bool started = false;
    ++m_depth; // the answers of the first host wait until the second one is on its way
    const auto begin = [&](int which, const QString& host, bool servesUnion) {
        Instance& in = instance(which);
        in.servesUnion = servesUnion;
        if (control(which).Server() != hostValue(m_ctx.settings, host, Setting::HostUrl).trimmed()
            || in.hostName.compare(host, Qt::CaseInsensitive) != 0)
            in.tag = ConnectionTag::NotConnected;
        if (in.tag == ConnectionTag::Initialised) {
            startSession(which);
            continueafterinit(which);
            return true;
        }
        const bool ready = which == 1 ? prepareserverlogin(host) : preparelocallogin(host);
        if (!ready)
            return false;
        in.hostName = host;
        in.tag = ConnectionTag::NotConnected;
        control(which).Connect();
        return true;
    };
    try {
        started = begin(1, start.host1, start.host1IsUnion);
        // With the local target "server" the local server gets the record once,
        // after the union server's answer, with the control number.
        const bool chained = start.host1IsUnion && up.uploadtargetflags[TargetReturnToServer];
        if (started && !start.host2.isEmpty() && !chained)
            begin(2, start.host2, false);
    } catch (...) {
        --m_depth;
        throw;
    }
    --m_depth;
    afterEvent();
    drainWaiting();
    return started;
}

bool SubmitSession::prepareHost(int which, const QString& host)
{
    Tarnic& ctl = control(which);
    const QString url = hostValue(m_ctx.settings, host, Setting::HostUrl).trimmed();
    if (url.isEmpty()) {
        shell::tell(m_ctx.messages, texts::kNoHostName);
        m_window.focusGrid();
        return false;
    }
    ctl.setServer(url);
    const config::HostConnection c = config::HostSettings(m_ctx.settings, m_ctx.messages).connection(host);
    if (c.port <= 0) {
        shell::tell(m_ctx.messages, texts::kNoPort);
        m_window.focusGrid();
        return false;
    }
    ctl.setPort(c.port);
    instance(which).host->applyProxySettings();
    instance(which).host->setNoticesOnRequest(false);
    return true;
}

bool SubmitSession::prepareserverlogin(const QString& host)
{
    if (!prepareHost(1, host))
        return false;
    editor::UploadState& up = m_ctx.state.upload;
    const config::HostConnection c = config::HostSettings(m_ctx.settings, m_ctx.messages).connection(host);
    // The host's language sets this upload's encoding only (the submit command
    // encoded the record by the same rule).
    up.uploadcharset = uploadCharsetFor(up.uploadcharset, c.language);
    up.unionversion = hostVersion(m_ctx.settings, host);
    if (up.remotelogin)
        return menuLogin(host);
    if (!loginFromTable(host))
        return false;
    startSession(1);
    return true;
}

bool SubmitSession::loginFromTable(const QString& host)
{
    Tarnic& ctl = control(1);
    const QString newUser = hostValue(m_ctx.settings, host, Setting::HostNewUser);
    if (!newUser.isEmpty()) {
        ctl.setUserName(newUser);
        ctl.setPassword(hostValue(m_ctx.settings, host, Setting::HostNewPassword));
        return true;
    }
    const config::HostConnection c = config::HostSettings(m_ctx.settings, m_ctx.messages).connection(host);
    ctl.setUserName(c.userName);
    ctl.setPassword(c.password);
    if (c.anonymous || !c.needsLogin)
        return true;
    const std::optional<editor::SubmitLogin> typed = m_window.askLogin(loginPrompt(host), c.userName);
    if (!typed) {
        // A cancelled login ends the submit: nothing is sent with a guessed password.
        m_tarnic1.tag = ConnectionTag::LoginCancelled;
        m_window.focusGrid();
        return false;
    }
    ctl.setUserName(typed->userName);
    ctl.setPassword(typed->password);
    return true;
}

bool SubmitSession::menuLogin(const QString& host)
{
    editor::UploadState& up = m_ctx.state.upload;
    Tarnic& ctl = control(1);
    const QString stored = hostValue(m_ctx.settings, host, Setting::HostUser);
    const std::optional<editor::SubmitLogin> typed = m_window.askLogin(loginPrompt(host), stored);
    if (!typed) {
        m_tarnic1.tag = ConnectionTag::LoginCancelled;
        up.remotelogin = false;
        return false;
    }
    const config::HostConnection c = config::HostSettings(m_ctx.settings, m_ctx.messages).connection(host);
    if (!c.anonymous && c.passwordKnown && typed->userName == c.userName && typed->password == c.password) {
        // The stored account again: the one remembered from an earlier test login goes.
        platform::deleteValue(m_ctx.settings, Setting::HostNewUser, host);
        platform::deleteValue(m_ctx.settings, Setting::HostNewPassword, host);
        up.remotelogin = false;
        return false;
    }
    ctl.setUserName(typed->userName);
    ctl.setPassword(typed->password);
    return true;
}

bool SubmitSession::preparelocallogin(const QString& host)
{
    if (!prepareHost(2, host))
        return false;
    editor::UploadState& up = m_ctx.state.upload;
    const config::HostConnection c = config::HostSettings(m_ctx.settings, m_ctx.messages).connection(host);
    if (!localHostTakes(up.uploadcharset, c.language)) {
        shell::tell(m_ctx.messages, texts::kLanguageRefused);
        m_window.focusGrid();
        return false;
    }
    up.localcharset = up.uploadcharset;
    up.localversion = hostVersion(m_ctx.settings, host);
    Tarnic& ctl = control(2);
    ctl.setUserName(c.userName);
    ctl.setPassword(c.password);
    if (!c.anonymous && c.needsLogin) {
        const std::optional<editor::SubmitLogin> typed = m_window.askLogin(loginPrompt(host),
                                                                           control(1).UserName());
        if (!typed) {
            m_tarnic2.tag = ConnectionTag::LoginCancelled;
            m_window.focusGrid();
            return false;
        }
        ctl.setUserName(typed->userName);
        ctl.setPassword(typed->password);
    }
    up.noticesession = false;
    startSession(2);
    return true;
}

void SubmitSession::startSession(int which)
{
    busyFlag(which) = true;
    startWatchdog(which);
    m_window.setModeText(texts::kUploading);
}

void SubmitSession::onconnectresult(int which, int errorCode)
{
    editor::UploadState& up = m_ctx.state.upload;
    stopWatchdog(which);
    Tarnic& ctl = control(which);
    if (errorCode != 0) {
        endAfterError(which, [this] { shell::tell(m_ctx.messages, texts::kConnectFailed); });
        return;
    }
    const QString code = which == 1 ? up.uploadcharset : up.localcharset;
    const int version = which == 1 ? up.unionversion : up.localversion;
    // The submit controls follow Tarnic1's session: nothing of Tarnic2's gives them back.
    if (which == 1)
        setControlsEnabled(false);
    m_window.setConnectionText(ctl.Server() + texts::kConnected);
    if (m_hooks.trace)
        m_hooks.trace(QStringLiteral("init %1 %2 %3 %4 2")
                          .arg(which)
                          .arg(ctl.UserName(), initCode(code), QLatin1String(version != 2 ? "1" : "0")));
    ctl.Init(ctl.UserName(), ctl.Password(), initCode(code), version != 2, 2);
    startWatchdog(which);
}

void SubmitSession::mnulogremote()
{
    guarded(1, [this] {
        const QString host = platform::readValue(m_ctx.settings, Setting::UploadHost);
        if (host.isEmpty()) {
            shell::tell(m_ctx.messages, texts::kNoDefaultHost);
            m_window.focusGrid();
            return;
        }
        m_ctx.state.upload.remotelogin = true;
        m_tarnic1.servesUnion = true;
        if (!prepareserverlogin(host))
            return;
        m_tarnic1.hostName = host;
        m_tarnic1.tag = ConnectionTag::NotConnected;
        control(1).Connect();
        startWatchdog(1);
    });
}

void SubmitSession::viewnotify()
{
    guarded(2, [this] {
        // The local upload keeps its connection; the notices can wait for it.
        if (m_ctx.state.upload.localbusy)
            return;
        shell::TarnicHost& host = *m_tarnic2.host;
        if (!host.useNoticeServer())
            return;
        host.applyProxySettings();
        m_ctx.state.upload.noticesession = true;
        m_tarnic2.hostName.clear();
        m_tarnic2.tag = ConnectionTag::NotConnected;
        startWatchdog(2);
        control(2).Connect();
    });
}

// ---- the events ----

void SubmitSession::OnConnected(int which, int errorCode)
{
    if (which == 2 && m_ctx.state.upload.noticesession)
        noticeConnected(errorCode);
    else
        onconnectresult(which, errorCode);
}

void SubmitSession::noticeConnected(int errorCode)
{
    stopWatchdog(2);
    if (errorCode != 0) {
        endAfterError(2, [this] { shell::tell(m_ctx.messages, texts::kConnectFailed); });
        return;
    }
    Tarnic& ctl = control(2);
    if (m_hooks.trace)
        m_hooks.trace(QStringLiteral("init 2 %1  1 2").arg(ctl.UserName()));
    ctl.Init(ctl.UserName(), ctl.Password(), QString(), true, 2);
    startWatchdog(2);
}

void SubmitSession::rememberLogin(int which)
{
    const Instance& in = instance(which);
    if (hostValue(m_ctx.settings, in.hostName, Setting::HostPasswordChecked)
            .compare(QStringLiteral("True"), Qt::CaseInsensitive)
        == 0)
        return;
    const Tarnic& ctl = control(which);
    config::HostSettings(m_ctx.settings, m_ctx.messages)
        .rememberLogin(in.hostName, ctl.UserName(), ctl.Password());
}

void SubmitSession::OnInitResponse(int which, bool accepted, const QString&, int errorCode,
                                   const QString& errorMsg)
{
    const editor::UploadState& up = m_ctx.state.upload;
    if (which == 2 && up.noticesession) {
        noticeInitAnswered(accepted, errorMsg);
        return;
    }
    if (!accepted) {
        loginRefused(which, errorCode, errorMsg);
        return;
    }
    if (which == 1 && up.remotelogin) {
        testLoginAccepted();
        return;
    }
    rememberLogin(which);
    if (which == 1)
        forgetUsedTestLogin();
    updateViewNotify();
    continueafterinit(which);
}

void SubmitSession::forgetUsedTestLogin()
{
    // The tested account went through with an upload: the remembered login holds it now.
    const QString host = m_tarnic1.hostName;
    const QString newUser = hostValue(m_ctx.settings, host, Setting::HostNewUser);
    const Tarnic& ctl = control(1);
    if (host.isEmpty() || newUser.isEmpty() || ctl.UserName() != newUser
        || ctl.Password() != hostValue(m_ctx.settings, host, Setting::HostNewPassword))
        return;
    platform::deleteValue(m_ctx.settings, Setting::HostNewUser, host);
    platform::deleteValue(m_ctx.settings, Setting::HostNewPassword, host);
}

void SubmitSession::noticeInitAnswered(bool accepted, const QString& errorMsg)
{
    if (accepted) {
        m_tarnic2.tag = ConnectionTag::InitAnswered;
    } else {
        shell::tell(m_ctx.messages, errorMsg.isEmpty() ? texts::kLoginFailed : errorMsg);
        m_window.focusGrid();
    }
    m_ctx.state.upload.noticesession = false;
    stopWatchdog(2);
    control(2).Close(QStringLiteral("aa"), 0);
}

void SubmitSession::loginRefused(int which, int errorCode, const QString& errorMsg)
{
    // The association ends with a Close of its own, not as after an error.
    const bool testLogin = which == 1 && m_ctx.state.upload.remotelogin;
    if (testLogin || errorCode == 0) {
        shell::tell(m_ctx.messages, errorMsg.isEmpty() ? texts::kLoginFailed : errorMsg);
    } else {
        UploadAnswer refused;
        refused.errorCode = errorCode;
        refused.errorMsg = errorMsg;
        shell::tell(m_ctx.messages, refused.failureText(control(which).Server()));
    }
    if (!testLogin && which == 1 && m_tarnic1.servesUnion)
        addStatistic(texts::kUploadFailure, 1);
    // A refused test login is over: the next submit uploads, it does not test again.
    if (which == 1)
        m_ctx.state.upload.remotelogin = false;
    busyFlag(which) = false;
    stopWatchdog(which);
    m_window.focusGrid();
    if (which == 1)
        setControlsEnabled(true);
    control(which).Close(QStringLiteral("aa"), 0);
}

void SubmitSession::testLoginAccepted()
{
    // The tested account is used from now on: kept as the store keeps
    // passwords (only where the host remembers them), else for this run.
    Tarnic& ctl = control(1);
    const QString host = m_tarnic1.hostName;
    if (hostValue(m_ctx.settings, host, Setting::HostRemembersPassword)
            .compare(QStringLiteral("True"), Qt::CaseInsensitive)
        == 0) {
        platform::writeValue(m_ctx.settings, Setting::HostNewUser, ctl.UserName(), host);
        platform::writeValue(m_ctx.settings, Setting::HostNewPassword, ctl.Password(), host);
    } else {
        config::HostSettings(m_ctx.settings, m_ctx.messages).rememberLogin(host, ctl.UserName(), ctl.Password());
    }
    ctl.Close(QStringLiteral("aa"), 0);
    m_ctx.state.upload.remotelogin = false;
    setControlsEnabled(true);
}

void SubmitSession::uploadLost(int which)
{
    // The server ended the association before it answered the update: the
    // record was not taken, and it stays as it was.
    shell::tell(m_ctx.messages, texts::kUploadFailed + texts::kClosedByServer);
    if (which == 1 && m_tarnic1.servesUnion)
        addStatistic(texts::kUploadFailure, 1);
}

void SubmitSession::OnClosed(int which, int closeReason)
{
    // An idle close keeps the session for the next submit, unless an update was lost with it.
    const bool lost = instance(which).awaitingAnswer;
    if (closeReason == 7 && !lost)
        return;
    // A session the server ended is over: the window may close without asking.
    endAfterError(which, [this, which, lost] {
        if (lost)
            uploadLost(which);
    });
}

} // namespace submit
