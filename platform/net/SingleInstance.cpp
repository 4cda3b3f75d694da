#include "platform/net/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <QDeadlineTimer>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
const QByteArray kCloseRequest = QByteArrayLiteral("close\n");
const QByteArray kClosing = QByteArrayLiteral("closing\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");

// The socket file is already limited to this user; the peer's credentials
// are checked all the same, so that no other account can close the program.
bool peerIsThisUser(QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}
}

SingleInstance::SingleInstance(const QString& name, const QString& lockFolder, QObject* parent)
    : QObject(parent),
      m_name(name),
      m_lock(std::make_unique<QLockFile>(QDir(lockFolder).filePath(name + QStringLiteral(".lock"))))
{
    // A lock of a copy that still runs never goes stale by age; one left by a
    // copy that died is taken over (QLockFile checks the owner's process).
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_primary)
        m_lock->unlock();
}

bool SingleInstance::acquire()
{
    if (m_primary)
        return true;
    if (!m_lock->tryLock(0))
        return false;
    m_primary = true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that died would block listen().
    QLocalServer::removeServer(m_name);
    m_server->listen(m_name);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    return true;
}

void SingleInstance::readRequest()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->disconnectFromServer();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
    }
}

void SingleInstance::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine();
    if (line == kCloseRequest) {
        // The handler may show questions and run events; the socket stays ours
        // until the answer is written.
        const bool closing = m_closeHandler && m_closeHandler();
        socket->write(closing ? kClosing : kRefused);
        socket->flush();
        socket->waitForBytesWritten(1000);
    }
    socket->disconnectFromServer();
}

SingleInstance::CloseAnswer SingleInstance::requestClose(const QString& name, int timeoutMs,
                                                         const std::function<bool()>& keepWaiting)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(std::min(timeoutMs, 5000)))
        return CloseAnswer::NotRunning;
    socket.write(kCloseRequest);
    socket.flush();
    // The answer may take as long as the user needs for the save questions.
    QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || (keepWaiting && !keepWaiting()))
            return CloseAnswer::NoAnswer;
        if (!socket.waitForReadyRead(50) && socket.state() != QLocalSocket::ConnectedState
            && !socket.canReadLine())
            return CloseAnswer::NoAnswer;
    }
    const QByteArray line = socket.readLine();
    if (line == kClosing)
        return CloseAnswer::Closing;
    return line == kRefused ? CloseAnswer::Refused : CloseAnswer::NoAnswer;
}

bool SingleInstance::isRunning(const QString& name, const QString& lockFolder)
{
    QLockFile probe(QDir(lockFolder).filePath(name + QStringLiteral(".lock")));
    probe.setStaleLockTime(0);
    if (!probe.tryLock(0))
        return true;
    probe.unlock();
    return false;
}

bool SingleInstance::isListening(const QString& name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool listening = socket.waitForConnected(timeoutMs);
    socket.abort();
    return listening;
}

QString SingleInstance::defaultName()
{
    const QString given = qEnvironmentVariable("QUILLON_INSTANCE_NAME");
    if (!given.isEmpty())
        return given;
    return QStringLiteral("quillcat-%1").arg(::getuid());
}

QString SingleInstance::defaultLockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace platform
