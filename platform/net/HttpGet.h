#pragma once
// One HTTP(S) GET at a time through libcurl, without blocking its thread: the
// transfer runs on libcurl's multi interface, driven by the thread's event
// loop (socket notifiers and a timer), and finished() brings the outcome.
// Every fetch asks the network: no cache on the way may answer (no-cache).
// Redirects are followed, never from https to http; cookies a server sets are
// sent again with the next fetches of the same object. Going away or cancel()
// drops a running transfer at once, without waiting for it (name lookups
// included). Owns its libcurl handles and socket notifiers; trusts a server
// for nothing but a body of at most maxBodySize bytes.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QTimer;

namespace platform {

class HttpGet : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxBodySize = qsizetype(16) << 20;

    struct Result
    {
        int status = 0;  // the last HTTP status; 0 when no server answered
        QByteArray body; // what came of the body
        QString error;   // why the page did not come; empty when it came whole, status below 400
        bool ok() const { return error.isEmpty(); }
    };

    explicit HttpGet(QObject* parent = nullptr);
    ~HttpGet() override;

    // Seconds a whole fetch may take, connection included (default 30).
    void setTimeout(int seconds);
    // Starts fetching url; finished() follows. False, and nothing follows, when
    // a fetch runs already, url is not http(s) or libcurl cannot be loaded.
    bool start(const QUrl& url);
    bool isRunning() const;
    // Drops the running fetch; its finished() never comes.
    void cancel();

signals:
    void finished(const platform::HttpGet::Result& result);

private:
    class Session;
    void act(qintptr socket, int events);

    std::unique_ptr<Session> d;
    QTimer* m_timer;
    int m_timeoutSeconds = 30;
};

} // namespace platform
