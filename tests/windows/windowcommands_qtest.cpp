// The search window, the cataloguing window and the main window side by side:
// each window's menu items and toolbar buttons follow its command registry: an
// item is enabled exactly where its command is registered and available
// (and the window's own state, where it has one, leaves it on). One table
// over the windows in their states; for each row every item is checked, then
// each item's command in turn is taken away, registered unavailable and made
// available again, the whole window checked after every step, and the item,
// once enabled, runs what is registered.
//
// A window joins the table with one opener: it lists the window's items with
// the command each runs and hands over its registry.

#include "tests/results/window/SearchWindowFixture.h"

#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "editor/EditorWindows.h"
#include "editor/Formbm.h"
#include "editor/FormbmMenus.h"
#include "results/window/WindowKind.h"
#include "shell/CommandRegistry.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One item or button: its name and the command it runs.
struct Item
{
    QString name;
    QString command;
    QAction* action = nullptr;
};

struct WindowUnderTest
{
    QList<Item> items;
    shell::CommandRegistry* registry = nullptr;
    // The window's own enabled state for an item; true where it has none.
    std::function<bool(const QString& name)> wanted = [](const QString&) { return true; };
    std::shared_ptr<void> owner; // keeps the window and what it runs on
};

// The items of a menu bar, submenus walked, without separators and the submenus themselves.
void collectMenuItems(const QList<QAction*>& actions, QList<Item>& items)
{
    for (QAction* action : actions) {
        if (action->menu())
            collectMenuItems(action->menu()->actions(), items);
        else if (!action->isSeparator() && !action->objectName().isEmpty())
            items.append({action->objectName(), action->objectName(), action});
    }
}

WindowUnderTest searchWindow(const QString& kind, bool local)
{
    auto fixture = std::make_shared<windowtest::WindowFixture>(kind, local);
    results::frmqueryresult& w = *fixture->window;
    WindowUnderTest under;
    collectMenuItems(w.menuBar()->actions(), under.items);
    for (QAction* action : w.Toolbar1->actions()) {
        const QString key = action->objectName();
        if (key.isEmpty() || action->isSeparator())
            continue;
        // The first button with the key decides what it runs.
        for (const results::ToolbarButton& button : results::toolbarButtons()) {
            if (button.key == key) {
                under.items.append({key, results::buttonCommand(button), action});
                break;
            }
        }
    }
    under.registry = &w.commands();
    under.wanted = [&w](const QString& name) { return w.wanted(name); };
    under.owner = fixture;
    return under;
}

WindowUnderTest mainWindow(bool dialogsRegistered)
{
    struct Owner
    {
        shell::WindowFactory factory;
        shell::MDIMainForm main{factory};
    };
    auto owner = std::make_shared<Owner>();
    if (dialogsRegistered) {
        owner->factory.setHostsDialog([](QWidget*) {});
        owner->factory.setMarcSettingsDialog([](QWidget*) {});
    }
    // The dialog items look again each time their menu opens.
    QMetaObject::invokeMethod(owner->main.menuItem(QStringLiteral("mnuOptionSetting"))->menu(), "aboutToShow");
    WindowUnderTest under;
    collectMenuItems(owner->main.menuBar()->actions(), under.items);
    under.registry = &owner->main.commands();
    under.owner = owner;
    return under;
}

// A cataloguing window opened as the program opens one, on a world of its own:
// from the default template, or on a record handed over by a search window.
// Its own state (row rules, the aids and checks it waits for) is part of each
// command's availability, so every item follows the registry alone.
WindowUnderTest catalogWindow(ColfieldPtr handedOver)
{
    struct Owner
    {
        shell::testing::ShellTestEnvironment env;
        editortest::WindowServices services{env};
        ~Owner() { editortest::closeAllFormbmWindows(); }
    };
    auto owner = std::make_shared<Owner>();
    editor::registerWindows(owner->env.windows(), owner->services);
    shell::shellState().folders.programFolder = owner->env.programFolder();
    shell::shellState().folders.userDataFolder = owner->env.userDataFolder();
    WindowUnderTest under;
    if (!editortest::writeDefaultTemplate(owner->env.programFolder() + QStringLiteral("module/cnbk0.cmu")))
        return under;
    shell::CatalogHandover handover;
    if (handedOver) {
        handover.recordHandedOver = true;
        handover.handoverFormat = handedOver->marctype;
        handover.handoverRecord = std::move(handedOver);
    }
    editor::Formbm* w = editortest::openEditorWindow(owner->env.opener(), handover);
    if (!w)
        return under;
    // A menu item by its name, a button as "tool:KEY": the name is the command.
    for (const QString& name : w->menus().commandNames()) {
        QAction* action = name.startsWith(QLatin1String("tool:")) ? w->menus().button(name.mid(5))
                                                                  : w->menus().item(name);
        under.items.append({name, name, action});
    }
    under.registry = &w->commands();
    under.owner = owner;
    return under;
}

ColfieldPtr marc21Book()
{
    return editortest::makeRecord(QStringLiteral("usmarc"),
                                  {{"000", "", "nam a a"},
                                   {"008", "", "860101s1998    xxu           000 0 eng d"},
                                   {"245", "10", "|aTitle"},
                                   {"650", " 0", "|aSubject"}});
}

using Opener = std::function<WindowUnderTest()>;

const QHash<QString, Opener>& openers()
{
    static const QHash<QString, Opener> table = {
        {QStringLiteral("search window"), [] { return searchWindow(QStringLiteral("select"), false); }},
        {QStringLiteral("local store window"), [] { return searchWindow(QStringLiteral("select"), true); }},
        {QStringLiteral("authority pick"), [] { return searchWindow(QStringLiteral("gf_default2"), false); }},
        {QStringLiteral("main window"), [] { return mainWindow(false); }},
        {QStringLiteral("main window with its dialogs"), [] { return mainWindow(true); }},
        {QStringLiteral("cataloguing window"), [] { return catalogWindow(nullptr); }},
        {QStringLiteral("cataloguing window on a handed-over record"), [] { return catalogWindow(marc21Book()); }},
    };
    return table;
}

// A hidden action reads as disabled: what it shows once the window shows it.
bool enabledWhenShown(QAction* action)
{
    if (action->isVisible())
        return action->isEnabled();
    action->setVisible(true);
    const bool enabled = action->isEnabled();
    action->setVisible(false);
    return enabled;
}

// Every item that is not as the registry and the window's state say, by name.
QStringList misfits(const WindowUnderTest& w)
{
    QStringList wrong;
    for (const Item& item : w.items) {
        const bool expected = w.registry->isAvailable(item.command) && w.wanted(item.name);
        if (enabledWhenShown(item.action) != expected)
            wrong << item.name
                         + (expected ? QStringLiteral(" (should be on)") : QStringLiteral(" (should be off)"));
    }
    return wrong;
}

} // namespace

class WindowCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { shell::resetShellState(); }
    void itemsFollowTheRegistry_data();
    void itemsFollowTheRegistry();
};

void WindowCommandsTest::itemsFollowTheRegistry_data()
{
    QTest::addColumn<QString>("window");
    for (const char* row :
         {"search window", "local store window", "authority pick", "main window", "main window with its dialogs",
          "cataloguing window", "cataloguing window on a handed-over record"})
        QTest::newRow(row) << QString::fromUtf8(row);
}

void WindowCommandsTest::itemsFollowTheRegistry()
{
    QFETCH(QString, window);
    const WindowUnderTest w = openers().value(window)();
    QVERIFY(!w.items.isEmpty());
    QVERIFY2(misfits(w).isEmpty(), qPrintable(misfits(w).join(QStringLiteral(", "))));
    QStringList served;
    for (const Item& item : w.items) {
        if (w.registry->isAvailable(item.command))
            served << item.name;
    }
    QVERIFY2(!served.isEmpty(), "the window serves none of its items");

    for (const Item& item : w.items) {
        w.registry->remove(item.command);
        QVERIFY2(!enabledWhenShown(item.action), qPrintable(item.name));
        QVERIFY2(misfits(w).isEmpty(), qPrintable(misfits(w).join(QStringLiteral(", "))));

        // The stand-in command outlives this step: it stays registered.
        auto runs = std::make_shared<int>(0);
        auto available = std::make_shared<bool>(false);
        const auto add = [&] {
            w.registry->add(
                item.command, [runs] { ++*runs; }, [available] { return *available; });
        };
        add();
        QVERIFY2(!enabledWhenShown(item.action), qPrintable(item.name));
        QVERIFY2(misfits(w).isEmpty(), qPrintable(misfits(w).join(QStringLiteral(", "))));

        *available = true;
        add();
        QVERIFY2(misfits(w).isEmpty(), qPrintable(misfits(w).join(QStringLiteral(", "))));
        if (item.action->isEnabled()) {
            item.action->trigger();
            QVERIFY2(*runs == 1, qPrintable(item.name + QStringLiteral(" did not run its command")));
        }
    }
}

QTEST_MAIN(WindowCommandsTest)
#include "windowcommands_qtest.moc"
