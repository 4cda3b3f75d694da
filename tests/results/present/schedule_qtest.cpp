// The program's schedule clock: however many search windows have their
// schedule timer on, a due moment starts one updater; the clock runs only
// while some window wants it.

#include "PresentTestSupport.h"

#include "results/present/UpdateScheduler.h"

#include <QSignalSpy>
#include <QtTest>

using namespace results;
using presenttest::regKey;

class ScheduleTest : public QObject
{
    Q_OBJECT
private slots:
    void oneStartForAllWindows();
    void clockFollowsTheWindows();
};

void ScheduleTest::oneStartForAllWindows()
{
    QTemporaryDir dir;
    const auto store = presenttest::regStore(
        dir, regKey("ConOnline\\PutTime",
                    {{"OnTime", "True"}, {"TimeTime", "True"}, {"TimeTimehour", "3"}, {"TimeTimeminute", "30"}}));
    QVERIFY(store);
    bool started = false;
    int starts = 0;
    QDateTime now(QDate(2026, 12, 15), QTime(9, 30, 0, 200));
    UpdateScheduler scheduler(
        *store, started, [&] { return ++starts > 0; }, [&] { return now; });
    QObject first, second;
    scheduler.setWindowEnabled(&first, true);
    scheduler.setWindowEnabled(&second, true);
    QVERIFY(scheduler.tick());
    now = now.addMSecs(1600); // the next tick is still within the first two seconds
    QVERIFY(!scheduler.tick());
    QCOMPARE(starts, 1);
    QVERIFY(started);
    // A saved schedule clears the flag: the next due minute starts again.
    started = false;
    now = now.addSecs(3600 - 1);
    QVERIFY(scheduler.tick());
    QCOMPARE(starts, 2);
}

void ScheduleTest::clockFollowsTheWindows()
{
    QTemporaryDir dir;
    const auto store = presenttest::regStore(
        dir, regKey("ConOnline\\PutTime",
                    {{"OnTime", "True"}, {"TimeDate", "True"}, {"TimeTimehour", "9"}, {"TimeTimeminute", "30"}}));
    QVERIFY(store);
    bool started = false;
    int starts = 0;
    const QDateTime now(QDate(2026, 12, 15), QTime(9, 30, 40));
    UpdateScheduler scheduler(
        *store, started, [&] { return ++starts > 0; }, [&] { return now; });
    QSignalSpy spy(&scheduler, &UpdateScheduler::updaterStarted);
    QVERIFY(!scheduler.isTicking());
    {
        QObject window;
        scheduler.setWindowEnabled(&window, true);
        QVERIFY(scheduler.isTicking());
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 30000);
    }
    // The window went without switching off: the clock stops with it.
    QVERIFY(!scheduler.isTicking());
    QObject other;
    scheduler.setWindowEnabled(&other, true);
    scheduler.setWindowEnabled(&other, false);
    QVERIFY(!scheduler.isTicking());
    // The daily start happened once for the day, whatever ticks follow.
    QVERIFY(!scheduler.tick());
    QCOMPARE(starts, 1);
    QVERIFY(!started);
}

QTEST_GUILESS_MAIN(ScheduleTest)
#include "schedule_qtest.moc"
