/*
 * Turns Qt's table view events into grid signals in grid coordinates and copies the model's sizes
 * in twips onto the Qt headers. A press or a navigation key first passes mayMoveTo, which lets a
 * handler refuse. A granted move goes to QTableView, and its currentChanged notice comes back to
 * onCurrentChanged as leaveCell and enterCell. Moves caused by the model's own structure change
 * are only remembered there, and afterStructureChange finishes them. A refused press leaves state
 * that the later move, release and double click events consult.
 */
#include "platform/gui/GridView.h"

#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace platform {

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // Qt's style-dependent minimum section size would otherwise widen very narrow rows and
        // columns.
        header->setMinimumSectionSize(1);
        header->setSectionsClickable(false);
        // Mouse events of a header arrive at its viewport, so the filter has to sit there rather
        // than on the header itself.
        header->viewport()->installEventFilter(this);
    }
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit cellClicked(m_grid->gridRow(index), m_grid->gridCol(index));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        emit cellDoubleClicked(m_grid->gridRow(index), m_grid->gridCol(index));
    });
    // Parenting the first model to the view marks it as the view's own, which setModel checks when
    // it is replaced.
    setModel(new GridModel(this));
}

void GridView::setModel(QAbstractItemModel* model)
{
    // Null and models of another class are ignored, because the other methods use m_grid without a
    // null check.
    auto* grid = qobject_cast<GridModel*>(model);
    if (!grid || grid == m_grid)
        return;
    if (m_grid) {
        disconnect(m_grid, nullptr, this, nullptr);
        // Ownership is read from the QObject parent; a model with another parent is only
        // disconnected. Deletion is deferred because the base class still uses the old model until
        // QTableView::setModel below.
        if (m_grid->QObject::parent() == this)
            m_grid->deleteLater();
    }
    m_grid = grid;
    QTableView::setModel(grid);
    // QTableView::setModel installs a new selection model, so this connection must be made after
    // it and again for each model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &GridView::onCurrentChanged);
    connect(grid, &GridModel::gridLayoutChanged, this, &GridView::applyLayout);
    connect(grid, &GridModel::structureChanged, this, &GridView::afterStructureChange);
    connect(grid, &GridModel::rowHeightChanged, this, &GridView::applyRowHeight);
    connect(grid, &GridModel::colWidthChanged, this, &GridView::applyColWidth);
    applyLayout();
}

int GridView::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_grid->gridRow(current) : -1;
}

int GridView::col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_grid->gridCol(current) : -1;
}

void GridView::setRow(int row)
{
    // With no current cell the column falls back to the first scrolling one, for example column 1
    // when one column is fixed.
    setCurrentCell(row, col() < 0 ? m_grid->fixedCols() : col());
}

void GridView::setCol(int col)
{
    setCurrentCell(row() < 0 ? m_grid->fixedRows() : row(), col);
}

void GridView::setCurrentCell(int row, int col)
{
    // Fixed cells have no index, so asking for one leaves the cursor where it was.
    const QModelIndex target = m_grid->cellIndex(row, col);
    if (target.isValid())
        setCurrentIndex(target);
}

QRect GridView::cellRect(int row, int col) const
{
    const QModelIndex cell = m_grid->cellIndex(row, col);
    return cell.isValid() ? visualRect(cell) : QRect();
}

bool GridView::mayMoveTo(const QModelIndex& target)
{
    // A first cursor placement leaves no cell and is not asked.
    if (!target.isValid() || !currentIndex().isValid() || target == currentIndex())
        return true;
    bool cancel = false;
    // The handler writes its answer through the reference, so it has to be connected directly and
    // answer before emit returns.
    emit beforeRowColChange(row(), col(), m_grid->gridRow(target), m_grid->gridCol(target), cancel);
    return !cancel;
}

void GridView::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The model's own change moved the cursor (its row went, a reset): the cell
    // left belongs to that change, and a handler run now would change the grid
    // inside it. The cell the cursor lands on is entered once the change is done.
    if (m_grid->isChangingStructure()) {
        m_movedByChange = true;
        return;
    }
    if (previous.isValid())
        emit leaveCell(m_grid->gridRow(previous), m_grid->gridCol(previous));
    if (current.isValid())
        emit enterCell(m_grid->gridRow(current), m_grid->gridCol(current));
}

void GridView::afterStructureChange()
{
    if (!m_movedByChange)
        return;
    // Cleared before the signal, so that an enterCell handler that changes the grid can set the
    // flag again for its own change.
    m_movedByChange = false;
    if (currentIndex().isValid())
        emit enterCell(row(), col());
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    // Returning the current index tells Qt that the key moves nothing.
    return mayMoveTo(next) ? next : currentIndex();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (!mayMoveTo(target)) {
        m_refused = target;
        // The base class never saw this press, so its release must be kept from it too.
        m_swallowRelease = true;
        event->accept();
        return;
    }
    // A press let through starts a gesture of its own: a release a refused press
    // never got (a double click's last press has none) is not this one's.
    m_refused = QPersistentModelIndex();
    m_swallowRelease = false;
    // Covers the signals sent while Qt handles the press, such as enterCell, but not
    // beforeRowColChange, which was asked above.
    const QScopedValueRollback<bool> pressing(m_pressing, true);
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton) {
        const QModelIndex target = indexAt(event->position().toPoint());
        // With a button down, moves over another cell are dropped so that Qt does not drag the
        // selection there. After a refused press, all moves of that gesture are dropped.
        if (m_swallowRelease || (target.isValid() && target != currentIndex())) {
            event->accept();
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click on a refused cell is refused with the first.
    const QModelIndex target = indexAt(event->position().toPoint());
    // Without this check the base class could treat the double click as a new press and ask
    // beforeRowColChange a second time.
    if (target.isValid() && target == m_refused) {
        m_swallowRelease = true;
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    bool swallow = false;
    // Runs before Qt's key handling, so a swallowed navigation key never reaches moveCursor or
    // beforeRowColChange.
    emit keyDown(event->key(), event->modifiers(), swallow);
    if (swallow) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::keyboardSearch(const QString&)
{
    // Typing does not jump to a matching cell: letters belong to the window's key handling.
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == horizontalHeader()->viewport()) {
            // The index is -1 beyond the last section. With two fixed rows and one fixed column, a
            // press on section 3 gives row 1, column 4.
            const int section = horizontalHeader()->logicalIndexAt(at);
            if (section >= 0)
                emit headingPressed(m_grid->fixedRows() - 1, section + m_grid->fixedCols());
        } else if (watched == verticalHeader()->viewport()) {
            const int section = verticalHeader()->logicalIndexAt(at);
            if (section >= 0)
                emit headingPressed(section + m_grid->fixedRows(), m_grid->fixedCols() - 1);
        }
    }
    // The press is only reported, not consumed, so the header still handles it, for instance to
    // resize a section.
    return QTableView::eventFilter(watched, event);
}

void GridView::applyLayout()
{
    verticalHeader()->setDefaultSectionSize(twipsToPixels(m_grid->defaultRowHeight()));
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(GridModel::kDefaultColWidth));
    // Rows without a height of their own rely on the default size set above, which spares long
    // lists a call per row.
    for (int row = m_grid->fixedRows(); row < m_grid->rows(); ++row) {
        if (m_grid->hasOwnRowHeight(row))
            applyRowHeight(row);
    }
    for (int col = m_grid->fixedCols(); col < m_grid->cols(); ++col)
        applyColWidth(col);
    applyHeaders();
}

void GridView::applyRowHeight(int row)
{
    if (row < m_grid->fixedRows()) {
        applyHeaders();
        return;
    }
    // Header sections count scrolling rows only: with one fixed row, grid row 5 is section 4.
    const int section = row - m_grid->fixedRows();
    const int twips = m_grid->rowHeight(row);
    // A height of 0 only hides the section; a positive one shows it first and then sets its size.
    setRowHidden(section, twips == 0);
    if (twips > 0)
        setRowHeight(section, twipsToPixels(twips));
}

void GridView::applyColWidth(int col)
{
    if (col < m_grid->fixedCols()) {
        applyHeaders();
        return;
    }
    const int section = col - m_grid->fixedCols();
    const int twips = m_grid->colWidth(col);
    setColumnHidden(section, twips == 0);
    if (twips > 0)
        setColumnWidth(section, twipsToPixels(twips));
}

// The fixed rows show as the horizontal header and the fixed columns as the
// vertical one, as high and as wide as the fixed cells together.
void GridView::applyHeaders()
{
    int height = 0;
    for (int row = 0; row < m_grid->fixedRows(); ++row)
        height += twipsToPixels(m_grid->rowHeight(row));
    // The header goes away when there are no fixed rows or when all of them have height 0.
    horizontalHeader()->setVisible(height > 0);
    if (height > 0)
        horizontalHeader()->setFixedHeight(height);
    int width = 0;
    for (int col = 0; col < m_grid->fixedCols(); ++col)
        width += twipsToPixels(m_grid->colWidth(col));
    verticalHeader()->setVisible(width > 0);
    if (width > 0)
        verticalHeader()->setFixedWidth(width);
}

} // namespace platform
