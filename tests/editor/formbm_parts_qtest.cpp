// Parts of the real cataloguing window around its grid: the special-character
// commands over the picker, the notice button without a workflow, the tag and
// code columns wide enough for their texts in both layouts, a recent file that
// cannot be read, and the save dialog (its starting filter, its labels, the
// extension a bare name gets).

#include "FormbmGridSupport.h"

#include "aids/CatalogAids.h"
#include "editor/FileDialogs.h"
#include "editor/FormbmMenus.h"
#include "editor/QtFileDialogs.h"
#include "editor/RecordFiles.h"
#include "record/Iso2709Writer.h"
#include "platform/gui/ChunkedLineEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

using namespace editor;
using namespace gridqtest;

namespace {

// The picker answers by inserting its text at the caret it was given.
class PickingAids : public aids::CatalogAids
{
public:
    // One character by default, so an accepted pick made at caret 2 puts the caret at 3.
    QString insert = QStringLiteral("é");
    bool accept = true;
    // These three lists grow together, one entry per call of pickSpecialChar, so comparing one
    // with a one-element list also proves that the picker was asked exactly once.
    QStringList ranges;
    QStringList texts;
    QList<int> carets;
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        return {};
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString& range, const QString& text,
                                            int caret) override
    {
        // The call is recorded whatever accept says, so that a test of a cancelled pick can still
        // see that the picker was reached.
        ranges << range;
        texts << text;
        carets << caret;
        aids::SpecialCharResult result;
        result.accepted = accept;
        // The changed text and caret are filled in even when accept is false, so a caller that
        // ignores accepted would alter the cell and be noticed. For "中文书名" with caret 2 the result
        // is "中文é书名" with caret 3.
        result.text = QString(text).insert(caret, insert);
        result.caret = caret + int(insert.size());
        return result;
    }
    // From here on the overrides only satisfy the interface: the two editors answer as if
    // cancelled, and the others return an empty or false result or do nothing.
    QString editCodedField(QWidget*, const aids::CodedFieldRequest&) override { return aids::kDialogCancelled; }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

// Whether a grid cell shows its whole text, as the view draws it (the style's
// margins on both sides, the rest cut with "…").
bool showsWhole(Formbm& w, int row, int col)
{
    platform::GridView& view = w.gridView();
    const QString text = w.grid().text(row, col);
    // resolve keeps what the cell's font sets itself and takes the remaining attributes from the
    // view's font, so a bold cell is measured in bold.
    const QFont font = w.grid().cellFont(row, col).resolve(view.font());
    // One more pixel than the style's metric is taken on each side: a metric of 2 gives 2 * (2 +
    // 1) = 6, which leaves 34 pixels of a 40 pixel column.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    const int room = view.columnWidth(col) - margin;
    // elidedText returns its input unchanged when it fits, so equality means that nothing was cut.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, room) == text;
}

// Opens the content cell of the row for typing. The result is null when the opened editor is not a
// ChunkedLineEdit, so callers check it before use.
platform::ChunkedLineEdit* openContent(Formbm& w, int row)
{
    return qobject_cast<platform::ChunkedLineEdit*>(enter(w, row, ColContent));
}

} // namespace

// Each test, and each data row of a test, gets a new World from init. The scripted picker and file
// dialogs are members that are set back to their defaults there, and the world's services hold
// pointers to them.
class FormbmPartsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void specialCharactersGoIntoTheOpenCell_data();
    void specialCharactersGoIntoTheOpenCell();
    void cancelledPickerLeavesTheCell();
    void noticeButtonWaitsForTheWorkflow();
    void tagAndCodeColumnsShowTheirTexts();
    void unreadableRecentFileChangesNothing();
    void saveDialogStartsWithTheRecordsEncoding_data();
    void saveDialogStartsWithTheRecordsEncoding();
    void fileDialogLabelsAndExtensions();

private:
    // Declared before the two objects its services point to, it would be destroyed after them.
    // cleanup therefore releases it explicitly while both are still alive.
    std::unique_ptr<World> m_world;
    PickingAids m_aids;
    ScriptedFileDialogs m_files;
};

void FormbmPartsTest::init()
{
    m_world = std::make_unique<World>();
    // The folder is deleted when init returns, so a test must not expect to find anything under
    // this path.
    QTemporaryDir dir;
    // The settings go in before a test opens its window. They supply one group of special
    // characters and a notice server with its port, which the notice button test relies on.
    QVERIFY(editortest::importSettings(
        m_world->env.settings(), dir.path(),
        QStringLiteral("[QuillcatClient\\SpecialChar\\Member]\n拉丁字母=àáâãäåé\n"
                       "[QuillcatClient\\institution]\nNotifyURL=notice.example\nNotifyPort=210\n")));
    // Assigning a fresh object clears the recorded calls and undoes accept = false from an earlier
    // test, while the address given to the services stays the same.
    m_aids = PickingAids();
    m_world->services.cataloguing.aids = &m_aids;
    m_files = ScriptedFileDialogs();
    m_world->services.cataloguing.fileDialogs = &m_files;
}

void FormbmPartsTest::cleanup()
{
    m_world.reset();
}

void FormbmPartsTest::specialCharactersGoIntoTheOpenCell_data()
{
    // The column names must match the QFETCH names in the test. The rows differ in the range the
    // picker is asked for: "register" for the command special, "all" for the other two.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("range");
    QTest::newRow("menu 插入符号") << QStringLiteral("mnuInsertS") << QStringLiteral("all");
    QTest::newRow("toolbar specialall") << QStringLiteral("specialall") << QStringLiteral("all");
    QTest::newRow("toolbar special") << QStringLiteral("special") << QStringLiteral("register");
}

void FormbmPartsTest::specialCharactersGoIntoTheOpenCell()
{
    QFETCH(QString, command);
    QFETCH(QString, range);
    Formbm* w = m_world->open();
    QVERIFY(w);
    // The tools are off until a content cell is open.
    QVERIFY(!w->command(command)->isEnabled());
    // With a code, rowOf finds the subfield's row; without one it gives the row of the field
    // itself.
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    platform::ChunkedLineEdit* editor = openContent(*w, a200);
    QVERIFY(editor);
    QVERIFY(w->command(command)->isEnabled());
    // Between "中文" and "书名", so that an insertion at the start or the end would show up as a
    // different text.
    editor->setCursorPosition(2);
    QVERIFY(w->runCommand(command));
    QCOMPARE(m_aids.ranges, QStringList{range});
    QCOMPARE(m_aids.texts, QStringList{QStringLiteral("中文书名")});
    QCOMPARE(m_aids.carets, QList<int>{2});
    // The record takes the new text, and the cell is open again behind the inserted character.
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文é书名|f张三著"),
                              30000);
    // The grid is checked apart from the record, since either could be updated without the other.
    QCOMPARE(w->grid().text(a200, ColContent), QStringLiteral("中文é书名"));
    // The editor is looked up again because the one opened above may have been closed and replaced
    // when the text was taken over.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<platform::ChunkedLineEdit*>(w->gridEditing().editor()), 30000);
    editor = qobject_cast<platform::ChunkedLineEdit*>(w->gridEditing().editor());
    // Caret 2 plus the one inserted character gives 3. The position is waited for, as it may be
    // set only after the editor has appeared.
    QTRY_COMPARE_WITH_TIMEOUT(editor->cursorPosition(), 3, 30000);
    // If the reopened cell had its text selected, the next key typed would replace the whole
    // content.
    QVERIFY(!editor->hasSelectedText());
    QCOMPARE(editor->text(), QStringLiteral("中文é书名"));
}

void FormbmPartsTest::cancelledPickerLeavesTheCell()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    // The picker still returns the text with "é" in it, so the cell stays as it was only if the
    // command looks at accepted.
    m_aids.accept = false;
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    QVERIFY(openContent(*w, a200));
    QVERIFY(w->runCommand(QStringLiteral("mnuInsertS")));
    // Shows that the picker really was asked; without this, a command that did nothing would pass
    // the two checks below.
    QCOMPARE(m_aids.ranges.size(), 1);
    QCOMPARE(w->grid().text(a200, ColContent), QStringLiteral("中文书名"));
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名|f张三著"));
}

void FormbmPartsTest::noticeButtonWaitsForTheWorkflow()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    // A notice server is set, but nothing would take the exchange after the connect.
    QVERIFY(!w->command(QStringLiteral("viewnotify"))->isEnabled());
    // Running the command by name must be refused as well, not just shown as disabled.
    QVERIFY(!w->runCommand(QStringLiteral("viewnotify")));
    QVERIFY(!w->state().upload.noticesession);
}

void FormbmPartsTest::tagAndCodeColumnsShowTheirTexts()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int f200 = rowOf(*w, QStringLiteral("200"));
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    struct Cell
    {
        int row;
        int col;
    };
    // Each of the three columns is checked on row 0 and on a row of field 200. The code is taken
    // from the |a row, while the tag and indicators are on the field's own row.
    const QList<Cell> cells = {{0, ColTag},    {0, ColIndicators},    {0, ColCode},
                               {f200, ColTag}, {f200, ColIndicators}, {a200, ColCode}};
    // Full-screen as a record opens, the normal layout, and full-screen again.
    for (int layout = 0; layout < 3; ++layout) {
        for (const Cell& c : cells)
            QVERIFY2(showsWhole(*w, c.row, c.col),
                     qPrintable(QStringLiteral("layout %1: %2 in a column %3 pixels wide")
                                    .arg(layout)
                                    .arg(w->grid().text(c.row, c.col))
                                    .arg(w->gridView().columnWidth(c.col))));
        // Switching at the end of each round gives the layouts in turn: round 0 as opened, round 1
        // after one switch, round 2 after two. A column width lost on the way back is thus caught
        // too.
        w->switchFullScreen();
    }
}

void FormbmPartsTest::unreadableRecentFileChangesNothing()
{
    // The record is handed over in the usmarc format and has no file of its own, so a failed read
    // that reset the format or the origin would be visible.
    ColfieldPtr record = editortest::makeRecord(QStringLiteral("usmarc"),
                                                {{"000", "", "nam  a "},
                                                 {"008", "", "260309s2025    xx            000 0 eng d"},
                                                 {"245", "10", "|aTitle /|cAuthor."}});
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = record;
    handover.handoverFormat = QStringLiteral("usmarc");
    m_world->env.opener().openCatalogWindow(handover);
    Formbm* w = nullptr;
    // The window is reached through the shell's table, scanned from slot 1. Entries that are no
    // Formbm are skipped by the cast, and the last match is kept.
    auto& table = shell::shellState().windows.catalogWindows;
    for (int slot = 1; slot < int(table.windows.size()); ++slot)
        if (auto* window = qobject_cast<Formbm*>(table.windows[slot].data()))
            w = window;
    QVERIFY(w);
    const QString title = w->windowTitle();
    const QString leader = w->grid().text(rowOf(*w, QStringLiteral("000")), ColContent);
    // A copy, not a reference: otherwise the comparisons below would hold the state against
    // itself.
    const EditorState before = w->state();
    const QString unreadable = m_world->env.userDataFolder() + QStringLiteral("gone/missing.csl");
    // The path reaches the command through the text of the menu item, behind its "&1 " prefix.
    w->command(QStringLiteral("mnulastfile1"))->setText(QStringLiteral("&1 ") + unreadable);
    w->command(QStringLiteral("mnulastfile1"))->setVisible(true);
    // True means only that the command ran; the failed read shows itself in the message checked
    // next.
    QVERIFY(w->runCommand(QStringLiteral("mnulastfile1")));
    QVERIFY(!m_world->env.messages().shown.isEmpty());
    EditorState& s = w->state();
    QCOMPARE(s.marcformat, before.marcformat);
    QCOMPARE(s.kind.formatindex, before.kind.formatindex);
    QCOMPARE(s.kind.langgroup, before.kind.langgroup);
    QCOMPARE(s.kind.doctype, before.kind.doctype);
    QCOMPARE(s.origin.recordfile, before.origin.recordfile);
    QCOMPARE(s.origin.handedover, before.origin.handedover);
    QCOMPARE(s.editrecord, before.editrecord);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->grid().text(rowOf(*w, QStringLiteral("000")), ColContent), leader);
    // 保存 still takes a MARC 21 name.
    const QString saved = m_world->env.userDataFolder() + QStringLiteral("kept.usf");
    // The answer has to be queued before the command runs, because the scripted dialog is asked
    // during the command.
    m_files.queue(saved);
    QVERIFY(w->runCommand(QStringLiteral("mnusaveas1")));
    QVERIFY(QFile::exists(saved));
    QVERIFY(!m_world->env.messages().texts().contains(QStringLiteral("文件名有误，请重新选择！")));
}

void FormbmPartsTest::saveDialogStartsWithTheRecordsEncoding_data()
{
    // The expected filter is a zero-based index that follows the extension of the record's file:
    // .csl gives 0, .csu 1 and .csf 2, the last for both simple text and export.
    QTest::addColumn<QString>("recordfile");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("filter");
    QTest::newRow("a GBK file") << QStringLiteral("r.csl") << QStringLiteral("mnusaveas1") << 0;
    QTest::newRow("a UCS-2 file") << QStringLiteral("r.csu") << QStringLiteral("mnusaveas1") << 1;
    QTest::newRow("a UTF-8 file, simple text") << QStringLiteral("r.csf") << QStringLiteral("mnusaveas2") << 2;
    QTest::newRow("a UTF-8 file, export") << QStringLiteral("r.csf") << QStringLiteral("mnuexport") << 2;
}

void FormbmPartsTest::saveDialogStartsWithTheRecordsEncoding()
{
    QFETCH(QString, recordfile);
    QFETCH(QString, command);
    QFETCH(int, filter);
    Formbm* w = m_world->open();
    QVERIFY(w);
    // Just the name is set and the test creates no such file, so the starting filter has to come
    // from the name.
    w->state().origin.recordfile = m_world->env.userDataFolder() + recordfile;
    QVERIFY(w->runCommand(command));
    // No answer is queued: what counts is the request that the command made, which the scripted
    // dialogs keep.
    QCOMPARE(m_files.requests.size(), 1);
    QCOMPARE(m_files.requests.first().filterIndex, filter);
}

void FormbmPartsTest::fileDialogLabelsAndExtensions()
{
    // Labels that show their pattern keep it once.
    const QStringList filters = QtFileDialogs::nameFilters(QStringLiteral(
        "usmarc record GBK Text (*.usl)|*.usl|cnmarc record simple Text (*.col)| *.col|模板文件|*.cmu"));
    // The input alternates label and pattern, so six parts give three filters. The space before
    // the second pattern is dropped, and just the third label, which shows no pattern, gets one
    // added.
    QCOMPARE(filters, (QStringList{QStringLiteral("usmarc record GBK Text (*.usl)"),
                                   QStringLiteral("cnmarc record simple Text (*.col)"),
                                   QStringLiteral("模板文件 (*.cmu)")}));
    struct Case
    {
        const char* path;
        const char* filter;
        const char* result;
    };
    // A bare name takes the filter's whole pattern, even a double one such as .csl.txt. A name
    // with an extension keeps it although the filter says otherwise, a dot in the folder does not
    // count as one, and an empty path stays empty.
    const Case cases[] = {
        {"/t/x", "usmarc unicode(UCS-2) Text (*.usu)", "/t/x.usu"},
        {"/t/x", "cnmarc record GBK Text (*.csl.txt)", "/t/x.csl.txt"},
        {"/t/x.csf", "cnmarc record GBK Text (*.csl)", "/t/x.csf"},
        {"/t.d/x", "usmarc (*.usf)", "/t.d/x.usf"},
        {"", "usmarc (*.usf)", ""},
    };
    for (const Case& c : cases)
        QCOMPARE(QtFileDialogs::withFilterExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.filter)),
                 QString::fromUtf8(c.result));

    // The toolkit's dialog itself: the requested filter is shown, a bare name gets its extension.
    QTemporaryDir dir;
    FileRequest request;
    request.folder = dir.path() + QLatin1Char('/');
    request.save = true;
    request.filter = QStringLiteral(
        "cnmarc record GBK Text (*.csl)|*.csl|cnmarc unicode(UCS-2) Text (*.csu)|*.csu");
    // Zero-based, so this asks for the second pair, the .csu one, which a dialog that ignored the
    // index would not show.
    request.filterIndex = 1;
    QString shownFilter;
    // askFile blocks until the dialog is closed, so the dialog has to be operated from a timer
    // that fires inside its event loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog is not up yet; the next tick, 50 milliseconds later, looks again.
        if (!dialog)
            return;
        // Stopped before the dialog is touched, so that no further tick can enter this code while
        // accept is running.
        poll.stop();
        shownFilter = dialog->selectedNameFilter();
        // Typed into the name box, as a user does (selectFile leaves a focused box alone).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("bare"));
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own handling still runs.
        static_cast<QDialog*>(dialog)->accept(); // as its Save button does
    });
    poll.start(50);
    QtFileDialogs toolkit;
    const QString path = toolkit.askFile(nullptr, request);
    QCOMPARE(shownFilter, QStringLiteral("cnmarc unicode(UCS-2) Text (*.csu)"));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("bare.csu"));
}

QTEST_MAIN(FormbmPartsTest)
#include "formbm_parts_qtest.moc"
