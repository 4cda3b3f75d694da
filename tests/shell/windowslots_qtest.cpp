// The numbered slots of the child windows: reuse of freed slots, captions by
// kind, the one-shot flags a new window consumes, the active window's Tag.

#include "support/ShellTestEnvironment.h"

#include "shell/ChildWindow.h"
#include "shell/MDIMainForm.h"
#include "shell/PlaceholderWindow.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

class WindowSlotsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resultSlotsAreReused();
    void resultCaptionsByKind_data();
    void resultCaptionsByKind();
    void resultWindowTakesOverOneShotFlags();
    void unsizedResultSlotsGiveZero();
    void catalogSlotsAndCaptions();
    void authorityCaptions();
    void activatedWindowSetsMainTag();
    void menuCommandsOpenEditors();

private:
    void closeSubWindowOf(QWidget* window);
    std::unique_ptr<ShellTestEnvironment> m_env;
    std::unique_ptr<MDIMainForm> m_main;
};

void WindowSlotsTest::init()
{
    m_env = std::make_unique<ShellTestEnvironment>();
    m_main = std::make_unique<MDIMainForm>();
    m_main->endProgram = [] {};
    m_main->setMenuCaptions();
    shellState().mainWindow = m_main.get();
    shellState().resultWindows.sizeTo(1);   // as Load leaves it: slot 1 taken
}

void WindowSlotsTest::cleanup()
{
    shellState().mainWindow = nullptr;
    m_main.reset();
    m_env.reset();
}

void WindowSlotsTest::closeSubWindowOf(QWidget* window)
{
    for (QMdiSubWindow* sub : m_main->mdiArea()->subWindowList()) {
        if (sub->widget() == window)
            QVERIFY(sub->close());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowSlotsTest::resultSlotsAreReused()
{
    auto& slotsTable = shellState().resultWindows;
    for (int i = 0; i < 3; ++i)
        openResultWindow(QStringLiteral("select"), QString(), QStringLiteral("cnmarc"));
    QCOMPARE(slotsTable.windows.size(), 5);
    QCOMPARE(slotsTable.windows[3]->windowTitle(), QStringLiteral("查找窗体3"));
    closeSubWindowOf(slotsTable.windows[3]);
    QVERIFY(slotsTable.free[3]);
    QVERIFY(!slotsTable.windows[3]);
    openResultWindow(QStringLiteral("select"), QStringLiteral("q"), QStringLiteral("usmarc"));
    QCOMPARE(slotsTable.windows.size(), 5);
    QVERIFY(!slotsTable.free[3]);
    QCOMPARE(slotsTable.windows[3]->tag(), QStringLiteral("3"));
    QCOMPARE(slotsTable.windows[3]->str_RPN_Query, QStringLiteral("q"));
    auto* placeholder = qobject_cast<PlaceholderResultWindow*>(slotsTable.windows[3].data());
    QVERIFY(placeholder);
    QCOMPARE(placeholder->format(), QStringLiteral("usmarc"));
}

void WindowSlotsTest::resultCaptionsByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("caption");
    QTest::newRow("search") << "select" << false << "查找窗体2";
    QTest::newRow("local store") << "select" << true << "本地记录2";
    QTest::newRow("authority 1") << "gf_default1" << false << "规范查找窗体2";
    QTest::newRow("authority 2, local") << "gf_default2" << true << "规范查找窗体2";
    QTest::newRow("not an authority kind") << "gf_default3" << true << "本地记录2";
    QTest::newRow("longer kind") << "gf_default12" << false << "查找窗体2";
}

void WindowSlotsTest::resultCaptionsByKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, local);
    QFETCH(QString, caption);
    shellState().localmode = local;
    openResultWindow(kind, QString(), QStringLiteral("cnmarc"));
    QCOMPARE(shellState().resultWindows.windows[2]->windowTitle(), caption);
    QCOMPARE(shellState().resultWindows.windows[2]->winstate, kind);
}

void WindowSlotsTest::resultWindowTakesOverOneShotFlags()
{
    ShellState& state = shellState();
    state.localmode = true;
    state.norightcheck = true;
    state.authorityPickMode = true;
    openResultWindow(QStringLiteral("select"), QString(), QStringLiteral("cnmarc"));
    ResultWindow* window = state.resultWindows.windows[2];
    QVERIFY(window->localMode() && window->editMode() && window->authorityPick());
    QVERIFY(!state.localmode && !state.norightcheck && !state.authorityPickMode);
}

void WindowSlotsTest::unsizedResultSlotsGiveZero()
{
    shellState().resultWindows = {};
    QCOMPARE(getFreeResultSlot(), 0);
}

void WindowSlotsTest::catalogSlotsAndCaptions()
{
    ShellState& state = shellState();
    state.handoverRecordId = 12;
    state.handoverEditId = QStringLiteral("3");
    state.handoverEditMode = true;
    openCatalogWindow(true, false);
    QVERIFY(state.recordHandedOver);
    QCOMPARE(state.openingCatalogSlot, 1);
    // The window's Load consumed the one-shot hand-over values.
    QCOMPARE(state.handoverRecordId, 0);
    QVERIFY(state.handoverEditId.isEmpty());
    QVERIFY(!state.handoverEditMode);
    openCatalogWindow(false, false);
    QCOMPARE(state.catalogWindows.windows[1]->windowTitle(), QStringLiteral("编目窗体1"));
    QCOMPARE(state.catalogWindows.windows[2]->windowTitle(), QStringLiteral("编目窗体2"));
    state.activeCatalogTag = QStringLiteral("1");
    closeSubWindowOf(state.catalogWindows.windows[1]);
    QVERIFY(state.activeCatalogTag.isEmpty());
    openCatalogWindow(false, false);
    QCOMPARE(state.openingCatalogSlot, 1);
    QCOMPARE(state.catalogWindows.windows[1]->windowTitle(), QStringLiteral("编目窗体1"));
}

void WindowSlotsTest::authorityCaptions()
{
    ShellState& state = shellState();
    state.authorityNewRecord = true;
    openAuthorityWindow(false, true);
    openAuthorityWindow(false, false);
    QVERIFY(!state.authorityNewRecord);
    QCOMPARE(state.authorityWindows.windows[1]->windowTitle(), QStringLiteral("规范模板窗体：1"));
    QCOMPARE(state.authorityWindows.windows[2]->windowTitle(), QStringLiteral("规范编目窗体：2"));
    QVERIFY(!state.templateWindowFlag);
}

void WindowSlotsTest::activatedWindowSetsMainTag()
{
    openResultWindow(QStringLiteral("select"), QString(), QStringLiteral("cnmarc"));
    shellState().resultWindows.windows[2]->activated();
    QCOMPARE(m_main->tag(), QStringLiteral("2"));
    openCatalogWindow(false, false);
    shellState().catalogWindows.windows[1]->activated();
    QCOMPARE(m_main->tag(), QStringLiteral("1"));
    openAuthorityWindow(false, false);
    shellState().authorityWindows.windows[1]->activated();
    QCOMPARE(m_main->tag(), QStringLiteral("1"));
}

void WindowSlotsTest::menuCommandsOpenEditors()
{
    ShellState& state = shellState();
    state.originalCataloguing = true;
    m_main->menuItem(QStringLiteral("mnuFileLoad"))->trigger();
    QCOMPARE(state.editorOpenMode, 2);
    QVERIFY(!state.originalCataloguing);
    state.originalCataloguing = true;
    m_main->menuItem(QStringLiteral("mnuOriginEdit"))->trigger();
    QCOMPARE(state.editorOpenMode, 0);
    QVERIFY(!state.originalCataloguing);
    QCOMPARE(state.catalogWindows.windows.size(), 3);
    QVERIFY(!m_main->menuItem(QStringLiteral("mnuSettingHost"))->isEnabled());
}

QTEST_MAIN(WindowSlotsTest)
#include "windowslots_qtest.moc"
