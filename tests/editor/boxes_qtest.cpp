// The real cataloguing window's box panel, typed into with QTest keys and
// input-method events: content, tag and indicator edits reach the record, a
// refused key changes nothing, Cancel at the save prompt keeps the record, the
// vocabulary popup from a small reference database writes its term, and the
// help commands hand their page to the web page window.

#include "EditorTestSupport.h"
#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "editor/EditorWindows.h"
#include "editor/Formbm.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace editor;
using editortest::makeRecord;
using platform::TreeNode;

namespace {

// Settings in the text form that importSettings reads. Field 200 lists 0 and 1 for its first
// indicator, so the 0 typed in indicatorsAndTag is a legal value. A blank is a listed value for
// the second one.
const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nindicator1=0,1\nindicator2= \n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\005]\nnosubfieldflag=True\n");

// Each row is tag, indicators and content. The tests name subfields by child index and compare
// whole strings, so reordering a row breaks them: 200 has |a as child 0 and |f as child 1, and
// child 1 of 701 is |4.
ColfieldPtr record()
{
    return makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012000001"},
                                                 {"005", "", "20260309"},
                                                 {"200", "1 ", "|a中文书名|f张三著"},
                                                 {"701", " 0", "|a张三|4著"}});
}

// Reads the first field with this tag and joins indicators and content with "#", so a blank
// indicator stays visible, as in "1 #|a...". An absent tag gives a null string, which fails
// against the non-empty texts expected here. The const_cast only allows the call to state();
// nothing is changed.
QString fieldText(const Formbm& window, const QString& tag)
{
    for (const FieldPtr& f : const_cast<Formbm&>(window).state().editrecord->fields())
        if (f->id() == tag)
            return f->indicator() + QLatin1Char('#') + f->content();
    return QString();
}

} // namespace

// QtTest runs init() before and cleanup() after each test slot, so each test starts with its own
// environment and record.
class BoxesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedContentReachesTheRecord();
    void inputMethodTextIsTyping();
    void indicatorsAndTag();
    void cancelAtTheSavePromptKeepsTheRecord();
    void vocabularyTermIsWritten();
    void helpPagesGoToThePageWindow();

private:
    Formbm* open();
    // A child of -1 selects the field row itself; 0 and up select one of its subfields.
    void select(Formbm* window, const QString& tag, int child = -1);
    // Looks a widget up by object name and type together; both must match, or findChild returns
    // null.
    template <typename Box>
    Box* box(Formbm* window, const char* name)
    {
        return window->findChild<Box*>(QLatin1String(name));
    }
    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    std::unique_ptr<editortest::WindowServices> m_services;
    // Filled by the page window callback set in init(): the number of calls in this test, and the
    // address and caption of the latest one.
    int m_pages = 0;
    QString m_pageUrl;
    QString m_pageCaption;
};

void BoxesTest::init()
{
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    // The services are built on the environment, so the environment has to exist first.
    m_services = std::make_unique<editortest::WindowServices>(*m_env);
    registerWindows(m_env->windows(), *m_services);
    m_pages = 0;
    // Stands in for the real page window: a help command's address and caption are recorded, and
    // no page is opened.
    m_env->windows().setPageWindow([this](QWidget*, const QString& url, const QString& caption) {
        ++m_pages;
        m_pageUrl = url;
        m_pageCaption = caption;
    });
    // The shell state is shared by the whole process, so it is pointed at this test's folders
    // again each time. vocabularyTermIsWritten puts its database in the same program folder.
    shell::ProgramFolders& folders = shell::shellState().folders;
    folders.programFolder = m_env->programFolder();
    folders.userDataFolder = m_env->userDataFolder();
    // The settings are in place before a test opens its window.
    QVERIFY(editortest::importSettings(m_env->settings(), m_env->root(), kConfig));
}

void BoxesTest::cleanup()
{
    // The windows close while the environment whose opener created them still exists.
    editortest::closeAllFormbmWindows();
    m_env.reset();
}

// Hands a fresh record to the catalogue opener, then finds the resulting window in the shell's
// table. It returns null when no Formbm is there, so callers verify the pointer before they use
// it.
Formbm* BoxesTest::open()
{
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = record();
    handover.handoverFormat = QStringLiteral("cnmarc");
    m_env->opener().openCatalogWindow(handover);
    auto& table = shell::shellState().windows.catalogWindows;
    // Goes from the highest slot down to 1 and leaves slot 0 out. An empty slot or another kind of
    // window gives null from qobject_cast and is passed over.
    for (int slot = table.windows.size() - 1; slot >= 1; --slot) {
        if (auto* window = qobject_cast<Formbm*>(table.windows[slot].data())) {
            window->show();
            // Widgets only gain keyboard focus in an active window, and the tests wait on
            // hasFocus().
            window->activateWindow();
            // The boxes belong to the normal layout.
            if (window->state().layout.fullscreen)
                window->switchFullScreen();
            return window;
        }
    }
    return nullptr;
}

// Finds the first occurrence of the tag in the tree and calls the click handler directly. The tree
// then takes the focus, so that a test's later setFocus() on a box is a real move into it.
void BoxesTest::select(Formbm* window, const QString& tag, int child)
{
    TreeNode* node = window->treeModel().find(window->navigator().fieldnodekey(tag, 1));
    QVERIFY(node);
    if (child >= 0)
        node = node->child(child);
    window->tvwdb_NodeClick(node);
    window->treeView().setFocus();
    // Focus may arrive only after events have been processed, so it is polled for, not checked
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(window->treeView().hasFocus(), 30000);
}

void BoxesTest::typedContentReachesTheRecord()
{
    Formbm* window = open();
    QVERIFY(window);
    QVERIFY(window->contentBox());
    select(window, QStringLiteral("200"), 0);
    auto* rtx1 = box<platform::ChunkedTextEdit>(window, "rtx1");
    rtx1->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(rtx1->hasFocus(), 30000);
    // With everything selected, the typed text replaces the old title instead of adding to it.
    rtx1->selectAll();
    QTest::keyClicks(rtx1, QStringLiteral("New title  "));
    // Typing sets the mark to "1", the sign of an uncommitted edit. This has to be checked before
    // Enter commits the text.
    QCOMPARE(window->contentBox()->mark, QStringLiteral("1"));
    QTest::keyClick(rtx1, Qt::Key_Return);
    // The data keeps its trailing blanks, as every commit keeps them.
    QCOMPARE(fieldText(*window, QStringLiteral("200")), QStringLiteral("1 #|aNew title  |f张三著"));
    // Enter moved on to the next row without a line break in the box.
    QCOMPARE(window->state().selection.chosen.currentnode,
             window->treeModel().find(window->navigator().fieldnodekey(QStringLiteral("200"), 1))->child(1));
    QVERIFY(!rtx1->toPlainText().contains(QLatin1Char('\n')));
    // Enter commits without asking, unlike leaving the box, which brings up the save prompt.
    QVERIFY(m_env->messages().texts().isEmpty());
}

void BoxesTest::inputMethodTextIsTyping()
{
    Formbm* window = open();
    QVERIFY(window);
    auto* rtx1 = box<platform::ChunkedTextEdit>(window, "rtx1");
    struct Case
    {
        const char* tag;
        int child;
        bool accepted;
    };
    // The order matters: the 200 case commits with Enter before 005 is selected. An uncommitted
    // edit would bring up the save prompt on the way and spoil the message check of the second
    // case.
    const Case cases[] = {{"200", 1, true}, {"005", -1, false}};
    for (const Case& c : cases) {
        m_env->messages().shown.clear();
        select(window, QString::fromUtf8(c.tag), c.child);
        // A disabled widget cannot take the focus. Enabling the box makes sure that the refusal on
        // 005 comes from the key rules.
        rtx1->setEnabled(true);
        rtx1->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(rtx1->hasFocus(), 30000);
        // At the end of the text the committed character is simply appended, which is what the
        // comparison with "before" expects.
        rtx1->moveCursor(QTextCursor::End);
        const QString before = rtx1->toPlainText();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("编"));
        // sendEvent delivers at once, so the text and messages can be compared on the next lines
        // without waiting.
        QApplication::sendEvent(rtx1, &commit);
        QCOMPARE(rtx1->toPlainText(), c.accepted ? before + QStringLiteral("编") : before);
        QCOMPARE(m_env->messages().texts(), c.accepted ? QStringList() : QStringList{QStringLiteral("无权修改")});
        if (c.accepted) {
            QTest::keyClick(rtx1, Qt::Key_Return);
            QCOMPARE(fieldText(*window, QStringLiteral("200")), QStringLiteral("1 #|a中文书名|f张三著编"));
        }
    }
}

void BoxesTest::indicatorsAndTag()
{
    Formbm* window = open();
    QVERIFY(window);
    select(window, QStringLiteral("200"));
    auto* tagBox = box<QLineEdit>(window, "maskedbox1");
    auto* indicatorBox = box<QLineEdit>(window, "maskedbox2");
    // A letter never reaches the tag box.
    tagBox->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(tagBox->hasFocus(), 30000);
    // Moves the cursor to the end and drops the selection.
    tagBox->end(false);
    QTest::keyClicks(tagBox, QStringLiteral("x"));
    QCOMPARE(tagBox->text(), QStringLiteral("200"));
    // One indicator typed and Enter: stored with a blank, shown as "0_".
    indicatorBox->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(indicatorBox->hasFocus(), 30000);
    indicatorBox->selectAll();
    QTest::keyClicks(indicatorBox, QStringLiteral("0"));
    QTest::keyClick(indicatorBox, Qt::Key_Return);
    QCOMPARE(fieldText(*window, QStringLiteral("200")), QStringLiteral("0 #|a中文书名|f张三著"));
    // The same blank has two forms: "0 " in the record, "0_" in the grid.
    QCOMPARE(window->grid().text(window->state().selection.chosen.currentrow, ColIndicators),
             QStringLiteral("0_"));
    // Enter in the indicator box passes the focus on to the content box.
    QTRY_VERIFY_WITH_TIMEOUT(box<platform::ChunkedTextEdit>(window, "rtx1")->hasFocus(), 30000);
    QVERIFY(m_env->messages().texts().isEmpty());
}

void BoxesTest::cancelAtTheSavePromptKeepsTheRecord()
{
    Formbm* window = open();
    QVERIFY(window);
    select(window, QStringLiteral("200"), 0);
    auto* rtx1 = box<platform::ChunkedTextEdit>(window, "rtx1");
    rtx1->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(rtx1->hasFocus(), 30000);
    QTest::keyClicks(rtx1, QStringLiteral("zz"));
    // The answer is queued before the focus moves, because leaving the edited box is what raises
    // the prompt.
    m_env->messages().queueAnswer(platform::Answer::Cancel);
    window->treeView().setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(m_env->messages().texts(), QStringList{QStringLiteral("是否保存已修改内容")}, 30000);
    QCOMPARE(fieldText(*window, QStringLiteral("200")), QStringLiteral("1 #|a中文书名|f张三著"));
    // The typed "zz" is gone as well: Cancel shows the stored text again.
    QCOMPARE(rtx1->toPlainText(), QStringLiteral("中文书名"));
}

void BoxesTest::vocabularyTermIsWritten()
{
    {
        // The inner block ends the lives of db and q before removeDatabase(), which Qt requires of
        // a connection that is to be removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        // Despite its extension this is an SQLite file, made with the QSQLITE driver.
        db.setDatabaseName(m_env->programFolder() + QStringLiteral("mervodata.mdb"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE controlledvol (field TEXT, value TEXT, subvalue TEXT)")));
        // The field column joins tag and code, so 7014 serves |4 of 701. The second row's comma
        // list becomes a submenu with two entries.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO controlledvol VALUES ('7014', '编', NULL), "
                                      "('7014', '译', '译,合译'), ('7014', '自拟', NULL)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    Formbm* window = open();
    QVERIFY(window);
    select(window, QStringLiteral("701"), 1);
    window->pop_controlledvol_Click();
    QMenu* menu = window->vocabularyPopup();
    QVERIFY(menu);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
    const QList<QAction*> items = menu->actions();
    // One item for each row of the table; item 1 carries the submenu made from "译,合译".
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(1)->menu()->actions().size(), 2);
    menu->close();
    // The second submenu entry is 合译, which replaces 著 in |4 and leaves |a as it was.
    items.at(1)->menu()->actions().at(1)->trigger();
    QCOMPARE(fieldText(*window, QStringLiteral("701")), QStringLiteral(" 0#|a张三|4合译"));
    QCOMPARE(window->grid().text(window->state().selection.chosen.currentrow, ColContent), QStringLiteral("合译"));
    // "自拟" opens the content for typing with its text selected; the record waits for the commit.
    window->pop_controlledvol_Click();
    // The popup is fetched again after the second click instead of reusing the earlier pointer.
    QMenu* again = window->vocabularyPopup();
    QVERIFY(again);
    again->close();
    again->actions().at(2)->trigger();
    auto* rtx1 = box<platform::ChunkedTextEdit>(window, "rtx1");
    QTRY_VERIFY_WITH_TIMEOUT(rtx1->hasFocus(), 30000);
    QCOMPARE(rtx1->textCursor().selectedText(), QStringLiteral("合译"));
    QCOMPARE(fieldText(*window, QStringLiteral("701")), QStringLiteral(" 0#|a张三|4合译"));
}

void BoxesTest::helpPagesGoToThePageWindow()
{
    Formbm* window = open();
    QVERIFY(window);
    select(window, QStringLiteral("200"), 0);
    window->pop_HelpMarc_Click();
    QCOMPARE(m_pageUrl, QStringLiteral("https://www.loc.gov/marc/bibliographic/bd200.html"));
    QCOMPARE(m_pageCaption, QStringLiteral("MARC21 Format"));
    window->pop_RDAtoolkit_Click();
    // Tag and code come from the selected row: 200 and its first subfield give tag=200 and
    // subfld=a.
    QCOMPARE(m_pageUrl, QStringLiteral("https://access.rdatoolkit.org/?encode=marc&rec=Bib&tag=200&subfld=a"));
    // Two commands, two calls: neither opened a page twice.
    QCOMPARE(m_pages, 2);
}

// Supplies main() with a QApplication. The moc include after it is needed because a Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(BoxesTest)
#include "boxes_qtest.moc"
