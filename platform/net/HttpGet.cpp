/*
 * Fetches a page by letting the Qt event loop drive libcurl's multi interface. start() makes the
 * Session on first use and adds its easy handle to a new multi handle; libcurl then asks through
 * onTimer and onSocket for a timeout or for sockets to watch. A timer or notifier that fires leads
 * to act(), which lets libcurl work while collect() gathers the body. When libcurl reports the
 * end, outcome() builds the result, drop() takes the multi handle down and finished() is emitted.
 * A non-null m_multi marks a fetch as running.
 */
#include "platform/net/HttpGet.h"

#include "platform/net/CurlLibrary.h"

#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <optional>
#include <vector>

namespace platform {

// The libcurl side: one easy handle for the object's life (its cookies and
// name lookups serve the next fetch) and, while a fetch runs, a multi handle
// whose sockets and timer the owner's event loop watches.
class HttpGet::Session
{
public:
    Session(HttpGet& owner, const CurlLibrary& curl) : m_owner(owner), m_curl(curl) {}
    ~Session()
    {
        drop();
        if (m_easy)
            m_curl.easy_cleanup(m_easy);
        if (m_headers)
            m_curl.slist_free_all(m_headers);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool begin(const QUrl& url, int timeoutSeconds);
    bool running() const { return m_multi != nullptr; }
    // Lets libcurl work on what became ready; the outcome once the fetch ended.
    std::optional<Result> act(curl_socket_t socket, int events);
    // Ends the running fetch; libcurl closes its sockets and asks for no more.
    void drop();

private:
    bool prepareEasy(const QUrl& url, int timeoutSeconds);
    Result outcome(CURLcode code);
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);

    static int onSocket(CURL*, curl_socket_t socket, int what, void* session, void*);
    static int onTimer(CURLM*, long timeoutMs, void* session);
    static size_t collect(char* data, size_t size, size_t count, void* session);

    HttpGet& m_owner;
    const CurlLibrary& m_curl;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    curl_slist* m_headers = nullptr;
    std::map<curl_socket_t, std::vector<QSocketNotifier*>> m_watches;
    QByteArray m_body;
    bool m_tooLarge = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

bool HttpGet::Session::begin(const QUrl& url, int timeoutSeconds)
{
    if (!prepareEasy(url, timeoutSeconds))
        return false;
    m_multi = m_curl.multi_init();
    if (!m_multi)
        return false;
    // The callbacks are in place before the handle is added, because adding it already makes
    // libcurl ask for a timeout, and that first timeout sets the transfer going.
    m_curl.multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    m_curl.multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    m_curl.multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, onTimer);
    m_curl.multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_body.clear();
    m_tooLarge = false;
    m_errorBuffer[0] = 0;
    if (m_curl.multi_add_handle(m_multi, m_easy) != CURLM_OK) {
        drop();
        return false;
    }
    return true;
}

bool HttpGet::Session::prepareEasy(const QUrl& url, int timeoutSeconds)
{
    if (!m_easy) {
        m_easy = m_curl.easy_init();
        if (!m_easy)
            return false;
        m_curl.easy_setopt(m_easy, CURLOPT_COOKIEFILE, ""); // cookies in memory only
        // Whatever cache sits on the way is asked to fetch anew.
        m_headers = m_curl.slist_append(m_headers, "Cache-Control: no-cache");
        m_headers = m_curl.slist_append(m_headers, "Pragma: no-cache");
    }
    const QByteArray address = url.toEncoded();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    m_curl.easy_setopt(m_easy, CURLOPT_URL, address.constData()); // libcurl copies it
    m_curl.easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    m_curl.easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    m_curl.easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    m_curl.easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    m_curl.easy_setopt(m_easy, CURLOPT_MAXREDIRS, 50L);
    m_curl.easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    m_curl.easy_setopt(m_easy, CURLOPT_USERAGENT, "Mozilla/5.0");
    m_curl.easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, ""); // every encoding libcurl decodes
    m_curl.easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    m_curl.easy_setopt(m_easy, CURLOPT_TIMEOUT, long(timeoutSeconds));
    // A dropped fetch leaves a name lookup to finish on its own, unwaited for.
    m_curl.easy_setopt(m_easy, CURLOPT_QUICK_EXIT, 1L);
    m_curl.easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    m_curl.easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, collect);
    m_curl.easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    // Refuses a page by its announced size. collect() counts bytes after decoding, so a small
    // compressed page that unpacks past the limit is stopped there.
    m_curl.easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBodySize));
    return true;
}

std::optional<HttpGet::Result> HttpGet::Session::act(curl_socket_t socket, int events)
{
    int running = 0;
    // During this call libcurl may run onSocket, onTimer and collect, so notifiers can be replaced
    // while one of them is still emitting.
    m_curl.multi_socket_action(m_multi, socket, events, &running);
    int queued = 0;
    while (CURLMsg* message = m_curl.multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            // The message belongs to the multi handle, so its code is read before drop() frees it.
            // The loop cannot go on afterwards, as m_multi is null by then.
            Result result = outcome(message->data.result);
            drop();
            return result;
        }
    }
    return std::nullopt;
}

HttpGet::Result HttpGet::Session::outcome(CURLcode code)
{
    Result result;
    long status = 0;
    m_curl.easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = int(status);
    result.body = std::move(m_body);
    // Size comes first: a body refused by collect() arrives here as a plain write error, whose
    // text would not name the limit. Status and body are filled in for failures too, so a 404 page
    // keeps its text beside the error "HTTP status 404".
    if (m_tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.error = QStringLiteral("page larger than %1 bytes").arg(maxBodySize);
    else if (code != CURLE_OK)
        result.error = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : m_curl.easy_strerror(code));
    else if (status >= 400)
        result.error = QStringLiteral("HTTP status %1").arg(status);
    return result;
}

void HttpGet::Session::drop()
{
    // The easy handle has to leave the multi handle before the cleanup; it stays alive for the
    // next fetch. With no fetch running this part is skipped, so drop() can be called at any time.
    if (m_multi) {
        m_curl.multi_remove_handle(m_multi, m_easy);
        m_curl.multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    // Whatever libcurl did not give up through onSocket goes here; unwatch() erases the entry, so
    // each round meets a new first one.
    while (!m_watches.empty())
        unwatch(m_watches.begin()->first);
    m_owner.m_timer->stop();
}

void HttpGet::Session::watch(curl_socket_t socket, int what)
{
    std::vector<QSocketNotifier*>& notifiers = m_watches[socket];
    const auto add = [&](QSocketNotifier::Type type, int events) {
        auto* notifier = new QSocketNotifier(qintptr(socket), type, &m_owner);
        QObject::connect(notifier, &QSocketNotifier::activated, &m_owner,
                         [owner = &m_owner, socket, events] { owner->act(qintptr(socket), events); });
        notifiers.push_back(notifier);
    };
    // CURL_POLL_INOUT matches both tests and gives two notifiers, as a QSocketNotifier watches one
    // direction; each passes its own event bit to libcurl.
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        add(QSocketNotifier::Read, CURL_CSELECT_IN);
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        add(QSocketNotifier::Write, CURL_CSELECT_OUT);
}

void HttpGet::Session::unwatch(curl_socket_t socket)
{
    const auto it = m_watches.find(socket);
    if (it == m_watches.end())
        return;
    for (QSocketNotifier* notifier : it->second) {
        // The notifier may be the one whose signal runs now.
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_watches.erase(it);
}

int HttpGet::Session::onSocket(CURL*, curl_socket_t socket, int what, void* session, void*)
{
    auto* self = static_cast<Session*>(session);
    // libcurl reports the whole new state, not a change, so the old notifiers go first: from IN to
    // INOUT, a leftover reader would be doubled.
    self->unwatch(socket);
    if (what != CURL_POLL_REMOVE)
        self->watch(socket, what);
    return 0;
}

int HttpGet::Session::onTimer(CURLM*, long timeoutMs, void* session)
{
    // Only the timer is set, even for 0 ms, because libcurl must not be entered again from its own
    // callback. A negative value means no timeout is wanted; long ones are cut to 86,400,000 ms,
    // one day, which fits the timer's int.
    QTimer* timer = static_cast<Session*>(session)->m_owner.m_timer;
    if (timeoutMs < 0)
        timer->stop();
    else
        timer->start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

size_t HttpGet::Session::collect(char* data, size_t size, size_t count, void* session)
{
    auto* self = static_cast<Session*>(session);
    const qsizetype bytes = qsizetype(size * count);
    // Checked before appending, so the body stays within 16,777,216 bytes; an exact fit passes.
    // The short count returned makes libcurl end the transfer.
    if (self->m_body.size() + bytes > maxBodySize) {
        self->m_tooLarge = true;
        return 0;
    }
    self->m_body.append(data, bytes);
    return size_t(bytes);
}

HttpGet::HttpGet(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { act(qintptr(CURL_SOCKET_TIMEOUT), 0); });
}

// Defined here, where Session is a complete type. The session goes before QObject deletes its
// children, the timer and the notifiers.
HttpGet::~HttpGet() = default;

void HttpGet::setTimeout(int seconds)
{
    m_timeoutSeconds = qMax(1, seconds);
}

bool HttpGet::start(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (isRunning() || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (!d) {
        const CurlLibrary* curl = CurlLibrary::get();
        if (!curl)
            return false;
        d = std::make_unique<Session>(*this, *curl);
    }
    return d->begin(url, m_timeoutSeconds);
}

bool HttpGet::isRunning() const
{
    return d && d->running();
}

void HttpGet::cancel()
{
    if (d)
        d->drop();
}

void HttpGet::act(qintptr socket, int events)
{
    // An event that comes after the fetch was dropped has no multi handle to go to.
    if (!isRunning())
        return;
    std::optional<Result> result = d->act(curl_socket_t(socket), events);
    if (result)
        emit finished(*result); // the last thing: a receiver may start the next fetch
}

} // namespace platform
