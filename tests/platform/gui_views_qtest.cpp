// The grid and tree views driven by real mouse and key events: the order of the
// cursor events, a refused move by mouse and by keyboard, swallowed keys, the
// hidden rows and columns the cursor passes over, and the tree's node events.

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/WindowsColor.h"

#include <QHeaderView>
#include <QtTest>

using namespace platform;
using Relation = KeyedTreeModel::Relation;

class GuiViewsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickGivesBeforeLeaveEnterInOrder();
    void refusedMouseMoveKeepsTheCursor();
    void refusedKeyMoveKeepsTheCursor();
    void clickAfterARefusedDoubleClickIsAClick();
    void keysPassOverHiddenRowsAndColumns();
    void swallowedKeysDoNotMoveTheCursor();
    void layoutFollowsTheModel();
    void rowsRemovedUnderTheCursorEnterAfterTheChange();
    void headingPressDoesNotMoveTheCursor();
    void treeNodeClickByMouseAndKey();
    void treeExpandAndCollapse();
    void treeSpaceTicksByTheRule();

private:
    void clickCell(int row, int col)
    {
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(row, col).center());
    }
    QPoint nodeCentre(const char* key) const
    {
        return m_tree->visualRect(m_tree->tree()->modelIndex(m_tree->tree()->find(key))).center();
    }

    std::unique_ptr<GridView> m_grid;
    std::unique_ptr<KeyedTreeView> m_tree;
    QStringList m_log;
    int m_refusedRow = -1;
};

// A grid of 6 rows and 4 columns with a fixed heading row and column; row 3 and
// column 2 are hidden. Every grid event is logged; moves to m_refusedRow are refused.
void GuiViewsTest::init()
{
    m_log.clear();
    m_refusedRow = -1;
    m_grid = std::make_unique<GridView>();
    GridModel* grid = m_grid->grid();
    grid->setCols(4);
    grid->setRows(6);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col)
            grid->setText(row, col, QStringLiteral("%1,%2").arg(row).arg(col));
    grid->setRowHeight(3, 0);
    grid->setColWidth(2, 0);
    auto cell = [](int row, int col) { return QStringLiteral("%1,%2").arg(row).arg(col); };
    connect(m_grid.get(), &GridView::beforeRowColChange, this,
            [=, this](int oldRow, int oldCol, int newRow, int newCol, bool& cancel) {
                m_log << QStringLiteral("before ") + cell(oldRow, oldCol) + QLatin1Char('>')
                             + cell(newRow, newCol);
                cancel = newRow == m_refusedRow;
            });
    connect(m_grid.get(), &GridView::leaveCell, this, [=, this](int r, int c) { m_log << "leave " + cell(r, c); });
    connect(m_grid.get(), &GridView::enterCell, this, [=, this](int r, int c) { m_log << "enter " + cell(r, c); });
    connect(m_grid.get(), &GridView::cellClicked, this,
            [=, this](int r, int c) { m_log << "click " + cell(r, c); });
    connect(m_grid.get(), &GridView::cellDoubleClicked, this,
            [=, this](int r, int c) { m_log << "dbl " + cell(r, c); });
    m_grid->resize(600, 400);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get(), 30000));
    m_grid->setCurrentCell(1, 1);
    QCOMPARE(m_log, QStringList{"enter 1,1"}); // moves by code are not asked
    m_log.clear();
    m_grid->setFocus();
}

void GuiViewsTest::cleanup()
{
    m_grid.reset();
    m_tree.reset();
}

void GuiViewsTest::clickGivesBeforeLeaveEnterInOrder()
{
    clickCell(2, 3);
    QCOMPARE(m_log, (QStringList{"before 1,1>2,3", "leave 1,1", "enter 2,3", "click 2,3"}));
    QCOMPARE(m_grid->row(), 2);
    QCOMPARE(m_grid->col(), 3);
    m_log.clear();
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(2, 3).center());
    QVERIFY(m_log.contains("dbl 2,3"));
    QVERIFY(!m_log.join(' ').contains("before")); // the current cell is not left
}

void GuiViewsTest::refusedMouseMoveKeepsTheCursor()
{
    m_refusedRow = 2;
    clickCell(2, 3);
    QCOMPARE(m_log, QStringList{"before 1,1>2,3"});
    QCOMPARE(m_grid->row(), 1);
    QCOMPARE(m_grid->col(), 1);
    QVERIFY(m_grid->selectionModel()->isSelected(m_grid->grid()->cellIndex(1, 1)));
    m_log.clear();
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(2, 1).center());
    QCOMPARE(m_grid->row(), 1);
    QVERIFY(!m_log.join(' ').contains("dbl"));
    QVERIFY(!m_log.join(' ').contains("enter"));
    // Dragging from the current cell onto another one does not move the cursor either.
    QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(1, 1).center());
    QMouseEvent drag(QEvent::MouseMove, QPointF(m_grid->cellRect(4, 1).center()),
                     m_grid->viewport()->mapToGlobal(QPointF(m_grid->cellRect(4, 1).center())), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(m_grid->viewport(), &drag);
    QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(4, 1).center());
    QCOMPARE(m_grid->row(), 1);
}

// A refused double click ends on a press whose release may never come (QTest sends
// none, a message box shown by the refusal takes it): the next click let through
// is still clicked.
void GuiViewsTest::clickAfterARefusedDoubleClickIsAClick()
{
    m_refusedRow = 2;
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(2, 1).center());
    QCOMPARE(m_grid->row(), 1);
    m_refusedRow = -1;
    m_log.clear();
    clickCell(4, 1);
    QCOMPARE(m_log, (QStringList{"before 1,1>4,1", "leave 1,1", "enter 4,1", "click 4,1"}));
}

void GuiViewsTest::refusedKeyMoveKeepsTheCursor()
{
    m_refusedRow = 2;
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_log, QStringList{"before 1,1>2,1"});
    QCOMPARE(m_grid->row(), 1);
    QTest::keyClick(m_grid.get(), Qt::Key_Right);
    QCOMPARE(m_grid->col(), 3); // column moves are asked the same way and allowed
    QCOMPARE(m_log.last(), QStringLiteral("enter 1,3"));
    m_refusedRow = -1;
    m_log.clear();
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_log, (QStringList{"before 1,3>2,3", "leave 1,3", "enter 2,3"}));
}

void GuiViewsTest::keysPassOverHiddenRowsAndColumns()
{
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_grid->row(), 4); // row 3 has height 0
    QTest::keyClick(m_grid.get(), Qt::Key_Right);
    QCOMPARE(m_grid->col(), 3); // column 2 has width 0
    QTest::keyClick(m_grid.get(), Qt::Key_Up);
    QCOMPARE(m_grid->row(), 2);
    QTest::keyClick(m_grid.get(), Qt::Key_Up);
    QCOMPARE(m_grid->row(), 1); // the fixed row is not a cursor cell
}

void GuiViewsTest::swallowedKeysDoNotMoveTheCursor()
{
    QList<std::pair<int, Qt::KeyboardModifiers>> keys;
    connect(m_grid.get(), &GridView::keyDown, this,
            [&keys](int key, Qt::KeyboardModifiers modifiers, bool& swallow) {
                keys.append({key, modifiers});
                swallow = key == Qt::Key_Down;
            });
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_grid->row(), 1);
    QVERIFY(m_log.isEmpty());
    QTest::keyClick(m_grid.get(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(m_grid->col(), 3);
    using Key = std::pair<int, Qt::KeyboardModifiers>;
    QCOMPARE(keys.first(), Key(Qt::Key_Down, Qt::NoModifier));
    QCOMPARE(keys.last(), Key(Qt::Key_Right, Qt::ShiftModifier)); // after the Shift key itself
}

void GuiViewsTest::layoutFollowsTheModel()
{
    GridModel* grid = m_grid->grid();
    QVERIFY(m_grid->horizontalHeader()->isVisible());
    QVERIFY(m_grid->verticalHeader()->isVisible());
    QCOMPARE(m_grid->horizontalHeader()->height(), twipsToPixels(grid->rowHeight(0)));
    QCOMPARE(m_grid->verticalHeader()->width(), twipsToPixels(grid->colWidth(0)));
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("0,1"));
    QVERIFY(m_grid->isRowHidden(2));    // grid row 3
    QVERIFY(m_grid->isColumnHidden(1)); // grid column 2
    QCOMPARE(m_grid->rowHeight(0), twipsToPixels(GridModel::kDefaultRowHeight));
    grid->setRowHeight(1, 560);
    QCOMPARE(m_grid->rowHeight(0), twipsToPixels(560));
    grid->insertGridRows(2, 1); // the hidden row moves down with its setting
    QVERIFY(m_grid->isRowHidden(3));
    QVERIFY(!m_grid->isRowHidden(2));
    grid->setRowHeight(4, -1);
    QVERIFY(!m_grid->isRowHidden(3));
    // Rows 1..6 now hold 1 (tall), 2, new, 3 (hidden again), 4, 5; sorting them
    // backwards moves the hidden row and the tall one with their contents.
    grid->setRowHeight(4, 0);
    const QStringList keys{"6", "5", "4", "3", "2", "1"};
    for (int row = 1; row <= 6; ++row)
        grid->setText(row, 3, keys[row - 1]);
    grid->sortRows(3);
    QCOMPARE(grid->text(3, 0), QStringLiteral("3,0"));
    for (int section = 0; section < 6; ++section)
        QCOMPARE(m_grid->isRowHidden(section), section == 2);
    QCOMPARE(m_grid->rowHeight(5), twipsToPixels(560)); // grid row 1 went last
    QCOMPARE(m_grid->rowHeight(0), twipsToPixels(GridModel::kDefaultRowHeight));
    grid->setFixedRows(0);
    QVERIFY(!m_grid->horizontalHeader()->isVisible());
    QVERIFY(m_grid->isColumnHidden(1)); // a reset keeps the columns' settings
}

void GuiViewsTest::headingPressDoesNotMoveTheCursor()
{
    QList<std::pair<int, int>> pressed;
    connect(m_grid.get(), &GridView::headingPressed, this, [&pressed](int row, int col) {
        pressed.append({row, col});
    });
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows); // rows may be picked whole
    QHeaderView* columns = m_grid->horizontalHeader();
    QHeaderView* rows = m_grid->verticalHeader();
    QTest::mouseClick(columns->viewport(), Qt::LeftButton, {},
                      QPoint(columns->sectionViewportPosition(2) + columns->sectionSize(2) / 2,
                             columns->height() / 2));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2));
    QCOMPARE(pressed, (QList<std::pair<int, int>>{{0, 3}, {2, 0}}));
    QCOMPARE(m_grid->row(), 1);
    QCOMPARE(m_grid->col(), 1);
    QVERIFY(m_log.isEmpty());
}

// A tree of a root with hosts a (database a1) and b.
static std::unique_ptr<KeyedTreeView> makeTree(QStringList& log)
{
    auto view = std::make_unique<KeyedTreeView>();
    KeyedTreeModel* tree = view->tree();
    TreeNode* root = tree->add(nullptr, Relation::Last, "r", "host&database");
    tree->add(tree->add(root, Relation::Child, "a", "a"), Relation::Child, "a1", "a1");
    tree->add(root, Relation::Child, "b", "b");
    QObject::connect(view.get(), &KeyedTreeView::nodeClick, [&log](TreeNode* n) { log << "click " + n->key(); });
    QObject::connect(view.get(), &KeyedTreeView::nodeExpand, [&log](TreeNode* n) { log << "expand " + n->key(); });
    QObject::connect(view.get(), &KeyedTreeView::nodeCollapse,
                     [&log](TreeNode* n) { log << "collapse " + n->key(); });
    view->resize(300, 300);
    view->show();
    return view;
}

void GuiViewsTest::treeNodeClickByMouseAndKey()
{
    m_tree = makeTree(m_log);
    QVERIFY(QTest::qWaitForWindowExposed(m_tree.get(), 30000));
    m_tree->tree()->setExpanded(m_tree->tree()->find("r"), true);
    QCOMPARE(m_log, QStringList{"expand r"});
    QVERIFY(m_tree->isExpanded(m_tree->tree()->modelIndex(m_tree->tree()->find("r"))));
    m_log.clear();
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, nodeCentre("a"));
    QCOMPARE(m_log, QStringList{"click a"});
    QTest::keyClick(m_tree.get(), Qt::Key_Down);
    QCOMPARE(m_log, (QStringList{"click a", "click b"}));
    QCOMPARE(m_tree->currentNode()->key(), QStringLiteral("b"));
}

void GuiViewsTest::treeExpandAndCollapse()
{
    m_tree = makeTree(m_log);
    QVERIFY(QTest::qWaitForWindowExposed(m_tree.get(), 30000));
    KeyedTreeModel* tree = m_tree->tree();
    m_tree->setCurrentNode(tree->find("r"));
    m_tree->setFocus();
    m_log.clear();
    bool swallow = true;
    connect(m_tree.get(), &KeyedTreeView::keyDown, this,
            [&swallow](int key, Qt::KeyboardModifiers, bool& eaten) { eaten = swallow && key == Qt::Key_Right; });
    QTest::keyClick(m_tree.get(), Qt::Key_Right);
    QVERIFY(m_log.isEmpty()); // a swallowed key does not reach the tree
    swallow = false;
    QTest::keyClick(m_tree.get(), Qt::Key_Right);
    QCOMPARE(m_log, QStringList{"expand r"});
    QVERIFY(tree->find("r")->expanded());
    QTest::keyClick(m_tree.get(), Qt::Key_Left);
    QCOMPARE(m_log, (QStringList{"expand r", "collapse r"}));
    QVERIFY(!tree->find("r")->expanded());
    tree->setExpanded(tree->find("a"), true); // expanded inside a collapsed parent
    tree->setExpanded(tree->find("r"), true);
    QVERIFY(m_tree->visualRect(tree->modelIndex(tree->find("a1"))).isValid());
    m_log.clear();
    tree->setCheckBoxes(true); // a reset shows the same states, silently
    QVERIFY(m_tree->isExpanded(tree->modelIndex(tree->find("a"))));
    QVERIFY(m_log.isEmpty());
}

void GuiViewsTest::treeSpaceTicksByTheRule()
{
    m_tree = makeTree(m_log);
    KeyedTreeModel* tree = m_tree->tree();
    tree->setCheckBoxes(true);
    tree->setExpanded(tree->find("r"), true);
    QVERIFY(QTest::qWaitForWindowExposed(m_tree.get(), 30000));
    QList<TreeNode*> ticked;
    connect(tree, &KeyedTreeModel::nodeTicked, this, [&ticked](TreeNode* node) { ticked << node; });
    m_tree->setCurrentNode(tree->find("a"));
    m_tree->setFocus();
    QTest::keyClick(m_tree.get(), Qt::Key_Space);
    QCOMPARE(ticked, QList<TreeNode*>{tree->find("a")});
    QVERIFY(tree->find("a1")->checked());
    QVERIFY(tree->find("r")->checked());
    QVERIFY(!tree->find("b")->checked());
}

// The model's own removal of the current row gives no leaveCell, and the cell the
// cursor lands on is entered only once the removal is complete: a handler that
// changes the grid again never runs inside the first change.
void GuiViewsTest::rowsRemovedUnderTheCursorEnterAfterTheChange()
{
    GridModel* grid = m_grid->grid();
    m_grid->setCurrentCell(2, 1);
    m_log.clear();
    int insideChange = 0;
    bool removedAgain = false;
    connect(m_grid.get(), &GridView::enterCell, this, [&](int row, int) {
        insideChange += grid->isChangingStructure() ? 1 : 0;
        if (!removedAgain) {
            removedAgain = true;
            grid->removeGridRows(row); // a handler that removes the row it entered
        }
    });
    grid->removeGridRows(2);
    QCOMPARE(insideChange, 0);
    QCOMPARE(grid->rows(), 4);
    QVERIFY(!m_log.join(QLatin1Char(' ')).contains(QLatin1String("leave")));
    QVERIFY(m_log.last().startsWith(QLatin1String("enter ")));
}

QTEST_MAIN(GuiViewsTest)
#include "gui_views_qtest.moc"
