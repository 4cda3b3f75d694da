// The update schedule dialog driven offscreen: what it shows for stored
// schedules, the checks of day, hour and minute, and saves that either write
// the whole schedule (kept as typed) and switch the search windows' timers,
// or write nothing.

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"
#include "shell/UpdateSchedule.h"
#include "shell/frmConTimePut.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

// Each test has its own empty settings store and one search window registered in the shell state,
// which is where a save finds the timers to switch. The tests fill the dialog's fields, click its
// submit button, and then compare the stored texts, the messages in the sink and the window's
// timer.
class UpdateScheduleTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnTheStoredSchedule();
    void savesAsTypedAndSwitchesTheTimers();
    void refusedSavesWriteNothing_data();
    void refusedSavesWriteNothing();
    void aLetterInTheMinuteIsRefusedAtOnce();
    void noScheduleKeepsTheValues();

private:
    void store(const char* name, const QString& value)
    {
        settings->writeSetting(platform::kClientKey, UpdateSchedule::kSection, QString::fromLatin1(name), value);
    }
    QString stored(const char* name) const
    {
        return settings->readSetting(platform::kClientKey, UpdateSchedule::kSection, QString::fromLatin1(name));
    }
    // Sets every field whatever the kind, since setting text from code works on disabled fields
    // too. A weekday that is not in the list gives index -1, which leaves none chosen.
    void fill(frmConTimePut& dialog, const QString& kind, const QString& day, const QString& hour,
              const QString& minute, const QString& weekday = QString())
    {
        dialog.cbosel->setCurrentText(kind);
        dialog.cboweek->setCurrentIndex(dialog.cboweek->findText(weekday));
        dialog.txtdate->setText(day);
        dialog.txthour->setText(hour);
        dialog.txtminute->setText(minute);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<platform::SettingsStore> settings;
    platform::ScriptedMessageSink sink;
    std::unique_ptr<ResultWindow> searchWindow;
};

void UpdateScheduleTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    settings = std::make_unique<platform::SettingsStore>(dir->filePath(QStringLiteral("settings.db")));
    // The sink lives as long as the test object, so messages of the test before have to be cleared
    // here.
    sink.shown.clear();
    searchWindow = std::make_unique<ResultWindow>();
    WindowSlots<ResultWindow>& resultSlots = shellState().windows.resultWindows;
    resultSlots.sizeTo(1);
    // The slot holds a plain pointer while searchWindow keeps the ownership; the list is sized
    // first so that index 1 exists.
    resultSlots.windows[1] = searchWindow.get();
}

void UpdateScheduleTest::cleanup()
{
    // Emptied before the window is destroyed, or the shell state would keep a pointer to a deleted
    // window.
    shellState().windows.resultWindows.windows[1] = nullptr;
    searchWindow.reset();
}

void UpdateScheduleTest::opensOnTheStoredSchedule()
{
    {
        // Nothing is stored yet, so the dialog opens on the kind without a schedule, with the
        // weekday, day and minute fields disabled.
        frmConTimePut dialog(*settings, sink);
        QCOMPARE(dialog.cbosel->currentText(), QStringLiteral("不定时"));
        QVERIFY(!dialog.cboweek->isEnabled());
        // isEnabledTo judges the field together with the containers between it and the dialog,
        // leaving out the dialog's own state.
        QVERIFY(!dialog.txtdate->isEnabledTo(&dialog));
        QVERIFY(!dialog.txtminute->isEnabledTo(&dialog));
    }
    store("OnTime", QStringLiteral("True"));
    store("TimeSel", QStringLiteral("True"));
    // Both kinds are flagged at once on purpose: the monthly one wins, as the checks below show.
    store("TimeWeek", QStringLiteral("True"));
    store("TimeSelvalue", QStringLiteral("05"));
    {
        frmConTimePut dialog(*settings, sink);
        QCOMPARE(dialog.cbosel->currentText(), QStringLiteral("每月"));
        QCOMPARE(dialog.txtdate->text(), QStringLiteral("05"));
        QVERIFY(dialog.txtdate->isEnabledTo(&dialog));
        QVERIFY(!dialog.cboweek->isEnabled());
        const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
        // Runs only when the variable names a folder. The hour and minute are filled in for the
        // picture and never submitted, so the store stays as it was.
        if (!folder.isEmpty()) {
            dialog.txthour->setText(QStringLiteral("22"));
            dialog.txtminute->setText(QStringLiteral("30"));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
            QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("updater-schedule.png"))));
        }
    }
    // OnTime is still True, so a schedule is claimed with neither kind chosen. The dialog reports
    // that and selects nothing instead of falling back to a kind. The exact comparison of the sink
    // also shows that the two dialogs before gave no message.
    store("TimeSel", QStringLiteral("False"));
    store("TimeWeek", QStringLiteral("False"));
    frmConTimePut dialog(*settings, sink);
    QCOMPARE(sink.texts(), QStringList{QStringLiteral("设置错误，请检查你所设置的值")});
    QCOMPARE(dialog.cbosel->currentIndex(), -1);
}

void UpdateScheduleTest::savesAsTypedAndSwitchesTheTimers()
{
    // Set beforehand so that the save can be seen to clear it.
    shellState().updateStartedBySchedule = true;
    frmConTimePut dialog(*settings, sink);
    // The leading zero of 05 and the single digit 7 show that the text is stored as typed: neither
    // 5 nor 07 may come back.
    fill(dialog, QStringLiteral("每月"), QStringLiteral("05"), QStringLiteral("7"), QStringLiteral("30"));
    QTest::mouseClick(dialog.cmdsubmit, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(sink.shown.isEmpty());
    QCOMPARE(stored("OnTime"), QStringLiteral("True"));
    QCOMPARE(stored("TimeSel"), QStringLiteral("True"));
    QCOMPARE(stored("TimeWeek"), QStringLiteral("False"));
    QCOMPARE(stored("TimeSelvalue"), QStringLiteral("05"));
    QCOMPARE(stored("TimeTimehour"), QStringLiteral("7"));
    QCOMPARE(stored("TimeTimeminute"), QStringLiteral("30"));
    QCOMPARE(stored("TimeDate"), QStringLiteral("False"));
    QVERIFY(searchWindow->scheduleTimerEnabled());
    QVERIFY(!shellState().updateStartedBySchedule);

    frmConTimePut weekly(*settings, sink);
    // The day is left blank, which a weekly schedule accepts.
    fill(weekly, QStringLiteral("每周"), QString(), QStringLiteral("23"), QStringLiteral("0"),
         QStringLiteral("星期三"));
    QTest::mouseClick(weekly.cmdsubmit, Qt::LeftButton);
    QCOMPARE(stored("TimeWeek"), QStringLiteral("True"));
    QCOMPARE(stored("TimeSel"), QStringLiteral("False"));
    QCOMPARE(stored("TimeWeekvalue"), QStringLiteral("星期三"));
    // The day of the monthly save survives: a weekly save switches the flags but does not
    // overwrite the day with the blank field.
    QCOMPARE(stored("TimeSelvalue"), QStringLiteral("05"));
}

void UpdateScheduleTest::refusedSavesWriteNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("message");
    const QString badDay = QStringLiteral("请输入正确的日期数字，介于1-31之间");
    const QString badHour = QStringLiteral("请输入正确的时间，介于0-23之间");
    const QString badMinute = QStringLiteral("请输入正确的时间，介于0-59之间");
    // As a number 015 is 15 and within 1-31, so it is refused for the way it is written, not for
    // its value.
    QTest::newRow("day 015") << "每月"
                             << "015"
                             << "1"
                             << "1"
                             << "" << badDay;
    // This row and the next lie just outside the range at either end, 0 below 1 and 32 above 31.
    QTest::newRow("day 0") << "每月"
                           << "0"
                           << "1"
                           << "1"
                           << "" << badDay;
    QTest::newRow("day 32") << "每月"
                            << "32"
                            << "1"
                            << "1"
                            << "" << badDay;
    QTest::newRow("hour 24") << "每月"
                             << "1"
                             << "24"
                             << "1"
                             << "" << badHour;
    // 30 would pass as a minute; as an hour it is past 23.
    QTest::newRow("hour 30") << "每月"
                             << "1"
                             << "30"
                             << "1"
                             << "" << badHour;
    // A weekly row with a blank day gets as far as the minute's message, so the day is not asked
    // for here.
    QTest::newRow("minute 60") << "每周"
                               << ""
                               << "1"
                               << "60"
                               << "星期一" << badMinute;
    // A blank field gets a message of its own, not the one about the range; the two rows below do
    // the same for the hour and the weekday.
    QTest::newRow("no day") << "每月"
                            << ""
                            << "1"
                            << "1"
                            << ""
                            << "请输入日期信息";
    QTest::newRow("no hour") << "每周"
                             << ""
                             << ""
                             << "1"
                             << "星期一"
                             << "请输入小时信息";
    QTest::newRow("no weekday") << "每周"
                                << ""
                                << "1"
                                << "1"
                                << ""
                                << "请选择星期";
}

void UpdateScheduleTest::refusedSavesWriteNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, day);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, weekday);
    QFETCH(QString, message);
    frmConTimePut dialog(*settings, sink);
    fill(dialog, kind, day, hour, minute, weekday);
    // Drops whatever opening and filling the dialog reported, since fields can be checked while
    // they change. The first message afterwards belongs to the click.
    sink.shown.clear();
    QTest::mouseClick(dialog.cmdsubmit, Qt::LeftButton);
    // value(0) gives an empty text when there is no message, so a save that went through fails the
    // comparison instead of reading past the end.
    QCOMPARE(sink.texts().value(0), message);
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    // The store began empty, so an empty section shows that not even the fields that passed their
    // checks were written.
    QVERIFY(settings->readSection(platform::kClientKey, UpdateSchedule::kSection).isEmpty());
    QVERIFY(!searchWindow->scheduleTimerEnabled());
}

void UpdateScheduleTest::aLetterInTheMinuteIsRefusedAtOnce()
{
    frmConTimePut dialog(*settings, sink);
    // The minute stays blank and the rest is valid, so the typed letter is all there is to refuse.
    fill(dialog, QStringLiteral("每月"), QStringLiteral("1"), QStringLiteral("1"), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    dialog.txtminute->setFocus();
    // Sends real key events to the focused field, unlike the setText of fill. Submit is never
    // clicked, so the message comes from the typing itself.
    QTest::keyClicks(dialog.txtminute, QStringLiteral("a"));
    QCOMPARE(sink.texts(), QStringList{QStringLiteral("请输入正确的时间，介于0-59之间")});
    QVERIFY(settings->readSection(platform::kClientKey, UpdateSchedule::kSection).isEmpty());
}

void UpdateScheduleTest::noScheduleKeepsTheValues()
{
    store("OnTime", QStringLiteral("True"));
    store("TimeWeek", QStringLiteral("True"));
    store("TimeWeekvalue", QStringLiteral("星期五"));
    store("TimeTimehour", QStringLiteral("08"));
    // Switched on first, so that the save has a running timer to switch off.
    searchWindow->setScheduleTimerEnabled(true);
    frmConTimePut dialog(*settings, sink);
    QCOMPARE(dialog.cbosel->currentText(), QStringLiteral("每周"));
    dialog.cbosel->setCurrentText(QStringLiteral("不定时"));
    QTest::mouseClick(dialog.cmdsubmit, Qt::LeftButton);
    QCOMPARE(stored("OnTime"), QStringLiteral("False"));
    QCOMPARE(stored("TimeWeek"), QStringLiteral("False"));
    // Only the flags are turned off. The weekday and the hour stay as stored, 08 with its zero,
    // ready for the schedule to be taken up again.
    QCOMPARE(stored("TimeWeekvalue"), QStringLiteral("星期五"));
    QCOMPARE(stored("TimeTimehour"), QStringLiteral("08"));
    QVERIFY(!searchWindow->scheduleTimerEnabled());

    frmConTimePut again(*settings, sink);
    // A dialog opened afterwards still shows the kept Friday, but disabled, because no schedule is
    // active.
    QCOMPARE(again.cboweek->currentText(), QStringLiteral("星期五"));
    QVERIFY(!again.cboweek->isEnabled());
}

QTEST_MAIN(UpdateScheduleTest)
#include "updateschedule_qtest.moc"
