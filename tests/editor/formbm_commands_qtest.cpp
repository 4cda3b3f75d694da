// The cataloguing window's items follow its command registry: an item or
// button is enabled exactly where a command is registered and available, an
// item nobody serves stays disabled, and a submit workflow made for the window
// turns on exactly the items it serves and receives their commands.

#include "EditorTestSupport.h"
#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "editor/EditorWindows.h"
#include "editor/Formbm.h"
#include "editor/FormbmMenus.h"
#include "editor/SubmitWorkflow.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "record/Iso2709Writer.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QAction>
#include <QDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace editor;

namespace {

// Serves two items and counts what reaches it.
class TwoCommandWorkflow : public SubmitWorkflow
{
public:
    // Both references are kept, so the context and the log must outlive the workflow.
    explicit TwoCommandWorkflow(SubmitContext& context, QStringList& log) : m_context(context), m_log(log) {}
    // Decides by the item's full name. A button's name starts with "tool:", so serving mnuSubmit
    // says nothing about tool:submit.
    bool available(const QString& command) const override
    {
        return command == QLatin1String("mnuSubmit") || command == QLatin1String("tool:DelRecord");
    }
    // Logs the format read from the context, which shows that the workflow was handed the state of
    // a window with a record in it.
    void mnuSubmit_Click() override { m_log << QStringLiteral("submit ") + m_context.state.marcformat; }
    void requestrecorddeletion() override { m_log << QStringLiteral("delete"); }

private:
    SubmitContext& m_context;
    QStringList& m_log;
};

// Serves the two report items: the context menu's collects, the button reports.
class ReportWorkflow : public SubmitWorkflow
{
public:
    explicit ReportWorkflow(QStringList& log) : m_log(log) {}
    bool available(const QString& command) const override
    {
        return command == QLatin1String("pop_ReportRecord") || command == QLatin1String("tool:ReportRecord");
    }
    void reportrecordproblem() override { m_log << QStringLiteral("report"); }
    // Logs the tag of the row it was given, so the test can tell that the cursor's row was passed
    // and not some other.
    void pop_ReportRecord_Click(const platform::GridModel& grid, int row) override
    {
        m_log << QStringLiteral("collect ") + grid.text(row, ColTag);
    }

private:
    QStringList& m_log;
};

// A "tool:" name is looked up among the buttons without its five-character prefix, so tool:save
// becomes save. Other names are looked up whole among the menu items.
QAction* actionOf(const Formbm& window, const QString& name)
{
    return name.startsWith(QLatin1String("tool:")) ? window.menus().button(name.mid(5))
                                                   : window.menus().item(name);
}

} // namespace

// Qt Test calls init before and cleanup after each test function, so each one gets its own
// environment, services and template file. A test that changes the services, such as
// makeSubmitWorkflow or opener, does so before it opens the window that should notice.
class FormbmCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
        m_services = std::make_unique<editortest::WindowServices>(*m_env);
        // The windows are registered with the services object itself, so a change a test makes to
        // it later still reaches the windows opened after that change.
        registerWindows(m_env->windows(), *m_services);
        // The folders live in the shell's shared state, not in the environment, so they must be
        // pointed at the new environment for each test.
        shell::shellState().folders.programFolder = m_env->programFolder();
        shell::shellState().folders.userDataFolder = m_env->userDataFolder();
        QVERIFY(editortest::writeDefaultTemplate(m_env->programFolder() + QStringLiteral("module/cnbk0.cmu")));
    }
    void cleanup()
    {
        // The order matters: the windows go first because they use the services, and the services
        // go before the environment they were built from.
        editortest::closeAllFormbmWindows();
        m_services.reset();
        m_env.reset();
    }
    void itemsFollowTheRegistry();
    void withoutWorkflowItsItemsStayOff();
    void workflowTurnsOnExactlyWhatItServes();
    void reportItemsReachTheirOwnOperations();
    void newWindowItemsFollowTheOpener();

private:
    // Declared before m_services, so that member destruction also takes the services down first.
    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    std::unique_ptr<editortest::WindowServices> m_services;
};

void FormbmCommandsTest::itemsFollowTheRegistry()
{
    Formbm* window = editortest::openEditorWindow(m_env->opener());
    QVERIFY(window);
    const QStringList names = window->menus().commandNames();
    QVERIFY(names.contains(QStringLiteral("mnuClose")));
    QVERIFY(names.contains(QStringLiteral("tool:save")));
    for (const QString& name : names) {
        QAction* action = actionOf(*window, name);
        QVERIFY2(action, qPrintable(name));
        // A hidden item is never enabled, whatever its command says.
        if (action->isVisible())
            QVERIFY2(action->isEnabled() == window->commands().isAvailable(name), qPrintable(name));
    }
    // Items nobody serves stay off; served window commands are on.
    for (const char* name : {"tool:reset", "tool:corisbn", "pop_restore"}) {
        // has asks whether a command is registered at all, which is stricter than isAvailable: a
        // registered command may still be unavailable.
        QVERIFY2(!window->commands().has(QLatin1String(name)), name);
        QVERIFY2(!actionOf(*window, QLatin1String(name))->isEnabled(), name);
    }
    QVERIFY(actionOf(*window, QStringLiteral("tool:save"))->isEnabled());

    // A command that lands later turns its item on through the registry's callback.
    int ran = 0;
    // The lambda refers to the local counter, so the command is removed again below, before the
    // counter goes out of scope.
    window->commands().add(QStringLiteral("tool:reset"), [&] { ++ran; });
    QVERIFY(actionOf(*window, QStringLiteral("tool:reset"))->isEnabled());
    // runCommand takes the button's name without its prefix: "reset" runs the command registered
    // as tool:reset.
    QVERIFY(window->runCommand(QStringLiteral("reset")));
    QCOMPARE(ran, 1);
    window->commands().remove(QStringLiteral("tool:reset"));
    QVERIFY(!actionOf(*window, QStringLiteral("tool:reset"))->isEnabled());
}

void FormbmCommandsTest::withoutWorkflowItsItemsStayOff()
{
    Formbm* window = editortest::openEditorWindow(m_env->opener());
    QVERIFY(window);
    // No workflow maker was set in this test, so the whole list must be off, in the registry and
    // on screen.
    for (const QString& name : workflowCommands()) {
        QVERIFY2(!window->commands().isAvailable(name), qPrintable(name));
        QVERIFY2(!actionOf(*window, name)->isEnabled(), qPrintable(name));
    }
    QVERIFY(!window->menus().button(QStringLiteral("viewnotify"))->isEnabled());
}

void FormbmCommandsTest::workflowTurnsOnExactlyWhatItServes()
{
    QStringList log;
    int made = 0;
    // Must be set before the window opens. The counter shows that the maker runs once for each
    // window: 1 after the first, 2 after the second.
    m_services->makeSubmitWorkflow = [&](SubmitContext& context) {
        ++made;
        return std::make_unique<TwoCommandWorkflow>(context, log);
    };
    Formbm* window = editortest::openEditorWindow(m_env->opener());
    QVERIFY(window);
    QCOMPARE(made, 1);
    // Pins the length of the list, so a command added to it has to be considered here as well. Two
    // of the twelve are served and ten must stay off.
    QCOMPARE(workflowCommands().size(), 12);
    for (const QString& name : workflowCommands()) {
        const bool served = name == QLatin1String("mnuSubmit") || name == QLatin1String("tool:DelRecord");
        QVERIFY2(actionOf(*window, name)->isEnabled() == served, qPrintable(name));
    }
    // The button of the same command as the menu item is another item: it stays off.
    QVERIFY(!window->menus().button(QStringLiteral("submit"))->isEnabled());

    // Goes through the menu action itself, while the delete below goes by name; both routes must
    // end in the workflow.
    window->menus().item(QStringLiteral("mnuSubmit"))->trigger();
    QCOMPARE(log, QStringList{QStringLiteral("submit cnmarc")});
    QVERIFY(window->runCommand(QStringLiteral("DelRecord")));
    QCOMPARE(log.last(), QStringLiteral("delete"));
    // login is not served, so running it reports false and the log stays at its two entries.
    QVERIFY(!window->runCommand(QStringLiteral("login")));
    QCOMPARE(log.size(), 2);

    // A second window gets a workflow of its own.
    QVERIFY(editortest::openEditorWindow(m_env->opener()) != window);
    QCOMPARE(made, 2);
}

void FormbmCommandsTest::reportItemsReachTheirOwnOperations()
{
    QStringList log;
    m_services->makeSubmitWorkflow = [&](SubmitContext&) { return std::make_unique<ReportWorkflow>(log); };
    Formbm* window = editortest::openEditorWindow(m_env->opener());
    QVERIFY(window);
    // Looks for a row that has a tag. On a row without one the expected text would be just
    // "collect ", which could not tell one untagged row from another.
    int row = 2;
    while (row < window->grid().rows() && window->grid().text(row, ColTag).isEmpty())
        ++row;
    QVERIFY(row < window->grid().rows());
    // The context menu's command takes no row argument; it works on the row of the grid's cursor,
    // so the cursor is placed first.
    window->gridView().setCurrentCell(row, ColCaption);
    QVERIFY(window->runCommand(QStringLiteral("pop_ReportRecord")));
    QCOMPARE(log, QStringList{QStringLiteral("collect ") + window->grid().text(row, ColTag)});
    // Without the pop_ prefix the name means the button, which reaches reportrecordproblem and
    // takes no row.
    QVERIFY(window->runCommand(QStringLiteral("ReportRecord")));
    QCOMPARE(log.last(), QStringLiteral("report"));
}

// The items that open another window are on where the services have an opener,
// and open through it; without one they stay off and open nothing.
void FormbmCommandsTest::newWindowItemsFollowTheOpener()
{
    const QStringList opening = {QStringLiteral("mnunewquery"), QStringLiteral("mnudefault"),
                                 QStringLiteral("mnuFileLoad"), QStringLiteral("tool:load")};
    // Counts only the entries that still hold a window; the table may contain null ones, so its
    // size would not do.
    const auto openWindows = [] {
        const auto& table = shell::shellState().windows.catalogWindows;
        return std::count_if(table.windows.begin(), table.windows.end(),
                             [](const auto& window) { return !window.isNull(); });
    };
    Formbm* with = editortest::openEditorWindow(m_env->opener());
    QVERIFY(with);
    for (const QString& name : opening)
        QVERIFY2(actionOf(*with, name)->isEnabled(), qPrintable(name));
    // The count is compared with the one before, so the check does not depend on how many windows
    // are open already.
    const auto before = openWindows();
    QVERIFY(with->commands().run(QStringLiteral("mnudefault")));
    QCOMPARE(openWindows(), before + 1);

    // Only the services lose their opener; the environment's own still opens the next window. The
    // first windows stay open, so the count is taken afresh once this one is there.
    m_services->opener = nullptr;
    Formbm* without = editortest::openEditorWindow(m_env->opener());
    QVERIFY(without);
    const auto withoutBefore = openWindows();
    for (const QString& name : opening) {
        QVERIFY2(!actionOf(*without, name)->isEnabled(), qPrintable(name));
        // A disabled item could still be reached by name, so run itself must refuse.
        QVERIFY2(!without->commands().run(name), qPrintable(name));
    }
    QCOMPARE(openWindows(), withoutBefore);
}

// The moc include below is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(FormbmCommandsTest)
#include "formbm_commands_qtest.moc"
