// Record validation in a real cataloguing window, offscreen: "数据检测"
// colours the rows of its findings and fills the result panel; the check
// switch dialog ticks, writes and runs on the window that the windows it was
// given name as current. With QUILLON_SCREENSHOT_DIR set the
// result panel and the dialog are kept as pictures (see docs/validation.md).
#include "support/ShellTestEnvironment.h"

#include "editor/EditActions.h"
#include "editor/EditorWindows.h"
#include "editing/DocumentRules.h"
#include "editor/Formbm.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ChildWindow.h"
#include "shell/MDIMainForm.h"
#include "shell/RecordCheckTarget.h"
#include "editor/EditorServices.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/TickSource.h"
#include "shell/WindowOpeners.h"
#include "validation/FormbmChecks.h"
#include "validation/ValidationWindows.h"
#include "validation/frmcheck.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <optional>

using editor::Formbm;

namespace {

// Drives record checking through real Qt widgets. init() builds a program environment with the
// cataloguing and validation windows registered, openWith() hands a record to the window opener
// and makes the resulting window current, and the tests then run commands or click dialog buttons
// and read back grid colours, the result list, messages and settings. The main window's tag is the
// shared state that says which catalogue slot is current. Two tests use OwnWindows, a separate
// window table, to show that the checks follow the table they were given. cleanup() destroys the
// windows before the environment they were made from.
ColfieldPtr marc21Book(const QStringList& extra)
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->marctype = QStringLiteral("usmarc");
    auto add = [&](const char* tag, const char* ind, const QString& content) {
        record->append(QLatin1String(tag), QLatin1String(ind), content, QStringLiteral("usmarc"),
                       QStringLiteral("nothing"));
    };
    add("000", "", QStringLiteral("nam a a"));
    // The content is 40 characters long, the fixed length of an 008 in a MARC 21 book record, so
    // its length gives the checks nothing to report.
    add("008", "", QStringLiteral("860101s1998    xxu           000 0 eng d"));
    // The last digit is wrong on purpose. Weighted 10 down to 2, the first nine digits sum to 130,
    // and only a check digit of 2 brings that to 132, a multiple of 11. With 3 the field yields
    // the warning that the first test expects.
    add("020", "  ", QStringLiteral("|a0306406153"));
    add("040", "  ", QStringLiteral("|aXX|bchi"));
    add("093", "  ", QStringLiteral("|aA1"));
    // MARC 21 allows 0 or 1 as the first indicator of 245, so passing "245-2" as an extra plants
    // exactly one error in the record.
    add("245", extra.contains(QStringLiteral("245-2")) ? "20" : "10", QStringLiteral("|aTitle"));
    add("260", "  ", QStringLiteral("|aPlace|bPub|c1998"));
    add("300", "  ", QStringLiteral("|a12 p.|c20 cm"));
    add("650", " 0", QStringLiteral("|aSubject"));
    return record;
}

// Exposes the widget's window, then grabs the widget, so painting is exercised even when no folder
// is set. Without a folder the save is skipped and a non-null image is enough; with one, a failed
// save makes the result false, as does a window not exposed within 30 seconds.
bool keepPicture(QWidget* widget, const QString& name)
{
    widget->window()->show();
    if (!QTest::qWaitForWindowExposed(widget->window(), 30000))
        return false;
    const QImage image = widget->grab().toImage();
    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    return !image.isNull()
           && (folder.isEmpty() || image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// A window that can be checked and records each check it is asked for.
class CheckedWindow : public shell::ChildWindow, public shell::RecordCheckTarget
{
public:
    CheckedWindow() : ChildWindow(Kind::Catalog) {}
    // This override is what sets the class apart from a plain ChildWindow, for which
    // activeCatalogWindow() is expected to give null.
    shell::RecordCheckTarget* recordCheckTarget() override { return this; }
    bool CheckMarc(int mode, const QString& selection) override
    {
        // One entry per call, mode and selection joined by a space, such as "0 11111", so a test
        // can compare both arguments at once. Returning true reports the record as passed.
        runs << QString::number(mode) + QLatin1Char(' ') + selection;
        return true;
    }
    QStringList runs;
};

// Windows of their own, apart from the program's: slot 1 a window without
// checks, slot 2 one with them, slot 3 empty; the main window's Tag says
// which is current.
struct OwnWindows
{
    OwnWindows()
    {
        // The table is sized before its slots are filled. Slots count from 1, so after sizeTo(3)
        // slot 3 exists but is empty and 4 lies past the end, which the data rows below rely on.
        windows.catalogWindows.sizeTo(3);
        windows.catalogWindows.windows[1] = &unchecked;
        windows.catalogWindows.windows[2] = &checked;
        windows.mainWindow = &main;
    }
    // Members are built in the order they are declared, so the factory has to stay above the main
    // window that is constructed from it.
    const shell::WindowFactory noDialogs;
    shell::MDIMainForm main{noDialogs};
    shell::ChildWindow unchecked{shell::ChildWindow::Kind::Catalog};
    CheckedWindow checked;
    // Declared last and so destroyed first: the table's pointers are gone before the windows they
    // point to.
    shell::WindowState windows;
};

} // namespace

// Qt Test runs each test slot between a fresh init() and cleanup(), and repeats a slot for every
// row its _data partner adds. Nothing may therefore be carried from one test to the next through
// the members.
class FormbmChecksTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dataCheckColoursRowsAndFillsTheList();
    void dataCheckOfACleanRecordRestoresOldMarks();
    void switchDialogTicksWritesAndRuns();
    void commandsWaitForTheChecks();
    void currentWindowIsTheMainWindowsTag_data();
    void currentWindowIsTheMainWindowsTag();
    void switchDialogRunsOnTheWindowsItWasGiven();

private:
    Formbm* openWith(ColfieldPtr record);
    // The services keep this object's address, so it must live as long as they do.
    editing::FieldClip m_clipboard;
    std::unique_ptr<editor::RecordChecks> m_checks;
    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    // Optional because it can only be built once the environment exists; init() builds it anew for
    // each test. The window factories must see changes made to this object after registration:
    // init() sets the checks late and commandsWaitForTheChecks() takes them away again.
    std::optional<editor::EditorServices> m_services;
    std::unique_ptr<shell::MDIMainForm> m_main;
};

// The order matters: the environment supplies the services, the services go into the editor's
// window registration, and the main window takes the finished factory.
void FormbmChecksTest::init()
{
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    m_services.emplace(editor::EditorServices{m_env->services()});
    m_services->cataloguing.clipboard = &m_clipboard;
    m_services->makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
    editor::registerWindows(m_env->windows(), *m_services);
    m_checks = validation::registerWindows(m_env->windows());
    // Only now can the editor be given its checks, because validation's registration creates them.
    // Windows opened before this line would find none.
    m_services->cataloguing.checks = m_checks.get();
    shell::ProgramFolders& folders = shell::shellState().folders;
    folders.programFolder = m_env->programFolder();
    folders.userDataFolder = m_env->userDataFolder();
    m_main = std::make_unique<shell::MDIMainForm>(m_env->windows());
    // openWith() sets the tag on this main window, and the program-wide state has to name the same
    // one for the current window to be found.
    shell::shellState().windows.mainWindow = m_main.get();
}

// Runs after failed tests too, since a failing QVERIFY merely returns from the test slot. It
// therefore looks for windows still open rather than relying on pointers the test held.
void FormbmChecksTest::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Formbm*>(w)) {
            shell::shellState().closeWithoutPrompt = true;
            window->close();
            delete window;
        } else if (qobject_cast<validation::frmcheck*>(w)) {
            delete w;
        }
    }
    // Objects passed to deleteLater() would otherwise wait for an event loop. Flushing them here
    // destroys them while the main window and the environment still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The shared state is cleared before the main window goes, so it never names a destroyed
    // object.
    shell::shellState().windows.mainWindow = nullptr;
    m_main.reset();
    m_env.reset();
}

// Opens a cataloguing window on the record through the same opener the program uses, then finds it
// in the shared window table. The caller gets no ownership, as cleanup() deletes the window, and
// null when no slot holds a Formbm, so each test verifies the result first.
Formbm* FormbmChecksTest::openWith(ColfieldPtr record)
{
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = std::move(record);
    handover.handoverFormat = QStringLiteral("usmarc");
    m_env->opener().openCatalogWindow(handover);
    auto& table = shell::shellState().windows.catalogWindows;
    // Searched from the top down, so that with several windows open the one in the highest slot
    // wins. Slot 0 is left out.
    for (int slot = table.windows.size() - 1; slot >= 1; --slot) {
        if (auto* w = qobject_cast<Formbm*>(table.windows[slot].data())) {
            // Makes the window current: the tag is the slot number as decimal text, so slot 1
            // becomes "1".
            m_main->setTag(QString::number(slot));
            return w;
        }
    }
    return nullptr;
}

// Data rows start at 2 and column 2 holds the tag. A repeated tag gives its first row; a missing
// one gives 0, which can never be a match because the search starts above it.
int rowOfTag(const platform::GridModel& grid, const QString& tag)
{
    for (int row = 2; row < grid.rows(); ++row) {
        if (grid.text(row, 2) == tag)
            return row;
    }
    return 0;
}

// The record carries two planted findings, the wrong ISBN check digit in 020 and the first
// indicator 2 in 245. One must come out as a warning and the other as an error, each with its own
// colour.
void FormbmChecksTest::dataCheckColoursRowsAndFillsTheList()
{
    Formbm* window = openWith(marc21Book({QStringLiteral("245-2")}));
    QVERIFY(window);
    m_main->resize(1000, 700);
    window->resize(900, 600);
    window->show();
    // Windows colour values hold red in the lowest byte, then green, then blue, so 0x0000FF is red
    // and 0x00FFFF is red with green.
    window->context().colours.errorcolor = 0x0000FF; // red, as the colour settings write it
    window->context().colours.warncolor = 0x00FFFF;  // yellow
    QVERIFY(window->command(QStringLiteral("mnuCheckData"))->isEnabled());
    // Both values are read before the command runs; afterwards they show that neither the record's
    // leader nor the row's status text was touched.
    const QString leader = window->state().editrecord->Item(1)->content();
    const QString status245 = window->grid().text(rowOfTag(window->grid(), QStringLiteral("245")), 6);
    QVERIFY(window->runCommand(QStringLiteral("mnuCheckData")));
    const platform::GridModel& grid = window->grid();
    const int row245 = rowOfTag(grid, QStringLiteral("245"));
    const int row020 = rowOfTag(grid, QStringLiteral("020"));
    QCOMPARE(grid.cellBackColor(row245, 1), platform::colorFromWin(0x0000FF));
    QCOMPARE(grid.cellBackColor(row020, 1), platform::colorFromWin(0x00FFFF));
    QCOMPARE(grid.text(row245, 6), status245);
    QListWidget* list = window->checkList();
    // isHidden() looks at the panel alone, whereas isVisible() would also depend on whether its
    // parents are shown.
    QVERIFY(!window->checkPanel()->isHidden());
    QCOMPARE(list->count(), 2);
    // Each list item carries its grid row under UserRole, its label under UserRole + 1 and its
    // sentence under UserRole + 2. Findings follow record order, so 020 comes before 245.
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QString::number(row020));
    QCOMPARE(list->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("Warning:"));
    QCOMPARE(list->item(1)->data(Qt::UserRole + 2).toString(), QStringLiteral("245字段：指示符1取值错误;"));
    QVERIFY(window->state().checks.checktext.endsWith(QStringLiteral("\n\r")));
    // The normalisations were made in the checked copy only.
    QCOMPARE(window->state().editrecord->Item(1)->content(), leader);
    QVERIFY(keepPicture(window, QStringLiteral("validation-result-panel")));
}

void FormbmChecksTest::dataCheckOfACleanRecordRestoresOldMarks()
{
    Formbm* window = openWith(marc21Book({}));
    QVERIFY(window);
    window->context().colours.errorcolor = 0x0000FF;
    const platform::GridModel& grid = window->grid();
    const int row245 = rowOfTag(grid, QStringLiteral("245"));
    const QColor before = grid.cellBackColor(row245, 1);
    // Marks the row by hand as an earlier check would have left it. The next line confirms the
    // mark took, since otherwise the later comparison with the old colour would prove nothing.
    window->actions().setrowstatus(row245, editing::RowKind::Field, editing::RowStatus::Error);
    QCOMPARE(grid.cellBackColor(row245, 1), platform::colorFromWin(0x0000FF));
    // Item 3 is the 020 field, after 000 and 008. The check digit 2 makes the ISBN valid and
    // leaves the record without findings.
    window->state().editrecord->Item(3)->setContent(QStringLiteral("|a0306406152"));
    QVERIFY(window->runCommand(QStringLiteral("mnuCheckData")));
    QCOMPARE(grid.cellBackColor(row245, 1), before);
    QVERIFY2(window->state().checks.checktext.isEmpty(), qPrintable(window->state().checks.checktext));
    QVERIFY(window->checkPanel()->isHidden());
}

void FormbmChecksTest::switchDialogTicksWritesAndRuns()
{
    platform::SettingsStore& settings = m_env->settings();
    // The switch and the rules are stored before the window opens. They say that 245 is a known
    // field and is mandatory, which the record satisfies.
    QVERIFY(settings.writeSetting(platform::kInstallKey, QStringLiteral("checkmarc"), QStringLiteral("necessary"),
                                  QStringLiteral("True")));
    QVERIFY(settings.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\member"),
                                  QStringLiteral("245"), QStringLiteral("245")));
    QVERIFY(settings.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\245"),
                                  QStringLiteral("necessary"), QStringLiteral("M")));
    Formbm* window = openWith(marc21Book({}));
    QVERIFY(window);
    QVERIFY(window->runCommand(QStringLiteral("mnucheckmarc")));
    validation::frmcheck* dialog = nullptr;
    // The dialog may appear later and either as a child of the window or as a top-level widget, so
    // both places are polled for up to 30 seconds. The condition also assigns the pointer used
    // below.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = window->findChild<validation::frmcheck*>()) != nullptr ||
                                 [&] {
                                     for (QWidget* w : QApplication::topLevelWidgets())
                                         if ((dialog = qobject_cast<validation::frmcheck*>(w)))
                                             return true;
                                     return false;
                                 }(),
                             30000);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("约束检查"));
    QVERIFY(dialog->check(0)->isChecked());
    QVERIFY(!dialog->check(1)->isChecked());
    dialog->check(2)->setChecked(true);
    QVERIFY(keepPicture(dialog, QStringLiteral("validation-frmcheck")));
    m_env->messages().shown.clear();
    // Button 2 runs the ticked checks without storing the ticks: two boxes are ticked, so two
    // success messages appear, and "value" is still unset in the settings.
    dialog->command(2)->click();
    QCOMPARE(m_env->messages().texts(), (QStringList{"字段必备性检测正确", "内容取值范围检测正确"}));
    QCOMPARE(settings.readSetting(platform::kInstallKey, QStringLiteral("checkmarc"), QStringLiteral("value")),
             QString());
    // Button 0 stores all three switches, including "field", which was never ticked and had no
    // stored value until now.
    dialog->command(0)->click();
    QCOMPARE(settings.readSetting(platform::kInstallKey, QStringLiteral("checkmarc"), QStringLiteral("necessary")),
             QStringLiteral("true"));
    QCOMPARE(settings.readSetting(platform::kInstallKey, QStringLiteral("checkmarc"), QStringLiteral("field")),
             QStringLiteral("false"));
    QCOMPARE(settings.readSetting(platform::kInstallKey, QStringLiteral("checkmarc"), QStringLiteral("value")),
             QStringLiteral("true"));
    QVERIFY(window->CheckMarc(-1, QString()));
}

void FormbmChecksTest::commandsWaitForTheChecks()
{
    // Taken away after init() but before the window opens, so the window is built without checks.
    m_services->cataloguing.checks = nullptr;
    // A record with known findings is used on purpose: if it passes below, no check can have run.
    Formbm* window = openWith(marc21Book({QStringLiteral("245-2")}));
    QVERIFY(window);
    for (const char* name : {"mnuCheckData", "checkdata", "mnucheckmarc"}) {
        QAction* action = window->command(QLatin1String(name));
        QVERIFY2(action && !action->isEnabled(), name);
    }
    // Without the checks the window's CheckMarc lets every record pass.
    QVERIFY(window->CheckMarc(0, QStringLiteral("11111")));
    QVERIFY(m_env->messages().texts().isEmpty());
}

// Only the first row names a window with checks. The others cover tags that are in range but
// unusable, out of range at either end, or not numeric; each must give null.
void FormbmChecksTest::currentWindowIsTheMainWindowsTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("found");
    QTest::newRow("a window with checks") << QStringLiteral("2") << true;
    QTest::newRow("a window without") << QStringLiteral("1") << false;
    QTest::newRow("an empty slot") << QStringLiteral("3") << false;
    QTest::newRow("past the slots") << QStringLiteral("4") << false;
    QTest::newRow("below the slots") << QStringLiteral("-1") << false;
    QTest::newRow("no number") << QStringLiteral("x") << false;
}

void FormbmChecksTest::currentWindowIsTheMainWindowsTag()
{
    QFETCH(QString, tag);
    QFETCH(bool, found);
    OwnWindows own;
    own.main.setTag(tag);
    shell::RecordCheckTarget* target = validation::activeCatalogWindow(own.windows);
    QCOMPARE(target != nullptr, found);
    // The class has two bases, so the target's address may differ from the window's. The cast
    // makes both sides the same pointer type before they are compared.
    if (found)
        QCOMPARE(target, static_cast<shell::RecordCheckTarget*>(&own.checked));
    // With no main window there is no tag to read, so the result must be null even in the row that
    // found a window.
    own.windows.mainWindow = nullptr;
    QVERIFY(!validation::activeCatalogWindow(own.windows));
}

void FormbmChecksTest::switchDialogRunsOnTheWindowsItWasGiven()
{
    // The program's current window is a real one; the dialog runs on the
    // windows its checks were given, whatever the program's say.
    Formbm* window = openWith(marc21Book({}));
    QVERIFY(window);
    OwnWindows own;
    own.main.setTag(QStringLiteral("2"));
    validation::FormbmChecks checks(own.windows);
    checks.showcheckdialog(*window);
    validation::frmcheck* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<validation::frmcheck*>(w))
            dialog = found;
    }
    QVERIFY(dialog);
    m_env->messages().shown.clear();
    dialog->command(2)->click();
    // A run from the dialog uses mode 0 and passes the dialog's own selection text. The recording
    // window shows no messages, so any text here would come from the dialog.
    QCOMPARE(own.checked.runs, QStringList{QStringLiteral("0 ") + dialog->selection()});
    QVERIFY(m_env->messages().texts().isEmpty());

    // The tag changes while the dialog stays open: the current window has to be looked up at each
    // click, not once on opening. Slot 1 has no checks, so the user gets a message and the count
    // of runs stays at 1.
    own.main.setTag(QStringLiteral("1"));
    dialog->command(2)->click();
    QCOMPARE(own.checked.runs.size(), 1);
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("没有可检查的编目窗体")});
}

// The macro supplies main() with the application object the widgets need. The moc output is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FormbmChecksTest)
#include "formbm_checks_qtest.moc"
