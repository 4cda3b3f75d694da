/*
 * Stores a grid whose first rows and columns may be fixed, and offers it to Qt views as a table
 * model. Methods taking row and col count the fixed ones; views see only the scrolling cells,
 * shifted by m_fixedRows and m_fixedCols, and get the fixed ones as header data. Texts lie row by
 * row in m_texts, beside m_rows and m_cols, and a structural change has to keep these in step.
 * Such changes run between Qt's begin and end signals inside changeStructure(), except that rows
 * added after beginAppendingRows() stay hidden from views until endAppendingRows().
 */
#include "platform/gui/GridModel.h"

#include <QBrush>

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Orders two texts as numbers only if both convert as a whole, otherwise as text without regard to
// case. So 9 comes before 10, but B10 comes before b2, because there the character 1 is compared
// with 2.
int compareGeneric(const QString& a, const QString& b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const double x = a.toDouble(&aIsNumber);
    const double y = b.toDouble(&bIsNumber);
    if (aIsNumber && bIsNumber)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent)
{
}

GridModel::GridModel(int rows, int cols, QObject* parent) : QAbstractTableModel(parent)
{
    setCols(cols);
    setRows(rows);
}

// Counts fixed rows and appended rows that are not announced yet, so a cell can be in the grid
// without having a model index.
bool GridModel::contains(int row, int col) const
{
    return row >= 0 && row < m_rowCount && col >= 0 && col < m_colCount;
}

void GridModel::beginAppendingRows()
{
    // A second call during a running batch keeps the first start, so one endAppendingRows()
    // announces all the rows since then.
    if (m_appendFrom < 0)
        m_appendFrom = m_rowCount;
}

void GridModel::endAppendingRows()
{
    if (m_appendFrom < 0)
        return;
    const int from = std::max(m_appendFrom, m_fixedRows);
    // With 10 rows, 2 of them fixed, and 5 appended, the views are told of model rows 8 to 12.
    if (m_rowCount > from) {
        changeStructure([&] {
            // rowCount() still answers the old count while views prepare for the insertion.
            beginInsertRows({}, from - m_fixedRows, m_rowCount - m_fixedRows - 1);
            m_appendFrom = -1;
            endInsertRows();
        });
    }
    m_appendFrom = -1;
}

// Runs a change and emits structureChanged() once it is over. A change made from inside another
// finds the depth still above 0 and stays quiet, so the outermost one emits for both. The count
// goes down in a destructor, so it stays right even if change() throws.
void GridModel::changeStructure(const std::function<void()>& change)
{
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    {
        const Depth inside(m_structureDepth);
        change();
    }
    if (m_structureDepth == 0)
        emit structureChanged();
}

// Serves changes that row signals cannot express, such as cells passing between headers and body.
// Pending appended rows are announced first, because their insert signals must not fall inside the
// reset.
void GridModel::resetLayout(const std::function<void()>& change)
{
    endAppendingRows();
    changeStructure([&] {
        beginResetModel();
        change();
        endResetModel();
        emit gridLayoutChanged();
    });
}

// Adds or drops rows at the end only; as the texts lie row by row, no kept text changes its place.
// The caller has to send the model signals around it.
void GridModel::resizeRows(int rows)
{
    m_rowCount = rows;
    m_rows.resize(size_t(rows));
    m_texts.resize(qsizetype(rows) * m_colCount);
    m_fixedRows = std::min(m_fixedRows, rows);
}

void GridModel::setRows(int rows)
{
    endAppendingRows();
    rows = std::max(rows, 0);
    if (rows == m_rowCount)
        return;
    // Rows that stay among the scrolling ones are inserted or removed in place;
    // a change that reaches into the fixed rows resets the layout.
    if (std::min(rows, m_rowCount) < m_fixedRows) {
        resetLayout([&] { resizeRows(rows); });
    } else if (rows > m_rowCount) {
        changeStructure([&] {
            // Growing from 10 to 13 rows with 2 fixed inserts model rows 8 to 10; shrinking from
            // 10 to 7 removes model rows 5 to 7.
            beginInsertRows({}, m_rowCount - m_fixedRows, rows - m_fixedRows - 1);
            resizeRows(rows);
            endInsertRows();
        });
    } else {
        changeStructure([&] {
            beginRemoveRows({}, rows - m_fixedRows, m_rowCount - m_fixedRows - 1);
            resizeRows(rows);
            endRemoveRows();
        });
    }
}

void GridModel::setCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_colCount)
        return;
    resetLayout([&] {
        // The column count is the stride of m_texts, so texts below the first row change their
        // index: cell (1, 0) is at 3 with 3 columns and at 4 with 4. They move to a new list while
        // m_colCount still has the old stride; it may change only after the loop.
        QList<QString> texts(qsizetype(m_rowCount) * cols);
        const int kept = std::min(cols, m_colCount);
        for (int row = 0; row < m_rowCount; ++row) {
            for (int col = 0; col < kept; ++col)
                texts[qsizetype(row) * cols + col] = std::move(m_texts[qsizetype(row) * m_colCount + col]);
            m_rows[size_t(row)].cells.removeIf([cols](const auto& it) { return it.key() >= cols; });
        }
        m_texts = std::move(texts);
        m_colCount = cols;
        m_cols.resize(size_t(cols));
        m_fixedCols = std::min(m_fixedCols, cols);
    });
}

void GridModel::setFixedRows(int count)
{
    count = std::clamp(count, 0, m_rowCount);
    if (count != m_fixedRows)
        resetLayout([&] { m_fixedRows = count; });
}

void GridModel::setFixedCols(int count)
{
    count = std::clamp(count, 0, m_colCount);
    if (count != m_fixedCols)
        resetLayout([&] { m_fixedCols = count; });
}

QString GridModel::text(int row, int col) const
{
    return contains(row, col) ? m_texts.at(qsizetype(row) * m_colCount + col) : QString();
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (!contains(row, col))
        return;
    m_texts[qsizetype(row) * m_colCount + col] = text;
    cellChanged(row, col);
}

void GridModel::setRowTexts(int row, const QStringList& texts)
{
    if (row < 0 || row >= m_rowCount || texts.isEmpty())
        return;
    // Surplus texts are ignored, and cells beyond the end of the list keep what they had.
    const int count = std::min(int(texts.size()), m_colCount);
    for (int col = 0; col < count; ++col)
        m_texts[qsizetype(row) * m_colCount + col] = texts.at(col);
    if (unannounced(row))
        return;
    if (row < m_fixedRows || count <= m_fixedCols) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    } else {
        emit dataChanged(cellIndex(row, m_fixedCols), cellIndex(row, count - 1));
        if (m_fixedCols > 0)
            emit headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    }
}

void GridModel::setColumnTexts(int col, int firstRow, int lastRow, const QString& text)
{
    endAppendingRows();
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_rowCount - 1);
    if (col < 0 || col >= m_colCount || firstRow > lastRow)
        return;
    for (int row = firstRow; row <= lastRow; ++row)
        m_texts[qsizetype(row) * m_colCount + col] = text;
    // Fixed cells are announced as header changes, so a range that touches them goes cell by cell;
    // a purely scrolling range needs just one signal.
    if (col < m_fixedCols || firstRow < m_fixedRows) {
        for (int row = firstRow; row <= lastRow; ++row)
            cellChanged(row, col);
        return;
    }
    emit dataChanged(cellIndex(firstRow, col), cellIndex(lastRow, col));
}

QStringList GridModel::rowTexts(int row) const
{
    QStringList texts;
    for (int col = 0; col < m_colCount; ++col)
        texts << text(row, col);
    return texts;
}

// Returns the row really used, since an at outside the grid means the end. The row is inserted
// before its texts are written, so outside a batch views see an insertion and then a change.
int GridModel::addRow(const QStringList& texts, int at)
{
    if (at < 0 || at > m_rowCount)
        at = m_rowCount;
    insertGridRows(at, 1);
    setRowTexts(at, texts);
    return at;
}

void GridModel::insertGridRows(int row, int count)
{
    if (count <= 0 || row < 0 || row > m_rowCount)
        return;
    // Only rows added at the very end let a running batch go on. An insertion elsewhere is
    // announced by itself, and for that the views must know the current rows first.
    if (!(unannounced(row) && row == m_rowCount))
        endAppendingRows();
    auto insert = [&] {
        m_texts.insert(qsizetype(row) * m_colCount, qsizetype(count) * m_colCount, QString());
        m_rows.insert(m_rows.begin() + row, size_t(count), RowInfo());
        m_rowCount += count;
    };
    if (unannounced(row)) {
        insert();
        return;
    }
    // The number of fixed rows stays the same, so the last of them are pushed into the scrolling
    // part, which takes a reset to tell.
    if (row < m_fixedRows) {
        resetLayout(insert);
        return;
    }
    changeStructure([&] {
        beginInsertRows({}, row - m_fixedRows, row - m_fixedRows + count - 1);
        insert();
        endInsertRows();
    });
}

void GridModel::removeGridRows(int row, int count)
{
    if (row < 0 || row >= m_rowCount || count <= 0)
        return;
    endAppendingRows();
    count = std::min(count, m_rowCount - row);
    auto remove = [&] {
        m_texts.remove(qsizetype(row) * m_colCount, qsizetype(count) * m_colCount);
        m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
        m_rowCount -= count;
    };
    if (row < m_fixedRows) {
        resetLayout([&] {
            remove();
            // Rows from below move up into the fixed part; it shrinks only when fewer rows than
            // that are left.
            m_fixedRows = std::min(m_fixedRows, m_rowCount);
        });
        return;
    }
    changeStructure([&] {
        beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows + count - 1);
        remove();
        endRemoveRows();
    });
}

// Puts the block in front of the row that has the number before at the time of the call. A target
// at or inside the block counts as success without a signal. Comparing with m_rowCount - count
// avoids the overflow that row + count could have.
bool GridModel::moveGridRows(int row, int count, int before)
{
    if (count <= 0 || row < m_fixedRows || row > m_rowCount - count || before < m_fixedRows || before > m_rowCount)
        return false;
    if (before >= row && before <= row + count)
        return true;
    endAppendingRows();
    // The block and the rows it passes trade places: one rotation of the span they cover.
    const int first = std::min(row, before);
    // Moving 2 rows from 5 to before 9 gives first 5, middle 7 and end 9: rows 7 and 8 go to 5 and
    // 6, the block to 7 and 8. Moving them before 3 gives 3, 5 and 7, and the block lands on 3 and
    // 4.
    const int middle = before < row ? row : row + count;
    const int end = std::max(row + count, before);
    changeStructure([&] {
        beginMoveRows({}, row - m_fixedRows, row + count - 1 - m_fixedRows, {}, before - m_fixedRows);
        std::rotate(m_rows.begin() + first, m_rows.begin() + middle, m_rows.begin() + end);
        const qsizetype cols = m_colCount;
        std::rotate(m_texts.begin() + first * cols, m_texts.begin() + middle * cols, m_texts.begin() + end * cols);
        endMoveRows();
    });
    return true;
}

// Empties the texts and the cell attributes, those of fixed cells included; the row and column
// counts, sizes and row data stay.
void GridModel::clearCells()
{
    endAppendingRows();
    std::fill(m_texts.begin(), m_texts.end(), QString());
    for (RowInfo& info : m_rows)
        info.cells.clear();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void GridModel::sortRows(int firstCol, int lastCol)
{
    endAppendingRows();
    // A lastCol in front of firstCol means firstCol alone, and one past the grid is cut back. If
    // firstCol is larger after that, it lies outside the grid and nothing is sorted.
    lastCol = std::min(std::max(lastCol, firstCol), m_colCount - 1);
    if (firstCol < 0 || firstCol > lastCol || m_rowCount - m_fixedRows < 2)
        return;
    std::vector<int> order(static_cast<size_t>(m_rowCount - m_fixedRows));
    std::iota(order.begin(), order.end(), m_fixedRows);
    // A later column decides only where the earlier ones are equal. Rows equal in all of them keep
    // their order, because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int col = firstCol; col <= lastCol; ++col) {
            if (const int c = compareGeneric(text(a, col), text(b, col)); c != 0)
                return c < 0;
        }
        return false;
    });
    permuteRows(order);
}

int GridModel::compareTexts(const QString& a, const QString& b)
{
    return compareGeneric(a, b);
}

// less gets grid rows, counted with the fixed ones, and must be a strict ordering. No row moves
// until the sort is done, so it can read the cells by these numbers.
void GridModel::sortRowsBy(const std::function<bool(int, int)>& less)
{
    endAppendingRows();
    if (m_rowCount - m_fixedRows < 2)
        return;
    std::vector<int> order(static_cast<size_t>(m_rowCount - m_fixedRows));
    std::iota(order.begin(), order.end(), m_fixedRows);
    std::stable_sort(order.begin(), order.end(), less);
    permuteRows(order);
}

// Puts the scrolling row order[i] at position fixedRows() + i; views keep
// their current cell and selection on the rows they were on.
void GridModel::permuteRows(const std::vector<int>& order)
{
    changeStructure([&] { permuteRowsNow(order); });
}

void GridModel::permuteRowsNow(const std::vector<int>& order)
{
    // Views prepare for the change on this signal, so it must come before any row or index moves.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRow is the inverse of order. With 1 fixed row and the order 3, 1, 2, row 3 goes to 1, row
    // 1 to 2 and row 2 to 3. Fixed rows have no model index, so their entries are not read.
    std::vector<int> newRow(static_cast<size_t>(m_rowCount));
    for (size_t i = 0; i < order.size(); ++i)
        newRow[size_t(order[i])] = m_fixedRows + int(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before)
        after << cellIndex(newRow[size_t(gridRow(index))], gridCol(index));
    changePersistentIndexList(before, after);

    QList<QString> texts = m_texts;
    std::vector<RowInfo> rows(static_cast<size_t>(m_rowCount));
    for (int row = 0; row < m_rowCount; ++row) {
        // Fixed rows come from themselves. order has to name each scrolling row exactly once; a
        // row named twice would be read again after its texts were moved out.
        const int from = row < m_fixedRows ? row : order[size_t(row - m_fixedRows)];
        for (int col = 0; col < m_colCount; ++col)
            texts[qsizetype(row) * m_colCount + col] = std::move(m_texts[qsizetype(from) * m_colCount + col]);
        rows[size_t(row)] = std::move(m_rows[size_t(from)]);
    }
    m_texts = std::move(texts);
    m_rows = std::move(rows);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant GridModel::rowData(int row) const
{
    return row >= 0 && row < m_rowCount ? m_rows[size_t(row)].data : QVariant();
}

void GridModel::setRowData(int row, const QVariant& data)
{
    if (row >= 0 && row < m_rowCount)
        m_rows[size_t(row)].data = data;
}

QVariant GridModel::colData(int col) const
{
    return col >= 0 && col < m_colCount ? m_cols[size_t(col)].data : QVariant();
}

void GridModel::setColData(int col, const QVariant& data)
{
    if (col >= 0 && col < m_colCount)
        m_cols[size_t(col)].data = data;
}

QVariant GridModel::cellAttribute(int row, int col, int role) const
{
    if (!contains(row, col))
        return {};
    const auto& cells = m_rows[size_t(row)].cells;
    // Looks the cell up without creating an entry; an attribute that is not set comes back as an
    // invalid QVariant.
    const auto cell = cells.constFind(col);
    return cell == cells.cend() ? QVariant() : cell->value(role);
}

void GridModel::setCellAttribute(int row, int col, int role, const QVariant& value)
{
    if (!contains(row, col))
        return;
    auto& cells = m_rows[size_t(row)].cells;
    // An invalid value removes the attribute, and the cell's entry goes with its last attribute,
    // so plain cells take up none.
    if (value.isValid()) {
        cells[col].insert(role, value);
    } else if (auto cell = cells.find(col); cell != cells.end()) {
        cell->remove(role);
        if (cell->isEmpty())
            cells.erase(cell);
    }
    cellChanged(row, col);
}

QVariant GridModel::cellData(int row, int col) const
{
    return cellAttribute(row, col, CellDataRole);
}

void GridModel::setCellData(int row, int col, const QVariant& data)
{
    setCellAttribute(row, col, CellDataRole, data);
}

QColor GridModel::cellBackColor(int row, int col) const
{
    return cellAttribute(row, col, Qt::BackgroundRole).value<QColor>();
}

void GridModel::setCellBackColor(int row, int col, const QColor& color)
{
    // An invalid colour has to become an empty QVariant, because a QVariant wrapped around it
    // would count as a set attribute. The setters for pictures and tool tips treat null and empty
    // values in the same way.
    setCellAttribute(row, col, Qt::BackgroundRole, color.isValid() ? QVariant(color) : QVariant());
}

QColor GridModel::cellForeColor(int row, int col) const
{
    return cellAttribute(row, col, Qt::ForegroundRole).value<QColor>();
}

void GridModel::setCellForeColor(int row, int col, const QColor& color)
{
    setCellAttribute(row, col, Qt::ForegroundRole, color.isValid() ? QVariant(color) : QVariant());
}

bool GridModel::hasCellFont(int row, int col) const
{
    return cellAttribute(row, col, Qt::FontRole).isValid();
}

QFont GridModel::cellFont(int row, int col) const
{
    return cellAttribute(row, col, Qt::FontRole).value<QFont>();
}

void GridModel::setCellFont(int row, int col, const QFont& font)
{
    setCellAttribute(row, col, Qt::FontRole, font);
}

QIcon GridModel::cellPicture(int row, int col) const
{
    return cellAttribute(row, col, Qt::DecorationRole).value<QIcon>();
}

void GridModel::setCellPicture(int row, int col, const QIcon& picture)
{
    setCellAttribute(row, col, Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
}

QString GridModel::cellToolTip(int row, int col) const
{
    return cellAttribute(row, col, Qt::ToolTipRole).toString();
}

void GridModel::setCellToolTip(int row, int col, const QString& tip)
{
    setCellAttribute(row, col, Qt::ToolTipRole, tip.isEmpty() ? QVariant() : QVariant(tip));
}

// The cell's own alignment wins, then the column's, then kDefaultAlignment. For a column, 0 means
// that none was set.
Qt::Alignment GridModel::cellAlignment(int row, int col) const
{
    const QVariant own = cellAttribute(row, col, Qt::TextAlignmentRole);
    if (own.isValid())
        return Qt::Alignment(own.toInt());
    const Qt::Alignment column = colAlignment(col);
    return column ? column : kDefaultAlignment;
}

void GridModel::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    setCellAttribute(row, col, Qt::TextAlignmentRole, int(alignment));
}

Qt::Alignment GridModel::colAlignment(int col) const
{
    return col >= 0 && col < m_colCount ? m_cols[size_t(col)].alignment : Qt::Alignment();
}

void GridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_colCount)
        return;
    endAppendingRows();
    m_cols[size_t(col)].alignment = alignment;
    if (rowCount() > 0 && col >= m_fixedCols)
        emit dataChanged(cellIndex(m_fixedRows, col), cellIndex(m_rowCount - 1, col));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int GridModel::rowHeight(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    const int own = m_rows[size_t(row)].height;
    return own < 0 ? m_defaultRowHeight : own;
}

void GridModel::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= m_rowCount)
        return;
    // Every negative value becomes -1, which stands for no own height and makes rowHeight() answer
    // the default; 0 is kept as an own height.
    m_rows[size_t(row)].height = std::max(twips, -1);
    if (!unannounced(row))
        emit rowHeightChanged(row);
}

void GridModel::setDefaultRowHeight(int twips)
{
    m_defaultRowHeight = std::max(twips, 1);
    emit gridLayoutChanged();
}

bool GridModel::hasOwnRowHeight(int row) const
{
    return row >= 0 && row < m_rowCount && m_rows[size_t(row)].height >= 0;
}

int GridModel::colWidth(int col) const
{
    if (col < 0 || col >= m_colCount)
        return 0;
    const int own = m_cols[size_t(col)].width;
    return own < 0 ? kDefaultColWidth : own;
}

void GridModel::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_cols[size_t(col)].width = std::max(twips, -1);
    emit colWidthChanged(col);
}

bool GridModel::hasOwnColWidth(int col) const
{
    return col >= 0 && col < m_colCount && m_cols[size_t(col)].width >= 0;
}

// With 1 fixed row, grid row 3 is model row 2. Fixed cells are not part of the model's table and
// get an invalid index.
QModelIndex GridModel::cellIndex(int row, int col) const
{
    if (!contains(row, col) || row < m_fixedRows || col < m_fixedCols)
        return {};
    return index(row - m_fixedRows, col - m_fixedCols);
}

void GridModel::cellChanged(int row, int col)
{
    if (unannounced(row))
        return;
    // A cell that is fixed in both directions matches no branch and sends nothing, because neither
    // header shows it.
    if (row >= m_fixedRows && col >= m_fixedCols) {
        const QModelIndex cell = cellIndex(row, col);
        emit dataChanged(cell, cell);
    } else if (row < m_fixedRows && col >= m_fixedCols) {
        emit headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
    } else if (col < m_fixedCols && row >= m_fixedRows) {
        emit headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // While rows are being appended this stays at the count from before, since views may not see
    // rows that no insert signal has told them of.
    return parent.isValid() ? 0
                            : (m_appendFrom >= 0 ? std::max(m_appendFrom, m_fixedRows) : m_rowCount) - m_fixedRows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount - m_fixedCols;
}

QVariant GridModel::cellRole(int row, int col, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(row, col);
    case Qt::TextAlignmentRole: return int(cellAlignment(row, col));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const QVariant color = cellAttribute(row, col, role);
        return color.isValid() ? QVariant(QBrush(color.value<QColor>())) : QVariant();
    }
    case Qt::FontRole:
    case Qt::DecorationRole:
    case Qt::ToolTipRole:
    case CellDataRole: return cellAttribute(row, col, role);
    default: return {};
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return cellRole(gridRow(index), gridCol(index), role);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || !index.isValid() || role != Qt::EditRole)
        return false;
    setText(gridRow(index), gridCol(index), value.toString());
    return true;
}

QVariant GridModel::fixedRowsHeader(int col, int role) const
{
    // Roles other than the text come from the last fixed row, the one next to the body. The texts
    // of all fixed rows are stacked from the top: Size above KB becomes a header of two lines.
    if (role != Qt::DisplayRole)
        return cellRole(m_fixedRows - 1, col, role);
    QStringList lines;
    for (int row = 0; row < m_fixedRows; ++row)
        lines << text(row, col);
    return lines.join(QLatin1Char('\n'));
}

QVariant GridModel::fixedColsHeader(int row, int role) const
{
    if (role != Qt::DisplayRole)
        return cellRole(row, m_fixedCols - 1, role);
    QStringList parts;
    for (int col = 0; col < m_fixedCols; ++col)
        parts << text(row, col);
    return parts.join(QLatin1Char(' '));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // section counts scrolling columns or rows, so the fixed ones are added to get the grid
    // position. The helpers read the last fixed row or column and are therefore called only if
    // there is one.
    if (orientation == Qt::Horizontal)
        return m_fixedRows > 0 ? fixedRowsHeader(section + m_fixedCols, role) : QVariant();
    return m_fixedCols > 0 ? fixedColsHeader(section + m_fixedRows, role) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace platform
