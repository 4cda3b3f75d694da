#pragma once
// A listening AF_UNIX stream socket at a path of the file system that takes one
// line from each connection and writes back the answer its owner gives. Only
// this user reaches it: the socket gets owner-only access before it appears at
// its path, and a peer of another account (SO_PEERCRED) is dropped unread. It
// runs on the event loop of its thread (socket notifiers), owns its listening
// and accepted sockets, and removes its file when it goes. The owner says that
// no live server uses the path: listen() replaces whatever file is there.
//
// No peer can take the program's file descriptors: at most kMostConnections
// are open at once (further peers wait in the system's queue, not in ours),
// and one that has not sent its whole line within the idle limit is dropped,
// so that a silent crowd delays a real request, never shuts it out. A
// connection whose answer is being decided is never dropped for idleness.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <list>

class QSocketNotifier;
class QTimer;

namespace platform {

class LocalLineServer : public QObject
{
    Q_OBJECT
public:
    // Answers one received line (with its '\n'); the answer is written back and
    // the connection closed, an empty answer closes it without a word. The
    // answerer may run events (questions to the user) while its peer waits.
    using Answerer = std::function<QByteArray(const QByteArray& line)>;

    static constexpr int kMostConnections = 16;
    static constexpr int kDefaultIdleLimitMs = 10000;

    explicit LocalLineServer(QObject* parent = nullptr);
    ~LocalLineServer() override;

    // Listens at path (at most one path for the server's life); false when the
    // socket could not be made there.
    bool listen(const QString& path, Answerer answerer);
    // How long a peer may take to send its line, from its connection on;
    // for connections accepted from now on.
    void setIdleLimit(int ms) { m_idleLimitMs = ms; }

private:
    struct Connection
    {
        quint64 id;
        int fd;
        QSocketNotifier* reader;
        QTimer* idle;
        QByteArray received;
    };

    void acceptPending();
    void pauseAccepting();
    void resumeAccepting();
    void readFrom(quint64 id);
    void answer(quint64 id, const QByteArray& line);
    std::list<Connection>::iterator at(quint64 id);
    Connection* find(quint64 id);
    void drop(quint64 id);

    QByteArray m_path;
    int m_fd = -1;
    QSocketNotifier* m_acceptor = nullptr;
    Answerer m_answerer;
    std::list<Connection> m_connections;
    quint64 m_nextId = 0;
    int m_idleLimitMs = kDefaultIdleLimitMs;
    QTimer* m_acceptRetry = nullptr; // after the process ran out of descriptors
};

} // namespace platform
