#pragma once
// A listening AF_UNIX stream socket at a path of the file system that takes one
// line from each connection and writes back the answer its owner gives. Only
// this user reaches it: the socket gets owner-only access before it appears at
// its path, and a peer of another account (SO_PEERCRED) is dropped unread. It
// runs on the event loop of its thread (socket notifiers), owns its listening
// and accepted sockets, and removes its file when it goes. The owner says that
// no live server uses the path: listen() replaces whatever file is there.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <list>

class QSocketNotifier;

namespace platform {

class LocalLineServer : public QObject
{
    Q_OBJECT
public:
    // Answers one received line (with its '\n'); the answer is written back and
    // the connection closed, an empty answer closes it without a word. The
    // answerer may run events (questions to the user) while its peer waits.
    using Answerer = std::function<QByteArray(const QByteArray& line)>;

    explicit LocalLineServer(QObject* parent = nullptr);
    ~LocalLineServer() override;

    // Listens at path (at most one path for the server's life); false when the
    // socket could not be made there.
    bool listen(const QString& path, Answerer answerer);

private:
    struct Connection
    {
        quint64 id;
        int fd;
        QSocketNotifier* reader;
        QByteArray received;
    };

    void acceptPending();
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
};

} // namespace platform
