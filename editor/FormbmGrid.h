#pragma once
// The record grid's in-place editing on the cataloguing window's widgets: the
// grid surface the cell cycle and the key handlers work on (cursor, editor,
// selection colour, tip, boxes), and the item delegate that opens the cell
// editors (a line editor for tag, indicators and content, a drop-down list for
// the subfield code) in their cell's font and colours, paints the selected cell
// with its text in colours that show both, opens the editor of a closed cell
// that is typed on, and forwards the editors' keys and changes.
// Created by Formbm for its grid; owns the cycle, the key handlers and the
// library-name tip.

#include "editor/GridSurface.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

namespace platform {
class GridView;
}

namespace editor {

class Formbm;
class GridCellCycle;
class GridKeys;
class LibraryTip;
struct KeyStroke;

class FormbmGrid : public QStyledItemDelegate, public GridSurface
{
    Q_OBJECT
public:
    FormbmGrid(Formbm& window, platform::GridView& view);
    ~FormbmGrid() override;

    GridCellCycle& cycle() const { return *m_cycle; }
    GridKeys& keys() const { return *m_keys; }
    // Opens the editor on the current cell when the cycle lets it.
    bool beginEdit();
    // After Add field or Add subfield: the editor opens on the added row's tag or code.
    void editAddedRow();
    // The open editor (null when none).
    QWidget* editor() const { return m_editor; }
    // After a command settled the pending edit (finishgridedit): the editor closes.
    void settleEditor();
    // Before the tree moves the cursor by code: the current cell is left as a move
    // by the user leaves it (its editor's text committed). False when the commit was
    // refused and the cursor must stay.
    bool leaveCellForTree();

    // GridSurface
    int row() const override;
    int col() const override;
    void setCurrentCell(int row, int col) override;
    bool editorOpen() const override { return m_editor != nullptr; }
    QString editorText() const override;
    void setEditorText(const QString& text) override;
    void reopenEditor() override;
    void setEditMask(const QString& mask) override { m_mask = mask; }
    void setComboList(const QStringList& items) override { m_items = items; }
    quint32 selectionColour() const override;
    void setSelectionColour(quint32 rgb) override;
    void setToolTip(const QString& text) override;
    void setSpecialTools(bool enabled) override;
    void showBoxes(const editing::BoxPanel& boxes) override;
    void clickRow(int row) override;
    bool runCommand(const QString& name) override;
    void processEvents() override;
    void selectTreeNode(platform::TreeNode* node) override;
    void prepareEngine() override;

    // QStyledItemDelegate
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectGrid();
    bool editorKey(const KeyStroke& key);
    // A printable key or input-method text on a closed cell: opens the cell's editor
    // and types it there. False when the cell takes no editor (the grid goes on).
    bool typeIntoClosedCell(QEvent& event);
    void dressEditor(QWidget& editor, const QModelIndex& index);
    void closeOpenEditor();
    // The open editor's text goes into its cell (row, col) only as an edit waiting for
    // its commit (celltakeseditortext); else it is given up and the cell shows the record.
    void handTypedText(int row, int col) const;
    void beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void contextMenu(const QPoint& pos);

    Formbm& m_window;
    platform::GridView& m_view;
    std::unique_ptr<LibraryTip> m_tip;
    std::unique_ptr<GridCellCycle> m_cycle;
    std::unique_ptr<GridKeys> m_keys;
    mutable QPointer<QWidget> m_editor;
    mutable QWidget* m_fresh = nullptr; // an editor that has not shown its cell yet
    QString m_mask;
    QStringList m_items;
    quint32 m_selection = 0xC0C0C0;
    bool m_placing = false;     // the cursor goes to a row the engine added
    bool m_rowsShifted = false; // leaving the last cell added or removed rows
};

} // namespace editor
