// The cataloguing window's record requests reach the service: python3's HTTP
// server on a free port of 127.0.0.1 stands for it, and the program's page
// window opens each request page, whose address carries the report text
// encoded in full, exactly as the server receives it.

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include "results/pages/FormNotify1.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "submit/RecordRequestReport.h"
#include "submit/forms/frmReport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace submit;

// The temporary folder is the web root and the window factory supplies the page window. The test
// finds that window through FormNotify1::instance(), so one case must be finished with its window
// before the next begins.
class RequestPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bothRequestsOpenTheirPages();

private:
    QTemporaryDir m_dir;
    testsupport::LocalHttpServer m_server;
    shell::WindowFactory m_windows;
};

void RequestPageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("human/jsp")));
    // These paths under the web root answer the targets in the case table; the query string plays
    // no part in which file python's server returns.
    for (const char* page : {"human/jsp/ReportRecord.jsp", "human/jsp/DelRecord.jsp"}) {
        QFile f(QDir(m_dir.path()).filePath(QLatin1String(page)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><head><meta charset=\"utf-8\"></head><body>"
                "<input type=\"hidden\" id=\"Mess\" value=\"请填写\"></body></html>");
    }
    QVERIFY(m_server.start(m_dir.path()));
    // Without the web engine the page would go to the system browser.
    results::registerPageWindow(m_windows, {100, [](const QUrl&) {}});
}

void RequestPageTest::cleanupTestCase()
{
    m_server.stop();
}

void RequestPageTest::bothRequestsOpenTheirPages()
{
    editortest::EditorWorld world;
    world.show(QStringLiteral("cnmarc"),
               editortest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "MRV 0123"},
                                                                 {"099", "  ", "|aMRV 0123"},
                                                                 {"200", "1 ", "|a书名"}}));
    // Sent raw, & would start a new parameter and # a fragment. They must arrive as %26 and %23,
    // and é as its UTF-8 bytes %C3%A9.
    world.state.checks.reporttext = QStringLiteral("200: a&b=c#d 中é");
    ScriptedReportDialog dialog;
    const RecordRequests requests(world.settings, world.messages, dialog, programPageWindow(m_windows),
                                  QUrl(m_server.address(QString())));

    struct Case
    {
        const char* caption;
        const char* target;
        bool report;
    };
    // The deletion has no msg and puts email before userid. The addresses are compared as exact
    // strings, so the order of the parameters counts.
    const Case cases[] = {
        {"记录问题报告",
         "/human/jsp/ReportRecord.jsp?ids=MRV%200123&userid=&email=&msg=200%3A%20a%26b%3Dc%23d%20%E4%B8%AD%C3%A9",
         true},
        {"删除记录请求", "/human/jsp/DelRecord.jsp?ids=MRV%200123&email=&userid=", false},
    };
    for (const Case& c : cases) {
        c.report ? requests.reportrecordproblem(world.state) : requests.requestrecorddeletion(world.state);
        QPointer<results::FormNotify1> window = results::FormNotify1::instance();
        QVERIFY2(window, c.caption);
        QCOMPARE(window->caption(), QString::fromUtf8(c.caption));
        // FullyEncoded gives the escapes as they are sent, 中 as %E4%B8%AD, where the default form
        // would show the character.
        QCOMPARE(window->url().toString(QUrl::FullyEncoded), m_server.address(QLatin1String(c.target)));
        QTRY_VERIFY2_WITH_TIMEOUT(m_server.requestsFor(QLatin1String(c.target)) >= 1, c.target, 30000);
        window->close();
        // The QPointer turns null once the window is destroyed. Without this wait instance() could
        // hand the first case's window to the second.
        QTRY_VERIFY2_WITH_TIMEOUT(window.isNull(), c.caption, 30000);
    }
    QVERIFY(world.messages.shown.isEmpty());
}

QTEST_MAIN(RequestPageTest)
#include "requestpage_qtest.moc"
