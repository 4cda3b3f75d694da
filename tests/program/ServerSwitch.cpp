/*
 * Relays TCP connections from a local port to a target port on the same machine, and can break
 * that route and restore it. Each accepted client gets its own socket to the target, tied to it so
 * that data and a close on one side reach the other. start() has to come first, because it obtains
 * the port that resume() listens on again.
 */
#include "ServerSwitch.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <utility>

namespace programwalk {

ServerSwitch::ServerSwitch(quint16 target, QObject* parent) : QObject(parent), m_target(target)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ServerSwitch::pass);
}

ServerSwitch::~ServerSwitch()
{
    cut();
}

bool ServerSwitch::start()
{
    // Port 0 lets the system pick a free port, which is then read back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void ServerSwitch::cut()
{
    m_server.close();
    // Closed as a stopping server closes them: the client reads the end of its stream.
    for (const QPointer<QTcpSocket>& socket : std::exchange(m_sockets, {})) {
        if (!socket)
            continue;
        // Drops the handlers first, so that closing this socket no longer triggers those that act
        // on its partner.
        socket->disconnect();
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

bool ServerSwitch::resume()
{
    // A switch that is already listening counts as resumed.
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
}

void ServerSwitch::pipe(QTcpSocket* from, QTcpSocket* to)
{
    QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
    QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
}

void ServerSwitch::pass()
{
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        auto* server = new QTcpSocket(this);
        client->setParent(this);
        // What the client sends before the Zebra answers the connect waits in its buffer.
        connect(server, &QTcpSocket::connected, client, [client, server] {
            if (client->bytesAvailable() > 0)
                server->write(client->readAll());
        });
        pipe(server, client);
        QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] {
            if (server->state() == QAbstractSocket::ConnectedState)
                server->write(client->readAll());
        });
        QObject::connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        m_sockets << client << server;
        server->connectToHost(QHostAddress::LocalHost, m_target);
    }
}

} // namespace programwalk
