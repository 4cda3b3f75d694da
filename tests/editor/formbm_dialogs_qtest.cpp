// The cataloguing window's commands that open another subsystem's dialog
// (用户管理, 颜色设置, 设置馆代码): disabled while nobody registered the
// dialog, enabled once one is, and the command opens the registered one.

#include "EditorTestSupport.h"
#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "editor/EditorWindows.h"
#include "editor/Formbm.h"
#include "editor/FormbmMenus.h"
#include "record/Iso2709Writer.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QAction>
#include <QDir>
#include <QtTest>

#include <memory>

using namespace editor;

namespace {

using Setter = void (shell::WindowFactory::*)(shell::WindowFactory::Dialog);

} // namespace

// There is no init here: the test body builds the environment itself, because the dialog has to be
// set before each window opens. cleanup runs after every data row, so each command starts with a
// new environment.
class FormbmDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        editortest::closeAllFormbmWindows();
        m_env.reset();
    }
    void commandFollowsTheRegisteredDialog_data();
    void commandFollowsTheRegisteredDialog();

private:
    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    std::unique_ptr<editortest::WindowServices> m_services;
};

// Pairs each command with the factory setter that registers its dialog. The explicit Setter
// conversion gives the value exactly the column's type, which QFETCH checks at run time.
void FormbmDialogsTest::commandFollowsTheRegisteredDialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Setter>("setter");
    QTest::newRow("用户管理") << QStringLiteral("mnuusermanage")
                              << Setter(&shell::WindowFactory::setUserAdministration);
    QTest::newRow("颜色设置") << QStringLiteral("mnucolor") << Setter(&shell::WindowFactory::setColourDialog);
    QTest::newRow("设置馆代码") << QStringLiteral("mnusetlibcode")
                                << Setter(&shell::WindowFactory::setLibraryCodeDialog);
}

void FormbmDialogsTest::commandFollowsTheRegisteredDialog()
{
    QFETCH(QString, command);
    QFETCH(Setter, setter);
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    shell::testing::ShellTestEnvironment& env = *m_env;
    m_services = std::make_unique<editortest::WindowServices>(env);
    registerWindows(env.windows(), *m_services);
    shell::shellState().folders.programFolder = env.programFolder();
    shell::shellState().folders.userDataFolder = env.userDataFolder();
    QVERIFY(editortest::writeDefaultTemplate(env.programFolder() + QStringLiteral("module/cnbk0.cmu")));

    (env.windows().*setter)({});
    // The setter was just given an empty dialog, so this window opens with nothing to serve the
    // command.
    Formbm* without = editortest::openEditorWindow(env.opener());
    QVERIFY(without);
    QVERIFY(!without->commandAvailable(command));
    QVERIFY(!without->menus().item(command)->isEnabled());
    // The first window is closed before the dialog is registered, so the second half tests a
    // window opened with the dialog in place.
    editortest::closeAllFormbmWindows();

    int shown = 0;
    (env.windows().*setter)([&](QWidget*) { ++shown; });
    Formbm* with = editortest::openEditorWindow(env.opener());
    QVERIFY(with);
    QVERIFY(with->commandAvailable(command));
    QAction* item = with->menus().item(command);
    // The library code's item stays hidden as designed (a hidden item is
    // never enabled); the menu emits its command all the same.
    if (item->isVisible()) {
        QVERIFY(item->isEnabled());
        item->trigger();
    } else {
        // Triggering a disabled action does nothing in Qt, so the hidden item's command is emitted
        // directly.
        emit with->menus().command(command);
    }
    // Exactly one call, whichever branch ran: opening the window must not show the dialog by
    // itself.
    QCOMPARE(shown, 1);
}

QTEST_MAIN(FormbmDialogsTest)
#include "formbm_dialogs_qtest.moc"
