/*
 * Shows the rows of an IsbnTable in a grid and writes each edit back as it is committed.
 * loadisbntable fills the grid, a changed cell goes through cellChanged to the table, and
 * deleteisbnrow removes a record and loads again. m_loading marks changes the code itself makes to
 * the grid, which cellChanged must not save. Sort, delete and close call commitPending first,
 * while cellChanged can still save.
 */
#include "aids/forms/frmTable_ISBN.h"

#include "platform/core/MessageSink.h"
#include "shell/SinkMessages.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace aids {

namespace {

// Cells compare as numbers when both are numbers.
class IsbnCell : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // QTableWidget sorts by the items' operator<, so overriding it here is enough, provided the
    // cells are IsbnCell, as loadisbntable makes them.
    bool operator<(const QTableWidgetItem& other) const override
    {
        return IsbnTable::sortsBefore(text(), other.text());
    }
};

} // namespace

frmTable_ISBN::frmTable_ISBN(const ReferenceFiles& files, platform::MessageSink& sink, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_files(files),
      m_sink(sink),
      m_grid(new QTableWidget(this)),
      m_status(new QStatusBar(this))
{
    setObjectName(QStringLiteral("frmTable_ISBN"));
    setWindowTitle(QStringLiteral("Table_ISBN"));
    m_grid->setColumnCount(IsbnTable::kColumns);
    m_grid->setHorizontalHeaderLabels(IsbnTable::captions());
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);
    m_grid->setColumnWidth(0, 20);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens an editor as soon as an editable cell becomes current, which is why an
    // edit can still be pending when another action starts.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::itemChanged, this, &frmTable_ISBN::cellChanged);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &frmTable_ISBN::showMenu);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &frmTable_ISBN::DoColumnSort);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    resize(820, 400);
    loadisbntable();
}

// The QPointer turns null when WA_DeleteOnClose deletes the window, so the next call makes a new
// one. While the window lives, the files, sink and parent of later calls go unused.
frmTable_ISBN* frmTable_ISBN::showWindow(QWidget* parent, const ReferenceFiles& files, platform::MessageSink& sink)
{
    static QPointer<frmTable_ISBN> window;
    if (!window) {
        window = new frmTable_ISBN(files, sink, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void frmTable_ISBN::loadisbntable()
{
    // Setting items and their flags raises itemChanged; without this guard loading would save
    // cells straight back.
    m_loading = true;
    m_status->showMessage(QStringLiteral("正在连接数据库..."));
    m_table = std::make_unique<IsbnTable>(m_files, m_sink);
    m_status->showMessage(QStringLiteral("数据库连接完成"));
    m_status->showMessage(QStringLiteral("正在初始化数据表..."));
    const QList<QStringList> rows = m_table->loadisbntable();
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    m_status->showMessage(QStringLiteral("数据表初始化完成"));
    m_status->showMessage(QStringLiteral("正在读取数据..."));
    for (int r = 0; r < rows.size(); ++r) {
        auto* fixed = new IsbnCell;
        fixed->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(r, 0, fixed);
        for (int c = 1; c < IsbnTable::kColumns; ++c) {
            // Column 0 is a fixed cell without data, so column c shows value c - 1: column 1 the
            // ISBN from value 0, column 2 the place from value 1. A row too short gives empty
            // texts.
            auto* cell = new IsbnCell(rows.at(r).value(c - 1));
            if (!m_table->canEdit(rows.at(r), c))
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, cell);
        }
    }
    m_status->showMessage(QStringLiteral("读取数据完成"));
    m_loading = false;
}

// Returns the row in the layout of the loaded rows, without column 0; a missing cell gives an
// empty text, so later values keep their positions.
QStringList frmTable_ISBN::rowValues(int row) const
{
    QStringList values;
    for (int c = 1; c < IsbnTable::kColumns; ++c)
        values << (m_grid->item(row, c) ? m_grid->item(row, c)->text() : QString());
    return values;
}

// The item already holds the new text here, so the row values handed to saveisbncell contain it
// too.
void frmTable_ISBN::cellChanged(QTableWidgetItem* item)
{
    if (m_loading || !m_table || item->column() < 1)
        return;
    m_table->saveisbncell(rowValues(item->row()), item->column(), item->text());
    // A place with a user row of its own makes its province and code editable.
    if (item->column() >= 2) {
        const QStringList values = rowValues(item->row());
        for (const int c : {6, 7}) {
            if (QTableWidgetItem* cell = m_grid->item(item->row(), c)) {
                const Qt::ItemFlags flags = cell->flags();
                const Qt::ItemFlags wanted = m_table->canEdit(values, c) ? flags | Qt::ItemIsEditable
                                                                         : flags & ~Qt::ItemIsEditable;
                if (wanted != flags) {
                    // setFlags raises itemChanged as well, which would enter this method again and
                    // save the cell a second time.
                    m_loading = true;
                    cell->setFlags(wanted);
                    m_loading = false;
                }
            }
        }
    }
}

void frmTable_ISBN::commitPending()
{
    // Leaving the cell commits an open editor into the cell it was opened on.
    m_grid->setCurrentIndex(QModelIndex());
}

void frmTable_ISBN::DoColumnSort(int column)
{
    if (column < 1)
        return;
    commitPending();
    // The first double-click on a column gives 1, ascending; the next gives (1 % 2) + 1 = 2,
    // descending, and a third (2 % 2) + 1 = 1 again.
    m_sortOrder = column == m_sortColumn ? (m_sortOrder % 2) + 1 : 1;
    m_sortColumn = column;
    m_loading = true;
    m_grid->sortItems(column, m_sortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_loading = false;
}

QString frmTable_ISBN::deleteCaption(int row) const
{
    const QTableWidgetItem* isbn = m_grid->item(row, 1);
    return QStringLiteral("<ISBN=") + (isbn ? isbn->text() : QString()) + QStringLiteral(">;删除该记录？");
}

void frmTable_ISBN::showMenu(const QPoint& at)
{
    const QModelIndex index = m_grid->indexAt(at);
    if (!index.isValid() || index.column() != 1 || index != m_grid->currentIndex())
        return;
    QMenu popup(this);
    const int row = index.row();
    popup.addAction(deleteCaption(row), this, [this, row] { deleteisbnrow(row); });
    popup.exec(m_grid->viewport()->mapToGlobal(at) + QPoint(3, 3));
}

void frmTable_ISBN::deleteisbnrow(int row)
{
    commitPending();
    const QStringList values = rowValues(row);
    if (values.value(0).isEmpty() || !m_table)
        return;
    const QString place = values.value(1).trimmed();
    // The question is asked only when deleteisbnrow returns true, and the place goes only on OK.
    // The reload follows either answer.
    if (m_table->deleteisbnrow(values.value(0).trimmed(), place)
        && shell::tell(m_sink, QStringLiteral("已无ISBN与出版地") + place + QStringLiteral("关联，是否将其删除?"),
                       platform::Buttons::OkCancel, platform::Icon::Question)
               == platform::Answer::Ok)
        m_table->deletePlace(place);
    loadisbntable();
}

void frmTable_ISBN::closeEvent(QCloseEvent* event)
{
    // The commit must precede the reset: cellChanged writes through m_table and drops the edit
    // once that is null.
    commitPending();
    m_table.reset();
    QWidget::closeEvent(event);
}

} // namespace aids
