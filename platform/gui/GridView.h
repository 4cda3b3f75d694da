#pragma once
// A thin table view over a GridModel that gives the grid's cursor events as
// signals and keeps the model's layout: fixed rows and columns as the headers,
// hidden rows (height 0) and hidden columns (width 0), row heights and column
// widths in twips.
//
// The cell cursor: row() and col() are grid coordinates, -1 when there is no
// current cell. Before the user moves the cursor (mouse press, keyboard
// navigation, Tab) beforeRowColChange is asked; a handler that sets cancel
// keeps the cursor where it is. Moves made by code (setCurrentCell), and the
// first placement of the cursor when there is no current cell, are not asked. Every change of the current cell gives leaveCell for the old cell and
// then enterCell for the new one, except where the model's own change moves
// the cursor (its row removed, a reset): that gives no leaveCell, and the
// enterCell of the cell it landed on follows once the change is complete, so
// no handler runs inside a change of the grid. Dragging the mouse does not move the cursor,
// and neither does a press on a heading: fixed cells are never current; the
// press is given as headingPressed with its grid row and column.
//
// The view owns a GridModel from the start; setModel with another GridModel
// replaces it (ownership stays with the caller).

#include <QPersistentModelIndex>
#include <QTableView>

namespace platform {

class GridModel;

class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    GridModel* grid() const { return m_grid; }
    void setModel(QAbstractItemModel* model) override;

    int row() const;
    int col() const;
    void setRow(int row);
    void setCol(int col);
    void setCurrentCell(int row, int col);
    // The cell's rectangle in viewport coordinates (empty for fixed or hidden cells).
    QRect cellRect(int row, int col) const;
    // True while a mouse press is handled, a double click's second press on another
    // cell among them (Qt takes it for a press of its own). A press moves the cursor,
    // but its click comes only with a release on the same cell: one dragged elsewhere,
    // or a second press after rows moved under the mouse, gives none.
    bool inPress() const { return m_pressing; }

signals:
    void beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void leaveCell(int row, int col);
    void enterCell(int row, int col);
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // A mouse press on a fixed cell: the last fixed row for the column headings,
    // the last fixed column for the row headings.
    void headingPressed(int row, int col);
    // Before the grid handles a key; a handler that sets swallow keeps it from the grid.
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool& swallow);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayMoveTo(const QModelIndex& target);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void afterStructureChange();
    void applyLayout();
    void applyRowHeight(int row);
    void applyColWidth(int col);
    void applyHeaders();

    GridModel* m_grid = nullptr;
    QPersistentModelIndex m_refused; // the cell whose press was refused last
    bool m_swallowRelease = false;
    bool m_movedByChange = false; // the model's change moved the cursor
    bool m_pressing = false;      // a mouse press is being handled
};

} // namespace platform
