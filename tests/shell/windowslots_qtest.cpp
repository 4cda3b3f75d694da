// The numbered slots of the child windows: reuse of freed slots, captions by
// kind, the one-shot flags a new window consumes, the active window's Tag.

#include "support/ShellTestEnvironment.h"

#include "shell/ChildWindow.h"
#include "shell/MDIMainForm.h"
#include "shell/PlaceholderWindow.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpeners.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <memory>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

ResultWindowRequest searchRequest(const QString& kind = QStringLiteral("select"), const QString& query = QString(),
                                  const QString& format = QStringLiteral("cnmarc"))
{
    ResultWindowRequest request;
    request.kind = kind;
    request.query = query;
    request.format = format;
    return request;
}

CatalogHandover catalogHandover(bool recordHandedOver)
{
    CatalogHandover handover;
    handover.recordHandedOver = recordHandedOver;
    return handover;
}

AuthorityHandover authorityHandover(bool templateWindow)
{
    AuthorityHandover handover;
    handover.templateWindowFlag = templateWindow;
    return handover;
}

} // namespace

// QtTest runs each private slot as a test, with init() before and cleanup() after it, and once per
// row where a _data function supplies rows.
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
    void registeredWindowsReplaceTheStandIns();
    void unregisteredWindowsAreNotOpened();
    void openerWorksOnTheStateItIsGiven();

private:
    void closeSubWindowOf(QWidget* window);
    WindowOpener& opener() { return m_env->opener(); }
    std::unique_ptr<ShellTestEnvironment> m_env;
    // Built on the factory inside m_env, so it is declared after it and goes first on destruction.
    std::unique_ptr<MDIMainForm> m_main;
};

void WindowSlotsTest::init()
{
    m_env = std::make_unique<ShellTestEnvironment>();
    m_main = std::make_unique<MDIMainForm>(m_env->windows());
    // Replaced by an empty function so that the main window cannot end the test program.
    m_main->endProgram = [] {};
    m_main->setMenuCaptions();
    shellState().windows.mainWindow = m_main.get();
    // This is why the first result window of a test lands in slot 2, while catalogue and authority
    // windows start at 1.
    shellState().windows.resultWindows.sizeTo(1); // as Load leaves it: slot 1 taken
}

// The order matters: the shell state's raw pointer is cleared before the main window goes, and the
// main window goes before the environment whose factory it was given.
void WindowSlotsTest::cleanup()
{
    shellState().windows.mainWindow = nullptr;
    m_main.reset();
    m_env.reset();
}

// Closes the MDI frame around the given widget. A failed QVERIFY returns from this helper only,
// and the calling test runs on.
void WindowSlotsTest::closeSubWindowOf(QWidget* window)
{
    for (QMdiSubWindow* sub : m_main->mdiArea()->subWindowList()) {
        if (sub->widget() == window)
            QVERIFY(sub->close());
    }
    // No event loop runs here, so deletions posted by close() are carried out by hand; otherwise
    // the window could still exist when the caller looks at its slot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowSlotsTest::resultSlotsAreReused()
{
    auto& slotsTable = shellState().windows.resultWindows;
    for (int i = 0; i < 3; ++i)
        opener().openResultWindow(searchRequest());
    // Index 0 holds no window and slot 1 is taken, so three windows fill 2, 3 and 4 and the table
    // has five entries.
    QCOMPARE(slotsTable.windows.size(), 5);
    QCOMPARE(slotsTable.windows[3]->windowTitle(), QStringLiteral("查找窗体3"));
    closeSubWindowOf(slotsTable.windows[3]);
    QVERIFY(slotsTable.free[3]);
    QVERIFY(!slotsTable.windows[3]);
    ResultWindowRequest pick = searchRequest(QStringLiteral("select"), QStringLiteral("q"),
                                             QStringLiteral("usmarc"));
    pick.catalogTag = QStringLiteral("2"); // the cataloguing window that asked
    opener().openResultWindow(pick);
    // Still five entries: the new window went into the freed slot 3 instead of adding slot 5.
    QCOMPARE(slotsTable.windows.size(), 5);
    QCOMPARE(slotsTable.windows[3]->catalogTag, QStringLiteral("2"));
    QVERIFY(!slotsTable.free[3]);
    QCOMPARE(slotsTable.windows[3]->tag(), QStringLiteral("3"));
    QCOMPARE(slotsTable.windows[3]->str_RPN_Query, QStringLiteral("q"));
    auto* placeholder = qobject_cast<PlaceholderResultWindow*>(slotsTable.windows[3].data());
    QVERIFY(placeholder);
    QCOMPARE(placeholder->format(), QStringLiteral("usmarc"));
}

// Each row opens one window in a fresh state, so each caption ends in 2. An authority kind
// outranks the local flag, and the kind has to match as a whole: "gf_default12" begins like
// "gf_default1" but gets the plain search caption.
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
    ResultWindowRequest request = searchRequest(kind);
    request.localmode = local;
    opener().openResultWindow(request);
    QCOMPARE(shellState().windows.resultWindows.windows[2]->windowTitle(), caption);
    QCOMPARE(shellState().windows.resultWindows.windows[2]->winstate, kind);
}

void WindowSlotsTest::resultWindowTakesOverOneShotFlags()
{
    ShellState& state = shellState();
    ResultWindowRequest request = searchRequest();
    // All three are set on the request; afterwards the window must carry them and the state must
    // read false, so that the next window does not inherit them.
    request.localmode = request.norightcheck = request.authorityPickMode = true;
    opener().openResultWindow(request);
    ResultWindow* window = state.windows.resultWindows.windows[2];
    QVERIFY(window->localMode() && window->editMode() && window->authorityPick());
    QVERIFY(!state.login.localmode && !state.login.norightcheck && !state.windows.authorityPickMode);
}

void WindowSlotsTest::unsizedResultSlotsGiveZero()
{
    // Undoes the sizing done by init(). 0 then means that there is no slot to give.
    shellState().windows.resultWindows = {};
    QCOMPARE(getFreeResultSlot(shellState().windows), 0);
}

void WindowSlotsTest::catalogSlotsAndCaptions()
{
    ShellState& state = shellState();
    CatalogHandover handover = catalogHandover(true);
    handover.handoverFormat = QStringLiteral("usmarc");
    handover.handoverRecordId = 12;
    handover.handoverEditId = QStringLiteral("3");
    handover.handoverEditMode = true;
    opener().openCatalogWindow(handover);
    // The hand-over stays readable; its Load consumed the one-shot values.
    QVERIFY(state.catalogHandover.recordHandedOver);
    QCOMPARE(state.catalogHandover.handoverFormat, QStringLiteral("usmarc"));
    // The catalogue table starts unsized, so the first window gets slot 1.
    QCOMPARE(state.windows.openingCatalogSlot, 1);
    // Record id, edit id and edit mode work once only: they are cleared in the state while the
    // rest of the hand-over stays.
    QCOMPARE(state.catalogHandover.handoverRecordId, 0);
    QVERIFY(state.catalogHandover.handoverEditId.isEmpty());
    QVERIFY(!state.catalogHandover.handoverEditMode);
    // A second opening replaces the stored hand-over as a whole, so the flag from the first is
    // gone.
    opener().openCatalogWindow(catalogHandover(false));
    QVERIFY(!state.catalogHandover.recordHandedOver);
    QCOMPARE(state.windows.catalogWindows.windows[1]->windowTitle(), QStringLiteral("编目窗体1"));
    QCOMPARE(state.windows.catalogWindows.windows[2]->windowTitle(), QStringLiteral("编目窗体2"));
    // Set by hand so that closing window 1 has an active tag to clear.
    state.windows.activeCatalogTag = QStringLiteral("1");
    closeSubWindowOf(state.windows.catalogWindows.windows[1]);
    QVERIFY(state.windows.activeCatalogTag.isEmpty());
    opener().openCatalogWindow(catalogHandover(false));
    // Slot 1 is free again and is taken before a new slot 3, although window 2 is still open.
    QCOMPARE(state.windows.openingCatalogSlot, 1);
    QCOMPARE(state.windows.catalogWindows.windows[1]->windowTitle(), QStringLiteral("编目窗体1"));
}

void WindowSlotsTest::authorityCaptions()
{
    ShellState& state = shellState();
    // Shared with the lambda because the factory keeps that lambda after this function has
    // returned.
    auto made = std::make_shared<QList<AuthorityHandover>>();
    m_env->windows().setAuthorityWindow([made](const AuthorityHandover& handover) {
        made->append(handover);
        return new PlaceholderWindow(ChildWindow::Kind::Authority);
    });
    AuthorityHandover fresh = authorityHandover(true);
    fresh.authorityNewRecord = true;
    opener().openAuthorityWindow(fresh);
    opener().openAuthorityWindow(authorityHandover(false));
    // The template flag picks the caption, but both sorts count in one table: the template window
    // is 1 and the cataloguing window 2.
    QCOMPARE(state.windows.authorityWindows.windows[1]->windowTitle(), QStringLiteral("规范模板窗体：1"));
    QCOMPARE(state.windows.authorityWindows.windows[2]->windowTitle(), QStringLiteral("规范编目窗体：2"));
    // Each window is made with its own hand-over, never the one before it.
    QCOMPARE(made->size(), 2);
    QVERIFY(made->at(0).authorityNewRecord && made->at(0).templateWindowFlag);
    QVERIFY(!made->at(1).authorityNewRecord && !made->at(1).templateWindowFlag);
}

// Each kind numbers its windows separately, and the main window's tag takes the number of the
// window last activated. activated() is called directly, so the test does not depend on window
// focus.
void WindowSlotsTest::activatedWindowSetsMainTag()
{
    opener().openResultWindow(searchRequest());
    shellState().windows.resultWindows.windows[2]->activated();
    QCOMPARE(m_main->tag(), QStringLiteral("2"));
    opener().openCatalogWindow(catalogHandover(false));
    shellState().windows.catalogWindows.windows[1]->activated();
    QCOMPARE(m_main->tag(), QStringLiteral("1"));
    opener().openAuthorityWindow(authorityHandover(false));
    shellState().windows.authorityWindows.windows[1]->activated();
    QCOMPARE(m_main->tag(), QStringLiteral("1"));
}

void WindowSlotsTest::menuCommandsOpenEditors()
{
    CatalogHandover& last = shellState().catalogHandover;
    // Marks left in the last hand-over show what a menu command resets and what it keeps: the flag
    // is cleared, the server name survives.
    last.originalCataloguing = true;
    last.handoverServer = QStringLiteral("kept");
    m_main->menuItem(QStringLiteral("mnuFileLoad"))->trigger();
    QCOMPARE(last.editorOpenMode, 2);
    QVERIFY(!last.originalCataloguing);
    QCOMPARE(last.handoverServer, QStringLiteral("kept"));
    // Set again, as the first command has already cleared it.
    last.originalCataloguing = true;
    m_main->menuItem(QStringLiteral("mnuOriginEdit"))->trigger();
    QCOMPARE(last.editorOpenMode, 0);
    QVERIFY(!last.originalCataloguing);
    // Unused index 0 plus one window for each of the two commands.
    QCOMPARE(shellState().windows.catalogWindows.windows.size(), 3);
    // No hosts dialog is registered here, so its menu item stays disabled.
    QVERIFY(!m_main->menuItem(QStringLiteral("mnuSettingHost"))->isEnabled());
}

void WindowSlotsTest::registeredWindowsReplaceTheStandIns()
{
    int created = 0;
    // Captures a local by reference, so this factory must not make a catalogue window after the
    // test function has returned.
    m_env->windows().setCatalogWindow([&created](const CatalogHandover&) {
        ++created;
        return new PlaceholderWindow(ChildWindow::Kind::Catalog);
    });
    bool hostsShown = false;
    m_env->windows().setHostsDialog([&hostsShown](QWidget*) { hostsShown = true; });
    opener().openCatalogWindow(catalogHandover(false));
    QCOMPARE(created, 1);
    QAction* hosts = m_main->menuItem(QStringLiteral("mnuSettingHost"));
    // The item's enabled state is refreshed when its menu is about to show. The test never shows
    // the menu, so it raises the signal itself; trigger() on a disabled action would do nothing.
    QMetaObject::invokeMethod(hosts->parent(), "aboutToShow");
    QVERIFY(hosts->isEnabled());
    hosts->trigger();
    QVERIFY(hostsShown);
}

void WindowSlotsTest::unregisteredWindowsAreNotOpened()
{
    WindowFactory none;
    SlotWindowOpener unregistered(shellState(), none);
    unregistered.openCatalogWindow(catalogHandover(false));
    unregistered.openResultWindow(searchRequest());
    // The table has grown to hold slot 1, but without a window the slot stays free for the next
    // opening.
    QVERIFY(!shellState().windows.catalogWindows.windows[1]);
    QVERIFY(shellState().windows.catalogWindows.free[1]);
    // Index 0, the taken slot 1 and the slot 2 that was tried.
    QCOMPARE(shellState().windows.resultWindows.windows.size(), 3);
    QVERIFY(shellState().windows.resultWindows.free[2]);
    QVERIFY(m_env->messages().shown.isEmpty());
}

void WindowSlotsTest::openerWorksOnTheStateItIsGiven()
{
    // Its own slots, hand-over and factory: the program-wide ones stay as they were.
    ShellState own;
    WindowFactory windows;
    windows.setCatalogWindow(
        [](const CatalogHandover&) { return new PlaceholderWindow(ChildWindow::Kind::Catalog); });
    CatalogHandover handover = catalogHandover(true);
    handover.handoverServer = QStringLiteral("own");
    SlotWindowOpener opener(own, windows);
    opener.openCatalogWindow(handover);
    QCOMPARE(own.windows.openingCatalogSlot, 1);
    QCOMPARE(own.catalogHandover.handoverServer, QStringLiteral("own"));
    // The test takes ownership here. Declared after the state, the window is deleted while that
    // state still exists; value(1) gives null if the slot was never made, which the next check
    // catches.
    std::unique_ptr<ChildWindow> window(own.windows.catalogWindows.windows.value(1));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("编目窗体1"));
    // init() sizes only the result table, so a sized catalogue table would mean the opener had
    // reached the program-wide state.
    QVERIFY(!shellState().windows.catalogWindows.sized());
    QVERIFY(shellState().catalogHandover.handoverServer.isEmpty());
}

QTEST_MAIN(WindowSlotsTest)
#include "windowslots_qtest.moc"
