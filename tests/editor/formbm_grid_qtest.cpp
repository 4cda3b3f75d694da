// The real cataloguing window's grid typed into with QTest keys in full-screen
// editing: the tag cell takes digits only, Delete in 001 is discarded, 005 may
// not be changed, an untouched added row goes, a new subfield picked as "b" is
// stored as "|b", a bad indicator keeps the cursor with its message, and a
// context menu offers its items by row.

#include "FormbmGridSupport.h"

#include "editor/FormbmMenus.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

using namespace editor;
using namespace gridqtest;

class FormbmGridTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_world = std::make_unique<World>(); }
    void cleanup() { m_world.reset(); }
    void tagCellTakesDigitsOnly();
    void protectedContentRefusesKeys();
    void untouchedAddedRowLeavesNoField();
    void newSubfieldPickedAsBStoredWithDelimiter();
    void badIndicatorKeepsTheCursor();
    void contentTypedAndCommittedByEnter();
    void contextMenuOnlyFromTheCaptionColumn();
    void cancelAtTheSaveQuestionKeepsTheRecord();

private:
    std::unique_ptr<World> m_world;
};

void FormbmGridTest::tagCellTakesDigitsOnly()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int f701 = rowOf(*w, QStringLiteral("701"));
    auto* editor = qobject_cast<QLineEdit*>(enter(*w, f701, ColTag));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);       // refused: the whole tag stays selected
    QTest::keyClick(editor, Qt::Key_Right);     // passes: the cursor goes to the end
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QCOMPARE(editor->text(), QStringLiteral("70"));
    QTest::keyClicks(editor, QStringLiteral("2"));
    QCOMPARE(editor->text(), QStringLiteral("702"));
    QCOMPARE(w->grid().cellData(f701, ColTag).toInt(), 1);
}

void FormbmGridTest::protectedContentRefusesKeys()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    auto* editor = qobject_cast<QLineEdit*>(enter(*w, rowOf(*w, QStringLiteral("001")), ColContent));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->text(), QStringLiteral("012000001"));

    editor = qobject_cast<QLineEdit*>(enter(*w, rowOf(*w, QStringLiteral("005")), ColContent));
    QVERIFY(editor);
    m_world->env.messages().shown.clear();
    QTest::keyClicks(editor, QStringLiteral("1"));
    QCOMPARE(editor->text(), QStringLiteral("20260309101010.0"));
    QCOMPARE(m_world->env.messages().texts(), QStringList{QStringLiteral("无权修改")});
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(editor, &ime);
    QCOMPARE(editor->text(), QStringLiteral("20260309101010.0"));
    QCOMPARE(m_world->env.messages().texts().size(), 2);
    QCOMPARE(fieldText(*w, QStringLiteral("005")), QStringLiteral("20260309101010.0"));
}

void FormbmGridTest::untouchedAddedRowLeavesNoField()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addField")))
        QSKIP("no add-field command in this build");
    const int rows = w->grid().rows();
    const int f200 = rowOf(*w, QStringLiteral("200"));
    QVERIFY(enter(*w, f200, ColCaption) == nullptr);
    QTest::keyClick(&w->gridView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().adding, 30000);
    QCOMPARE(w->grid().rows(), rows + 1);
    QVERIFY(w->gridEditing().editor());
    // Leave the new row without typing.
    enter(*w, rowOf(*w, QStringLiteral("701")), ColContent);
    QCOMPARE(w->grid().rows(), rows);
    QVERIFY(!w->state().adding);
    QCOMPARE(w->state().editrecord->count(), 5);
}

void FormbmGridTest::newSubfieldPickedAsBStoredWithDelimiter()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addSubfield")))
        QSKIP("no add-subfield command in this build");
    QWidget* editor = enter(*w, rowOf(*w, QStringLiteral("200"), QStringLiteral("|a")), ColContent);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().adding, 30000);
    auto* combo = qobject_cast<QComboBox*>(w->gridEditing().editor());
    QVERIFY(combo);
    QVERIFY(combo->findText(QStringLiteral("b")) >= 0);
    combo->setCurrentText(QStringLiteral("b"));
    const int added = w->state().addedrow;
    // Leaving the code cell stores the code with its delimiter.
    QTest::keyClick(combo, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w->grid().text(added, ColCode), QStringLiteral("|b"), 30000);
    auto* content = qobject_cast<QLineEdit*>(enter(*w, added, ColContent));
    QVERIFY(content);
    QTest::keyClicks(content, QStringLiteral("text"));
    QTest::keyClick(content, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(fieldText(*w, QStringLiteral("200")).contains(QStringLiteral("|btext")), 30000);
}

void FormbmGridTest::badIndicatorKeepsTheCursor()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int f200 = rowOf(*w, QStringLiteral("200"));
    auto* editor = qobject_cast<QLineEdit*>(enter(*w, f200, ColIndicators));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9_"));
    m_world->env.messages().shown.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!m_world->env.messages().texts().isEmpty());
    QVERIFY(m_world->env.messages().texts().first().contains(QStringLiteral("指示符输入有误")));
    QCOMPARE(w->gridView().row(), f200);
    QCOMPARE(w->gridView().col(), int(ColIndicators));
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名|f张三著"));
}

void FormbmGridTest::contentTypedAndCommittedByEnter()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    auto* editor = qobject_cast<QLineEdit*>(enter(*w, a200, ColContent));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("New title"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |aNew title|f张三著"));
    // Enter in content goes to the next row.
    QCOMPARE(w->gridView().row(), a200 + 1);
}

void FormbmGridTest::contextMenuOnlyFromTheCaptionColumn()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int f200 = rowOf(*w, QStringLiteral("200"));
    QMenu* menu = w->menus().popupMenu();
    enter(*w, f200, ColContent);
    emit w->gridView().customContextMenuRequested(w->gridView().cellRect(f200, ColContent).center());
    QVERIFY(!menu->isVisible());
    enter(*w, f200, ColCaption);
    emit w->gridView().customContextMenuRequested(w->gridView().cellRect(f200, ColCaption).center());
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
    // No MARC 21 help for a CNMARC record; the record has a union number.
    QVERIFY(!w->menus().item(QStringLiteral("pop_HelpMarc"))->isVisible());
    QVERIFY(w->menus().item(QStringLiteral("pop_ReportRecord"))->isVisible());
    menu->hide();
}

void FormbmGridTest::cancelAtTheSaveQuestionKeepsTheRecord()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    w->switchFullScreen();
    QVERIFY(!w->state().fullscreen);
    const int f200 = rowOf(*w, QStringLiteral("200"));
    QTest::mouseClick(w->gridView().viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->gridView().cellRect(f200, ColContent).center());
    auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("rtx1"));
    QVERIFY(box);
    QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), QStringLiteral("|a中文书名|f张三著"), 30000);
    box->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 30000);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("x"));
    m_world->env.messages().queueAnswer(platform::Answer::Cancel);
    w->gridView().setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(m_world->env.messages().texts().contains(QStringLiteral("是否保存已修改内容")), 30000);
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名|f张三著"));
    QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), QStringLiteral("|a中文书名|f张三著"), 30000);
}

QTEST_MAIN(FormbmGridTest)
#include "formbm_grid_qtest.moc"
