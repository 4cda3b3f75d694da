// One copy per user: a second holder of the same name is refused, a lock left
// behind is taken over, and a close request reaches the running copy.

#include "platform/net/SingleInstance.h"
#include "support/ShellTestEnvironment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using platform::SingleInstance;

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderIsRefused();
    void closeRequestReachesTheRunningCopy();
    void closeRequestWithoutRunningCopy();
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
    QSignalSpy spy(&running, &SingleInstance::closeRequested);
    QVERIFY(shell::testing::requestCloseWhileServing(name));
    QCOMPARE(spy.count(), 1);
}

void SingleInstanceTest::closeRequestWithoutRunningCopy()
{
    QVERIFY(!SingleInstance::requestClose(QStringLiteral("quillcat-test-nobody-%1")
                                              .arg(QCoreApplication::applicationPid()), 500));
}

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance_qtest.moc"
