// The real cataloguing window opened through the shell's openers: each open
// mode and its cancel, the hand-over copies, Restore, Save as refusing a
// wrong name, exports appended to one file, the close questions, the Ctrl
// shortcuts, the context menu by row kind, full-screen editing and the union
// record's activation.

#include "editing/NodeKey.h"
#include "editor/RecordViews.h"
#include "EditorTestSupport.h"
#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "aids/CatalogAids.h"
#include "editor/BasicEditActions.h"
#include "editor/EditorWindows.h"
#include "editor/FileDialogs.h"
#include "editor/Formbm.h"
#include "editor/FormbmMenus.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Writer.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QtTest>

using namespace editor;
using editortest::makeRecord;
using platform::Answer;

namespace {

// Template choices from a queue; an empty queue cancels.
class ScriptedAids : public aids::CatalogAids
{
public:
    // Choices are taken from the front, one for each chooser call, so a test queues them before
    // the opening or command that will ask.
    QList<aids::TemplateChoice> choices;
    // The mode of each call is kept, cancelled calls included, so a test can check both how often
    // and for what the chooser was asked.
    QStringList modes;
    QList<aids::CodedFieldRequest> codedFields; // what the coded-field editor was given
    aids::TemplateChoice chooseTemplate(QWidget*, const QString& mode, const aids::TemplateChoice&) override
    {
        modes << mode;
        // takeFirst must not run on an empty list, so emptiness is tested first; the default-made
        // choice then stands for cancel.
        return choices.isEmpty() ? aids::TemplateChoice() : choices.takeFirst();
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest& request) override
    {
        // The request is copied, so a test can still read it after the dialog has returned. The
        // answer is a cancel, which leaves the test with just the text the window handed over.
        codedFields << request;
        return aids::kDialogCancelled;
    }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

// An engine that counts the commands it is asked for.
class CountingActions : public BasicEditActions
{
public:
    using BasicEditActions::BasicEditActions;
    // These two operations are reported as available whatever the base class thinks, so that a
    // shortcut or menu item can reach the counting overrides below. Other operations keep the base
    // class's answer.
    bool available(const QString& operation) const override
    {
        return operation == QLatin1String("deleteSelection") || operation == QLatin1String("addField")
               || BasicEditActions::available(operation);
    }
    // The base version is not called: the count goes up but the record keeps its fields, so one
    // key press after another meets the same record.
    void deleteSelection() override { ++deletes; }
    void addField() override { ++adds; }
    // The counters are static because the window makes the engine through a factory and the test
    // holds no pointer to it. They therefore outlive a window and a test; whoever compares a count
    // sets it to zero first.
    static inline int deletes = 0;
    static inline int adds = 0;
};

// Five fields, which the tests address by position from 1: Item(1) is 000, Item(3) is 100, Item(4)
// is 200 and Item(5) is 701. The date 20200101 in 100 differs from the day set in init, so a test
// can tell a kept date from a new one. Changing the number or order of fields breaks those tests.
ColfieldPtr book()
{
    return makeRecord(QStringLiteral("cnmarc"), {{"000", "", "nam0 22"},
                                                 {"001", "", "012000001"},
                                                 {"100", "  ", "|a20200101d2020    em y0chiy50      ea"},
                                                 {"200", "1 ", "|a中文书名|f张三著"},
                                                 {"701", " 0", "|a张三|4著"}});
}

// An existing file is replaced, not appended to. The result is true only when record bytes were
// written, so a caller can use it to check its own preparation.
bool writeRecordFile(const QString& path, const QString& charset, const colfield& record, bool bom)
{
    // QFile does not create missing folders on opening, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // FF FE is the byte order mark of little-endian UTF-16, so it belongs only before a ucs-2
    // record and must precede the record's bytes.
    if (bom)
        file.write("\xFF\xFE", 2);
    return file.write(writeIso2709(charset, record.marctype, record)) > 0;
}

// Counts by reading to the end. A file that cannot be opened gives -1 and not 0, so a missing file
// is never taken for an empty one.
int recordsIn(const QString& path, const QString& charset)
{
    Iso2709FileReader reader(path, charset);
    if (!reader.open())
        return -1;
    int n = 0;
    QByteArray bytes;
    while (reader.next(&bytes))
        ++n;
    return n;
}

} // namespace

// Qt Test calls init and cleanup around each test function, and around each row of a data-driven
// one, so no test inherits another's windows, services or queued answers.
class FormbmTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultTemplateFallsBack();
    void cancelledOpeningsCloseSilently_data();
    void cancelledOpeningsCloseSilently();
    void chosenTemplateOpens();
    void recordFileOpens();
    void handOverMakesThreeCopies();
    void restoreBringsBackTheRecordAsRead();
    void changeTemplateAsksBeforeEditsGo();
    void saveAsRefusesAWrongName();
    void twoExportsIntoOneFile();
    void closeQuestions();
    void shortcutsNeedControlAlone();
    void contextMenuByRowKind();
    void fullScreenSwitch();
    void unionRecordActivation();
    void eachWindowDatesByItsOwnHandover();

private:
    Formbm* openWindow(const shell::CatalogHandover& handover);
    // The windows opened from now on edit through CountingActions.
    void openWindowsCounting();
    Formbm* windowInSlot(int slot);
    // The services are built on the environment, so the environment is declared first and, as
    // members are destroyed in reverse order, goes last.
    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    std::unique_ptr<editortest::WindowServices> m_services;
    // The services hold the addresses of these two members. They are emptied by assignment and not
    // replaced, so the addresses stay good for the whole run.
    ScriptedFileDialogs m_files;
    ScriptedAids m_aids;
};

void FormbmTest::init()
{
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    m_services = std::make_unique<editortest::WindowServices>(*m_env);
    registerWindows(m_env->windows(), *m_services);
    // The shell state is reached through a free function and not through the environment object,
    // so its folders are pointed at this test's environment here, before a window opens.
    shell::ProgramFolders& folders = shell::shellState().folders;
    folders.programFolder = m_env->programFolder();
    folders.userDataFolder = m_env->userDataFolder();
    m_files = ScriptedFileDialogs();
    m_services->cataloguing.fileDialogs = &m_files;
    m_aids = ScriptedAids();
    m_services->cataloguing.aids = &m_aids;
    // A fixed day makes the date written by original cataloguing predictable: 20260309, whatever
    // the clock says.
    m_services->dateRecordsOn(QDate(2026, 3, 9));
    // Windows opened with an empty hand-over start from this template, so many tests below depend
    // on it and expect the five fields of book().
    QVERIFY(writeRecordFile(m_env->programFolder() + QStringLiteral("module/cnbk0.cmu"), QStringLiteral("ucs-2"),
                            *book(), true));
}

// The order matters: windows are built on the services and the services on the environment, so
// each goes before what it uses.
void FormbmTest::cleanup()
{
    editortest::closeAllFormbmWindows();
    m_services.reset();
    m_env.reset();
}

// Gives null for a slot past the end, an emptied slot or a window of another class. Only the upper
// bound is checked, so the slot must not be negative.
Formbm* FormbmTest::windowInSlot(int slot)
{
    auto& table = shell::shellState().windows.catalogWindows;
    if (slot >= table.windows.size())
        return nullptr;
    return qobject_cast<Formbm*>(table.windows[slot].data());
}

Formbm* FormbmTest::openWindow(const shell::CatalogHandover& handover)
{
    m_env->opener().openCatalogWindow(handover);
    auto& table = shell::shellState().windows.catalogWindows;
    // The search runs from the highest slot down to 1, so with slots filled upwards the newest
    // window is found. Null means a failed opening only when no earlier window is open; otherwise
    // the earlier one is returned.
    for (int slot = table.windows.size() - 1; slot >= 1; --slot) {
        if (Formbm* w = windowInSlot(slot))
            return w;
    }
    return nullptr;
}

// Replaces the factory that init registered, so it must be called before openWindow; a window
// already open keeps its engine. The services are looked up when a window is made, not when the
// factory is set.
void FormbmTest::openWindowsCounting()
{
    m_env->windows().setCatalogWindow([this](const shell::CatalogHandover& handover) {
        return new Formbm(*m_services, handover,
                          [](EditorContext& ctx) { return std::make_unique<CountingActions>(ctx); });
    });
}

// Neither a template nor a stored default is given, so the window has to settle on cnbk0.cmu by
// itself. The setting is read back to show that the choice was also stored.
void FormbmTest::defaultTemplateFallsBack()
{
    shell::CatalogHandover handover;
    Formbm* window = openWindow(handover);
    QVERIFY(window);
    const QString fallback = m_env->programFolder() + QStringLiteral("module/cnbk0.cmu");
    QCOMPARE(m_env->settings().readSetting(platform::kInstallKey, QStringLiteral("defaultmodule\\defaultmodule"),
                                           QStringLiteral("Filename")),
             fallback);
    QCOMPARE(window->windowTitle(), QStringLiteral("cnmarc-BK 编目窗体：1"));
    QCOMPARE(window->state().origin.templatefile, fallback);
    QVERIFY(window->state().origin.newinstore);
    QVERIFY(window->state().layout.fullscreen);
    // Row 2 of the grid shows the first field of the record.
    QCOMPARE(window->grid().text(2, 2), QStringLiteral("000"));
    // The new record is dated today in its 100 $a.
    QVERIFY(window->state().editrecord->Item(3)->content().startsWith(QStringLiteral("|a20200101")));
}

void FormbmTest::cancelledOpeningsCloseSilently_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("material");
    QTest::newRow("record file dialog") << 2 << 0;
    // A material of -1 means that no choice is queued, so the chooser itself is cancelled. In the
    // other rows a choice is queued but no file name is, so the cancel comes from the file dialog.
    QTest::newRow("template chooser") << 1 << -1;
    QTest::newRow("template file dialog") << 1 << 6;
}

void FormbmTest::cancelledOpeningsCloseSilently()
{
    QFETCH(int, mode);
    QFETCH(int, material);
    if (material >= 0) {
        aids::TemplateChoice choice;
        choice.database = 0;
        choice.material = material;
        choice.subtype = 0;
        choice.charsetText = QStringLiteral("u");
        m_aids.choices << choice;
    }
    shell::CatalogHandover handover;
    handover.editorOpenMode = mode;
    QVERIFY(!openWindow(handover));
    // Windows are numbered from slot 1, so a cancelled opening must hand that slot back for the
    // next window.
    QVERIFY(shell::shellState().windows.catalogWindows.free.value(1));
    QVERIFY(m_env->messages().shown.isEmpty());
    // The flag belongs to the whole shell and not to one window: left set, it would also affect
    // how later windows close.
    QVERIFY(!shell::shellState().closeWithoutPrompt);
}

void FormbmTest::chosenTemplateOpens()
{
    aids::TemplateChoice choice;
    choice.database = 0;
    choice.material = 0;
    choice.subtype = 0;
    choice.charsetText = QStringLiteral("unicode(UCS-2)");
    m_aids.choices << choice;
    shell::CatalogHandover handover;
    handover.editorOpenMode = 1;
    Formbm* window = openWindow(handover);
    QVERIFY(window);
    // One entry shows that the chooser was asked exactly once, with mode chg.
    QCOMPARE(m_aids.modes, QStringList{QStringLiteral("chg")});
    QCOMPARE(window->state().origin.templatefile, m_env->programFolder() + QStringLiteral("module/cnbk0.cmu"));
    QCOMPARE(window->state().editrecord->count(), 5);
}

void FormbmTest::recordFileOpens()
{
    const QString path = m_env->userDataFolder() + QStringLiteral("temp/r.usf");
    ColfieldPtr record = makeRecord(QStringLiteral("usmarc"),
                                    {{"000", "", "nam  a "},
                                     {"008", "", "260309s2025    xx            000 0 eng d"},
                                     {"245", "10", "|aTitle /|cAuthor."}});
    QVERIFY(writeRecordFile(path, QStringLiteral("utf-8"), *record, false));
    // The dialog is asked while the window is being opened, so its answer must be queued before
    // openWindow.
    m_files.queue(path);
    shell::CatalogHandover handover;
    handover.editorOpenMode = 2;
    Formbm* window = openWindow(handover);
    QVERIFY(window);
    QCOMPARE(m_files.requests.value(0).title, QStringLiteral("载入文件"));
    QCOMPARE(window->state().origin.recordfile, path);
    QCOMPARE(window->state().marcformat, QStringLiteral("usmarc"));
    QCOMPARE(window->state().kind.langgroup, 1L);
    QCOMPARE(window->windowTitle(), QStringLiteral("usmarc-BK 编目窗体：1"));

    // An unreadable file is reported and the new window goes.
    writeRecordFile(path, QStringLiteral("utf-8"), colfield(), false);
    // The first opening used up the queued name, so the same path is queued again.
    m_files.queue(path);
    // The first window is still open in slot 1, so openWindow may return that one even though the
    // new opening failed. In that case the empty slot 2 is what shows that the new window has
    // gone.
    QVERIFY(!openWindow(handover) || windowInSlot(2) == nullptr);
    QVERIFY(!m_env->messages().shown.isEmpty());
}

void FormbmTest::handOverMakesThreeCopies()
{
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = book();
    // The format handed over differs on purpose from the record's own cnmarc; the window must end
    // up with the record's format.
    handover.handoverFormat = QStringLiteral("zvqmarc");
    handover.handoverRecordId = 7;
    handover.handoverEditId = QStringLiteral("3");
    handover.handoverServer = QStringLiteral("z.example");
    Formbm* window = openWindow(handover);
    QVERIFY(window);
    EditorState& s = window->state();
    QCOMPARE(s.marcformat, QStringLiteral("cnmarc"));
    QVERIFY(!s.origin.newinstore);
    QCOMPARE(s.origin.localrecordid, 7);
    QCOMPARE(s.origin.localeditid, QStringLiteral("3"));
    QCOMPARE(s.origin.sourceserver, QStringLiteral("z.example"));
    // The shell's own hand-over must be empty after the opening, or the next window could pick up
    // this record and its ids again.
    const shell::CatalogHandover& left = shell::shellState().catalogHandover;
    QCOMPARE(left.handoverRecordId, 0);
    QVERIFY(left.handoverEditId.isEmpty());
    QVERIFY(!left.handoverRecord);
    QCOMPARE(s.editrecord->count(), 5);
    // These compare pointers, not text: equal content in shared field objects would fail. The pair
    // not compared here, edited and submitted, is covered by changing one below and finding the
    // other unchanged.
    QVERIFY(s.editrecord->Item(4) != s.restorecopy->Item(4));
    QVERIFY(s.restorecopy->Item(4) != s.submitcopy->Item(4));
    s.editrecord->Item(4)->setContent(QStringLiteral("|achanged"));
    QCOMPARE(s.submitcopy->Item(4)->content(), QStringLiteral("|a中文书名|f张三著"));
}

void FormbmTest::restoreBringsBackTheRecordAsRead()
{
    Formbm* window = openWindow({});
    QVERIFY(window);
    EditorState& s = window->state();
    // Field 5 is 701. The views do not follow a direct change of the record here, so they are
    // rebuilt before the rows are counted.
    s.editrecord->remove(5);
    window->buildviews(true);
    const int rowsWithout = window->grid().rows();
    // The question is asked inside runCommand, so the answer has to be waiting before the command
    // runs.
    m_env->messages().queueAnswer(Answer::Ok);
    QVERIFY(window->runCommand(QStringLiteral("mnurestore")));
    QCOMPARE(s.editrecord->count(), 5);
    QVERIFY(window->grid().rows() > rowsWithout);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("所有改动将丢失,是否继续?"));
}

void FormbmTest::changeTemplateAsksBeforeEditsGo()
{
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = makeRecord(QStringLiteral("usmarc"),
                                         {{"000", "", "nam  a "},
                                          {"008", "", "260309s2025    xx            000 0 eng d"},
                                          {"245", "10", "|aTitle /|cAuthor."}});
    handover.handoverFormat = QStringLiteral("usmarc");
    Formbm* window = openWindow(handover);
    QVERIFY(window);
    // The window is maximised first so that the end of the test can show that changing templates
    // leaves its state alone. The window system may apply this later, hence the waiting checks.
    window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(window->isMaximized());
    EditorState& s = window->state();
    aids::TemplateChoice choice;
    choice.database = 0;
    choice.material = 0;
    choice.subtype = 0;
    choice.charsetText = QStringLiteral("unicode(UCS-2)");
    // 取消 in the chooser keeps the record.
    QVERIFY(window->runCommand(QStringLiteral("mnumoduleChg")));
    // No choice was queued, so the chooser was cancelled and all three fields remain.
    QCOMPARE(s.marcformat, QStringLiteral("usmarc"));
    QCOMPARE(s.editrecord->count(), 3);
    // An edit not saved goes only after the question; 取消 there keeps it.
    s.editrecord->remove(3);
    m_aids.choices << choice;
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(window->runCommand(QStringLiteral("mnumoduleChg")));
    // Index 0 is the first message of the test, so this also shows that the cancelled chooser
    // above asked nothing.
    QCOMPARE(m_env->messages().texts().value(0), QStringLiteral("所有改动将丢失,是否继续?"));
    QCOMPARE(s.marcformat, QStringLiteral("usmarc"));
    // Three fields less the removed one: the edit survives the refused change.
    QCOMPARE(s.editrecord->count(), 2);
    m_aids.choices << choice;
    m_env->messages().queueAnswer(Answer::Ok);
    QVERIFY(window->runCommand(QStringLiteral("mnumoduleChg")));
    QCOMPARE(s.marcformat, QStringLiteral("cnmarc"));
    // The two remaining fields give way to the five of the template.
    QCOMPARE(s.editrecord->count(), 5);
    // The template is the record the window edits: 恢复原记录 goes back to it as read.
    s.editrecord->remove(5);
    m_env->messages().queueAnswer(Answer::Ok);
    QVERIFY(window->runCommand(QStringLiteral("mnurestore")));
    QCOMPARE(s.marcformat, QStringLiteral("cnmarc"));
    QCOMPARE(s.editrecord->count(), 5);
    QCOMPARE(window->grid().text(2, ColTag), s.editrecord->Item(1)->id());
    // The window stays as the user had it.
    QVERIFY(window->isMaximized());
    QVERIFY(window->frameGeometry().top() >= window->screen()->availableGeometry().top());
    // The template as opened holds no edit: the next change asks nothing.
    const int shown = m_env->messages().shown.size();
    m_aids.choices << choice;
    QVERIFY(window->runCommand(QStringLiteral("mnumoduleChg")));
    QCOMPARE(m_env->messages().shown.size(), shown);
}

void FormbmTest::saveAsRefusesAWrongName()
{
    Formbm* window = openWindow({});
    QVERIFY(window);
    const QString wrong = m_env->userDataFolder() + QStringLiteral("x.usl");
    const QString right = m_env->userDataFolder() + QStringLiteral("x.csf");
    // Both names are queued up front because a single command asks twice: the wrong ending is
    // refused and the dialog comes back within the same run.
    m_files.queue(wrong);
    m_files.queue(right);
    QVERIFY(window->runCommand(QStringLiteral("mnusaveas1")));
    QVERIFY(m_env->messages().texts().contains(QStringLiteral("文件名有误，请重新选择！")));
    QVERIFY(!QFile::exists(wrong));
    // A count of 1 also proves that the file exists, since recordsIn gives -1 for one it cannot
    // open.
    QCOMPARE(recordsIn(right, QStringLiteral("utf-8")), 1);
    QCOMPARE(m_files.requests.size(), 2);
    // The recent-file entry must carry the accepted name and not the refused one.
    QVERIFY(window->command(QStringLiteral("mnulastfile1"))->isVisible());
    QCOMPARE(window->command(QStringLiteral("mnulastfile1"))->text(), QStringLiteral("&1 ") + right);
    // Cancelling writes nothing and says nothing.
    const int shown = m_env->messages().shown.size();
    QVERIFY(window->runCommand(QStringLiteral("mnusaveas2")));
    QCOMPARE(m_env->messages().shown.size(), shown);
}

void FormbmTest::twoExportsIntoOneFile()
{
    Formbm* window = openWindow({});
    QVERIFY(window);
    const QString path = m_env->userDataFolder() + QStringLiteral("download/out.cou");
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_files.queue(path);
    QVERIFY(window->runCommand(QStringLiteral("mnuexport")));
    QVERIFY(window->runCommand(QStringLiteral("mnuexport")));
    // One request for two exports: the second reuses the path chosen for the first, and the count
    // of 2 below shows that it adds to the file instead of replacing it.
    QCOMPARE(m_files.requests.size(), 1);
    QCOMPARE(recordsIn(path, QStringLiteral("ucs-2")), 2);
}

void FormbmTest::closeQuestions()
{
    Formbm* window = openWindow({});
    QVERIFY(window);
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(!window->close());
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否要关闭窗口?"));
    // A refused close must clear the closing mark, as the window goes on being used.
    QVERIFY(!window->state().layout.closing);
    // With an upload marked as running, the same close asks a different question.
    window->state().upload.unionbusy = true;
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(!window->close());
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("现正在上载,是否退出"));
    m_env->messages().queueAnswer(Answer::Ok);
    QVERIFY(window->close());
    QVERIFY(shell::shellState().windows.catalogWindows.free.value(1));
}

void FormbmTest::shortcutsNeedControlAlone()
{
    // The counter is static and may hold presses from an earlier test.
    CountingActions::deletes = 0;
    openWindowsCounting();
    Formbm* window = openWindow({});
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget* grid = &window->gridView();
    // Three near misses, with Shift added, with Alt instead and with no modifier, must all leave
    // the count at 0.
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(grid, Qt::Key_D);
    QCOMPARE(CountingActions::deletes, 0);
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(CountingActions::deletes, 1);
    // The tree must answer to the shortcut just as the grid does, hence a second deletion.
    QTest::keyClick(&window->treeView(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(CountingActions::deletes, 2);
}

void FormbmTest::contextMenuByRowKind()
{
    openWindowsCounting();
    Formbm* window = openWindow({});
    QVERIFY(window);
    window->show();
    QMenu* popup = window->menus().popupMenu();
    // One row kind and the menu expected for it. An empty key means that no row is chosen; the
    // last two members are checked only when the menu is shown.
    struct Case
    {
        QString key;
        bool shown;
        bool editVisible;
        bool addEnabled;
    };
    platform::KeyedTreeModel& tree = window->treeModel();
    const QString field = window->navigator().fieldnodekey(QStringLiteral("200"), 1);
    const QList<Case> cases = {
        {QString(), false, false, false},
        {editing::nodekey(kRecordRowId), true, false, true},
        {field, true, true, true},
        {tree.find(field)->firstChild()->key(), true, true, false},
    };
    for (const Case& c : cases) {
        // There is no node to click for this case, so the chosen row kind is cleared directly.
        if (c.key.isEmpty())
            window->state().selection.chosen.rowkind = RowKind::None;
        else
            window->tvwdb_NodeClick(tree.find(c.key));
        // The signal is sent by hand, so the menu depends on the row chosen just before and not on
        // what lies under the point.
        emit window->treeView().customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(popup->isVisible(), c.shown);
        if (c.shown) {
            QCOMPARE(window->command(QStringLiteral("pop_edit"))->isVisible(), c.editVisible);
            QCOMPARE(window->command(QStringLiteral("pop_addzd"))->isEnabled(), c.addEnabled);
            // Hidden again so that the next case's visibility check is not met by this menu.
            popup->hide();
        }
    }
}

void FormbmTest::fullScreenSwitch()
{
    Formbm* window = openWindow({});
    QVERIFY(window);
    QVERIFY(window->state().layout.fullscreen);
    QCOMPARE(window->command(QStringLiteral("mnufullscreen"))->text(), QStringLiteral("非全屏编辑"));
    // Shown in the menu: the only way to the boxes beside the tree.
    QVERIFY(window->command(QStringLiteral("mnufullscreen"))->isVisible());
    // The views are built after the switch, with the stored or default widths,
    // widened where the tags would not fit (formbm_parts_qtest).
    QVERIFY(window->grid().colWidth(2) >= 400);
    window->switchFullScreen();
    QVERIFY(!window->state().layout.fullscreen);
    // Leaving full screen forgets the template path, which is why saving the template further down
    // has to ask for a file name.
    QVERIFY(window->state().origin.templatefile.isEmpty());
    QVERIFY(window->grid().colWidth(2) >= 500);
    QCOMPARE(window->command(QStringLiteral("mnufullscreen"))->text(), QStringLiteral("全屏编辑"));
    // Without a template path, Save template asks for a name.
    QVERIFY(window->runCommand(QStringLiteral("mnutemplatesave")));
    QCOMPARE(m_files.requests.size(), 1);
    QVERIFY(m_files.requests.first().filter.contains(QStringLiteral("*.cmu")));
    window->switchFullScreen();
    QVERIFY(window->grid().colWidth(2) >= 600);
}

void FormbmTest::unionRecordActivation()
{
    QVERIFY(editortest::importSettings(m_env->settings(), m_env->root(),
                                       QStringLiteral(
                                           "[QuillcatClient\\defaulthost1]\nhostname=union\n"
                                           "[QuillcatClient\\defaulthost1\\cndatabase]\ndatabasename=UCS01\n"
                                           "[QuillcatClient\\defaulthost1\\usdatabase]\ndatabasename=\n"
                                           "[QuillcatClient\\hosts\\union]\nurl=z.union.example\n")));
    struct Case
    {
        const char* database;
        bool unionRecord;
    };
    // The server is the configured union host in every case, so only the database decides: UCS01
    // matches the cndatabase setting, while an empty or different name does not make a union
    // record.
    const Case cases[] = {{"UCS01", true}, {"", false}, {"OTHER", false}};
    for (const Case& c : cases) {
        // Cleared for each case, so that a match below can only come from this window's
        // activation.
        shell::shellState().windows.activeCatalogTag.clear();
        shell::CatalogHandover handover;
        handover.recordHandedOver = true;
        handover.handoverRecord = book();
        handover.handoverFormat = QStringLiteral("cnmarc");
        handover.handoverServer = QStringLiteral("z.union.example");
        handover.handoverDatabase = QString::fromUtf8(c.database);
        Formbm* window = openWindow(handover);
        QVERIFY(window);
        // Called directly, so the result does not depend on which window the desktop has made
        // active.
        window->activated();
        QCOMPARE(window->command(QStringLiteral("mnu_replace"))->isVisible(), !c.unionRecord);
        QCOMPARE(shell::shellState().windows.activeCatalogTag == window->tag(), c.unionRecord);
        // Lets the window close without a question, as no answer is queued for one.
        shell::shellState().closeWithoutPrompt = true;
        window->close();
        delete window; // as its frame would on close
    }
}

// Original cataloguing is a window's own: the coded-field editor of the first
// window dates 100 $a by that window's hand-over, not by the one opened after it.
void FormbmTest::eachWindowDatesByItsOwnHandover()
{
    // Both orders are run, so neither the first window's nor the last one's setting can pass by
    // chance.
    for (const bool firstIsOriginal : {true, false}) {
        shell::CatalogHandover handover;
        handover.recordHandedOver = true;
        handover.handoverRecord = book();
        handover.handoverFormat = QStringLiteral("cnmarc");
        handover.originalCataloguing = firstIsOriginal;
        Formbm* first = openWindow(handover);
        // A new record for the second window, so that the two do not start from one shared object.
        handover.handoverRecord = book();
        handover.originalCataloguing = !firstIsOriginal;
        Formbm* second = openWindow(handover);
        QVERIFY(first && second && first != second);
        first->show();
        if (first->state().layout.fullscreen)
            first->switchFullScreen();
        platform::TreeNode* node = first->treeModel().find(
            first->navigator().fieldnodekey(QStringLiteral("100"), 1));
        QVERIFY(node);
        // pop_edit_Click works on the chosen row, so field 100 must be clicked first.
        first->tvwdb_NodeClick(node);
        m_aids.codedFields.clear();
        first->pop_edit_Click();
        QCOMPARE(m_aids.codedFields.size(), 1);
        // The first eight characters are the date. When the first window is original cataloguing,
        // this is the day set in init, 20260309; otherwise it is book()'s own 20200101, although
        // the second window has the opposite setting.
        QCOMPARE(m_aids.codedFields[0].text.left(8),
                 firstIsOriginal ? QStringLiteral("20260309") : QStringLiteral("20200101"));
        // Both windows go before the next pass, so that its first window is not mixed up with one
        // left open.
        editortest::closeAllFormbmWindows();
    }
}

// Supplies main with an application object, which the widgets need. The moc file is included after
// it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(FormbmTest)
#include "formbm_qtest.moc"
