// One copy per user: a second holder of the same name is refused, a lock left
// behind is taken over, and a close request reaches the running copy, which
// answers whether it closes. The socket is this user's alone, in the
// temporary folder under the instance name; a socket a dead copy left is
// taken over; the asker never waits past its bounds for a copy that does not
// answer.

#include "platform/net/SingleInstance.h"
#include "support/ShellTestEnvironment.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

QString socketPathOf(const QString& name)
{
    return QDir::tempPath() + QLatin1Char('/') + name;
}

// A raw stream socket at path: connected (listen false) or bound and, when
// listen, listening with nobody to accept. -1 when that failed.
int rawSocket(const QString& path, bool listen)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* where = reinterpret_cast<const sockaddr*>(&address);
    const bool made = listen ? ::bind(fd, where, sizeof address) == 0 && ::listen(fd, 4) == 0
                             : ::connect(fd, where, sizeof address) == 0;
    if (!made) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends request (and the end of what is sent) to the socket at path from
// another thread, reads until the server closes, and serves this thread's
// events meanwhile. "<no connection>" when the connect failed.
QByteArray exchange(const QString& path, const QByteArray& request)
{
    std::atomic<bool> done = false;
    QByteArray received;
    std::thread peer([&] {
        const int fd = rawSocket(path, false);
        if (fd < 0) {
            received = "<no connection>";
        } else {
            const timeval wait{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            char chunk[64];
            for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
                received.append(chunk, n);
            ::close(fd);
        }
        done = true;
    });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    peer.join();
    return received;
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderIsRefused();
    void closeRequestReachesTheRunningCopy();
    void closeRequestWithoutRunningCopy();
    void socketIsThisUsersAndGoesWithTheCopy();
    void requestAndAnswerBytes();
    void staleSocketIsTakenOver();
    void askerStopsWaitingForASilentCopy();
    void otherAccountsCannotAsk();
};

void SingleInstanceTest::secondHolderIsRefused()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-single-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(name, dir.path());
        QVERIFY(first.acquire());
        SingleInstance second(name, dir.path());
        QVERIFY(!second.acquire());
        QVERIFY(!second.isPrimary());
    }
    SingleInstance afterwards(name, dir.path());
    QVERIFY(afterwards.acquire());
}

void SingleInstanceTest::closeRequestReachesTheRunningCopy()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-close-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name, dir.path());
    QVERIFY(running.acquire());
    int asked = 0;
    bool agree = true;
    running.setCloseHandler([&] {
        ++asked;
        return agree;
    });
    QCOMPARE(shell::testing::requestCloseWhileServing(name), SingleInstance::CloseAnswer::Closing);
    agree = false;
    QCOMPARE(shell::testing::requestCloseWhileServing(name), SingleInstance::CloseAnswer::Refused);
    QCOMPARE(asked, 2);
    QVERIFY(SingleInstance::isRunning(name, dir.path()));
    QVERIFY(SingleInstance::isListening(name));
}

void SingleInstanceTest::closeRequestWithoutRunningCopy()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-nobody-%1").arg(QCoreApplication::applicationPid());
    QCOMPARE(SingleInstance::requestClose(name, 500), SingleInstance::CloseAnswer::NotRunning);
    QVERIFY(!SingleInstance::isRunning(name, dir.path()));
    QVERIFY(!SingleInstance::isListening(name, 200));
}

void SingleInstanceTest::socketIsThisUsersAndGoesWithTheCopy()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-place-%1").arg(QCoreApplication::applicationPid());
    const QByteArray path = QFile::encodeName(socketPathOf(name));
    {
        SingleInstance running(name, dir.path());
        QVERIFY(running.acquire());
        struct stat status {};
        QCOMPARE(::stat(path.constData(), &status), 0);
        QVERIFY(S_ISSOCK(status.st_mode));
        QCOMPARE(status.st_mode & 0777, mode_t(S_IRWXU));
        QCOMPARE(status.st_uid, ::getuid());
        // Nothing of the private folder it was made in is left beside it.
        QCOMPARE(QDir::temp().entryList({name + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList{name});
    }
    QVERIFY(!QFileInfo::exists(QString::fromLocal8Bit(path)));
    QVERIFY(!SingleInstance::isListening(name, 200));
}

void SingleInstanceTest::requestAndAnswerBytes()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-bytes-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name, dir.path());
    QVERIFY(running.acquire());
    bool agree = true;
    int asked = 0;
    running.setCloseHandler([&] {
        ++asked;
        return agree;
    });
    const QString path = socketPathOf(name);
    // The answer is one line and the connection ends with it; a request that
    // is not "close" ends it without a word, and asks nothing.
    const QList<std::tuple<QByteArray, bool, QByteArray>> cases{
        {"close\n", true, "closing\n"},
        {"close\n", false, "refused\n"},
        {"clo", true, ""},
        {"quit\n", true, ""},
        {"close now\n", true, ""},
    };
    for (const auto& [request, agreeing, expected] : cases) {
        agree = agreeing;
        QCOMPARE(exchange(path, request), expected);
    }
    QCOMPARE(asked, 2);
    // A request split over two writes is one request.
    agree = true;
    std::atomic<bool> done = false;
    QByteArray received;
    std::thread peer([&] {
        const int fd = rawSocket(path, false);
        ::send(fd, "clo", 3, MSG_NOSIGNAL);
        ::usleep(50000);
        ::send(fd, "se\n", 3, MSG_NOSIGNAL);
        char chunk[64];
        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
            received.append(chunk, n);
        ::close(fd);
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    peer.join();
    QCOMPARE(received, QByteArray("closing\n"));
}

void SingleInstanceTest::staleSocketIsTakenOver()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-stale-%1").arg(QCoreApplication::applicationPid());
    // What a copy that died leaves: the socket file, nobody listening on it.
    const int dead = rawSocket(socketPathOf(name), true);
    QVERIFY(dead >= 0);
    ::close(dead);
    QVERIFY(QFileInfo::exists(socketPathOf(name)));
    QCOMPARE(SingleInstance::requestClose(name, 500), SingleInstance::CloseAnswer::NotRunning);

    SingleInstance running(name, dir.path());
    QVERIFY(running.acquire());
    running.setCloseHandler([] { return true; });
    QCOMPARE(shell::testing::requestCloseWhileServing(name), SingleInstance::CloseAnswer::Closing);
}

void SingleInstanceTest::askerStopsWaitingForASilentCopy()
{
    const QString name = QStringLiteral("quillcat-test-silent-%1").arg(QCoreApplication::applicationPid());
    // It takes connections (the system does) and never reads or answers.
    const int silent = rawSocket(socketPathOf(name), true);
    QVERIFY(silent >= 0);
    QVERIFY(SingleInstance::isListening(name));
    QCOMPARE(SingleInstance::requestClose(name, 300), SingleInstance::CloseAnswer::NoAnswer);
    int asked = 0;
    QCOMPARE(SingleInstance::requestClose(name, 600000, [&] { return ++asked < 3; }),
             SingleInstance::CloseAnswer::NoAnswer);
    QCOMPARE(asked, 3);
    ::close(silent);
    ::unlink(QFile::encodeName(socketPathOf(name)).constData());
}

// Run as root, which any file mode lets in: a child under another account is
// kept out by the socket's mode, and once the mode is opened, by the check of
// the peer's account.
void SingleInstanceTest::otherAccountsCannotAsk()
{
    if (::getuid() != 0)
        QSKIP("needs root to ask as another account");
    QTemporaryDir dir;
    const QString name = QStringLiteral("quillcat-test-account-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name, dir.path());
    QVERIFY(running.acquire());
    int asked = 0;
    running.setCloseHandler([&] {
        ++asked;
        return true;
    });
    const QString path = socketPathOf(name);
    // 2: could not connect; 1: an answer came (or none, nor the end, in 10 s);
    // 0: dropped without a word (the end, or a reset for the unread request).
    const auto askAsNobody = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const QByteArray name = QFile::encodeName(path);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                ::_exit(2);
            const timeval wait{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            ::send(fd, "close\n", 6, MSG_NOSIGNAL);
            char byte;
            const ssize_t n = ::recv(fd, &byte, 1, 0);
            ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 1);
        }
        int status = -1;
        QDeadlineTimer deadline(20000);
        while (::waitpid(child, &status, WNOHANG) == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    QCOMPARE(askAsNobody(), 2);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    QCOMPARE(askAsNobody(), 0);
    QCOMPARE(asked, 0);
}

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance_qtest.moc"
