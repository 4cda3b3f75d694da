// The page window without the web engine, against an HTTP server of the
// test's own: every look fetches the page anew, asking no cache and sending
// the cookies the server set before; a page whose
// "Mess" says "关闭" closes the window however its text is encoded and
// wherever it was redirected from; an unreachable page, an HTTP error (even
// one whose body says "关闭") and a page that asks nothing leave it open look
// after look. A window closed while its fetch waits drops the fetch, and
// without libcurl every look fails and the window stays.

#include "results/pages/FormNotify1.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace results;

namespace {

QByteArray response(const QByteArray& statusLine, const QByteArray& body, const QByteArray& headers = {})
{
    return "HTTP/1.1 " + statusLine
           + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\nSet-Cookie: visit=1; Path=/\r\n" + headers + "\r\n" + body;
}

QByteArray pageWithMess(const QByteArray& charset, const QString& mess)
{
    return "<html><head><meta charset=\"" + charset
           + "\"></head><body><form>"
             "<input type=\"hidden\" id=\"Mess\" value=\""
           + mess.toUtf8() + "\"></form></body></html>";
}

// The same page in UTF-16 (little-endian, with its byte-order mark) and no charset named.
QByteArray utf16Page(const QString& mess)
{
    const QString html =
        QStringLiteral("<html><body><input type=\"hidden\" id=\"Mess\" value=\"%1\"></body></html>").arg(mess);
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : html) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Answers each request with the response set for its path, or leaves it
// unanswered; keeps the head of every request and counts open connections.
class PageServer : public QObject
{
public:
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &PageServer::accept);
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url(const QByteArray& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)));
    }
    void serve(const QByteArray& path, const QByteArray& answer) { m_answers[path] = answer; }
    // The heads of the requests for path so far.
    QByteArrayList heads(const QByteArray& path) const { return m_heads.value(path); }
    int openConnections() const { return m_open; }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_open;
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --m_open;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }
    void read(QTcpSocket* socket)
    {
        QByteArray& received = m_received[socket];
        received += socket->readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = received.left(end + 2);
        received.clear();
        const QByteArray path = head.split(' ').value(1);
        m_heads[path] << head;
        if (m_answers.contains(path)) {
            socket->write(m_answers.value(path));
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_answers;
    QHash<QByteArray, QByteArrayList> m_heads;
    QHash<QTcpSocket*, QByteArray> m_received;
    int m_open = 0;
};

} // namespace

class PageWindowHttpTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void thePageDecides_data();
    void thePageDecides();
    void closingMidFetchDropsTheFetch();
    void withoutLibcurlEveryLookFails();

private:
    QPointer<FormNotify1> open(const QUrl& url)
    {
        return FormNotify1::showPage(nullptr, url, QStringLiteral("合并记录请求"), m_options);
    }
    // The port of a server that has just gone: nothing answers there.
    static QUrl unreachable()
    {
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        return QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(gone.serverPort()));
    }

    PageServer m_server;
    // Looks every 50 ms, over HTTP even where the engine is installed; pages
    // that would go to the system browser go nowhere.
    const PageWindowOptions m_options{50, [](const QUrl&) {}, false};
};

void PageWindowHttpTest::initTestCase()
{
    QVERIFY(m_server.start());
    const QString closing = QStringLiteral("关闭");
    m_server.serve("/utf8", response("200 OK", pageWithMess("utf-8", closing)));
    m_server.serve("/utf16", response("200 OK", utf16Page(closing)));
    m_server.serve("/unknown-charset", response("200 OK", pageWithMess("x-no-such-charset", closing)));
    m_server.serve("/moved", response("302 Found", {}, "Location: /utf8\r\n"));
    m_server.serve("/asking", response("200 OK", pageWithMess("utf-8", QStringLiteral("请填写"))));
    m_server.serve("/missing", response("404 Not Found", pageWithMess("utf-8", closing)));
    m_server.serve("/failing", response("500 Internal Server Error", pageWithMess("utf-8", closing)));
}

void PageWindowHttpTest::cleanup()
{
    if (FormNotify1* window = FormNotify1::instance())
        window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!FormNotify1::instance(), 30000);
}

void PageWindowHttpTest::thePageDecides_data()
{
    QTest::addColumn<QByteArray>("path"); // empty: a page nothing answers for
    QTest::addColumn<bool>("closes");
    QTest::newRow("utf-8 page") << QByteArray("/utf8") << true;
    QTest::newRow("utf-16 page, by its byte-order mark") << QByteArray("/utf16") << true;
    QTest::newRow("unknown charset, read as utf-8") << QByteArray("/unknown-charset") << true;
    QTest::newRow("redirected") << QByteArray("/moved") << true;
    QTest::newRow("asks nothing") << QByteArray("/asking") << false;
    QTest::newRow("404") << QByteArray("/missing") << false;
    QTest::newRow("500") << QByteArray("/failing") << false;
    QTest::newRow("unreachable") << QByteArray() << false;
}

void PageWindowHttpTest::thePageDecides()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, closes);
    QPointer<FormNotify1> window = open(path.isEmpty() ? unreachable() : m_server.url(path));
    QVERIFY(window);
    QVERIFY(window->polling());
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!window || window->looks() >= 3, 30000);
        QVERIFY(window);
    }
    // Each look was a request of its own that asked that no cache answer it,
    // and the later ones brought back the server's cookie.
    const QByteArrayList heads = m_server.heads(path);
    if (!path.isEmpty())
        QVERIFY(!heads.isEmpty());
    if (!closes && !path.isEmpty())
        QVERIFY(heads.size() >= 3);
    for (qsizetype i = 0; i < heads.size(); ++i) {
        QVERIFY2(heads[i].contains("\r\nCache-Control: no-cache\r\n"), heads[i].constData());
        QCOMPARE(heads[i].contains("\r\nCookie: visit=1\r\n"), i > 0);
    }
}

void PageWindowHttpTest::closingMidFetchDropsTheFetch()
{
    QPointer<FormNotify1> window = open(m_server.url("/silent"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.heads("/silent").isEmpty(), 30000);
    QCOMPARE(m_server.openConnections(), 1);
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openConnections(), 0, 30000);
    QCOMPARE(m_server.heads("/silent").size(), 1);
}

// Run by the test named *_without_libcurl, whose library path finds a libcurl
// that is not one.
void PageWindowHttpTest::withoutLibcurlEveryLookFails()
{
    if (qEnvironmentVariableIsEmpty("QUILLON_TEST_WITHOUT_LIBCURL"))
        QSKIP("the run without libcurl checks this");
    QPointer<FormNotify1> window = open(m_server.url("/utf8"));
    QTRY_VERIFY_WITH_TIMEOUT(!window || window->looks() >= 3, 30000);
    QVERIFY(window);
    QVERIFY(m_server.heads("/utf8").isEmpty());
}

QTEST_MAIN(PageWindowHttpTest)
#include "pagewindow_http_qtest.moc"
