// qsession against two Zebras: hosts written by the tool, one connect, one
// query with its hits per connection and database, paging with the Presents it
// sends, a node of the host tree, a scan with its terms, the ticks of a silent
// host (nothing changes state: it was "0" since its connect) and an error line. The transcript is the one docs/results.md shows.

#include "SessionTestSupport.h"

#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QProcess>

using namespace sessiontest;

namespace {

QList<QByteArray> records(const QByteArray& prefix, int count)
{
    QList<QByteArray> list;
    // The literal is split after \x1f because a hex escape takes every hex digit that follows, and
    // the subfield code a is one: joined, it would read \x1fa.
    for (int n = 1; n <= count; ++n)
        list.append(MarcFixture::makeRecord('a', {{"001", prefix + QByteArray::number(n)},
                                                  {"245", "10\x1f"
                                                          "aquillon "
                                                              + prefix + QByteArray::number(n)}}));
    return list;
}

} // namespace

class QsessionTest : public QObject
{
    Q_OBJECT
private slots:
    void sessionOverTwoZebras();
};

// Runs the tool as a process of its own and judges it by its standard output and exit code alone.
void QsessionTest::sessionOverTwoZebras()
{
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    ZebraServer first, second;
    ZebraServer::Options a;
    // Twelve books are more than a page of ten, so next has two left to ask for, from 11. The
    // three maps and the second server's four records fit on the first page.
    a.databases = {{QStringLiteral("books"), records("b", 12)}, {QStringLiteral("maps"), records("m", 3)}};
    QVERIFY2(first.start(a), qPrintable(first.lastError()));
    ZebraServer::Options b;
    b.databases = {{QStringLiteral("Default"), records("d", 4)}};
    QVERIFY2(second.start(b), qPrintable(second.lastError()));
    FakeTarget silent;

    // A host has one connection per database, so books and maps are 0 and 1 and second is 2.
    // Connecting silent afterwards starts the numbering at 0 again. The jump to 0 and bogus are
    // there to be refused without ending the run.
    const QString script = QStringLiteral("host first 127.0.0.1:%1 books,maps language=unicode(UTF-8)\n"
                                          "host second 127.0.0.1:%2 Default language=unicode(UTF-8)\n"
                                          "host silent 127.0.0.1:%3 Default\n"
                                          "connect first second\n"
                                          "search quillon/1016\n"
                                          "next\n"
                                          "select first/maps\n"
                                          "jump 0\n"
                                          "scan quillon/1016/1\n"
                                          "connect silent\n"
                                          "tick 5\n"
                                          "bogus\n"
                                          "quit\n")
                               .arg(first.port())
                               .arg(second.port())
                               .arg(silent.port());
    QProcess tool;
    // Errors go straight to the test's own error output, so the text read back below is standard
    // output only.
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(QUILLON_QSESSION), {QStringLiteral("--wait"), QStringLiteral("30")});
    QVERIFY(tool.waitForStarted(kPatience));
    tool.write(script.toUtf8());
    // The whole script is written first; closing the channel then gives the tool an end of input.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(3 * kPatience));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Compares whole lines and ignores their order.
    auto has = [&lines](const char* line) { return lines.contains(QString::fromUtf8(line)); };
    const char* expected[] = {
        "conn 0 first books 1",
        "conn 1 first maps 1",
        "conn 2 second Default 1",
        "hits 0 books 12",
        "hits 1 maps 3",
        "hits 2 Default 4",
        "present 0 11 2 -",
        "page 第1到3条/3条",
        "message 输入的序号不是数字",
        "conn 0 silent Default 0",
        "status 127.0.0.1连接超时",
        "error unknown or incomplete command: bogus",
    };
    // A missing line is reported with the whole transcript, since the line alone would not show
    // where the run went astray.
    for (const char* line : expected)
        QVERIFY2(has(line), qPrintable(QStringLiteral("missing: ") + QString::fromUtf8(line) + QLatin1Char('\n')
                                       + lines.join(QLatin1Char('\n'))));
    // Only a lower bound is set for the scan's terms; their exact number and text are left open.
    QVERIFY(lines.filter(QStringLiteral("term ")).size() >= 3);
    // With this variable set, the run also prints the script and its transcript.
    if (qEnvironmentVariableIsSet("QUILLON_TRANSCRIPT"))
        qInfo().noquote() << script << lines.join(QLatin1Char('\n'));
}

QTEST_MAIN(QsessionTest)
#include "qsession_qtest.moc"
