#include "platform/net/SingleInstance.h"

#include "platform/core/OwnerOnlyFiles.h"
#include "platform/net/LocalLineClient.h"
#include "platform/net/LocalLineServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
const QByteArray kCloseRequest = QByteArrayLiteral("close\n");
const QByteArray kClosing = QByteArrayLiteral("closing\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");

QString lockPath(const QString& name, const QString& folder)
{
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString socketPath(const QString& name, const QString& folder)
{
    return QDir(folder).filePath(name);
}

enum class Reach { Connected, NothingThere, NotTrusted };

// Connects client to the socket of name in folder, when the folder, the
// socket file and the process listening on it are all this user's.
Reach reachOwnSocket(const QString& name, const QString& folder, int timeoutMs, LocalLineClient& client)
{
    struct stat st
    {};
    const QByteArray dir = QFile::encodeName(folder);
    if (::lstat(dir.constData(), &st) != 0)
        return Reach::NothingThere;
    if (!owneronly::folderProblem(folder).isEmpty())
        return Reach::NotTrusted;
    const QString path = socketPath(name, folder);
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Reach::NothingThere;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return Reach::NotTrusted;
    if (!client.connectTo(path, timeoutMs))
        return Reach::NothingThere;
    return client.serverIsThisUser() ? Reach::Connected : Reach::NotTrusted;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent), m_name(name), m_folder(folder), m_lock(std::make_unique<QLockFile>(lockPath(name, folder)))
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

SingleInstance::Acquired SingleInstance::acquire()
{
    if (m_primary)
        return Acquired::Primary;
    m_problem.clear();
    // Another account may have made the folder first (the temporary folder is
    // everybody's): then nothing in it is ours to use.
    owneronly::makeFolder(m_folder);
    const QString folderProblem = owneronly::folderProblem(m_folder);
    if (!folderProblem.isEmpty())
        return unavailable(folderProblem);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return Acquired::AnotherCopyRuns;
        return unavailable(QStringLiteral("无法建立锁文件 %1").arg(lockPath(m_name, m_folder)));
    }
    // Holding the lock, this copy owns the name: a socket file left by a copy
    // that died is replaced. Without its socket the updater could not ask it
    // to close, so the copy does not count as running.
    m_server = new LocalLineServer(this);
    const QString path = socketPath(m_name, m_folder);
    if (!m_server->listen(path, [this](const QByteArray& request) { return answer(request); })) {
        delete m_server;
        m_server = nullptr;
        m_lock->unlock();
        return unavailable(QStringLiteral("无法建立本地套接字 %1").arg(path));
    }
    m_primary = true;
    return Acquired::Primary;
}

SingleInstance::Acquired SingleInstance::unavailable(const QString& problem)
{
    m_problem = problem;
    return Acquired::Unavailable;
}

QByteArray SingleInstance::answer(const QByteArray& request)
{
    if (request != kCloseRequest)
        return {};
    // The handler may show questions and run events; the asker waits.
    const bool closing = m_closeHandler && m_closeHandler();
    return closing ? kClosing : kRefused;
}

SingleInstance::CloseAnswer SingleInstance::requestClose(const QString& name, const QString& folder, int timeoutMs,
                                                         const std::function<bool()>& keepWaiting)
{
    LocalLineClient client;
    switch (reachOwnSocket(name, folder, std::min(timeoutMs, 5000), client)) {
    case Reach::NotTrusted: return CloseAnswer::NotTrusted;
    case Reach::NothingThere:
        // A copy that holds the lock but takes no connection is still running.
        return isRunning(name, folder) ? CloseAnswer::NoAnswer : CloseAnswer::NotRunning;
    case Reach::Connected: break;
    }
    client.send(kCloseRequest);
    // The answer may take as long as the user needs for the save questions.
    const QByteArray line = client.readLine(QDeadlineTimer(timeoutMs), keepWaiting);
    if (line == kClosing)
        return CloseAnswer::Closing;
    return line == kRefused ? CloseAnswer::Refused : CloseAnswer::NoAnswer;
}

bool SingleInstance::isRunning(const QString& name, const QString& folder)
{
    if (!QFileInfo::exists(folder))
        return false;
    QLockFile probe(lockPath(name, folder));
    probe.setStaleLockTime(0);
    if (!probe.tryLock(0))
        return true;
    probe.unlock();
    return false;
}

bool SingleInstance::isListening(const QString& name, const QString& folder, int timeoutMs)
{
    LocalLineClient client;
    return reachOwnSocket(name, folder, timeoutMs, client) == Reach::Connected;
}

QString SingleInstance::defaultName()
{
    const QString given = qEnvironmentVariable("QUILLON_INSTANCE_NAME");
    if (!given.isEmpty())
        return given;
    return QStringLiteral("quillcat-%1").arg(::getuid());
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QDir::cleanPath(runtime);
    return QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/quillon-%1").arg(::getuid());
}

} // namespace platform
