// qsession's wait for answers sleeps between events: while nothing happens it
// looks at its condition a few times, not in a loop that spins for the whole wait.
// An event that ends the wait ends it at once, and a deadline ends it when no event
// ends it. The condition is counted, never the time.

#include "tools/qsession/AnswerWait.h"

#include <QTimer>
#include <QtTest>

class QsessionWaitTest : public QObject
{
    Q_OBJECT
private slots:
    void waitSleepsBetweenEvents_data();
    void waitSleepsBetweenEvents();
};

void QsessionWaitTest::waitSleepsBetweenEvents_data()
{
    QTest::addColumn<int>("limitMs");  // the wait's deadline
    QTest::addColumn<int>("answerMs"); // when the awaited event comes; -1: never
    QTest::addColumn<bool>("answered");
    QTest::newRow("nothing comes: the deadline ends it") << 300 << -1 << false;
    QTest::newRow("the answer ends it") << 60000 << 200 << true;
    QTest::newRow("an answer after the deadline is not waited for") << 200 << 60000 << false;
}

void QsessionWaitTest::waitSleepsBetweenEvents()
{
    QFETCH(int, limitMs);
    QFETCH(int, answerMs);
    QFETCH(bool, answered);
    bool waiting = true;
    QTimer answer;
    answer.setSingleShot(true);
    connect(&answer, &QTimer::timeout, this, [&waiting] { waiting = false; });
    if (answerMs >= 0)
        answer.start(answerMs);
    int looks = 0;
    const QDeadlineTimer deadline(limitMs);
    qsession::waitForAnswers(
        [&] {
            ++looks;
            return waiting;
        },
        deadline);
    QCOMPARE(!waiting, answered);
    QVERIFY(answered || deadline.hasExpired());
    // One look before the first sleep, one after each event (the answer, the limit's
    // timer), and a spare for a timer that wakes a little early.
    QVERIFY2(looks <= 4, qPrintable(QStringLiteral("the condition was asked %1 times").arg(looks)));
}

QTEST_GUILESS_MAIN(QsessionWaitTest)
#include "qsession_wait_qtest.moc"
