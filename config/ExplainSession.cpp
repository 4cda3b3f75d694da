/*
 * Runs one Explain exchange as a chain of control signals, each handler sending the next request:
 * start() connects, onConnected() sends Init, onInitResponse() searches, onSearchResponse() asks
 * for the first records and onPresentResponse() shows them. Later requests come from next() when
 * paging passes the last record received. m_state and m_fetching tell the handlers whether an
 * answer is still wanted, so late signals are dropped. One timer covers the whole way from start()
 * to the first records, and is started anew for each later fetch.
 */
#include "config/ExplainSession.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "platform/core/CodePage.h"
#include "platform/core/MessageSink.h"
#include "shell/TarnicHost.h"
#include "z39_50_control/Tarnic.h"
#include "shell/SinkMessages.h"

#include <QTimer>

namespace config {

namespace {

// The search creates the result set under this name and the presents read from it, so both must
// use the same one.
const QString kResultSet = QStringLiteral("aaa");
const QString kCategoryQuery = QStringLiteral("DatabaseInfo/1");
constexpr int kDefaultPort = 210;
constexpr int kInitFunction = 1;

// Wraps a QTimer as the session's wait. The timer is a member, so its connection ends with this
// object and the captured pointer cannot outlive it.
class SingleShotTimer : public ExplainSession::WaitTimer
{
public:
    explicit SingleShotTimer(int limitMs) : m_limitMs(limitMs)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback is still empty after construction; the session fills it in
            // setWaitTimer().
            if (fired)
                fired();
        });
    }
    // A positive limit overrides the requested length: with a limit of 200, start(60000) waits 200
    // ms.
    void start(int milliseconds) override { m_timer.start(m_limitMs > 0 ? m_limitMs : milliseconds); }
    void stop() override { m_timer.stop(); }

private:
    int m_limitMs;
    QTimer m_timer;
};

} // namespace

ExplainSession::ExplainSession(shell::TarnicHost& host, platform::SettingsStore& settings,
                               platform::MessageSink& messages, QObject* parent)
    : QObject(parent), m_host(host), m_settings(settings), m_messages(messages)
{
    setWaitTimer(singleShotTimer());
    Tarnic& ctl = m_host.control();
    // Connected after the host's own handler, so that the notices of an
    // accepted Init are shown before the search goes out.
    connect(&ctl, &Tarnic::OnConnected, this, &ExplainSession::onConnected);
    connect(&ctl, &Tarnic::OnInitResponse, this,
            [this](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString&, bool accepted, int,
                   const QString& errorMessage) { onInitResponse(accepted, errorMessage); });
    connect(&ctl, &Tarnic::OnSearchResponse, this,
            [this](const QString&, int count, int, bool result, int, const QString&, const QString&) {
                onSearchResponse(count, result);
            });
    connect(&ctl, &Tarnic::OnPresentResponse, this,
            [this](const QString&, int returned, int, int, const QString&) { onPresentResponse(returned); });
    // Queued: the login window's modal loop must not run inside the control's
    // socket notification; the answer goes out after it has returned.
    connect(&ctl, &Tarnic::OnAccessRequest, this, &ExplainSession::onAccessRequest, Qt::QueuedConnection);
    connect(&ctl, &Tarnic::OnClosed, this, &ExplainSession::onClosed);
}

ExplainSession::~ExplainSession() = default;

std::unique_ptr<ExplainSession::WaitTimer> ExplainSession::singleShotTimer(int limitMs)
{
    return std::make_unique<SingleShotTimer>(limitMs);
}

// Takes ownership and destroys the previous timer. The pointer must not be null, as the callback
// is set on it at once. A wait already running is not carried over to the new timer, so install it
// before start().
void ExplainSession::setWaitTimer(std::unique_ptr<WaitTimer> timer)
{
    m_timer = std::move(timer);
    m_timer->fired = [this] { onTimeOut(); };
}

void ExplainSession::start(const QString& hostName)
{
    // Nothing sets the state back to Idle, so a second call on the same session does nothing.
    if (m_state != State::Idle)
        return;
    m_hostName = hostName;
    m_state = State::Waiting;
    m_status = configText(textid::kWaitingForData);
    m_timer->start(kWaitMs);
    const HostConnection c = HostSettings(m_settings, m_messages).connection(hostName);
    // An unlisted host and one without a server address end the same way, before the control is
    // touched with any setting.
    if (!c.listed || c.server.isEmpty()) {
        fail(kSettingsWrong);
        return;
    }
    // The union catalogue's servers expect the resume marker from every
    // version but 2.
    m_reconnect = c.version != 2;
    m_codePage = c.charset == QLatin1String("utf-8") ? platform::CP_UTF8 : platform::CP_GBK;
    Tarnic& ctl = m_host.control();
    ctl.setServer(c.server);
    ctl.setPort(c.port > 0 ? c.port : kDefaultPort);
    m_host.applyHostLogin(hostName, shell::TarnicHost::Unconfirmed::Anonymous);
    m_host.applyProxySettings();
    // Listeners see the waiting state before Connect() runs, so a failure reported right after it
    // is the later change.
    emit changed();
    if (!ctl.Connect())
        fail(ctl.ErrorMsg());
}

void ExplainSession::onConnected(int errorCode)
{
    if (m_state != State::Waiting)
        return;
    Tarnic& ctl = m_host.control();
    if (errorCode != 0) {
        const QString text = ctl.ErrorMsg().trimmed();
        // A blank message is replaced by the bare number: error 5 without text ends as the status
        // text followed by "5".
        fail(text.isEmpty() ? QString::number(errorCode) : text);
        return;
    }
    if (!ctl.Init(ctl.UserName(), ctl.Password(), QString(), m_reconnect, kInitFunction))
        fail(ctl.ErrorMsg());
}

void ExplainSession::onInitResponse(bool accepted, const QString& errorMessage)
{
    if (m_state != State::Waiting)
        return;
    if (!accepted) {
        fail(errorMessage);
        return;
    }
    Tarnic& ctl = m_host.control();
    if (!ctl.ExplainSearch(kResultSet, kCategoryQuery))
        fail(ctl.ErrorMsg());
}

void ExplainSession::onSearchResponse(int resultCount, bool searchResult)
{
    if (m_state != State::Waiting)
        return;
    // A failed search and one with no hits are treated alike. This does not go through fail(): the
    // status bar is emptied and a message box text is sent instead of the connection-lost text.
    if (!searchResult || resultCount <= 0) {
        m_timer->stop();
        m_host.control().CloseTimeOut();
        m_state = State::Failed;
        m_status.clear();
        emit changed();
        shell::tell(m_messages, configText(textid::kNoExplain));
        return;
    }
    m_total = resultCount;
    fetch(1);
}

bool ExplainSession::fetch(int first)
{
    // Limits the request to what is left: with 25 hits, first = 1 asks for 10 records and first =
    // 21 asks for min(10, 5) = 5.
    const int count = qMin(kRecordsPerPresent, m_total - first + 1);
    // Set before the request goes out, because onPresentResponse() drops an answer that arrives
    // while this is false.
    m_fetching = true;
    Tarnic& ctl = m_host.control();
    if (!ctl.ExplainPresent(kResultSet, first, count)) {
        m_fetching = false;
        fail(ctl.ErrorMsg());
        return false;
    }
    return true;
}

void ExplainSession::onPresentResponse(int returned)
{
    if (!m_fetching || (m_state != State::Waiting && m_state != State::Showing))
        return;
    Tarnic& ctl = m_host.control();
    // Remembers the old length, which is also the index of the first new record: with 10 records
    // held, a further answer moves the display to index 10.
    const int before = int(m_records.size());
    for (int i = 0; i < returned; ++i) {
        // Bad bytes become U+FFFD; the rest of the record still shows.
        m_records.append(platform::toUnicode(m_codePage, ctl.RecordBytes()));
        // Moves the control on to the following record. The loop ends when there is none, even if
        // the answer announced more.
        if (!ctl.PrepareNextRecord())
            break;
    }
    const bool more = m_records.size() > before;
    // The request stays open and the timer keeps running, so a later answer with records is still
    // accepted, or onTimeOut() ends the wait.
    if (!more && m_state == State::Waiting)
        return; // an answer without records changes nothing
    m_fetching = false;
    m_timer->stop();
    if (m_state == State::Waiting) {
        m_state = State::Showing;
        m_status.clear();
        m_index = 0;
    } else if (more) {
        m_index = before;
    } else {
        // The target has fewer records than it counted: that is the end.
        m_total = int(m_records.size());
        shell::tell(m_messages, configText(textid::kNoNextRecord));
    }
    emit changed();
}

void ExplainSession::next()
{
    // Paging is blocked during a fetch, so no second present goes out before the first is
    // answered.
    if (m_state != State::Showing || m_fetching)
        return;
    if (m_index < m_records.size() - 1) {
        ++m_index;
        emit changed();
    } else if (m_records.size() < m_total) {
        // Started before fetch(), because a request that fails at once stops the timer through
        // fail(). The index moves only when the answer arrives.
        m_timer->start(kWaitMs);
        if (fetch(int(m_records.size()) + 1))
            emit changed();
    } else {
        shell::tell(m_messages, configText(textid::kNoNextRecord));
    }
}

void ExplainSession::previous()
{
    if (m_state != State::Showing || m_fetching)
        return;
    if (m_index > 0) {
        --m_index;
        emit changed();
    } else {
        shell::tell(m_messages, configText(textid::kNoPreviousRecord));
    }
}

void ExplainSession::onAccessRequest()
{
    // The call is queued, so the exchange may have ended meanwhile. The user is asked once per
    // session; a repeated request is ignored, and the wait goes on until another answer, a close
    // or the time limit.
    if (m_state != State::Waiting || m_askedForLogin)
        return;
    m_askedForLogin = true;
    QString user;
    QString password;
    if (!m_prompt || !m_prompt(m_hostName, &user, &password)) {
        // A cancelled or uninstalled prompt ends the exchange with the general text alone.
        fail(QString());
        return;
    }
    Tarnic& ctl = m_host.control();
    if (!ctl.Access(user, password))
        fail(ctl.ErrorMsg());
}

void ExplainSession::onClosed()
{
    // A close while records are showing and nothing is being fetched is no failure; the records
    // stay.
    if (m_state == State::Waiting || m_fetching)
        fail(QString());
}

void ExplainSession::onTimeOut()
{
    // Ignores a timer that fires when nothing is awaited any more.
    if (m_state != State::Waiting && !m_fetching)
        return;
    m_host.control().CloseTimeOut();
    m_fetching = false;
    m_status = configText(textid::kConnectionLost);
    if (m_state == State::Showing)
        m_total = int(m_records.size()); // what came stays to page through
    else
        m_state = State::TimedOut;
    emit changed();
}

// Common end for errors at any step. Before the first records the state becomes Failed; afterwards
// it stays Showing, and the total shrinks to the records held, so paging works and next() reports
// the end.
void ExplainSession::fail(const QString& targetText)
{
    m_timer->stop();
    m_fetching = false;
    if (m_state == State::Showing)
        m_total = int(m_records.size()); // what came stays to page through
    else
        m_state = State::Failed;
    const QString text = targetText.trimmed();
    m_status = configText(textid::kConnectionLost);
    if (!text.isEmpty())
        m_status += QLatin1Char(' ') + text;
    // State and fetch flag are settled by now, so a close signal arising from this call finds
    // nothing pending in onClosed().
    m_host.control().CloseTimeOut();
    emit changed();
}

} // namespace config
