// How fast a large result list fills and pages: 10,000 rows of 10 columns
// written through the grid model's API (one cell at a time and one row at a
// time, with and without a view attached), the data() calls a view makes to
// paint one visible page, and a page scrolled and painted; beside them the same
// fill into a table of one item object per cell.

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"

#include "tests/support/GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTableWidget>

using platform::GridModel;

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 10;
constexpr int kPageRows = 40;

QString cellText(int row, int col)
{
    return QStringLiteral("第%1行 题名 %2").arg(row).arg(col);
}

// The texts are made once, so that the figures are the grid's own.
const QList<QString>& cellTexts()
{
    static const QList<QString> texts = [] {
        QList<QString> all;
        for (int row = 0; row <= kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                all << cellText(row, col);
        return all;
    }();
    return texts;
}

void fillByCell(GridModel& grid)
{
    const QList<QString>& texts = cellTexts();
    grid.setCols(kCols);
    grid.setRows(kRows + 1);
    grid.setFixedRows(1);
    for (int row = 0; row <= kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            grid.setText(row, col, texts[row * kCols + col]);
}

void BM_FillByCell(benchmark::State& state)
{
    for (auto _ : state) {
        GridModel grid;
        fillByCell(grid);
        benchmark::DoNotOptimize(grid.text(kRows, kCols - 1));
    }
}
BENCHMARK(BM_FillByCell)->Unit(benchmark::kMillisecond);

// Rows appended one by one as records arrive, each with its texts.
void BM_AppendRows(benchmark::State& state)
{
    QList<QStringList> rows;
    for (int row = 0; row < kRows; ++row) {
        QStringList texts;
        for (int col = 0; col < kCols; ++col)
            texts << cellText(row, col);
        rows << texts;
    }
    for (auto _ : state) {
        GridModel grid(1, kCols);
        grid.setFixedRows(1);
        for (const QStringList& texts : rows)
            grid.addRow(texts);
        benchmark::DoNotOptimize(grid.rows());
    }
}
BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond);

// The same fill with a shown view listening to every change.
void BM_FillByCellWithView(benchmark::State& state)
{
    for (auto _ : state) {
        platform::GridView view;
        view.resize(800, 600);
        view.show();
        fillByCell(*view.grid());
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grid()->rows());
    }
}
BENCHMARK(BM_FillByCellWithView)->Unit(benchmark::kMillisecond);

// For comparison: the same cells as one item object each.
void BM_ItemTableFill(benchmark::State& state)
{
    const QList<QString>& texts = cellTexts();
    for (auto _ : state) {
        QTableWidget table(kRows + 1, kCols);
        for (int row = 0; row <= kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                table.setItem(row, col, new QTableWidgetItem(texts[row * kCols + col]));
        benchmark::DoNotOptimize(table.rowCount());
    }
}
BENCHMARK(BM_ItemTableFill)->Unit(benchmark::kMillisecond);

// What painting one page asks of the model: every role a delegate reads.
void BM_VisiblePageData(benchmark::State& state)
{
    GridModel grid;
    fillByCell(grid);
    for (int row = 0; row < kRows; row += 7)
        grid.setCellBackColor(row, 1, Qt::yellow);
    const int roles[] = {Qt::DisplayRole,    Qt::DecorationRole, Qt::FontRole,      Qt::TextAlignmentRole,
                         Qt::ForegroundRole, Qt::BackgroundRole, Qt::CheckStateRole};
    int top = 0;
    for (auto _ : state) {
        for (int row = top; row < top + kPageRows; ++row)
            for (int col = 0; col < grid.columnCount(); ++col)
                for (int role : roles)
                    benchmark::DoNotOptimize(grid.index(row, col).data(role));
        top = (top + kPageRows) % (kRows - kPageRows);
    }
    state.SetItemsProcessed(state.iterations() * kPageRows * grid.columnCount());
}
BENCHMARK(BM_VisiblePageData)->Unit(benchmark::kMicrosecond);

// Scrolling a shown view a page at a time and painting it.
void BM_ScrollAndPaintPage(benchmark::State& state)
{
    platform::GridView view;
    view.resize(800, 600);
    fillByCell(*view.grid());
    view.show();
    QApplication::processEvents();
    QImage canvas(view.size(), QImage::Format_ARGB32);
    int top = 0;
    for (auto _ : state) {
        view.scrollTo(view.grid()->cellIndex(top + 1, 0), QAbstractItemView::PositionAtTop);
        view.viewport()->render(&canvas);
        top = (top + kPageRows) % (kRows - kPageRows);
    }
}
BENCHMARK(BM_ScrollAndPaintPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::runGuiBenchmarks(argc, argv);
}
