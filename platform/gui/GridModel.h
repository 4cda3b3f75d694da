#pragma once
// The cell grid behind every list window: rows and columns of text addressed by
// grid row and column, with per-row, per-column and per-cell data, cell colours,
// fonts and alignment, row heights and column widths in twips (0 hides the row
// or column), and fixed (non-scrolling) heading rows and columns.
//
// Storage: the texts live in one flat row-major vector of QString, so a plain
// text cell costs one QString. The rare cell attributes (colours, font,
// alignment, cell data) live in a sparse per-row table that travels with its row
// when rows are inserted, removed or moved. Nothing is kept per cell beyond that.
//
// Grid coordinates versus the Qt model: every public grid operation takes grid
// coordinates, where rows 0 .. fixedRows()-1 and columns 0 .. fixedCols()-1 are
// the fixed cells. The Qt model shows only the scrolling cells: Qt row r is grid
// row r + fixedRows(), Qt column c is grid column c + fixedCols(). The fixed rows
// become the horizontal header (their texts joined by line breaks when there are
// several) and the fixed columns the vertical header; the corner cells are kept
// but not shown. A view hides a header whose fixed count is 0.
//
// Input is trusted to the extent that out-of-range rows and columns are ignored
// on writes and read as empty; nothing here asserts on caller mistakes.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The role under which a cell's own data value is offered to views.
    static constexpr int CellDataRole = Qt::UserRole + 1;
    static constexpr int kDefaultRowHeight = 240; // twips
    static constexpr int kDefaultColWidth = 1000; // twips

    explicit GridModel(QObject* parent = nullptr);
    GridModel(int rows, int cols, QObject* parent = nullptr);

    // Counts. Growing adds empty rows or columns; shrinking drops the last ones
    // with everything they held. Fixed counts never exceed the totals.
    int rows() const { return m_rowCount; }
    int cols() const { return m_colCount; }
    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int count);
    void setFixedCols(int count);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Writes texts into a row from column 0; extra texts are ignored.
    void setRowTexts(int row, const QStringList& texts);
    QStringList rowTexts(int row) const;
    // Writes one text into a column from firstRow to lastRow (clamped to the
    // grid) with one change notice, for marking or clearing whole columns.
    void setColumnTexts(int col, int firstRow, int lastRow, const QString& text);

    // Adds one row holding the texts at the given grid row, at the end when the
    // row is out of range. Returns the row it went to.
    int addRow(const QStringList& texts = {}, int at = -1);
    void insertGridRows(int row, int count);
    void removeGridRows(int row, int count = 1);
    // Takes count scrolling rows from row out and puts them back in front of grid row
    // before (counted before the move; rows() puts them last), with everything they
    // hold (texts, data, attributes, heights), in one move views follow. True when the
    // rows stand there afterwards (before within the block moves nothing); false, and
    // nothing moves, for rows or a place outside the scrolling rows.
    bool moveGridRows(int row, int count, int before);
    // Empties every cell's text and attributes; counts, row and column settings stay.
    void clearCells();
    // Orders the scrolling rows, with everything they hold, by the columns from
    // firstCol to lastCol (one column when lastCol is before firstCol), ascending
    // and stable: two texts that both read as numbers compare as numbers, others
    // as text without regard to letter case.
    void sortRows(int firstCol, int lastCol = -1);
    // The comparison sortRows makes of two cell texts: < 0, 0 or > 0.
    static int compareTexts(const QString& a, const QString& b);
    // Orders the scrolling rows, stable, by a caller's rule over two grid rows.
    void sortRowsBy(const std::function<bool(int rowA, int rowB)>& less);

    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant& data);
    QVariant colData(int col) const;
    void setColData(int col, const QVariant& data);
    QVariant cellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant& data);

    // An invalid colour or an unset font reads back as such and means "the view's own".
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    bool hasCellFont(int row, int col) const;
    QFont cellFont(int row, int col) const;
    void setCellFont(int row, int col, const QFont& font);
    // A picture shown in the cell beside its text, and the cell's tool tip.
    QIcon cellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QIcon& picture);
    QString cellToolTip(int row, int col) const;
    void setCellToolTip(int row, int col, const QString& tip);
    // The cell's alignment, else its column's, else left and vertically centred.
    Qt::Alignment cellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    // Heights and widths in twips; 0 hides the row or column, a negative value
    // restores the default.
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    bool isRowHidden(int row) const { return rowHeight(row) == 0; }
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int twips);
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    bool isColHidden(int col) const { return colWidth(col) == 0; }
    // Whether the row or column has a size of its own (not the default).
    bool hasOwnRowHeight(int row) const;
    bool hasOwnColWidth(int col) const;

    // Rows added at the end between these two calls reach views as one
    // insertion when the append ends, with everything written into them
    // meanwhile: listing thousands of rows costs the views one update. Until
    // then views see the rows that were there before (rowCount()), while rows()
    // and every grid read already include the new ones. Any other change of
    // the row or column structure ends the append first. Calls do not nest.
    void beginAppendingRows();
    void endAppendingRows();
    bool isAppendingRows() const { return m_appendFrom >= 0; }

    // True while rows or columns are inserted, removed, reordered or reset: the
    // views are between the model's "about to" and "done" notices. A view that
    // is told of a moved current cell then waits for structureChanged before it
    // runs any handler, so no handler changes the grid inside another change.
    bool isChangingStructure() const { return m_structureDepth > 0; }

    // Views may edit scrolling cells' text when this is on (off by default).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    // Mapping between grid cells and Qt indexes; fixed cells have no index.
    QModelIndex cellIndex(int row, int col) const;
    int gridRow(const QModelIndex& index) const { return index.row() + m_fixedRows; }
    int gridCol(const QModelIndex& index) const { return index.column() + m_fixedCols; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void rowHeightChanged(int row);
    void colWidthChanged(int col);
    // The fixed counts changed, or a reset replaced every row and column setting.
    void gridLayoutChanged();
    // The outermost change of rows or columns is complete (see isChangingStructure).
    void structureChanged();

private:
    using CellAttributes = QHash<int, QVariant>; // role -> value
    struct RowInfo
    {
        int height = -1; // twips; negative: default
        QVariant data;
        QHash<int, CellAttributes> cells; // column -> attributes, sparse
    };
    struct ColInfo
    {
        int width = -1;
        QVariant data;
        Qt::Alignment alignment;
    };

    bool contains(int row, int col) const;
    bool unannounced(int row) const { return m_appendFrom >= 0 && row >= m_appendFrom; }
    QVariant cellAttribute(int row, int col, int role) const;
    void setCellAttribute(int row, int col, int role, const QVariant& value);
    QVariant cellRole(int row, int col, int role) const;
    void cellChanged(int row, int col);
    QVariant fixedRowsHeader(int col, int role) const;
    QVariant fixedColsHeader(int row, int role) const;
    void resizeRows(int rows);
    void permuteRows(const std::vector<int>& order);
    void permuteRowsNow(const std::vector<int>& order);
    void resetLayout(const std::function<void()>& change);
    // Runs one change of the row or column structure with its notices.
    void changeStructure(const std::function<void()>& change);

    int m_rowCount = 0;
    int m_colCount = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_defaultRowHeight = kDefaultRowHeight;
    int m_appendFrom = -1;    // first row not yet shown to views; -1: none
    int m_structureDepth = 0; // nested structure changes under way
    bool m_editable = false;
    QList<QString> m_texts; // row-major, rows x cols
    std::vector<RowInfo> m_rows;
    std::vector<ColInfo> m_cols;
};

} // namespace platform
