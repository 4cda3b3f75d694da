#include "platform/net/SingleInstance.h"

#include "platform/net/LocalLineClient.h"
#include "platform/net/LocalLineServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace platform {

namespace {
const QByteArray kCloseRequest = QByteArrayLiteral("close\n");
const QByteArray kClosing = QByteArrayLiteral("closing\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");

// Where the socket of an instance name lives: the temporary folder, unless
// the name is a path already.
QString socketPath(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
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
    // The server goes first: a request that comes now finds no socket, not a
    // copy without its lock.
    delete m_server;
    m_server = nullptr;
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
    // Holding the lock, this copy owns the name: a socket file left by a copy
    // that died is replaced.
    m_server = new LocalLineServer(this);
    m_server->listen(socketPath(m_name), [this](const QByteArray& request) { return answer(request); });
    return true;
}

QByteArray SingleInstance::answer(const QByteArray& request)
{
    if (request != kCloseRequest)
        return {};
    // The handler may show questions and run events; the asker waits.
    const bool closing = m_closeHandler && m_closeHandler();
    return closing ? kClosing : kRefused;
}

SingleInstance::CloseAnswer SingleInstance::requestClose(const QString& name, int timeoutMs,
                                                         const std::function<bool()>& keepWaiting)
{
    LocalLineClient client;
    if (!client.connectTo(socketPath(name), std::min(timeoutMs, 5000)))
        return CloseAnswer::NotRunning;
    client.send(kCloseRequest);
    // The answer may take as long as the user needs for the save questions.
    const QByteArray line = client.readLine(QDeadlineTimer(timeoutMs), keepWaiting);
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
    return LocalLineClient().connectTo(socketPath(name), timeoutMs);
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
