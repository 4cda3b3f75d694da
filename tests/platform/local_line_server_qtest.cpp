// The local line server under peers that connect and say nothing: it holds
// no more than its cap of them (the rest wait in the system's queue), drops
// each after the idle limit, and so still answers a real request when the
// process has few descriptors to spare; a peer whose answer is being decided
// is never dropped for idleness.

#include "platform/net/LocalLineServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::LocalLineServer;

namespace {

constexpr int kCrowd = 40; // more than the cap, fewer than the listen queue holds

// A non-blocking connection to the socket at path; -1 when it failed.
int connectTo(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the server closed its end (nothing to read, ever).
bool ended(int fd)
{
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// Appends what has arrived on fd to received; true once the server closed.
bool readArrived(int fd, QByteArray& received)
{
    char chunk[64];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            received.append(chunk, n);
            continue;
        }
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

std::vector<int> openDescriptors()
{
    std::vector<int> fds;
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        fds.push_back(entry.toInt());
    return fds;
}

// Lowers the process's descriptor limit so that exactly spare more can be
// opened, and puts it back when it goes.
class DescriptorBudget
{
public:
    explicit DescriptorBudget(int spare)
    {
        m_set = ::getrlimit(RLIMIT_NOFILE, &m_old) == 0;
        const std::vector<int> open = openDescriptors();
        rlim_t limit = 0;
        for (int free = 0; free < spare; ++limit) {
            if (std::find(open.begin(), open.end(), int(limit)) == open.end())
                ++free;
        }
        rlimit lowered = m_old;
        lowered.rlim_cur = limit;
        m_set = m_set && limit <= m_old.rlim_max && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorBudget()
    {
        if (m_set)
            ::setrlimit(RLIMIT_NOFILE, &m_old);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// Connections to the server, closed when it goes.
struct Peers
{
    std::vector<int> fds;
    ~Peers()
    {
        for (int fd : fds)
            ::close(fd);
    }

    // count peers that connect and say nothing; false when one could not.
    bool connectSilent(const QString& path, int count)
    {
        for (int i = 0; i < count; ++i) {
            fds.push_back(connectTo(path));
            if (fds.back() < 0)
                return false;
        }
        return true;
    }

    // Sends "hello" and gives what came back once the server closed, serving
    // events meanwhile (at most a minute).
    QByteArray ask(const QString& path)
    {
        const int fd = connectTo(path);
        if (fd < 0)
            return "<no connection>";
        fds.push_back(fd);
        if (::send(fd, "hello\n", 6, MSG_NOSIGNAL) != 6)
            return "<not sent>";
        QByteArray received;
        const QDeadlineTimer deadline(60000);
        while (!readArrived(fd, received) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return received;
    }
};

} // namespace

class LocalLineServerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void crowdGetsNoMoreThanTheCap();
    void crowdCannotKeepARequestOutOfAFewDescriptors();
    void peerWithoutWholeLineIsDroppedAfterTheIdleLimit_data();
    void peerWithoutWholeLineIsDroppedAfterTheIdleLimit();
    void peerBeingAnsweredIsNotDroppedForIdleness();

private:
    QString listen(LocalLineServer& server);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void LocalLineServerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

QString LocalLineServerTest::listen(LocalLineServer& server)
{
    const QString path = m_dir->filePath(QStringLiteral("s"));
    const bool listening = server.listen(path,
                                         [](const QByteArray& line) { return QByteArrayLiteral("got ") + line; });
    return listening ? path : QString();
}

// The descriptors of the process tell how many peers the server holds: the
// crowd's own, and the cap's worth on the server's side, never more, while
// the rest wait in the queue (the idle limit is far off).
void LocalLineServerTest::crowdGetsNoMoreThanTheCap()
{
    LocalLineServer server;
    const QString path = listen(server);
    QVERIFY(!path.isEmpty());
    const qsizetype before = qsizetype(openDescriptors().size());
    Peers crowd;
    QVERIFY(crowd.connectSilent(path, kCrowd));
    const qsizetype held = before + kCrowd + LocalLineServer::kMostConnections;
    QTRY_VERIFY_WITH_TIMEOUT(qsizetype(openDescriptors().size()) >= held, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(qsizetype(openDescriptors().size()), held);
}

// The case that once took every descriptor: with only a few to spare, a
// silent crowd still leaves room, and a request that comes after it is
// answered once the peers ahead of it have had their time.
void LocalLineServerTest::crowdCannotKeepARequestOutOfAFewDescriptors()
{
    LocalLineServer server;
    server.setIdleLimit(200);
    const QString path = listen(server);
    QVERIFY(!path.isEmpty());
    const DescriptorBudget budget(kCrowd + LocalLineServer::kMostConnections + 8);
    QVERIFY(budget.isSet());
    Peers peers;
    QVERIFY(peers.connectSilent(path, kCrowd));
    QCOMPARE(peers.ask(path), QByteArray("got hello\n"));
}

void LocalLineServerTest::peerWithoutWholeLineIsDroppedAfterTheIdleLimit_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("silent") << QByteArray();
    QTest::newRow("part of a line") << QByteArray("clo");
}

void LocalLineServerTest::peerWithoutWholeLineIsDroppedAfterTheIdleLimit()
{
    QFETCH(QByteArray, sent);
    LocalLineServer server;
    server.setIdleLimit(50);
    const QString path = listen(server);
    QVERIFY(!path.isEmpty());
    Peers peers;
    QVERIFY(peers.connectSilent(path, 1));
    const int peer = peers.fds.back();
    if (!sent.isEmpty())
        QCOMPARE(::send(peer, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL), ssize_t(sent.size()));
    QTRY_VERIFY_WITH_TIMEOUT(ended(peer), 20000);
}

// The answer may wait for the user far longer than the idle limit: while it
// is decided, a silent peer that came later is dropped, the asking one is not.
void LocalLineServerTest::peerBeingAnsweredIsNotDroppedForIdleness()
{
    LocalLineServer server;
    server.setIdleLimit(200);
    const QString path = m_dir->filePath(QStringLiteral("s"));
    Peers peers;
    bool silentDropped = false;
    QVERIFY(server.listen(path, [&](const QByteArray& line) {
        const int silent = connectTo(path);
        if (silent < 0)
            return QByteArray();
        peers.fds.push_back(silent);
        QDeadlineTimer deadline(20000);
        while (!(silentDropped = ended(silent)) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return QByteArrayLiteral("got ") + line;
    }));
    QCOMPARE(peers.ask(path), QByteArray("got hello\n"));
    QVERIFY(silentDropped);
}

QTEST_GUILESS_MAIN(LocalLineServerTest)
#include "local_line_server_qtest.moc"
