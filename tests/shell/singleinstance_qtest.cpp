// One copy per user: a second holder of the same name is refused, a lock left
// behind is taken over, and a close request reaches the running copy, which
// answers whether it closes. The lock and the socket live in a folder that is
// this user's alone, and neither side uses a folder, a socket file or a
// listener of another account; a copy that cannot have its socket does not
// count as running. A socket a dead copy left is taken over; the asker never
// waits past its bounds for a copy that does not answer.

#include "platform/net/SingleInstance.h"
#include "support/ShellTestEnvironment.h"

#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

QString socketPathOf(const QString& name, const QTemporaryDir& dir)
{
    return dir.filePath(name);
}

QString uniqueName(const char* what)
{
    return QStringLiteral("quillcat-test-%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}

constexpr uid_t kNobody = 65534;

// Sets an environment variable (or unsets it, for a null value) until it goes.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

mode_t modeOf(const QString& path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

uid_t ownerOf(const QString& path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// A raw stream socket at path: connected (listen false) or bound and, when
// listen, listening with nobody to accept. -1 when that failed.
int rawSocket(const QString& path, bool listen)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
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

// A listener of another account: a child process that, as nobody, binds a
// socket in a folder anyone may write to, tells its parent it listens, and
// answers "closing" to whoever connects. Stopped by its PID.
class ForeignListener
{
public:
    explicit ForeignListener(const QString& path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(3);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                || ::listen(fd, 4) != 0)
                ::_exit(4);
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(5);
            for (int peer; (peer = ::accept(fd, nullptr, nullptr)) >= 0;) {
                ::send(peer, "closing\n", 8, MSG_NOSIGNAL);
                ::close(peer);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        m_listening = m_child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignListener()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    bool listening() const { return m_listening; }

private:
    pid_t m_child = -1;
    bool m_listening = false;
};

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderIsRefused();
    void closeRequestReachesTheRunningCopy();
    void closeRequestWithoutRunningCopy();
    void socketIsThisUsersAndGoesWithTheCopy();
    void defaultFolderIsTheUsersOwn();
    void folderOthersMayReachIsUsedByNeitherSide_data();
    void folderOthersMayReachIsUsedByNeitherSide();
    void socketOfAnotherAccountIsNeverAsked();
    void socketThatCannotBeMadeEndsTheCopy();
    void lockWithoutSocketIsNoProofOfNoCopy();
    void requestAndAnswerBytes();
    void staleSocketIsTakenOver();
    void askerStopsWaitingForASilentCopy();
    void otherAccountsCannotAsk();
};

void SingleInstanceTest::secondHolderIsRefused()
{
    QTemporaryDir dir;
    const QString name = uniqueName("single");
    {
        SingleInstance first(name, dir.path());
        QCOMPARE(first.acquire(), SingleInstance::Acquired::Primary);
        SingleInstance second(name, dir.path());
        QCOMPARE(second.acquire(), SingleInstance::Acquired::AnotherCopyRuns);
        QVERIFY(!second.isPrimary());
    }
    SingleInstance afterwards(name, dir.path());
    QCOMPARE(afterwards.acquire(), SingleInstance::Acquired::Primary);
}

void SingleInstanceTest::closeRequestReachesTheRunningCopy()
{
    QTemporaryDir dir;
    const QString name = uniqueName("close");
    SingleInstance running(name, dir.path());
    QCOMPARE(running.acquire(), SingleInstance::Acquired::Primary);
    int asked = 0;
    bool agree = true;
    running.setCloseHandler([&] {
        ++asked;
        return agree;
    });
    QCOMPARE(shell::testing::requestCloseWhileServing(name, dir.path()), SingleInstance::CloseAnswer::Closing);
    agree = false;
    QCOMPARE(shell::testing::requestCloseWhileServing(name, dir.path()), SingleInstance::CloseAnswer::Refused);
    QCOMPARE(asked, 2);
    QVERIFY(SingleInstance::isRunning(name, dir.path()));
    QVERIFY(SingleInstance::isListening(name, dir.path()));
}

void SingleInstanceTest::closeRequestWithoutRunningCopy()
{
    QTemporaryDir dir;
    const QString name = uniqueName("nobody");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    for (const QString& folder : {dir.path(), missing}) {
        QCOMPARE(SingleInstance::requestClose(name, folder, 500), SingleInstance::CloseAnswer::NotRunning);
        QVERIFY(!SingleInstance::isRunning(name, folder));
        QVERIFY(!SingleInstance::isListening(name, folder, 200));
    }
    QVERIFY(!QFileInfo::exists(missing));
}

void SingleInstanceTest::socketIsThisUsersAndGoesWithTheCopy()
{
    QTemporaryDir dir;
    const QString name = uniqueName("place");
    const QString path = socketPathOf(name, dir);
    {
        SingleInstance running(name, dir.path());
        QCOMPARE(running.acquire(), SingleInstance::Acquired::Primary);
        QVERIFY(S_ISSOCK(modeOf(path)));
        QCOMPARE(modeOf(path) & 0777, mode_t(S_IRWXU));
        QCOMPARE(ownerOf(path), ::getuid());
        // Nothing of the private folder it was made in is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{name, name + QStringLiteral(".lock")}));
    }
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!SingleInstance::isListening(name, dir.path(), 200));
}

// Without $XDG_RUNTIME_DIR the lock and the socket go into a folder of the
// user's own in the temporary folder, made owner-only whatever the umask, so
// that nobody can take their names in the temporary folder first.
void SingleInstanceTest::defaultFolderIsTheUsersOwn()
{
    QTemporaryDir runtime;
    QTemporaryDir temp;
    {
        const ScopedEnv given("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCOMPARE(SingleInstance::defaultFolder(), runtime.path());
    }
    // Like /tmp: everybody's, sticky.
    QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
    const ScopedEnv unset("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp.path()));
    const QString folder = SingleInstance::defaultFolder();
    QCOMPARE(folder, temp.filePath(QStringLiteral("quillon-%1").arg(::getuid())));
    const mode_t umask = ::umask(0);
    SingleInstance running(uniqueName("default"), folder);
    const auto acquired = running.acquire();
    ::umask(umask);
    QCOMPARE(acquired, SingleInstance::Acquired::Primary);
    QVERIFY(S_ISDIR(modeOf(folder)));
    QCOMPARE(modeOf(folder) & 07777, mode_t(S_IRWXU));
    QCOMPARE(ownerOf(folder), ::getuid());
    QVERIFY(S_ISSOCK(modeOf(QDir(folder).filePath(uniqueName("default")))));
}

void SingleInstanceTest::folderOthersMayReachIsUsedByNeitherSide_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("open to others") << QStringLiteral("open");
    QTest::newRow("a link to a folder of ours") << QStringLiteral("link");
    QTest::newRow("no folder") << QStringLiteral("file");
    QTest::newRow("another account's") << QStringLiteral("foreign");
}

// What another account may have made or reached: the copy does not start in
// it, and the asker asks nothing there, even of a listener of this user.
void SingleInstanceTest::folderOthersMayReachIsUsedByNeitherSide()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("foreign") && ::getuid() != 0)
        QSKIP("needs root to give the folder to another account");
    QTemporaryDir dir;
    QTemporaryDir target;
    const QString folder = dir.filePath(QStringLiteral("instance"));
    const QString name = uniqueName("reach");
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(target.path(), folder));
    } else if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), kind == QLatin1String("open") ? 0755 : 0700), 0);
    }
    // A listener of this user that would answer (or keep the asker waiting).
    const QString listenAt = kind == QLatin1String("link") ? target.filePath(name) : QDir(folder).filePath(name);
    const int listener = kind == QLatin1String("file") ? -1 : rawSocket(listenAt, true);
    QVERIFY(kind == QLatin1String("file") || listener >= 0);
    if (kind == QLatin1String("foreign"))
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);

    SingleInstance copy(name, folder);
    QCOMPARE(copy.acquire(), SingleInstance::Acquired::Unavailable);
    QVERIFY(!copy.isPrimary());
    QVERIFY2(copy.problem().contains(folder), qPrintable(copy.problem()));
    QCOMPARE(SingleInstance::requestClose(name, folder, 60000), SingleInstance::CloseAnswer::NotTrusted);
    QVERIFY(!SingleInstance::isListening(name, folder, 200));
    if (listener >= 0)
        ::close(listener);
}

// Inside a folder of ours: a socket file that is another account's, or one
// whose listener runs under another account, is not asked, however it would
// answer.
void SingleInstanceTest::socketOfAnotherAccountIsNeverAsked()
{
    if (::getuid() != 0)
        QSKIP("needs root to listen as another account");
    QTemporaryDir dir;
    const QString name = uniqueName("foreign");
    const QString path = socketPathOf(name, dir);
    {
        // Our listener, the file given away.
        const int ours = rawSocket(path, true);
        QVERIFY(ours >= 0);
        QCOMPARE(::lchown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        QCOMPARE(SingleInstance::requestClose(name, dir.path(), 60000), SingleInstance::CloseAnswer::NotTrusted);
        QVERIFY(!SingleInstance::isListening(name, dir.path(), 200));
        ::close(ours);
        QVERIFY(QFile::remove(path));
    }
    // Their listener, the file made to look ours.
    QTemporaryDir open;
    QCOMPARE(::chmod(QFile::encodeName(open.path()).constData(), 01777), 0);
    const QString theirs = open.filePath(name);
    ForeignListener foreign(theirs);
    QVERIFY(foreign.listening());
    QVERIFY(QFile::rename(theirs, path));
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), ::getuid(), ::getgid()), 0);
    QCOMPARE(SingleInstance::requestClose(name, dir.path(), 60000), SingleInstance::CloseAnswer::NotTrusted);
    QVERIFY(!SingleInstance::isListening(name, dir.path(), 200));
}

// A copy that holds its lock but cannot listen could neither be asked to
// close nor be told from no copy: it lets go of the lock and says why.
void SingleInstanceTest::socketThatCannotBeMadeEndsTheCopy()
{
    QTemporaryDir dir;
    // Too long for a socket's address, not for a file's name.
    const QString folder = dir.filePath(QString(120, QLatin1Char('d')));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    const QString name = uniqueName("unmade");
    SingleInstance copy(name, folder);
    QCOMPARE(copy.acquire(), SingleInstance::Acquired::Unavailable);
    QVERIFY(!copy.isPrimary());
    QVERIFY2(copy.problem().contains(QDir(folder).filePath(name)), qPrintable(copy.problem()));
    QVERIFY(!SingleInstance::isRunning(name, folder));
}

// The lock says a copy runs: an asker that finds no socket hears no answer,
// not that nothing runs (which would let the updater go ahead).
void SingleInstanceTest::lockWithoutSocketIsNoProofOfNoCopy()
{
    QTemporaryDir dir;
    const QString name = uniqueName("locked");
    QLockFile lock(dir.filePath(name + QStringLiteral(".lock")));
    QVERIFY(lock.tryLock(0));
    QCOMPARE(SingleInstance::requestClose(name, dir.path(), 500), SingleInstance::CloseAnswer::NoAnswer);
    lock.unlock();
    QCOMPARE(SingleInstance::requestClose(name, dir.path(), 500), SingleInstance::CloseAnswer::NotRunning);
}

void SingleInstanceTest::requestAndAnswerBytes()
{
    QTemporaryDir dir;
    const QString name = uniqueName("bytes");
    SingleInstance running(name, dir.path());
    QCOMPARE(running.acquire(), SingleInstance::Acquired::Primary);
    bool agree = true;
    int asked = 0;
    running.setCloseHandler([&] {
        ++asked;
        return agree;
    });
    const QString path = socketPathOf(name, dir);
    // The answer is one line and the connection ends with it; a request that
    // is not "close" ends it without a word, and asks nothing.
    const QList<std::tuple<QByteArray, bool, QByteArray>> cases{
        {"close\n", true, "closing\n"}, {"close\n", false, "refused\n"}, {"clo", true, ""},
        {"quit\n", true, ""},           {"close now\n", true, ""},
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
    const QString name = uniqueName("stale");
    const QString path = socketPathOf(name, dir);
    // What a copy that died leaves: the socket file, nobody listening on it.
    const int dead = rawSocket(path, true);
    QVERIFY(dead >= 0);
    ::close(dead);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(SingleInstance::requestClose(name, dir.path(), 500), SingleInstance::CloseAnswer::NotRunning);

    SingleInstance running(name, dir.path());
    QCOMPARE(running.acquire(), SingleInstance::Acquired::Primary);
    running.setCloseHandler([] { return true; });
    QCOMPARE(shell::testing::requestCloseWhileServing(name, dir.path()), SingleInstance::CloseAnswer::Closing);
}

void SingleInstanceTest::askerStopsWaitingForASilentCopy()
{
    QTemporaryDir dir;
    const QString name = uniqueName("silent");
    // It takes connections (the system does) and never reads or answers.
    const int silent = rawSocket(socketPathOf(name, dir), true);
    QVERIFY(silent >= 0);
    QVERIFY(SingleInstance::isListening(name, dir.path()));
    QCOMPARE(SingleInstance::requestClose(name, dir.path(), 300), SingleInstance::CloseAnswer::NoAnswer);
    int asked = 0;
    QCOMPARE(SingleInstance::requestClose(name, dir.path(), 600000, [&] { return ++asked < 3; }),
             SingleInstance::CloseAnswer::NoAnswer);
    QCOMPARE(asked, 3);
    ::close(silent);
}

// Run as root, which any file mode lets in: a child under another account is
// kept out by the modes of the folder and the socket, and once they are
// opened, by the check of the peer's account.
void SingleInstanceTest::otherAccountsCannotAsk()
{
    if (::getuid() != 0)
        QSKIP("needs root to ask as another account");
    QTemporaryDir dir;
    const QString name = uniqueName("account");
    SingleInstance running(name, dir.path());
    QCOMPARE(running.acquire(), SingleInstance::Acquired::Primary);
    int asked = 0;
    running.setCloseHandler([&] {
        ++asked;
        return true;
    });
    const QString path = socketPathOf(name, dir);
    // 2: could not connect; 1: an answer came (or none, nor the end, in 10 s);
    // 0: dropped without a word (the end, or a reset for the unread request).
    const auto askAsNobody = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(3);
            const QByteArray name = QFile::encodeName(path);
            sockaddr_un address{};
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
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    QCOMPARE(askAsNobody(), 0);
    QCOMPARE(asked, 0);
}

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance_qtest.moc"
