#pragma once
// A stand-in for a server that goes away and comes back: it listens on a port
// of 127.0.0.1 of its own and passes every connection on to the test's Zebra.
// cut() drops every connection and stops listening, as a stopped server does
// (the client's connections close, a new connect is refused); resume() listens
// on the same port again. Runs in the walk's own event loop; owns its sockets.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

namespace programwalk {

class ServerSwitch : public QObject
{
public:
    explicit ServerSwitch(quint16 target, QObject* parent = nullptr);
    ~ServerSwitch() override;

    // Listens on a free port; false when none can be had.
    bool start();
    quint16 port() const { return m_port; }
    void cut();
    bool resume();

private:
    void pass();
    static void pipe(QTcpSocket* from, QTcpSocket* to);

    quint16 m_target;
    quint16 m_port = 0;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
};

} // namespace programwalk
