// The real authority window opened through the shell's opener and from a
// search window's row: MARC 21 and CNMARC records handed over, new records
// from the default template, template windows, record files saved and
// loaded again, clicks, arrows and folds, Reset, the template switch, the
// toolbar and status bar, the Ctrl keys and the close question.

#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"
#include "support/ShellTestEnvironment.h"
#include "tests/support/CloseWindows.h"

#include "aids/CatalogAids.h"
#include "authority/AuthorityFiles.h"
#include "authority/AuthorityUpload.h"
#include "authority/UploadOptions.h"
#include "authority/AuthorityViews.h"
#include "authority/forms/AuthorityWindows.h"
#include "authority/forms/Formgf.h"
#include "authority/forms/FormgfMenus.h"
#include "editor/EditorContext.h"
#include "editing/DocumentRules.h"
#include "editor/RecordFiles.h"
#include "editor/FileDialogs.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "results/actions/GridRow.h"
#include "results/actions/RowOpening.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <optional>

using authority::Formgf;
using platform::Answer;

namespace {

// Character 28 (0x1C) closes an entry of a template file. init() writes it between the entries of
// gfus.umu, and templateWindowSavesItsTemplate() expects the same byte after each of the four
// saved entries.
const QChar kEnd(28);

// Takes the place of the cataloguing dialogs so that no test waits for a user. The template choice
// alone can be scripted; the other calls answer at once as cancelled, empty or false.
class ScriptedAids : public aids::CatalogAids
{
public:
    // Answers are used up from the front, one for a call, so a test that changes the template
    // twice must fill the list again before the second command.
    QList<aids::TemplateChoice> choices;
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        // With nothing scripted the caller gets a default-built choice; takeFirst() on an empty
        // list is not allowed, hence the check.
        return choices.isEmpty() ? aids::TemplateChoice() : choices.takeFirst();
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest&) override { return aids::kDialogCancelled; }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

// Each inner list must hold three strings, in the order tag, indicators, content, because they are
// read by index. The family goes both to the empty record and to each field, so the two agree.
ColfieldPtr record(const QString& family, const QList<QStringList>& fields)
{
    ColfieldPtr r = authority::emptyRecord(family);
    for (const QStringList& f : fields)
        r->append(f[0], f[1], f[2], family, QStringLiteral("nothing"));
    return r;
}

// In a window outside a file this record fills grid rows 2 to 7: 001 at 2, 100 at 3 with |a at 4
// and |d at 5, 400 at 6 with |a at 7. The row numbers in clicksArrowsAndFolds() rest on this
// layout, so a field added here shifts them.
ColfieldPtr marc21Name()
{
    return record(QStringLiteral("usmarc"), {{"001", "", "n79021164"},
                                             {"100", "1 ", "|aTolkien, J. R. R.|d1892-1973"},
                                             {"400", "1 ", "|aTolkin, Dzhon"}});
}

// The editing tests count on this content: the record's Item() counts from 1, so Item(2) is the
// 200 and Item(3) the 400. The 400 has a single subfield, which
// copyCutPasteAndDeleteFromTheMenus() needs to show that deleting it takes the field away.
ColfieldPtr cnmarcName()
{
    return record(QStringLiteral("cnmarc"),
                  {{"001", "", "A000001"}, {"200", " 0", "|a鲁迅|f1881-1936"}, {"400", " 0", "|a周树人"}});
}

// Creates the folder first, as the file cannot be opened for writing in one that does not exist. A
// failing QVERIFY records the failure and returns from this helper only; the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Reads one label for each row from row 2 on, past the record's own row 1. Column 4 holds a
// subfield code and wins when filled; otherwise the row is a field and its tag comes from column
// 2. A 100 with |a and |d gives "100", "|a", "|d".
QStringList gridTags(const platform::GridModel& grid)
{
    QStringList tags;
    for (int r = 2; r < grid.rows(); ++r)
        tags << (grid.text(r, 4).isEmpty() ? grid.text(r, 2) : grid.text(r, 4));
    return tags;
}

} // namespace

// QtTest runs each private slot as a test, apart from init(), cleanup() and the _data() slots,
// which feed rows to the test of the same name. init() and cleanup() surround each data row too,
// so no window or setting made by one row is there for the next.
class FormgfTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handedOverRecordOpensFullScreen_data();
    void handedOverRecordOpensFullScreen();
    void newRecordFromTheDefaultTemplate_data();
    void newRecordFromTheDefaultTemplate();
    void cancelledChoicesCloseOnlyThatWindow_data();
    void cancelledChoicesCloseOnlyThatWindow();
    void templateWindowSavesItsTemplate();
    void savedRecordLoadsIntoANewWindow();
    void damagedFileLoadsAsInTheCataloguingWindow_data();
    void damagedFileLoadsAsInTheCataloguingWindow();
    void saveAsksForANameInsteadOfOverwritingATemplate();
    void clicksArrowsAndFolds();
    void resetAsksFirst();
    void changeTemplateNeedsEntries();
    void defaultTemplateIsStored();
    void newWindowCommandsNeedAnOpener();
    void barsToggle();
    void ctrlKeysRunOneCommandEach();
    void closeAsks();
    void exitClosesEveryWindowUnasked();
    void openedFromASearchWindowRow();
    void submitIsOfferedWithTheOptionsDialog();
    void fieldAndSubfieldTypedInTheBoxes();
    void copyCutPasteAndDeleteFromTheMenus();
    void tagAndIndicatorsTypedOverAField();
    void contentTypedAndCommitted();

private:
    // A CNMARC window in the view with the tree, with field definitions for its edits.
    Formgf* openForEditing();
    // Writes the edited record as one string so that a single comparison covers the order, tags
    // and contents of its fields.
    QString recordTags(Formgf* w) const;
    Formgf* openWindow(const shell::AuthorityHandover& handover);
    // A window on the MARC 21 ("usmarc") or CNMARC name record, handed over.
    Formgf* openRecord(const QString& format);
    // The window in the highest used slot of the shell's table, or null when no authority window
    // is open.
    Formgf* newest() const;
    QString moduleFolder() const { return m_env->programFolder() + QStringLiteral("module/"); }
    // Made anew by init(), so it is null inside the _data() functions, which QtTest calls before
    // init().
    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    editing::FieldClip m_clipboard;
    // Tests queue the paths the dialogs will answer with and read back what was asked from
    // requests. A dialog that finds no queued path counts as cancelled.
    editor::ScriptedFileDialogs m_files;
    ScriptedAids m_aids;
    // Optional because it can be built only once m_env exists. It holds pointers to the dialogs,
    // aids and clipboard above, and newWindowCommandsNeedAnOpener() changes it after registration
    // and expects the windows to follow, so it has to stay in place while windows are open.
    std::optional<authority::AuthorityServices> m_services;
};

// Builds a fresh program around the tests: environment, scripted dialogs, services, folders and
// one MARC 21 template. The windows are registered last among the services, since they need the
// finished set.
void FormgfTest::init()
{
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    // Assigning new objects drops queued paths and recorded requests of the previous test, while
    // the member keeps its address for the pointer stored in the services below.
    m_files = editor::ScriptedFileDialogs();
    m_aids = ScriptedAids();
    // emplace() replaces the whole set, so a change a test made to it, such as a cleared opener,
    // does not reach the next test.
    m_services.emplace(authority::AuthorityServices{m_env->services()});
    m_services->cataloguing = {.aids = &m_aids, .fileDialogs = &m_files, .clipboard = &m_clipboard};
    // Each test hands the windows the upload options it needs; none at first.
    authority::registerWindows(m_env->windows(), *m_services, {});
    // The shell state is shared by the whole process, so its folders must be pointed at this
    // test's environment before a window opens and looks for templates.
    shell::ProgramFolders& folders = shell::shellState().folders;
    folders.programFolder = m_env->programFolder();
    folders.userDataFolder = m_env->userDataFolder();
    // Four entries of the form tag, indicators, content. The third has no tag and a code in second
    // place, which makes it the |a row of the 100. The 400 has no such entry: a template window
    // shows it without a subfield row, while a new record made from the template gives it one.
    const QString body = QStringLiteral("001,,") + kEnd + QStringLiteral("100,1 ,|a") + kEnd
                         + QStringLiteral(",|a,") + kEnd + QStringLiteral("400,1 ,|a") + kEnd;
    // Written as UTF-16 with its byte order mark, which
    // saveAsksForANameInsteadOfOverwritingATemplate() reads back to show that the file was left
    // alone.
    writeBytes(moduleFolder() + QStringLiteral("gfus.umu"), authoritytest::utf16le(body));
}

// The order matters: windows go first because they still use the services, and the services go
// before the environment they were built from.
void FormgfTest::cleanup()
{
    testsupport::closeTopLevelWindows<Formgf>();
    m_services.reset();
    m_env.reset();
}

// Walks down from the last slot and leaves out slot 0, where no window is looked for. A slot
// counts when it is not marked free and its pointer still leads to a Formgf. With slots 1 and 2 in
// use it returns 2, and once that window is gone it returns 1 again.
Formgf* FormgfTest::newest() const
{
    const auto& table = shell::shellState().windows.authorityWindows;
    for (int slot = int(table.windows.size()) - 1; slot >= 1; --slot) {
        if (auto* w = qobject_cast<Formgf*>(table.windows[slot].data()); w && !table.free[slot])
            return w;
    }
    return nullptr;
}

// Opens through the shell's opener and returns the new window, or null when none stayed open. The
// opener's call is not asked for a result; the slot table is compared before and after instead.
Formgf* FormgfTest::openWindow(const shell::AuthorityHandover& handover)
{
    const Formgf* before = newest();
    m_env->opener().openAuthorityWindow(handover);
    Formgf* w = newest();
    // A window that closed itself during opening leaves the table as it was, so newest() gives the
    // earlier window again, or null both times.
    if (w == before)
        return nullptr;
    // A fixed size gives tree and grid room to lay out their rows, from whose rectangles the tests
    // take their click positions.
    w->resize(1000, 640);
    w->show();
    return w;
}

// Any format other than "usmarc" gets the CNMARC record, so callers should pass one of the two
// names; the format itself is handed over unchanged.
Formgf* FormgfTest::openRecord(const QString& format)
{
    shell::AuthorityHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = format == QLatin1String("usmarc") ? marc21Name() : cnmarcName();
    handover.handoverFormat = format;
    return openWindow(handover);
}

// The window's own format name is the handed-over one with "gf" in front. In the expected tags a
// field is followed by a row for each subfield, while the control field 001 has none.
void FormgfTest::handedOverRecordOpensFullScreen_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("marcformat");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("MARC 21") << "usmarc"
                             << "gfusmarc" << QStringList{"001", "100", "|a", "|d", "400", "|a"};
    QTest::newRow("CNMARC") << "cnmarc"
                            << "gfcnmarc" << QStringList{"001", "200", "|a", "|f", "400", "|a"};
}

// Checks that a record handed over is shown in full, in the view without the tree, and that the
// menus suit a record window and not a template window.
void FormgfTest::handedOverRecordOpensFullScreen()
{
    QFETCH(QString, format);
    QFETCH(QString, marcformat);
    QFETCH(QStringList, tags);
    Formgf* w = openRecord(format);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("规范编目窗体：1"));
    QCOMPARE(w->state().marcformat, marcformat);
    QCOMPARE(gridTags(w->grid()), tags);
    QVERIFY(w->state().fullscreen);
    // The command's text names what it would do next, so in full screen it offers the way back;
    // clicksArrowsAndFolds() checks the other text.
    QCOMPARE(w->command(QStringLiteral("mnufullscreen"))->text(), QStringLiteral("恢复原状"));
    QVERIFY(!w->treeView().isVisible());
    QCOMPARE(w->statusText(1), QStringLiteral("浏览状态"));
    QVERIFY(w->state().templateentries.isEmpty());
    // A record window: submit shown but not served yet, template saving hidden.
    QVERIFY(w->command(QStringLiteral("mnuSubmit"))->isVisible());
    // Disabled because init() registers the windows without an options dialog.
    // submitIsOfferedWithTheOptionsDialog() registers one and finds the command enabled.
    QVERIFY(!w->command(QStringLiteral("mnuSubmit"))->isEnabled());
    QVERIFY(!w->command(QStringLiteral("mnumodulesave"))->isVisible());
    // The grid-only view adds fields through its in-place editor.
    QVERIFY(w->command(QStringLiteral("pop_addzd"))->isEnabled());
    QCOMPARE(w->command(QStringLiteral("pop_addzd"))->text(), QStringLiteral("增加字段(&A)"));
    QCOMPARE(w->command(QStringLiteral("mnuEditReset"))->text(), QStringLiteral("重置(&R)"));
    QVERIFY(w->command(QStringLiteral("mnuEditReset"))->isEnabled());
}

void FormgfTest::newRecordFromTheDefaultTemplate_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("asks");
    QTest::newRow("none") << QString() << true;
    // A four-character setting is too short to be taken for a file path, so the window asks just
    // as it does with no setting.
    QTest::newRow("four characters") << "a.cm" << true;
    // PATH stands for the template's real path, which is not known here: the _data() function runs
    // before init() makes the environment. The test puts the path in.
    QTest::newRow("a path") << "PATH" << false;
}

void FormgfTest::newRecordFromTheDefaultTemplate()
{
    QFETCH(QString, setting);
    QFETCH(bool, asks);
    const QString path = moduleFolder() + QStringLiteral("gfus.umu");
    if (setting == QLatin1String("PATH"))
        setting = path;
    // The setting has to be stored before the window opens, as the opening reads it to decide
    // whether to ask for a template.
    m_env->settings().writeSetting(platform::kInstallKey, QStringLiteral("defaultmodule\\gfdefaultmodule"),
                                   QStringLiteral("filename"), setting);
    // Queued in all three cases. When the setting is a path the answer stays unused, and the
    // request count of 0 shows that no dialog came up.
    m_files.queue(path);
    shell::AuthorityHandover handover;
    handover.authorityNewRecord = true;
    Formgf* w = openWindow(handover);
    QVERIFY(w);
    QCOMPARE(m_files.requests.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(m_files.requests[0].title, QStringLiteral("选择模板文件"));
        QCOMPARE(m_files.requests[0].folder, moduleFolder());
    }
    QCOMPARE(w->state().marcformat, QStringLiteral("gfusmarc"));
    // The 400 gets an |a row here although the template has no entry for it: a new record splits
    // the field's content "|a" into subfield rows.
    QCOMPARE(gridTags(w->grid()), (QStringList{"001", "100", "|a", "400", "|a"}));
    QCOMPARE(w->views().rowstatus(2), QStringLiteral("unmodify"));
    QCOMPARE(w->views().rowstatus(3), QStringLiteral("zd"));
    // Three fields, 001, 100 and 400, though the grid shows five rows; the subfield rows belong to
    // their fields and are not counted.
    QCOMPARE(w->state().editrecord->count(), 3);
    QVERIFY(w->state().fullscreen);
}

void FormgfTest::cancelledChoicesCloseOnlyThatWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("new record") << 0;
    QTest::newRow("template window") << 1;
    QTest::newRow("load") << 2;
}

// Opens a second window beside a working one and lets its first question be cancelled. The second
// must vanish without a message, and the first must be left as it was, still asking before it
// closes.
void FormgfTest::cancelledChoicesCloseOnlyThatWindow()
{
    QFETCH(int, kind);
    Formgf* first = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(first);
    shell::AuthorityHandover handover;
    // Kind 2 sets neither flag and hands over no record, which leaves the window to load a file.
    // No path is queued for any of the kinds, so the dialog comes back cancelled.
    handover.authorityNewRecord = kind == 0;
    handover.templateWindowFlag = kind == 1;
    QVERIFY(!openWindow(handover));
    QVERIFY(m_env->messages().texts().isEmpty());
    QVERIFY(!shell::shellState().closeWithoutPrompt);
    // Nothing handed over earlier shows up either, and the other window still asks.
    QCOMPARE(shell::shellState().windows.authorityWindows.free.count(false), 2);
    // Cancel must make close() return false. One question in the list shows both that the first
    // window asked and that the second one did not.
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(!first->close());
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("是否要关闭窗口?")});
}

// Follows a template from the dialog through the window to a file of the user's own, and checks
// that a second save goes to that file without asking.
void FormgfTest::templateWindowSavesItsTemplate()
{
    m_files.queue(moduleFolder() + QStringLiteral("gfus.umu"));
    shell::AuthorityHandover handover;
    handover.templateWindowFlag = true;
    Formgf* w = openWindow(handover);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("规范模板窗体：1"));
    QVERIFY(w->state().templatemode);
    // A template window shows the entries as they stand in the file, so the 400 has no |a row,
    // unlike in newRecordFromTheDefaultTemplate().
    QCOMPARE(gridTags(w->grid()), (QStringList{"001", "100", "|a", "400"}));
    QCOMPARE(w->views().rowstatus(3), QStringLiteral("zd"));
    // Template entries are kept apart from the record: the grid has rows while the record stays
    // empty.
    QCOMPARE(w->state().editrecord->count(), 0);
    QVERIFY(w->command(QStringLiteral("mnumodulesave"))->isVisible());
    QVERIFY(!w->command(QStringLiteral("mnuSubmit"))->isVisible());
    QVERIFY(!w->command(QStringLiteral("mnuFileSave"))->isVisible());
    QVERIFY(!w->menus().button(QStringLiteral("submit"))->isVisible());
    // A template of the program's own is never overwritten: 存储模板 asks for a name.
    const QString saved = m_env->userDataFolder() + QStringLiteral("gfmodule/mine.uml");
    m_files.queue(saved);
    QVERIFY(w->runCommand(QStringLiteral("mnumodulesave")));
    // The save dialog starts in the user's gfmodule folder, not in the program's module folder the
    // template came from.
    QCOMPARE(m_files.requests.last().folder, m_env->userDataFolder() + QStringLiteral("gfmodule/"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The literal is cut after each \x1C because a hexadecimal escape takes in all hex digits that
    // follow: "\x1C100" would read as one escape. The saved .uml file has one byte for each
    // character and no byte order mark, unlike the UTF-16 template it was read from.
    QCOMPARE(bytes, QByteArray("001,,\x1C"
                               "100,1 ,|a\x1C"
                               ",|a,\x1C"
                               "400,1 ,|a\x1C"));
    QCOMPARE(w->state().templatefilename, saved);
    QVERIFY(w->runCommand(QStringLiteral("mnumodulesave"))); // now without a dialog
    // Two requests in all: the choice of the template when the window opened and the name asked by
    // the first save.
    QCOMPARE(m_files.requests.size(), 2);
}

// Saves a record, then loads the file through the toolbar. The loading window keeps its record and
// the file opens in a window of its own, so newest() must return a different one.
void FormgfTest::savedRecordLoadsIntoANewWindow()
{
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    const QString path = m_env->userDataFolder() + QStringLiteral("temp/lu.csu");
    m_files.queue(path);
    QVERIFY(w->runCommand(QStringLiteral("mnuFileSave")));
    QCOMPARE(m_files.requests.last().folder, m_env->userDataFolder() + QStringLiteral("temp/"));
    QCOMPARE(w->state().recordfilename, path);
    QVERIFY(QFile::exists(path));

    // The save has used up the first queued path, so the load dialog needs it again.
    m_files.queue(path);
    QVERIFY(w->runCommand(QStringLiteral("tool:load")));
    QCOMPARE(m_files.requests.last().title, QStringLiteral("载入文件"));
    Formgf* loaded = newest();
    QVERIFY(loaded && loaded != w);
    QCOMPARE(loaded->state().marcformat, QStringLiteral("gfcnmarc"));
    // A record read from a file carries its leader as field 000.
    QCOMPARE(gridTags(loaded->grid()), QStringList{QStringLiteral("000")} + gridTags(w->grid()));
    // The leader takes row 2 here and moves the rest down by one: 001 is at row 3 and the 200 at
    // row 4. Column 5 shows the content with spaces around the subfield codes, while the record
    // itself holds it without them.
    QCOMPARE(loaded->grid().text(4, 5), QStringLiteral("|a 鲁迅 |f 1881-1936"));
    QCOMPARE(loaded->state().recordfilename, path);
}

void FormgfTest::damagedFileLoadsAsInTheCataloguingWindow_data()
{
    // What each damage does to the GBK bytes of the saved CNMARC record.
    QTest::addColumn<int>("damage");
    QTest::newRow("a bad directory start") << 0;
    QTest::newRow("the field terminators missing") << 1;
    QTest::newRow("the end cut off") << 2;
    QTest::newRow("no record at all") << 3;
}

// The cataloguing window's reading decides: its messages, and whether what could
// be read opens (with the warning) or the window stays as it was.
void FormgfTest::damagedFileLoadsAsInTheCataloguingWindow()
{
    QFETCH(int, damage);
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    const QString path = m_env->userDataFolder() + QStringLiteral("temp/damaged.csl");
    m_files.queue(path);
    QVERIFY(w->runCommand(QStringLiteral("mnuFileSave")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The leader of an ISO 2709 record is 24 bytes long, so byte 24 is the first of the directory.
    // The next case wipes out 0x1E, which ends each field, and the one after takes the last six
    // bytes, where the record ends.
    if (damage == 0)
        bytes[24] = 'x';
    else if (damage == 1)
        bytes.replace(char(0x1E), ' ');
    else if (damage == 2)
        bytes.chop(6);
    else
        bytes = QByteArray("not a record");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // A message list of its own keeps what the cataloguing reader says apart from the messages of
    // the authority window, so that the two can be compared.
    platform::ScriptedMessageSink cataloguing;
    editor::EditorState state;
    // The reader is given the plain format name, without the "gf" the authority window uses.
    state.marcformat = QStringLiteral("cnmarc");
    platform::GridModel grid;
    platform::KeyedTreeModel tree;
    editor::EditorContext context{
        state, grid, tree, m_env->settings(), cataloguing, {}, [] { return QDate::currentDate(); }, {}};
    editor::RecordFiles reading(context, QString(), QString());
    // This result is the yardstick for the rest of the test: true means that the authority window,
    // too, must open what was read.
    const bool read = reading.readrecordfile(path);

    // Messages from before the load are counted so that mid() compares only the ones the load
    // added.
    const qsizetype shown = m_env->messages().texts().size();
    m_files.queue(path);
    QVERIFY(w->runCommand(QStringLiteral("mnuFileLoad")));
    QCOMPARE(m_env->messages().texts().mid(shown), cataloguing.texts());
    // The record reader finds no fault in fields that lost their terminators
    // (their data runs on to the next one's start): neither window can say more.
    if (damage != 1)
        QVERIFY(!cataloguing.texts().isEmpty());
    Formgf* loaded = newest();
    // When the reading fails no new window stays open and newest() is w again, so the two sides of
    // the comparison are both false.
    QCOMPARE(loaded != w, read);
    if (read)
        QCOMPARE(loaded->state().editrecord->count(), state.editrecord->count());
}

// The record's file name is set to one of the program's templates. Saving must then open the save
// dialog, and as no path is queued the dialog counts as cancelled and the template keeps its
// bytes.
void FormgfTest::saveAsksForANameInsteadOfOverwritingATemplate()
{
    Formgf* w = openRecord(QStringLiteral("usmarc"));
    QVERIFY(w);
    w->state().recordfilename = moduleFolder() + QStringLiteral("gfus.umu");
    QVERIFY(w->runCommand(QStringLiteral("tool:save"))); // cancelled dialog: nothing written
    QCOMPARE(m_files.requests.size(), 1);
    QVERIFY(m_files.requests[0].save);
    QFile file(moduleFolder() + QStringLiteral("gfus.umu"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Eight bytes: the two of the byte order mark and two each for "0", "0" and "1". The length is
    // given because the text holds zero bytes, at which QByteArray would otherwise stop. The
    // literal is cut so that a digit after \0 is not read as part of the escape.
    QVERIFY(file.readAll().startsWith(QByteArray("\xFF\xFE"
                                                 "0\0"
                                                 "0\0"
                                                 "1\0",
                                                 8)));
}

// Runs real mouse and key events through tree and grid, and checks that both end in the same
// chosen row, boxes, labels and status panels. Row numbers follow marc21Name(): 1 the record, 2
// the 001, 3 the 100, 4 and 5 its |a and |d.
void FormgfTest::clicksArrowsAndFolds()
{
    // Stored before the window opens. The text comes back in the caption label and in status panel
    // 3 once the 100 is chosen; the second indicator has no text, so its part stays blank.
    m_env->settings().writeSetting(platform::kInstallKey, QStringLiteral("configuration\\gfusmarc\\100"),
                                   QStringLiteral("indicator1"), QStringLiteral("名称类型"));
    Formgf* w = openRecord(QStringLiteral("usmarc"));
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // A handed-over record opens full screen, where the tree is hidden, so the first run of the
    // command brings the tree back.
    QVERIFY(w->runCommand(QStringLiteral("mnufullscreen")));
    QVERIFY(!w->state().fullscreen);
    QCOMPARE(w->command(QStringLiteral("mnufullscreen"))->text(), QStringLiteral("全屏编辑"));
    QTRY_VERIFY_WITH_TIMEOUT(w->treeView().isVisible(), 30000);

    // A click on the tree's 100 node.
    platform::TreeNode* node100 = w->views().nodeofrow(3);
    const QRect rect = w->treeView().visualRect(w->treeModel().modelIndex(node100));
    // visualRect() is empty for a node that is not on view. Without this check the click would go
    // to a point that means nothing and the failure would show up later.
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(w->treeView().viewport(), Qt::LeftButton, {}, rect.center());
    // The choice may follow the click by way of the event loop, so the test polls for it instead
    // of comparing at once.
    QTRY_COMPARE_WITH_TIMEOUT(w->state().chosen.currentnode, node100, 30000);
    QCOMPARE(w->tagBox()->text(), QStringLiteral("100"));
    QCOMPARE(w->indicatorBox()->text(), QStringLiteral("1 "));
    QCOMPARE(w->contentBox()->toPlainText(), QStringLiteral("|a Tolkien, J. R. R. |d 1892-1973"));
    QCOMPARE(w->captionLabel()->text(), QStringLiteral("指示符1:名称类型 指示符2:"));
    QCOMPARE(w->gridView().row(), 3);
    QVERIFY(w->contentBox()->isEnabled());
    // The indicator description has a panel of its own; panels 1 and 2 keep mode and connection.
    QCOMPARE(w->statusText(3), QStringLiteral("指示符1:名称类型 指示符2:"));
    QCOMPARE(w->statusText(1), QStringLiteral("浏览状态"));
    QVERIFY(w->statusText(2).isEmpty());
    // The tree's right button offers the context menu for a field, with Add subfield by its flag.
    w->openContextMenu(false, w->treeView().viewport()->mapToGlobal(rect.center()));
    QTRY_VERIFY_WITH_TIMEOUT(w->popupMenu()->isVisible(), 30000);
    QVERIFY(w->commands().allowed(QStringLiteral("pop_addsubzd")));
    // An open popup menu takes the keyboard, so it must be gone before the arrow keys below are
    // sent to the grid.
    w->popupMenu()->hide();

    // Down moves through the node click onto the hidden subfield row, which shows.
    QVERIFY(w->grid().isRowHidden(4));
    w->gridView().setFocus();
    QTest::keyClick(&w->gridView(), Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(w->state().chosen.currentrow, 4, 30000);
    QVERIFY(!w->grid().isRowHidden(4));
    QCOMPARE(w->state().chosen.rowkind, editing::RowKind::Subfield);
    QCOMPARE(w->kindLabel()->text(), QStringLiteral("子字段"));
    QCOMPARE(w->indicatorBox()->text(), QStringLiteral("|a"));
    QVERIFY(!w->tagBox()->isEnabled());
    w->gridView().setFocus();
    QTest::keyClick(&w->gridView(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(w->state().chosen.currentrow, 3, 30000);

    // A double click folds the field's subfield rows in and out (its first one shows now).
    w->fg3_DblClick();
    QVERIFY(w->grid().isRowHidden(4));
    QVERIFY(w->grid().isRowHidden(5));
    w->fg3_DblClick();
    QVERIFY(!w->grid().isRowHidden(4));
    QVERIFY(!w->grid().isRowHidden(5));
    QCOMPARE(w->state().chosen.currentrow, 3);

    // A grid click on the record row greys the content box; on 001 (MARC 21) the
    // node click disables the indicator box.
    const QRect recordRow = w->gridView().cellRect(1, 1);
    QTest::mouseClick(w->gridView().viewport(), Qt::LeftButton, {}, recordRow.center());
    QTRY_COMPARE_WITH_TIMEOUT(w->state().chosen.rowkind, editing::RowKind::Record, 30000);
    QVERIFY(!w->contentBox()->isEnabled());
    // On the record row the tree's right button opens nothing.
    w->openContextMenu(false, w->treeView().viewport()->mapToGlobal(rect.center()));
    QVERIFY(!w->popupMenu()->isVisible());
    w->tvwdb_NodeClick(w->views().nodeofrow(2));
    QVERIFY(!w->indicatorBox()->isEnabled());
    QVERIFY(w->tagBox()->isEnabled());
    // The tree's labels are never edited.
    QCOMPARE(w->treeView().editTriggers(), QAbstractItemView::NoEditTriggers);
}

void FormgfTest::resetAsksFirst()
{
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    // Removes the 200 straight from the record, without telling tree or grid. The count of 2 marks
    // the change that a cancelled reset must keep and a confirmed one must undo.
    w->state().editrecord->remove(2);
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(w->runCommand(QStringLiteral("tool:reset")));
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("所有改动将丢失,是否继续?"));
    QCOMPARE(w->state().editrecord->count(), 2);
    // No answer is queued this time, and the message sink's own answer lets the reset go ahead.
    // The views are then built again from the restored record.
    QVERIFY(w->runCommand(QStringLiteral("mnuEditReset")));
    QCOMPARE(w->state().editrecord->count(), 3);
    QCOMPARE(gridTags(w->grid()), (QStringList{"001", "200", "|a", "|f", "400", "|a"}));
}

// Changes the template twice: once with a file that has no entries, which must leave record and
// views alone, and once with a real one, which must rebuild the grid.
void FormgfTest::changeTemplateNeedsEntries()
{
    Formgf* w = openRecord(QStringLiteral("usmarc"));
    QVERIFY(w);
    const QString empty = moduleFolder() + QStringLiteral("empty.uml");
    writeBytes(empty, QByteArray());
    aids::TemplateChoice own;
    own.database = 1;
    own.material = 6;
    m_aids.choices = {own};
    m_files.queue(empty);
    // The command reports that it ran even though the change is given up; the comparisons below
    // show that nothing was altered.
    QVERIFY(w->runCommand(QStringLiteral("mnumoduleChg")));
    QCOMPARE(m_env->messages().texts().first(), QStringLiteral("所有内容为空的字段将被删除,是否继续?"));
    QCOMPARE(m_files.requests.last().title, QStringLiteral("选择模板文件"));
    QVERIFY(m_files.requests.last().filter.contains(QStringLiteral("*.uml")));
    QCOMPARE(w->state().editrecord->count(), 3); // record and views as they were
    QCOMPARE(gridTags(w->grid()).first(), QStringLiteral("001"));

    // The first run used up the scripted choice, and without a new one the second run would get a
    // default-built choice.
    m_aids.choices = {own};
    m_files.queue(moduleFolder() + QStringLiteral("gfus.umu"));
    QVERIFY(w->runCommand(QStringLiteral("mnumoduleChg")));
    // The grid now follows the template: the 100 has lost its |d row, and its content at row 3 is
    // the template's "|a ". The count of fields is 3 both before and after, so it is the rows that
    // tell the change.
    QCOMPARE(gridTags(w->grid()), (QStringList{"001", "100", "|a", "400", "|a"}));
    QCOMPARE(w->state().editrecord->count(), 3);
    QCOMPARE(w->grid().text(3, 5), QStringLiteral("|a "));
}

// Storing the default needs a template name. The test tries it without one, then with one, and
// ends by opening a new record that uses the stored path.
void FormgfTest::defaultTemplateIsStored()
{
    m_files.queue(moduleFolder() + QStringLiteral("gfus.umu"));
    shell::AuthorityHandover handover;
    handover.authorityNewRecord = true;
    Formgf* w = openWindow(handover);
    QVERIFY(w);
    // Opening full screen and leaving it empties the template name.
    w->runCommand(QStringLiteral("mnufullscreen"));
    QVERIFY(w->runCommand(QStringLiteral("mnumoddefault")));
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("没有模板文件"));
    w->state().templatefilename = moduleFolder() + QStringLiteral("gfus.umu");
    QVERIFY(w->runCommand(QStringLiteral("mnumoddefault")));
    // The same key that newRecordFromTheDefaultTemplate() fills by hand, so the two tests cover
    // writing and reading of one setting.
    QCOMPARE(m_env->settings().readSetting(platform::kInstallKey, QStringLiteral("defaultmodule\\gfdefaultmodule"),
                                           QStringLiteral("filename")),
             moduleFolder() + QStringLiteral("gfus.umu"));
    // 原编 now opens without a dialog.
    const int asked = m_files.requests.size();
    QVERIFY(w->runCommand(QStringLiteral("mnuOriginEdit")));
    QVERIFY(newest() != w);
    QCOMPARE(m_files.requests.size(), asked);
}

// Services without an opener open no other window: the items that would stay off.
void FormgfTest::newWindowCommandsNeedAnOpener()
{
    // Cleared after init() has registered the windows but before one opens, since the commands are
    // expected to be off from the start.
    m_services->opener = nullptr;
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    for (const char* name : {"mnuOriginEdit", "mnuFileLoad", "mnumoduleload"}) {
        QVERIFY2(!w->command(QLatin1String(name))->isEnabled(), name);
        // Running a disabled command by name must be refused as well, so that the rule does not
        // depend on the menu item alone.
        QVERIFY2(!w->runCommand(QLatin1String(name)), name);
    }
    QCOMPARE(newest(), w);
    QVERIFY(m_files.requests.isEmpty());
}

void FormgfTest::barsToggle()
{
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    QToolBar* toolbar = w->menus().toolBar();
    // isHidden() tells whether the bar itself was switched off. Unlike isVisible(), it does not
    // depend on whether the window is already on the screen.
    QVERIFY(!toolbar->isHidden());
    QVERIFY(w->runCommand(QStringLiteral("mnuOptionTool")));
    QVERIFY(toolbar->isHidden());
    QVERIFY(!w->command(QStringLiteral("mnuOptionTool"))->isChecked());
    QVERIFY(w->runCommand(QStringLiteral("mnuOptionTool")));
    QVERIFY(!toolbar->isHidden());
    auto* status = w->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    QVERIFY(status);
    QVERIFY(w->runCommand(QStringLiteral("mnuOptionStatus")));
    QVERIFY(status->isHidden());
}

// Replaces four commands by counters, sends the keys to the grid and checks that each command ran
// exactly once. A key bound twice would give 2, a lost one 0.
void FormgfTest::ctrlKeysRunOneCommandEach()
{
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QHash<QString, int> runs;
    // Adding a command under a name in use puts the counter in its place, so the real delete, add
    // and submit do not run and the record stays out of the test.
    for (const char* name : {"pop_delete", "pop_addzd", "pop_addsubzd", "mnuSubmit"})
        w->commands().add(QLatin1String(name), [&runs, name] { ++runs[QLatin1String(name)]; });
    w->gridView().setFocus();
    QTest::keyClick(&w->gridView(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&w->gridView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&w->gridView(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&w->gridView(), Qt::Key_M, Qt::ControlModifier);
    // Alt+M and Ctrl+Shift+M must not count as Ctrl+M: the number of submits stays at 1 after all
    // three key presses.
    QTest::keyClick(&w->gridView(), Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(&w->gridView(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(runs.value(QStringLiteral("pop_delete")), 1);
    QCOMPARE(runs.value(QStringLiteral("pop_addzd")), 1);
    QCOMPARE(runs.value(QStringLiteral("pop_addsubzd")), 1);
    QCOMPARE(runs.value(QStringLiteral("mnuSubmit")), 1);
}

// Closes twice: the first question is cancelled and the window stays, the second gets the sink's
// own answer and the window goes. The command reports success both times, so visibility decides.
void FormgfTest::closeAsks()
{
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    QVERIFY(w);
    m_env->messages().queueAnswer(Answer::Cancel);
    QVERIFY(w->runCommand(QStringLiteral("mnuClose")));
    QVERIFY(w->isVisible());
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("是否要关闭窗口?")});
    // 退出 with no main window closes this window, asking as well.
    QVERIFY(w->runCommand(QStringLiteral("mnuExit")));
    QCOMPARE(m_env->messages().texts().size(), 2);
    QVERIFY(!w->isVisible());
    // The first window of a test takes slot 1, and closing it must free the slot for the next one.
    QVERIFY(shell::shellState().windows.authorityWindows.free[1]);
}

void FormgfTest::exitClosesEveryWindowUnasked()
{
    // 退出 marks the program's close as unasked and closes the main window, which
    // closes each editor window in turn: the second one asks nothing either.
    Formgf* first = openRecord(QStringLiteral("cnmarc"));
    Formgf* second = openRecord(QStringLiteral("usmarc"));
    QVERIFY(first && second);
    // Set by hand in place of the exit command, since the test has no main window to close.
    shell::shellState().closeWithoutPrompt = true;
    QVERIFY(first->close());
    QVERIFY(second->close());
    QCOMPARE(m_env->messages().texts(), QStringList());
    // The flag belongs to the process-wide shell state; left on, it would silence the close
    // question in the tests that follow.
    shell::shellState().closeWithoutPrompt = false;
}

// Joins two parts: the row is turned into an opening step, and the step's handover goes through
// the same opener as in the other tests. The result must equal a record handed over directly.
void FormgfTest::openedFromASearchWindowRow()
{
    // A row of an authority find window, opened as the search window opens it:
    // the row's answer, with the row's own record handed over.
    results::GridRow row;
    row.row = 1;
    row.position = QStringLiteral("1");
    row.connection = QStringLiteral("1");
    row.format = QStringLiteral("usmarc");
    results::OpenContext context;
    context.authorityWindow = true;
    const results::OpenStep step = results::RowOpening(m_env->messages()).openresultrecord(row, context);
    // The kinds are compared as numbers so that a failed comparison prints both values.
    QCOMPARE(int(step.kind), int(results::OpenStep::Kind::OpenAuthority));
    shell::AuthorityHandover handover = step.authority;
    // The row carries the format and position but no record, so the record is added here before
    // the window opens.
    handover.handoverRecord = marc21Name();
    Formgf* w = openWindow(handover);
    QVERIFY(w);
    QCOMPARE(w->state().marcformat, QStringLiteral("gfusmarc"));
    QCOMPARE(gridTags(w->grid()), (QStringList{"001", "100", "|a", "|d", "400", "|a"}));
    QCOMPARE(w->windowTitle(), QStringLiteral("规范编目窗体：1"));
}

// Shows that submitting depends on the options dialog given at registration, then cancels in that
// dialog and checks that no upload starts and the record is unchanged.
void FormgfTest::submitIsOfferedWithTheOptionsDialog()
{
    Formgf* without = openRecord(QStringLiteral("usmarc"));
    QVERIFY(without);
    QVERIFY(!without->command(QStringLiteral("mnuSubmit"))->isEnabled());
    int asked = 0;
    // Registering again affects windows opened from now on, which is why a second window is opened
    // to find the command enabled.
    authority::registerWindows(m_env->windows(), *m_services, [&asked](QWidget*) {
        ++asked;
        return authority::UploadOptions(); // cancelled
    });
    Formgf* w = openRecord(QStringLiteral("usmarc"));
    QVERIFY(w);
    QVERIFY(w->command(QStringLiteral("mnuSubmit"))->isEnabled());
    QVERIFY(w->command(QStringLiteral("tool:submit"))->isEnabled());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->gridView().setFocus();
    QTest::keyClick(&w->gridView(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(m_env->messages().texts(), QStringList{QStringLiteral("是否提交记录?")});
    // The question about submitting comes first and gets the sink's own answer; only then is the
    // options dialog called, once.
    QCOMPARE(asked, 1);
    QVERIFY(!w->upload().running());
    QCOMPARE(w->state().editrecord->count(), 3); // a cancel adds no placeholder
}

// Writes the field definitions the edits are checked against, opens the CNMARC record and leaves
// full screen so that the tree can be used. Returns null if the window does not open or is not
// shown in time, so callers check it first.
Formgf* FormgfTest::openForEditing()
{
    const auto define = [this](const QString& section, const QString& name, const QString& value) {
        m_env->settings().writeSetting(platform::kInstallKey,
                                       QStringLiteral("configuration\\gfcnmarc\\") + section, name, value);
    };
    for (const char* tag : {"200", "400", "410"}) {
        define(QLatin1String(tag), QStringLiteral("caption"), QStringLiteral("名称") + QLatin1String(tag));
        define(QLatin1String(tag), QStringLiteral("repeat"), QStringLiteral("R"));
    }
    // Overwrites the "R" from the loop above. With 200 not repeatable,
    // fieldAndSubfieldTypedInTheBoxes() can see a second 200 refused.
    define(QStringLiteral("200"), QStringLiteral("repeat"), QStringLiteral("NR"));
    for (const char* tag : {"400", "410"}) {
        // The allowed values, quoted word for word in the message about a wrong pair. The pair "
        // 1" passes: a blank for the first indicator, and 1 within 0-1 for the second.
        define(QLatin1String(tag), QStringLiteral("indicator1"), QStringLiteral("UN"));
        define(QLatin1String(tag), QStringLiteral("indicator2"), QStringLiteral("0-1"));
    }
    // The names under "member" are the codes offered when a subfield is added to the 400; these
    // two make up the whole list of the code box.
    define(QStringLiteral("400\\member"), QStringLiteral("|a"), QString());
    define(QStringLiteral("400\\member"), QStringLiteral("|c"), QString());
    define(QStringLiteral("400\\|a"), QStringLiteral("repeat"), QStringLiteral("NR"));
    define(QStringLiteral("400\\|c"), QStringLiteral("caption"), QStringLiteral("附加"));
    define(QStringLiteral("400\\|c"), QStringLiteral("repeat"), QStringLiteral("R"));
    Formgf* w = openRecord(QStringLiteral("cnmarc"));
    if (!w || !QTest::qWaitForWindowExposed(w))
        return nullptr;
    w->runCommand(QStringLiteral("mnufullscreen"));
    return w;
}

// Joins id and content with a blank and the fields with semicolons. A field just added without
// content ends in the blank, as in "410 ".
QString FormgfTest::recordTags(Formgf* w) const
{
    QStringList list;
    for (const FieldPtr& f : w->state().editrecord->fields())
        list << f->id() + QLatin1Char(' ') + f->content();
    return list.join(QLatin1Char(';'));
}

// Returns the first field node with this tag, so with two 400s it is the upper one. If there is
// none it returns the record's node and not null, so a wrong tag shows up as a wrong node. Node
// pointers should be fetched again after an edit that rebuilds the field.
platform::TreeNode* fieldNodeOf(Formgf* w, const QString& tag)
{
    platform::TreeNode* root = w->treeModel().nodeAt(1);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->tag().toString() == tag)
            return root->child(i);
    }
    return root;
}

// Adds a field and a subfield by keyboard and checks after each commit that record, grid and tree
// still agree. In between, a refused tag must leave the add open and the record untouched.
void FormgfTest::fieldAndSubfieldTypedInTheBoxes()
{
    Formgf* w = openForEditing();
    QVERIFY(w);
    QVERIFY(!w->state().fullscreen);
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("400")));
    QVERIFY(w->command(QStringLiteral("pop_addzd"))->isEnabled());
    // Ctrl+A at the 400: the tag box takes digits only, Enter commits.
    w->treeView().setFocus();
    QTest::keyClick(&w->treeView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(w->tagBox()->hasFocus());
    // The letter is dropped while typing, so the four keys leave the three digits of the tag.
    QTest::keyClicks(w->tagBox(), QStringLiteral("4x10"));
    QCOMPARE(w->tagBox()->text(), QStringLiteral("410"));
    QTest::keyClick(w->tagBox(), Qt::Key_Return);
    // The 410 goes where the record reader puts it, after the 400 of its block, in the views too.
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;200 |a鲁迅|f1881-1936;400 |a周树人;410 "));
    // recordInvariant() returns an empty string when the record, the grid and the tree match;
    // otherwise the text it returns appears in the failure.
    QCOMPARE(authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel()), QString());
    QCOMPARE(w->state().chosen.currentnode->text(), QStringLiteral("410"));
    QCOMPARE(w->state().chosen.currentnode->image().toString(), QStringLiteral("add"));
    QVERIFY(!w->tagBox()->isReadOnly());

    // A second 200 is refused and the box keeps its text for another try.
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("400")));
    QVERIFY(w->runCommand(QStringLiteral("mnuEditInsertWord")));
    QTest::keyClicks(w->tagBox(), QStringLiteral("200"));
    QTest::keyClick(w->tagBox(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("不能添加重复字段"));
    QCOMPARE(w->tagBox()->text(), QStringLiteral("200"));
    // The add is still pending after the refusal, so another tag could be typed. Clicking a node
    // ends it, as the check after the next click shows.
    QVERIFY(w->state().add.waits);

    // Ctrl+S at the 400 offers its codes; an arrow chooses, Enter commits.
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("400")));
    QVERIFY(!w->state().add.waits);
    w->treeView().setFocus();
    QTest::keyClick(&w->treeView(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(w->codeList()->isVisible());
    QCOMPARE(w->codeList()->count(), 2);
    QTest::keyClick(w->codeList(), Qt::Key_Down);
    QCOMPARE(w->codeList()->currentText(), QStringLiteral("|c"));
    // Moving through the list changes only the box. The record still has its old content until
    // Enter commits the code.
    QVERIFY(w->state().editrecord->Item(3)->content() == QStringLiteral("|a周树人"));
    QTest::keyClick(w->codeList(), Qt::Key_Return);
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;200 |a鲁迅|f1881-1936;400 |a周树人|c;410 "));
    QCOMPARE(authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel()), QString());
    QCOMPARE(w->state().chosen.currentnode->text(), QStringLiteral("|c"));
    QVERIFY(!w->codeList()->isVisible());
}

// Runs the clipboard and delete commands on whole fields and on a last subfield, and compares the
// record's order of fields after each step.
void FormgfTest::copyCutPasteAndDeleteFromTheMenus()
{
    Formgf* w = openForEditing();
    QVERIFY(w);
    const auto agree = [w] { return authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel()); };
    // The record row offers neither delete nor paste.
    w->tvwdb_NodeClick(w->treeModel().nodeAt(1));
    QVERIFY(!w->command(QStringLiteral("pop_delete"))->isEnabled());
    QVERIFY(!w->command(QStringLiteral("tool:paste"))->isEnabled());
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("400")));
    QVERIFY(w->runCommand(QStringLiteral("tool:copy")));
    // Two rows: the 400 and its one subfield. The third value of the field's row holds its
    // indicators.
    QCOMPARE(m_clipboard.cliprows.size(), 2);
    QCOMPARE(m_clipboard.cliprows.first().at(2), QStringLiteral(" 0"));
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("200")));
    QVERIFY(w->runCommand(QStringLiteral("mnuEditPaste")));
    QCOMPARE(agree(), QString());
    // Pasting while the 200 is chosen does not put the copy behind the 200: it lands after the
    // existing 400, where its tag belongs.
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;200 |a鲁迅|f1881-1936;400 |a周树人;400 |a周树人"));
    // Cut the 200 (its subfields go too) and paste it back at the second 400.
    QVERIFY(w->runCommand(QStringLiteral("pop_cut")));
    QCOMPARE(agree(), QString());
    QCOMPARE(w->state().chosen.currentnode, w->treeModel().nodeAt(1));
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;400 |a周树人;400 |a周树人"));
    // Ctrl+D on a field's only subfield takes the field, which the save would
    // leave out; the field after it is chosen.
    platform::TreeNode* field = fieldNodeOf(w, QStringLiteral("400"));
    // Looked up before the deletion, because the place of the field in its parent is gone
    // afterwards.
    platform::TreeNode* following = field->parent()->child(field->row() + 1);
    w->tvwdb_NodeClick(field->child(0));
    w->treeView().setFocus();
    QTest::keyClick(&w->treeView(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(agree(), QString());
    QCOMPARE(w->state().chosen.currentnode, following);
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;400 |a周树人"));
}

// Types a tag and indicators over an existing field, first committed with Enter and then by
// leaving the box, where the question decides between dropping and keeping the change.
void FormgfTest::tagAndIndicatorsTypedOverAField()
{
    Formgf* w = openForEditing();
    QVERIFY(w);
    const auto agree = [w] { return authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel()); };
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("001")));
    QVERIFY(w->tagBox()->isReadOnly());
    platform::TreeNode* field = fieldNodeOf(w, QStringLiteral("400"));
    w->tvwdb_NodeClick(field);
    w->tagBox()->setFocus();
    w->tagBox()->selectAll();
    QTest::keyClicks(w->tagBox(), QStringLiteral("410"));
    // Backspace in the tag box removes nothing, so the tag keeps its three digits.
    QTest::keyClick(w->tagBox(), Qt::Key_Backspace);
    QCOMPARE(w->tagBox()->text(), QStringLiteral("410"));
    QTest::keyClick(w->tagBox(), Qt::Key_Return);
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;200 |a鲁迅|f1881-1936;410 |a周树人"));
    QCOMPARE(agree(), QString());
    // The retagged field's node is made again where the record holds the field.
    field = fieldNodeOf(w, QStringLiteral("410"));
    QCOMPARE(w->state().chosen.currentnode, field);
    QCOMPARE(field->text(), QStringLiteral("410"));
    QTRY_VERIFY(w->indicatorBox()->hasFocus());

    // One typed character is not a pair; a pair in range goes to row and record.
    w->indicatorBox()->selectAll();
    QTest::keyClicks(w->indicatorBox(), QStringLiteral("1"));
    QTest::keyClick(w->indicatorBox(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(),
             QStringLiteral("410指示符输入有误\n指示符1取值范围:UN\n指示符2取值范围:0-1\n"));
    w->indicatorBox()->selectAll();
    QTest::keyClicks(w->indicatorBox(), QStringLiteral(" 1"));
    QTest::keyClick(w->indicatorBox(), Qt::Key_Return);
    QCOMPARE(w->state().editrecord->Item(3)->indicator(), QStringLiteral(" 1"));
    QCOMPARE(agree(), QString());
    QTRY_VERIFY(w->contentBox()->hasFocus());

    // Leaving a changed tag asks; Cancel shows the field as it is.
    w->tagBox()->setFocus();
    w->tagBox()->selectAll();
    QTest::keyClicks(w->tagBox(), QStringLiteral("400"));
    m_env->messages().queueAnswer(Answer::Cancel);
    // Moving the focus with the mouse reason acts like a click elsewhere, which is what brings up
    // the question about the unsaved tag. The answer must be queued before this line.
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否保存已修改字段"));
    QCOMPARE(w->tagBox()->text(), QStringLiteral("410"));
    QCOMPARE(field->text(), QStringLiteral("410"));
    // OK commits it.
    w->tagBox()->setFocus();
    w->tagBox()->selectAll();
    QTest::keyClicks(w->tagBox(), QStringLiteral("400"));
    m_env->messages().queueAnswer(Answer::Ok);
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(field->text(), QStringLiteral("400"));
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;200 |a鲁迅|f1881-1936;400 |a周树人"));
    QCOMPARE(agree(), QString());
}

// Edits content at three levels: one subfield, a whole field, and a subfield whose text brings in
// further codes. After each commit record, grid and tree must agree, and a refused text must
// change none of them.
void FormgfTest::contentTypedAndCommitted()
{
    Formgf* w = openForEditing();
    QVERIFY(w);
    const auto agree = [w] { return authoritytest::recordInvariant(w->state(), w->grid(), w->treeModel()); };
    QHash<QString, int> runs;
    // Counters in place of the two commands show which one Ctrl+S reaches. In the content box it
    // has to save, while in tree and grid the same key adds a subfield.
    for (const char* name : {"mnuFileSave", "pop_addsubzd"})
        w->commands().add(QLatin1String(name), [&runs, name] { ++runs[QLatin1String(name)]; });
    platform::TreeNode* field = fieldNodeOf(w, QStringLiteral("200"));
    w->tvwdb_NodeClick(field->child(0));
    QVERIFY(!w->contentBox()->isReadOnly());
    w->contentBox()->setFocus();
    w->contentBox()->selectAll();
    QTest::keyClicks(w->contentBox(), QStringLiteral("Lu Xun "));
    QInputMethodEvent ime;
    // Chinese text reaches the box as an input method delivers it, as a commit string and not as
    // key presses.
    ime.setCommitString(QStringLiteral("鲁"));
    QApplication::sendEvent(w->contentBox(), &ime);
    // Ctrl+S saves from the content box, once; Ctrl+Z adds a subfield there.
    QTest::keyClick(w->contentBox(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(runs.value(QStringLiteral("mnuFileSave")), 1);
    QCOMPARE(runs.value(QStringLiteral("pop_addsubzd")), 0);
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    // Only the |a part is replaced; the |f after it keeps its place and text.
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral("|aLu Xun 鲁|f1881-1936"));
    QCOMPARE(agree(), QString());
    // Enter moves on to the next row.
    QCOMPARE(w->state().chosen.currentnode, field->child(1));
    // A delimiter with no code after it is refused: the record and the row keep their data.
    w->contentBox()->setFocus();
    w->contentBox()->selectAll();
    QTest::keyClicks(w->contentBox(), QStringLiteral("1881|"));
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("字段内容有误，无法识别子字段"));
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral("|aLu Xun 鲁|f1881-1936"));
    QCOMPARE(agree(), QString());
    // Enter goes nowhere after a refusal: the box keeps the text and the focus, the row shows the record's data.
    QCOMPARE(w->state().chosen.currentnode, field->child(1));
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->contentBox()));
    QCOMPARE(w->contentBox()->toPlainText(), QStringLiteral("1881|"));
    // The row is looked up by the node's key, since row numbers change as subfields come and go.
    QCOMPARE(w->grid().text(w->views().gridrowofkey(field->child(1)->key()), 5), QStringLiteral("1881-1936"));
    // Clicking the node again loads the stored data and drops the refused text, so the next edit
    // starts from "1881-1936".
    w->tvwdb_NodeClick(field->child(1));
    QCOMPARE(w->contentBox()->toPlainText(), QStringLiteral("1881-1936"));

    // Leaving a changed content asks; OK commits it without moving on.
    w->contentBox()->setFocus();
    w->contentBox()->selectAll();
    QTest::keyClicks(w->contentBox(), QStringLiteral("1881"));
    m_env->messages().queueAnswer(Answer::Ok);
    w->treeView().setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("是否保存已修改内容"));
    QCOMPARE(w->state().editrecord->Item(2)->content(), QStringLiteral("|aLu Xun 鲁|f1881"));
    // A commit made by leaving the box keeps the chosen node, whereas Enter moved from the |a to
    // the |f above.
    QCOMPARE(w->state().chosen.currentnode, field->child(1));
    QCOMPARE(agree(), QString());

    // A whole field's content: delimiters spaced, its subfield rows made again.
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("400")));
    w->contentBox()->setFocus();
    w->contentBox()->selectAll();
    QTest::keyClicks(w->contentBox(), QStringLiteral("|aZhou|cx"));
    QTest::keyClick(w->contentBox(), Qt::Key_Return);
    QCOMPARE(w->grid().text(w->views().gridrowofkey(fieldNodeOf(w, QStringLiteral("400"))->key()), 5),
             QStringLiteral("|a Zhou |c x"));
    // The field had a single |a; typing "|aZhou|cx" for the whole field must rebuild its rows, so
    // two child nodes are expected.
    QCOMPARE(fieldNodeOf(w, QStringLiteral("400"))->childCount(), 2);
    QCOMPARE(agree(), QString());

    // An authority 400 embeds no field: a delimiter typed into its data starts a
    // subfield as the saved file reads it, and one without a code is refused there too.
    const auto typeAndEnter = [w](const QString& text) {
        w->contentBox()->setFocus();
        w->contentBox()->selectAll();
        // Typing an empty string sends no key and the selected text would stay, so the box is
        // cleared with Backspace instead.
        if (text.isEmpty())
            QTest::keyClick(w->contentBox(), Qt::Key_Backspace);
        else
            QTest::keyClicks(w->contentBox(), text);
        QTest::keyClick(w->contentBox(), Qt::Key_Return);
    };
    platform::TreeNode* see = fieldNodeOf(w, QStringLiteral("400"));
    w->tvwdb_NodeClick(see->child(0));
    typeAndEnter(QStringLiteral("Li|"));
    QCOMPARE(m_env->messages().texts().last(), QStringLiteral("字段内容有误，无法识别子字段"));
    QCOMPARE(w->state().editrecord->Item(3)->content(), QStringLiteral("|aZhou|cx"));
    typeAndEnter(QStringLiteral("Li|cy"));
    // The text was typed into the |a, so the new |c with "y" goes directly behind it and before
    // the old |c with "x". The field now has three subfields.
    QCOMPARE(w->state().editrecord->Item(3)->content(), QStringLiteral("|aLi|cy|cx"));
    QCOMPARE(see->childCount(), 3);
    QCOMPARE(agree(), QString());

    // A field's content cleared takes the field out of record, tree and grid, as the save
    // would leave it out; the field was the last, so the record row is chosen.
    w->tvwdb_NodeClick(see);
    typeAndEnter(QString());
    QCOMPARE(recordTags(w), QStringLiteral("001 A000001;200 |aLu Xun 鲁|f1881"));
    // The 001 and the 200 are what remains under the record's node.
    QCOMPARE(w->treeModel().nodeAt(1)->childCount(), 2);
    QCOMPARE(w->state().chosen.currentnode, w->treeModel().nodeAt(1));
    QCOMPARE(agree(), QString());
    // 001 is not typed over.
    w->tvwdb_NodeClick(fieldNodeOf(w, QStringLiteral("001")));
    QVERIFY(w->contentBox()->isReadOnly());
}

QTEST_MAIN(FormgfTest)
#include "formgf_qtest.moc"
