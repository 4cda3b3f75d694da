// Listing 10,000 presented records into the result grid (with a view on the
// model, as in the window) against reading the same records with readIso2709
// alone, and the heading sort and select all at 10,000 rows.

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "record/Iso2709Reader.h"
#include "results/listing/ResultGrid.h"
#include "tests/results/listing/ListingTestSupport.h"

#include "tests/support/GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 10000;

const QList<QByteArray>& records()
{
    static const QList<QByteArray> list = MarcFixture::numberedCopies(kRecords);
    return list;
}

configtest::StoreWorld& world()
{
    static configtest::StoreWorld* w = [] {
        auto* made = new configtest::StoreWorld;
        made->importReg(QString::fromUtf8(listingtest::kDisplaySettings));
        return made;
    }();
    return *w;
}

void listAll(results::ResultGrid& grid)
{
    grid.initResultGrid();
    results::ResultRow row;
    row.database = QStringLiteral("Default");
    row.charset = QStringLiteral("default");
    for (const QByteArray& record : records()) {
        row.record = record;
        row.number = row.position = row.number + 1;
        grid.addRow(row);
    }
}

struct ViewedGrid
{
    platform::ScriptedMessageSink sink;
    results::ResultGrid grid{world().store(), sink, results::GridKind::Search};
    platform::GridView view;
    ViewedGrid()
    {
        view.setModel(&grid.grid());
        view.resize(900, 600);
        view.show();
    }
};

void BM_ReadIso2709(benchmark::State& state)
{
    for (auto _ : state) {
        int fields = 0;
        for (const QByteArray& record : records())
            fields += readIso2709(QStringLiteral("default"), QStringLiteral("usmarc"), true, record)->count();
        benchmark::DoNotOptimize(fields);
    }
}

void BM_ListIntoGrid(benchmark::State& state)
{
    ViewedGrid g;
    for (auto _ : state) {
        listAll(g.grid);
        QCoreApplication::processEvents(); // the repaint the window would do afterwards
        if (g.grid.rowCount() != kRecords)
            state.SkipWithError("not every record was listed");
    }
}

// Clearing a full list for the next one (what every new search or page does).
void BM_ClearFullGrid(benchmark::State& state)
{
    ViewedGrid g;
    for (auto _ : state) {
        state.PauseTiming();
        listAll(g.grid);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        g.grid.initResultGrid();
        QCoreApplication::processEvents();
    }
}

// The same without a view: the model's and the listing's own share.
void BM_ListIntoModelOnly(benchmark::State& state)
{
    platform::ScriptedMessageSink sink;
    results::ResultGrid grid(world().store(), sink, results::GridKind::Search);
    for (auto _ : state)
        listAll(grid);
}

void BM_HeadingSort(benchmark::State& state)
{
    ViewedGrid g;
    listAll(g.grid);
    g.grid.selectrow(kRecords / 2);
    int column = 1;
    for (auto _ : state) {
        g.grid.sortByHeading(column); // title, then author: each sort reorders the rows
        column = column == 1 ? 2 : 1;
        QCoreApplication::processEvents();
    }
}

void BM_SelectAll(benchmark::State& state)
{
    ViewedGrid g;
    listAll(g.grid);
    for (auto _ : state) {
        g.grid.toggleSelectAll();
        QCoreApplication::processEvents();
    }
}

BENCHMARK(BM_ReadIso2709)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClearFullGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListIntoModelOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HeadingSort)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::runGuiBenchmarks(argc, argv);
}
