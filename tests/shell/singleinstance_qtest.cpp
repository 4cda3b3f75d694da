// One copy per user: a second holder of the same name is refused, a lock left
// behind is taken over, and a close request reaches the running copy, which
// answers whether it closes.

#include "platform/net/SingleInstance.h"
#include "support/ShellTestEnvironment.h"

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

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance_qtest.moc"
