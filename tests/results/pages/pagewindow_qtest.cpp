// The web page window against python3's HTTP server on a free port of
// 127.0.0.1: a request page whose "Mess" says "关闭" closes the window, a
// reference page stays, and the one window keeps its page when shown again.

#include "results/pages/FormNotify1.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "tests/support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace results;

class PageWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void requestPageClosesItself();
    void otherPagesStayAndTheWindowIsOne();

private:
    QUrl page(const char* name) const { return QUrl(m_server.address(QLatin1Char('/') + QLatin1String(name))); }
    // Requests the server logged for a page so far.
    int requestsFor(const char* name) { return m_server.requestsFor(QLatin1Char('/') + QLatin1String(name)); }

    QTemporaryDir m_dir;
    testsupport::LocalHttpServer m_server;
    QList<QUrl> m_opened;
    // Looks every 100 ms; pages that would go to the system browser are listed.
    const PageWindowOptions m_options{100, [this](const QUrl& url) { m_opened << url; }};
};

void PageWindowTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QList<std::pair<const char*, QByteArray>> pages{
        {"done.html", "<html><head><meta charset=\"utf-8\"></head><body><form>"
                      "<input type=\"hidden\" id=\"Mess\" value=\"关闭\"></form></body></html>"},
        {"open.html", "<html><head><meta charset=\"utf-8\"></head><body>"
                      "<input type=\"hidden\" name=\"Mess\" value=\"请填写\"></body></html>"},
    };
    for (const auto& [name, body] : pages) {
        QFile f(QDir(m_dir.path()).filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    QVERIFY(m_server.start(m_dir.path()));
}

void PageWindowTest::cleanupTestCase()
{
    m_server.stop();
}

void PageWindowTest::requestPageClosesItself()
{
    shell::WindowFactory windows;
    registerPageWindow(windows, m_options);
    windows.showPageWindow(nullptr, page("done.html").toString(), QStringLiteral("合并记录请求"));
    QPointer<FormNotify1> window = FormNotify1::instance();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("相关电子资源"));
    QVERIFY(window->polling());
    if (!FormNotify1::hasWebEngine())
        QCOMPARE(m_opened.last(), page("done.html"));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    QVERIFY(!FormNotify1::instance());
}

void PageWindowTest::otherPagesStayAndTheWindowIsOne()
{
    // A request page without "关闭" stays open through several looks.
    QPointer<FormNotify1> window = FormNotify1::showPage(nullptr, page("open.html"),
                                                         QStringLiteral("删除记录请求"), m_options);
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(requestsFor("open.html") >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!window || window->looks() >= 3, 30000);
    QVERIFY(window);
    // Shown again, the open window keeps its page.
    QCOMPARE(FormNotify1::showPage(nullptr, page("done.html"), QStringLiteral("合并记录请求"), m_options),
             window.data());
    QCOMPARE(window->url(), page("open.html"));
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);

    // A reference page is large and never looked at.
    window = FormNotify1::showPage(nullptr, page("done.html"), QStringLiteral("相关电子资源"), m_options);
    QVERIFY(window);
    QVERIFY(!window->polling());
    QCOMPARE(window->size(), QSize(platform::twipsToPixels(12500), platform::twipsToPixels(8800)));
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
}

QTEST_MAIN(PageWindowTest)
#include "pagewindow_qtest.moc"
