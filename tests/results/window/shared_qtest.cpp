// What the search windows share and what they turn off, offscreen: windows
// made by the registration show the query window on the program's one state
// and switch the program's one schedule clock, a window made without them
// keeps its own state and starts nothing; a command the session turns off
// neither shows enabled nor runs, from its menu item or its button.

#include "tests/results/window/SearchWindowFixture.h"

#include "query/QueryWindowState.h"
#include "results/present/UpdateScheduler.h"
#include "results/window/ResultsWindows.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/WindowFactory.h"

#include <QAction>
#include <QtTest>

#include <memory>

using namespace results;

class SearchWindowSharedTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { shell::resetShellState(); }
    void registeredWindowsShareTheQueryStateAndTheScheduleClock();
    void aCommandTurnedOffNeitherShowsNorRuns();
};

void SearchWindowSharedTest::registeredWindowsShareTheQueryStateAndTheScheduleClock()
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("settings.db")));
    platform::ScriptedMessageSink sink;
    shell::LoginState login;
    shell::LocalStore localStore{QStringLiteral("sharedTest")};
    shell::NoticeState notices;
    shell::WindowFactory windows;
    const shell::ProgramServices services{store, sink, login, localStore, notices, windows};
    query::QueryWindowState queryState;
    const std::unique_ptr<UpdateScheduler> scheduler = registerWindows(windows, services, {nullptr, &queryState});
    QVERIFY(scheduler);

    std::unique_ptr<shell::ResultWindow> first(windows.createResultWindow());
    std::unique_ptr<shell::ResultWindow> second(windows.createResultWindow());
    auto* one = qobject_cast<frmqueryresult*>(first.get());
    auto* two = qobject_cast<frmqueryresult*>(second.get());
    QVERIFY(one && two);
    // The choices of one showing are there at the next, whichever window shows it.
    QCOMPARE(&one->queryState(), &queryState);
    QCOMPARE(&two->queryState(), &queryState);

    // One clock for all windows: it ticks while any of them wants it.
    one->setScheduleTimerEnabled(true);
    two->setScheduleTimerEnabled(true);
    QVERIFY(scheduler->isWindowEnabled(one) && scheduler->isWindowEnabled(two));
    QVERIFY(scheduler->isTicking());
    one->setScheduleTimerEnabled(false);
    QVERIFY(!scheduler->isWindowEnabled(one));
    QVERIFY(scheduler->isTicking());
    two->setScheduleTimerEnabled(false);
    QVERIFY(!scheduler->isTicking());

    // A window made without them keeps a state of its own and starts nothing.
    frmqueryresult alone(services);
    QVERIFY(&alone.queryState() != &queryState);
    alone.setScheduleTimerEnabled(true);
    QVERIFY(alone.scheduleTimerEnabled());
    QVERIFY(!scheduler->isWindowEnabled(&alone));
    QVERIFY(!scheduler->isTicking());
}

void SearchWindowSharedTest::aCommandTurnedOffNeitherShowsNorRuns()
{
    windowtest::WindowFixture f;
    frmqueryresult& w = *f.window;
    int runs = 0;
    w.commands().add(QStringLiteral("mnuSearch"), [&runs] { ++runs; });
    QAction* item = w.menu(QStringLiteral("mnuSearch"));
    QAction* button = w.toolButton(QStringLiteral("search"));
    QVERIFY(item && button);

    w.setCommandEnabled(Command::Search, false);
    QVERIFY(!item->isEnabled());
    QVERIFY(!button->isEnabled());
    w.runCommand(QStringLiteral("mnuSearch"));
    w.toolbarClick(QStringLiteral("search"));
    QCOMPARE(runs, 0);

    w.setCommandEnabled(Command::Search, true);
    QVERIFY(item->isEnabled());
    QVERIFY(button->isEnabled());
    w.toolbarClick(QStringLiteral("search"));
    QCOMPARE(runs, 1);

    // The button alone turned off: the menu item still runs the command.
    w.commands().allow(QStringLiteral("search"), false);
    QVERIFY(!button->isEnabled());
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(runs, 2);
}

QTEST_MAIN(SearchWindowSharedTest)
#include "shared_qtest.moc"
