// The real cataloguing window's grid typed into with QTest keys in full-screen
// editing: the tag cell takes digits only, Delete in 001 is discarded, 005 may
// not be changed, an untouched added row goes, a new subfield picked as "b" is
// stored as "|b", a bad indicator keeps the cursor with its message, and a
// context menu offers its items by row. A cell editor shows its cell's text in
// the cell's font and colours; a printable key on a closed cell opens its
// editor with that key; inside the editor Ctrl+A, C, V, X and Z are the line
// editor's; the cursor follows a field that a new tag moved; and the code
// editor of a new subfield opens with its text selected, so a typed code replaces it.
// The selected cell, rendered, shows its text in the selection colours however
// the user got there (a click, an arrow key, an edit committed with Enter, the
// window in the background, the code column, a long content). A code erased in its
// editor after Tab committed the cell in place is judged when the cell is left. A
// click whose press gives up an untouched added row above it edits the row clicked,
// and so does a double click whose second press lands on the row the shift brought
// under the mouse, or a press dragged off its row before its release. A field add
// given up in the boxes leaves the next subfield add a subfield's, in either layout.
// A tag typed into the row that was current before 打开最近文件 made the views again
// retags that row's field.

#include "editing/NodeKey.h"
#include "FormbmGridSupport.h"
#include "RecordInvariant.h"

#include "editor/FormbmMenus.h"
#include "editor/FileDialogs.h"
#include "editor/RowMarks.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/ChunkedTextEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

using namespace editor;
using namespace gridqtest;
using platform::TreeNode;

namespace {

double luminance(QRgb rgb)
{
    return (0.2126 * qRed(rgb) + 0.7152 * qGreen(rgb) + 0.0722 * qBlue(rgb)) / 255.0;
}

// The current cell as the grid paints it, inside its grid lines and focus frame.
QImage renderedCurrentCell(platform::GridView& view)
{
    const QRect cell = view.visualRect(view.currentIndex()).adjusted(3, 3, -3, -3);
    return view.viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour most of the image is painted in.
QRgb dominantColour(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return best;
}

// The style may shade its selection a little.
bool nearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12
           && std::abs(qBlue(a) - qBlue(b)) <= 12;
}

// Pixels that stand out from the background as text does.
int textPixels(const QImage& image, QRgb background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += std::abs(luminance(image.pixel(x, y)) - luminance(background)) > 0.3 ? 1 : 0;
    return count;
}

// Add subfield (Ctrl+Z) on 200 $a: the code editor of the row it opens, or null.
QComboBox* addSubfieldBefore200a(Formbm& w)
{
    if (!place(w, rowOf(w, QStringLiteral("200"), QStringLiteral("|a")), ColContent))
        return nullptr;
    QTest::keyClick(&w.gridView(), Qt::Key_Z, Qt::ControlModifier);
    if (!QTest::qWaitFor([&w] { return w.state().pending.add.waits; }, 30000))
        return nullptr;
    return qobject_cast<QComboBox*>(w.gridEditing().editor());
}

} // namespace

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
    void openEditorShowsItsCell();
    void printableKeyOpensTheEditor_data();
    void printableKeyOpensTheEditor();
    void editingKeysBelongToTheEditor_data();
    void editingKeysBelongToTheEditor();
    void cursorFollowsAFieldItsTagMoved();
    void selectedCellShowsItsText_data();
    void selectedCellShowsItsText();
    void codeCellLeftForTheTreeShowsItsCode();
    void codeErasedAfterTabIsJudgedWhenLeft();
    void clickUnderAGivenUpRowCommitsTheRowClicked();
    void doubleClickOnAnotherRowMakesItCurrent_data();
    void doubleClickOnAnotherRowMakesItCurrent();
    void pressDraggedOffItsRowMakesThePressedRowCurrent();
    void subfieldAddAfterAFieldAddGivenUp_data();
    void subfieldAddAfterAFieldAddGivenUp();
    void tagTypedAfterTheLastFileReadAgainRetagsTheRowsField();

private:
    std::unique_ptr<World> m_world;
    editor::ScriptedFileDialogs m_files; // outlives the world's windows
};

void FormbmGridTest::tagCellTakesDigitsOnly()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int f701 = rowOf(*w, QStringLiteral("701"));
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, f701, ColTag));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);   // refused: the whole tag stays selected
    QTest::keyClick(editor, Qt::Key_Right); // passes: the cursor goes to the end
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
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(
        enter(*w, rowOf(*w, QStringLiteral("001")), ColContent));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->text(), QStringLiteral("012000001"));

    editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, rowOf(*w, QStringLiteral("005")), ColContent));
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
    QTRY_VERIFY_WITH_TIMEOUT(w->state().pending.add.waits, 30000);
    QCOMPARE(w->grid().rows(), rows + 1);
    QVERIFY(w->gridEditing().editor());
    // Leave the new row without typing.
    enter(*w, rowOf(*w, QStringLiteral("701")), ColContent);
    QCOMPARE(w->grid().rows(), rows);
    QVERIFY(!w->state().pending.add.waits);
    QCOMPARE(w->state().editrecord->count(), 5);
}

void FormbmGridTest::newSubfieldPickedAsBStoredWithDelimiter()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addSubfield")))
        QSKIP("no add-subfield command in this build");
    QComboBox* combo = addSubfieldBefore200a(*w);
    QVERIFY(combo);
    QVERIFY(combo->findText(QStringLiteral("b")) >= 0);
    // The code offered is selected: the typed "b" replaces it.
    QTRY_VERIFY_WITH_TIMEOUT(combo->hasFocus(), 30000);
    QCOMPARE(combo->currentText(), QStringLiteral("a"));
    QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("a"));
    QTest::keyClicks(combo, QStringLiteral("b"));
    QCOMPARE(combo->currentText(), QStringLiteral("b"));
    const int added = w->state().pending.add.row;
    // Leaving the code cell stores the code with its delimiter.
    QTest::keyClick(combo, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w->grid().text(added, ColCode), QStringLiteral("|b"), 30000);
    auto* content = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, added, ColContent));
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
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, f200, ColIndicators));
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
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, a200, ColContent));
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
    QVERIFY(!w->state().layout.fullscreen);
    const int f200 = rowOf(*w, QStringLiteral("200"));
    QTest::mouseClick(w->gridView().viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->gridView().cellRect(f200, ColContent).center());
    auto* box = w->findChild<platform::ChunkedTextEdit*>(QStringLiteral("rtx1"));
    QVERIFY(box);
    QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), QStringLiteral("|a中文书名|f张三著"), 30000);
    box->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 30000);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("x"));
    m_world->env.messages().queueAnswer(platform::Answer::Cancel);
    w->gridView().setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(m_world->env.messages().texts().contains(QStringLiteral("是否保存已修改内容")),
                             30000);
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名|f张三著"));
    QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText(), QStringLiteral("|a中文书名|f张三著"), 30000);
}

namespace {

// The lightness range (0 to 255) of the picture's pixels inside rect: what an eye
// can tell apart there.
int lightnessRange(const QImage& picture, const QRect& rect)
{
    int lightest = 0;
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom() && y < picture.height(); ++y)
        for (int x = rect.left(); x <= rect.right() && x < picture.width(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    return lightest - darkest;
}

} // namespace

void FormbmGridTest::openEditorShowsItsCell()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, a200, ColContent));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("中文书名"));
    const platform::GridModel& grid = w->grid();
    const QFont cellFont = grid.hasCellFont(a200, ColContent) ? grid.cellFont(a200, ColContent)
                                                              : w->gridView().font();
    QCOMPARE(editor->font().family(), cellFont.family());
    QCOMPARE(editor->font().pointSizeF(), cellFont.pointSizeF());
    if (grid.cellBackColor(a200, ColContent).isValid())
        QCOMPARE(editor->palette().color(QPalette::Base), grid.cellBackColor(a200, ColContent));
    // The text must be seen, selected or not: where it stands the picture has
    // dark and light pixels, not a box of one grey.
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), 30000);
    const QImage shown = editor->grab().toImage();
    const int width = editor->fontMetrics().horizontalAdvance(editor->text());
    const QRect textArea(6, 5, width - 6, editor->height() - 10);
    if (qEnvironmentVariableIsSet("QUILLON_SHOTS"))
        shown.save(QStringLiteral("/tmp/editor-shown.png"));
    QVERIFY2(lightnessRange(shown, textArea) > 100, "the editor hides its text");
}

void FormbmGridTest::printableKeyOpensTheEditor_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("shown");  // the editor's text after the keys
    QTest::addColumn<QString>("stored"); // the field after Enter; empty: not checked

    QTest::newRow("a subfield's data") << "200"
                                       << "|a" << int(ColContent) << "New" << true << "New"
                                       << "1 |aNew|f张三著";
    QTest::newRow("input-method text") << "200"
                                       << "|a" << int(ColContent) << "ime:书名" << true << "书名"
                                       << "1 |a书名|f张三著";
    QTest::newRow("a tag") << "701"
                           << "" << int(ColTag) << "702" << true << "702"
                           << "";
    QTest::newRow("a subfield code") << "200"
                                     << "|f" << int(ColCode) << "b" << true << "b"
                                     << "";
    QTest::newRow("a field's text") << "701"
                                    << "" << int(ColContent) << "|aLi Si" << true << "|aLi Si"
                                    << " 0|aLi Si";
    QTest::newRow("the caption") << "200"
                                 << "" << int(ColCaption) << "x" << false << ""
                                 << "";
    QTest::newRow("a field that may not be changed") << "005"
                                                     << "" << int(ColContent) << "1" << true << "20260309101010.0"
                                                     << "";
}

void FormbmGridTest::printableKeyOpensTheEditor()
{
    QFETCH(QString, tag);
    QFETCH(QString, code);
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(bool, opens);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int row = rowOf(*w, tag, code);
    QVERIFY(place(*w, row, col));
    QVERIFY(!w->gridEditing().editor());
    // The keys go to the grid, as a user types on a cell without F2 first.
    w->gridView().setFocus();
    if (keys.startsWith(QLatin1String("ime:"))) {
        QInputMethodEvent ime;
        ime.setCommitString(keys.mid(4));
        QApplication::sendEvent(&w->gridView(), &ime);
    } else {
        typeAsUser(*w, keys);
    }
    QWidget* editor = w->gridEditing().editor();
    QCOMPARE(editor != nullptr, opens);
    if (!editor)
        return;
    const QString text = qobject_cast<QComboBox*>(editor)
                             ? qobject_cast<QComboBox*>(editor)->currentText()
                             : qobject_cast<platform::ChunkedLineEdit*>(editor)->text();
    QCOMPARE(text, shown);
    if (stored.isEmpty())
        return;
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(*w, tag), stored, 30000);
}

void FormbmGridTest::editingKeysBelongToTheEditor_data()
{
    // Keys typed into the open editor of 200 $a ("中文书名", all selected).
    QTest::addColumn<QString>("script"); // k: a key chord, t: text
    QTest::addColumn<QString>("shown");

    QTest::newRow("Ctrl+A selects all") << "k:End k:Ctrl+A t:Z"
                                        << "Z";
    QTest::newRow("Ctrl+Z undoes the typing") << "t:x k:Ctrl+Z"
                                              << "中文书名";
    QTest::newRow("Ctrl+X cuts, Ctrl+V pastes") << "k:Ctrl+X t:y k:Ctrl+V"
                                                << "y中文书名";
    QTest::newRow("Ctrl+C copies") << "k:Ctrl+C k:End k:Ctrl+V"
                                   << "中文书名中文书名";
}

void FormbmGridTest::editingKeysBelongToTheEditor()
{
    QFETCH(QString, script);
    QFETCH(QString, shown);
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int rows = w->grid().rows();
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, a200, ColContent));
    QVERIFY(editor);
    for (const QString& step : script.split(QLatin1Char(' '))) {
        const QString what = step.mid(2);
        if (step.startsWith(QLatin1String("t:"))) {
            QTest::keyClicks(editor, what);
            continue;
        }
        const QKeySequence chord(what);
        QTest::keyClick(editor, chord[0].key(), chord[0].keyboardModifiers());
    }
    QCOMPARE(w->gridEditing().editor(), editor);
    QCOMPARE(editor->text(), shown);
    QVERIFY(!w->state().pending.add.waits);
    QCOMPARE(w->grid().rows(), rows);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a%1|f张三著").arg(shown),
                              30000);
    QCOMPARE(w->grid().rows(), rows);
}

void FormbmGridTest::cursorFollowsAFieldItsTagMoved()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addField")))
        QSKIP("no add-field command in this build");
    QVERIFY(place(*w, rowOf(*w, QStringLiteral("200")), ColCaption));
    QTest::keyClick(&w->gridView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().pending.add.waits, 30000);
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(w->gridEditing().editor());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("701"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The record keeps 701 behind 200: the new field's row is there, and so is the cursor.
    int added = -1;
    for (int r = 2; r < w->grid().rows(); ++r)
        if (w->grid().text(r, ColTag) == QLatin1String("701") && w->grid().text(r, ColContent).isEmpty())
            added = r;
    QVERIFY(added > rowOf(*w, QStringLiteral("200")));
    QTRY_COMPARE_WITH_TIMEOUT(w->gridView().row(), added, 30000);
    QCOMPARE(w->gridView().col(), int(ColIndicators));
    // What is typed next goes into the new field.
    typeAsUser(*w, QStringLiteral("_1"));
    QVERIFY(w->gridEditing().editor());
    QTest::keyClick(w->gridEditing().editor(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(
        fieldText(*w, QStringLiteral("701")).split(QLatin1Char(';')).contains(QStringLiteral(" 1")), 30000);
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名|f张三著"));
}

void FormbmGridTest::selectedCellShowsItsText_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action :
         {"click", "arrow down", "enter after an edit", "arrow after an edit", "window in the background",
          "code column", "long content", "normal layout", "selection in the cell's colour"})
        QTest::newRow(action) << QString::fromUtf8(action);
}

void FormbmGridTest::selectedCellShowsItsText()
{
    QFETCH(QString, action);
    const QByteArray longTitle = "|a" + QStringLiteral("中文书名").repeated(40).toUtf8() + "|f张三著";
    Formbm* w = m_world->open(
        editortest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012000001"},
                                                          {"005", "", "20260309101010.0"},
                                                          {"200", "1 ", longTitle.constData()},
                                                          {"701", " 0", "|a张三|4著"}}));
    QVERIFY(w);
    platform::GridView& view = w->gridView();
    const int f701 = rowOf(*w, QStringLiteral("701"));
    const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    QWidget other;
    if (action == QLatin1String("click")) {
        QVERIFY(place(*w, f701, ColContent));
    } else if (action == QLatin1String("arrow down")) {
        QVERIFY(place(*w, f701 - 1, ColTag));
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.row(), f701);
    } else if (action.endsWith(QLatin1String("after an edit"))) {
        // The commit marks the row changed: the grid's own colours change under the cursor.
        auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, a200, ColContent));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("New title"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w->grid().text(a200, ColContent), QStringLiteral("New title"));
        if (action.startsWith(QLatin1String("arrow")))
            QTest::keyClick(&view, Qt::Key_Down);
        QVERIFY(!w->gridEditing().editor());
    } else if (action == QLatin1String("window in the background")) {
        QVERIFY(place(*w, f701, ColContent));
        other.show();
        other.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), 30000);
    } else if (action == QLatin1String("code column")) {
        QVERIFY(place(*w, rowOf(*w, QStringLiteral("701"), QStringLiteral("|4")), ColCode));
    } else if (action == QLatin1String("long content")) {
        QVERIFY(place(*w, a200, ColContent));
    } else if (action == QLatin1String("normal layout")) {
        w->switchFullScreen();
        QVERIFY(!w->state().layout.fullscreen);
        QVERIFY(place(*w, f701, ColContent));
    } else {
        // A subfield row is white: a white selection would hide the cell.
        QVERIFY(place(*w, a200, ColContent));
        w->gridEditing().setSelectionColour(0xFFFFFF);
    }
    QVERIFY(view.selectionModel()->isSelected(view.currentIndex()));

    const QImage cell = renderedCurrentCell(view);
    QVERIFY(!cell.isNull());
    const QRgb background = dominantColour(cell);
    const QRgb selection = QApplication::palette().color(QPalette::Highlight).rgb() & 0xFFFFFF;
    QVERIFY2(nearColour(background, selection),
             qPrintable(QStringLiteral("the cell is painted in #%1, not the selection colour #%2")
                            .arg(background, 6, 16, QLatin1Char('0'))
                            .arg(selection, 6, 16, QLatin1Char('0'))));
    QVERIFY2(textPixels(cell, background) > 5, "the selected cell shows no text");
}

void FormbmGridTest::codeCellLeftForTheTreeShowsItsCode()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int code = rowOf(*w, QStringLiteral("701"), QStringLiteral("|4"));
    // The open code editor shows the bare letter; the click moves the cursor to 200.
    QVERIFY(qobject_cast<QComboBox*>(enter(*w, code, ColCode)));
    platform::KeyedTreeView& tree = w->treeView();
    const QModelIndex node = w->treeModel().modelIndex(
        w->treeModel().find(editing::nodekey(w->grid().rowData(rowOf(*w, QStringLiteral("200"))).toLongLong())));
    QVERIFY(node.isValid() && tree.isVisible());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualRect(node).center());
    QTRY_COMPARE_WITH_TIMEOUT(w->gridView().row(), rowOf(*w, QStringLiteral("200")), 30000);
    QCOMPARE(w->grid().text(code, ColCode), QStringLiteral("|4"));
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
    QCOMPARE(fieldText(*w, QStringLiteral("701")), QStringLiteral(" 0|a张三|4著"));
}

void FormbmGridTest::codeErasedAfterTabIsJudgedWhenLeft()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addField")))
        QSKIP("no add-field command in this build");
    // A new field's row given up by 恢复原记录: the commit Tab runs next ends the
    // cell's edit as it ends that row, and leaves the code editor open.
    QVERIFY(enter(*w, rowOf(*w, QStringLiteral("200")), ColCaption) == nullptr);
    QTest::keyClick(&w->gridView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().pending.add.waits, 30000);
    m_world->env.messages().queueAnswer(platform::Answer::Ok);
    QVERIFY(w->runCommand(QStringLiteral("mnurestore")));
    const int code = rowOf(*w, QStringLiteral("701"), QStringLiteral("|4"));
    auto* combo = qobject_cast<QComboBox*>(enter(*w, code, ColCode));
    QVERIFY(combo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w->gridEditing().editor() == combo);
    combo->lineEdit()->end(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    const QString left = combo->currentText();
    QVERIFY(left == QStringLiteral("|") || left.isEmpty());
    // Leaving the cell: what the editor holds reaches the record only through a commit,
    // which keeps the code; a closed cell shows the code held.
    enter(*w, code, ColCaption);
    if (!w->gridEditing().editor())
        QCOMPARE(w->grid().text(code, ColCode), QStringLiteral("|4"));
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
    QCOMPARE(fieldText(*w, QStringLiteral("701")), QStringLiteral(" 0|a张三|4著"));
}

void FormbmGridTest::clickUnderAGivenUpRowCommitsTheRowClicked()
{
    // A subfield with a blank code, whose commit is refused ("||" is no code).
    Formbm* w = m_world->open(editortest::makeRecord(QStringLiteral("cnmarc"),
                                                     {{"001", "", "012000001"}, {"200", "1 ", "|a中文书名| x"}}));
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addSubfield")))
        QSKIP("no add-subfield command in this build");
    QComboBox* combo = addSubfieldBefore200a(*w);
    QVERIFY(combo);
    QTest::keyClicks(combo, QStringLiteral("|"));
    // The press leaves the added row with a bare delimiter for its code, which gives it
    // up: the rows under it move up, the one pressed under the cursor, and the release
    // falls on the row below it.
    platform::GridView& view = w->gridView();
    const int pressed = rowOf(*w, QStringLiteral("200"), QStringLiteral("| "));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.cellRect(pressed, ColCode).center());
    QTRY_VERIFY_WITH_TIMEOUT(!w->state().pending.add.waits, 30000);
    QCOMPARE(view.row(), rowOf(*w, QStringLiteral("200"), QStringLiteral("| ")));
    // A key on the closed code cell marks it, and the move it makes commits it: for the
    // row clicked, not for the row current before.
    QTest::keyClick(&view, Qt::Key_Left, Qt::AltModifier);
    const int open = w->gridEditing().editor() ? view.row() : w->state().selection.chosen.cursorrow;
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel(), open),
             QString());
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名| x"));
}

void FormbmGridTest::doubleClickOnAnotherRowMakesItCurrent_data()
{
    // A double click where the grid stands with the added row of Add subfield before
    // 200 $a waiting with "|" typed for its code; Add subfield then puts its row where the cursor landed:
    // behind a field's last subfield, in front of a subfield. Rows by tag and code.
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("landed");
    QTest::addColumn<QString>("addedBelow");

    QTest::newRow("onto the next field's row") << "200 |f" << int(ColCaption) << "701"
                                               << "701 |4";
    QTest::newRow("onto the next subfield's code") << "200 |a" << int(ColCode) << "200 |f"
                                                   << "200 |a";
}

void FormbmGridTest::doubleClickOnAnotherRowMakesItCurrent()
{
    QFETCH(QString, pressed);
    QFETCH(int, col);
    QFETCH(QString, landed);
    QFETCH(QString, addedBelow);
    const auto rowNamed = [](Formbm& w, const QString& name) {
        return rowOf(w, name.section(QLatin1Char(' '), 0, 0), name.section(QLatin1Char(' '), 1));
    };
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addSubfield")))
        QSKIP("no add-subfield command in this build");
    QComboBox* combo = addSubfieldBefore200a(*w);
    QVERIFY(combo);
    QTest::keyClicks(combo, QStringLiteral("|"));
    platform::GridView& view = w->gridView();
    const QPoint at = view.cellRect(rowNamed(*w, pressed), col).center();
    // The first press leaves the added row with a bare delimiter for its code, which gives
    // it up: the rows under it move up, the one pressed with the cursor, and the release
    // falls on the row below it.
    // The double click's second press lands there, a row the cursor has not been on.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY_WITH_TIMEOUT(!w->state().pending.add.waits, 30000);
    QCOMPARE(view.row(), rowNamed(*w, pressed));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(view.row(), rowNamed(*w, landed));
    QCOMPARE(view.col(), col);
    // Add subfield works on the row the cursor is on, not on the row pressed first.
    const int expected = rowNamed(*w, addedBelow) + 1;
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().pending.add.waits, 30000);
    QCOMPARE(w->state().pending.add.row, expected);
    QCOMPARE(view.row(), expected);
    QCOMPARE(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |a中文书名|f张三著"));
    QCOMPARE(fieldText(*w, QStringLiteral("701")), QStringLiteral(" 0|a张三|4著"));
}

void FormbmGridTest::pressDraggedOffItsRowMakesThePressedRowCurrent()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addSubfield")))
        QSKIP("no add-subfield command in this build");
    platform::GridView& view = w->gridView();
    const int pressed = rowOf(*w, QStringLiteral("200"));
    const int released = rowOf(*w, QStringLiteral("701"));
    QVERIFY(w->state().selection.chosen.currentrow != pressed);
    // The press moves the cursor; the release on another row gives no click.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.cellRect(pressed, ColCaption).center());
    QTest::mouseMove(view.viewport(), view.cellRect(released, ColCaption).center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                        view.cellRect(released, ColCaption).center());
    QCOMPARE(view.row(), pressed);
    QCOMPARE(w->state().selection.chosen.currentrow, pressed);
    // Add subfield works on the row the cursor is on: behind the last subfield of 200.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(w->state().pending.add.waits, 30000);
    QCOMPARE(w->state().pending.add.row, rowOf(*w, QStringLiteral("200"), QStringLiteral("|f")) + 1);
    QCOMPARE(view.row(), w->state().pending.add.row);
}

void FormbmGridTest::subfieldAddAfterAFieldAddGivenUp_data()
{
    QTest::addColumn<bool>("byEnter");    // the empty tag box given up by Enter, or by leaving it
    QTest::addColumn<bool>("fullscreen"); // the layout the subfield is added in
    QTest::newRow("tag box left, boxes") << false << false;
    QTest::newRow("tag box left, full screen") << false << true;
    QTest::newRow("Enter in the tag box, boxes") << true << false;
    QTest::newRow("Enter in the tag box, full screen") << true << true;
}

void FormbmGridTest::subfieldAddAfterAFieldAddGivenUp()
{
    QFETCH(bool, byEnter);
    QFETCH(bool, fullscreen);
    Formbm* w = m_world->open();
    QVERIFY(w);
    if (!w->actions().available(QStringLiteral("addField"))
        || !w->actions().available(QStringLiteral("addSubfield")))
        QSKIP("no add commands in this build");
    // A field add in the boxes, its tag box untouched.
    w->switchFullScreen();
    QVERIFY(!w->state().layout.fullscreen);
    TreeNode* f200 = w->treeModel().find(w->navigator().fieldnodekey(QStringLiteral("200"), 1));
    QVERIFY(f200);
    w->tvwdb_NodeClick(f200);
    QVERIFY(w->runCommand(QStringLiteral("mnuEditInsertWord")));
    auto* tagBox = w->findChild<QLineEdit*>(QStringLiteral("maskedbox1"));
    QVERIFY(tagBox);
    QVERIFY(w->state().pending.add.waitsForField());
    tagBox->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(tagBox->hasFocus(), 30000);
    QVERIFY(w->state().pending.add.waitsForField());
    if (byEnter)
        QTest::keyClick(tagBox, Qt::Key_Return);
    else
        w->treeView().setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!w->state().pending.add.waits, 30000);
    QCOMPARE(w->state().editrecord->count(), 5);

    // The next add is a subfield's, in front of 200 $a.
    const QString before = fieldText(*w, QStringLiteral("200"));
    if (fullscreen) {
        w->switchFullScreen();
        QVERIFY(w->state().layout.fullscreen);
        const int a200 = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
        QComboBox* combo = addSubfieldBefore200a(*w);
        QVERIFY(w->state().pending.add.waitsForSubfield());
        QCOMPARE(w->state().pending.add.row, a200);
        QCOMPARE(w->gridView().row(), a200);
        QCOMPARE(w->gridView().col(), int(ColCode));
        QVERIFY(combo);
        QTRY_VERIFY_WITH_TIMEOUT(combo->hasFocus(), 30000);
        QTest::keyClicks(combo, QStringLiteral("b"));
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w->grid().text(a200, ColCode), QStringLiteral("|b"), 30000);
        QCOMPARE(RowMarks(w->grid()).kind(a200, QString()), RowKind::Subfield);
        QTRY_COMPARE_WITH_TIMEOUT(fieldText(*w, QStringLiteral("200")), QStringLiteral("1 |b|a中文书名|f张三著"),
                                  30000);
    } else {
        // The boxes take the code: no grid row opens, the record waits for it.
        w->tvwdb_NodeClick(f200->child(0));
        QVERIFY(w->runCommand(QStringLiteral("mnuEditInsertSubword")));
        QVERIFY(w->state().pending.add.waitsForSubfield());
        QCOMPARE(w->state().pending.add.row, 0);
        QCOMPARE(fieldText(*w, QStringLiteral("200")), before);
    }
    QCOMPARE(w->state().editrecord->count(), 5);
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
}

void FormbmGridTest::tagTypedAfterTheLastFileReadAgainRetagsTheRowsField()
{
    m_world->services.cataloguing.fileDialogs = &m_files;
    // With its leader the record is shown in the rows its file is shown in.
    Formbm* w = m_world->open(
        editortest::makeRecord(QStringLiteral("cnmarc"), {{"000", "", "     nam0 22     450 "},
                                                          {"001", "", "012000001"},
                                                          {"099", "  ", "|aMRV 012000001|bu"},
                                                          {"200", "1 ", "|a中文书名|f张三著"},
                                                          {"701", " 0", "|a张三|4著"}}));
    QVERIFY(w);
    const int f200 = rowOf(*w, QStringLiteral("200"));
    m_files.queue(m_world->env.userDataFolder() + QStringLiteral("again.csf"));
    QVERIFY(w->runCommand(QStringLiteral("mnusaveas1")));
    QVERIFY(w->command(QStringLiteral("mnulastfile1"))->isVisible());
    // A bad indicator typed into 200 keeps the cursor there, and a double click on 701
    // is refused, its press and its second press alike; no release follows the second.
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, f200, ColIndicators));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9_"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(w->gridView().row(), f200);
    platform::GridView& view = w->gridView();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                       view.cellRect(rowOf(*w, QStringLiteral("701")), ColCaption).center());
    QCOMPARE(w->gridView().row(), f200);
    // 打开最近文件 makes the views again: they choose no node, and the row number stays,
    // so a press on that row is no change of row.
    QVERIFY(w->runCommand(QStringLiteral("mnulastfile1")));
    QCOMPARE(rowOf(*w, QStringLiteral("200")), f200);
    QCOMPARE(w->state().selection.chosen.currentrow, f200);
    QVERIFY(!w->state().selection.chosen.currentnode);
    QVERIFY(enter(*w, f200, ColTag));
    typeAsUser(*w, QStringLiteral("701"));
    QTest::keyClick(w->gridEditing().editor(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(*w, QStringLiteral("200")), QString(), 30000);
    const QStringList f701 = fieldText(*w, QStringLiteral("701")).split(QLatin1Char(';'));
    QVERIFY(f701.contains(QStringLiteral("1 |a中文书名|f张三著")));
    QVERIFY(f701.contains(QStringLiteral(" 0|a张三|4著")));
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
}

QTEST_MAIN(FormbmGridTest)
#include "formbm_grid_qtest.moc"
