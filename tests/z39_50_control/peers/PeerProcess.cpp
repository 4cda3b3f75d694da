#include "tests/z39_50_control/peers/PeerProcess.h"

#include "tests/z39_50_control/EventWait.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain socket: a QTcpSocket outside an event loop keeps its descriptor open until
// deferred deletion runs, and Zebra waits for that connection before it ends on SIGTERM.
bool acceptsConnections(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

PeerProcess::PeerProcess() = default;

PeerProcess::~PeerProcess()
{
    stop();
}

QString PeerProcess::findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

quint16 PeerProcess::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool PeerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

qint64 PeerProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

bool PeerProcess::fail(const QString& text)
{
    m_error = text;
    return false;
}

bool PeerProcess::launch(const QString& program, const std::function<QStringList(quint16)>& arguments)
{
    // Another process may take the probed port before the server binds it: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        if (m_port == 0)
            return fail(QStringLiteral("no free port on 127.0.0.1"));
        m_process = std::make_unique<QProcess>();
        m_process->setWorkingDirectory(m_dir.path());
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("console.log")));
        m_process->start(program, arguments(m_port));
        if (!m_process->waitForStarted(tarnictest::kEventWaitMs))
            return fail(program + QStringLiteral(" did not start: ") + m_process->errorString());
        // A server on a busy machine may take many seconds to load its
        // configuration before it listens; one that gives up exits, and that
        // ends the wait at once.
        if (waitListening(tarnictest::kEventWaitMs))
            return true;
        stop();
    }
    return fail(program + QStringLiteral(" did not listen on 127.0.0.1"));
}

bool PeerProcess::waitListening(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running)
            return false;
        if (acceptsConnections(m_port))
            return true;
        QThread::msleep(10);
    }
    return false;
}

void PeerProcess::stop()
{
    if (!m_process)
        return;
    // SIGTERM to the server's own PID. Zebra misses a SIGTERM that arrives while a
    // session is just ending, so it is repeated a few times before SIGKILL.
    for (int attempt = 0; attempt < 10 && m_process->state() != QProcess::NotRunning; ++attempt) {
        m_process->terminate();
        m_process->waitForFinished(200);
    }
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    m_process.reset();
}
