// The updater's window offscreen: its step labels start grey and turn blue as
// their steps start, a server that does not answer ends the run with its
// message, and the window closes itself when the run is over.

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "updater/ClientControl.h"
#include "updater/frmftp.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using updater::frmftp;

// Points the window at a local port where nobody listens and lets the run fail by itself. The
// settings name the server, the scripted sink collects the messages so that the test can read
// them, and the client control gets an instance name made for this test. The checks go from the
// untouched window to its state after the run.
class FrmftpTest : public QObject
{
    Q_OBJECT
private slots:
    void aServerThatDoesNotAnswerEndsTheRun();
};

void FrmftpTest::aServerThatDoesNotAnswerEndsTheRun()
{
    QTemporaryDir dir;
    platform::SettingsStore settings(dir.filePath(QStringLiteral("settings.db")));
    // Listening once makes the system pick a free port; closing it again before the run leaves a
    // known port that refuses connections.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString slot = QStringLiteral("ConOnline\\Server0");
    settings.writeSetting(platform::kClientKey, slot, QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    settings.writeSetting(platform::kClientKey, slot, QStringLiteral("Port"), QString::number(port));

    platform::ScriptedMessageSink sink;
    updater::InstanceClientControl client(QStringLiteral("quillcat-frmftp-test-nobody"), dir.path());
    frmftp window(settings, sink, dir.filePath(QStringLiteral("program")), client);
    QCOMPARE(window.windowTitle(), QStringLiteral("智能升级程序"));
    QCOMPARE(window.cancelButton()->text(), QStringLiteral("取  消"));
    const QColor grey(0x51, 0x51, 0x51);
    for (int step = 0; step < 4; ++step)
        QCOMPARE(window.stepLabel(step)->palette().color(QPalette::WindowText), grey);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("updater-frmftp.png"))));

    // The macro keeps the event loop turning while it waits, which the window needs to go on with
    // its run and close.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 120000);
    QCOMPARE(sink.texts(), QStringList{QStringLiteral("mervo升级服务器正在更新中，请您稍后连接！")});
    // Blue on step 1 and grey on step 3 place the failure between the two: the run started step 1
    // and never reached step 3.
    QCOMPARE(window.stepLabel(1)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(window.stepLabel(3)->palette().color(QPalette::WindowText), grey);
    QCOMPARE(window.outcome(), updater::UpdateRun::Outcome::Failed);
}

QTEST_MAIN(FrmftpTest)
#include "frmftp_qtest.moc"
