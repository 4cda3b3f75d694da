// The local views on a store of 1,000,000 rows (QUILLON_VIEW_ROWS for another
// number), as the window reads them: the count it takes when a view opens, the
// first page, a jump to the middle and to the last page, and the next page by
// the shown page's keys. Every row belongs to the one cataloguer and is
// finished, so that both views list all of them.
//
//   results_local_localview_bench [--benchmark_filter=...]

#include "LocalStoreFixture.h"

#include "platform/core/SqliteStatement.h"
#include "results/local/LocalView.h"

#include <QSqlDatabase>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

qint64 rowCount()
{
    const char* rows = std::getenv("QUILLON_VIEW_ROWS");
    return rows && std::atoll(rows) > 0 ? std::atoll(rows) : 1000000;
}

struct BigStore
{
    QTemporaryDir dir;
    shell::LocalStore store{QStringLiteral("bench-view")};
    int user = 0;

    BigStore()
    {
        shell::LocalStore::createDatabase(QDir(dir.path()).filePath(shell::LocalStore::kFileName));
        store.open(dir.path());
        user = store.users().add(QStringLiteral("u"), QStringLiteral("p"), 1);
        const QChar sf(0x1F);
        const QByteArray record = testsupport::isoRecord(
            {{QStringLiteral("001"), QStringLiteral("0123456789")},
             {QStringLiteral("200"), QStringLiteral("1 ") + sf + QStringLiteral("a一个题名，长到常见的样子") + sf
                                         + QStringLiteral("f某某责任者著")},
             {QStringLiteral("210"), QStringLiteral("  ") + sf + QStringLiteral("a北京") + sf
                                         + QStringLiteral("c出版社") + sf + QStringLiteral("d2020")}});
        QSqlDatabase db = store.database();
        db.transaction();
        platform::SqliteStatement q;
        q.prepare(platform::sqliteHandle(db),
                  "INSERT INTO table_marc (recordid, editid, editmarc, language, marctype,"
                  " editstatus, checkstatus) VALUES (?, ?, ?, 'utf-8', 'cnmarc', 2, 0)");
        const QString editid = QString::number(user);
        for (qint64 id = 1, n = rowCount(); id <= n; ++id) {
            q.bindInt(1, id);
            q.bindString(2, editid);
            q.bindBytes(3, record);
            q.run();
            q.reset();
        }
        q.finalize();
        db.commit();
    }
};

BigStore& bigStore()
{
    static BigStore s;
    return s;
}

results::LocalViewKind kindOf(const benchmark::State& state)
{
    return state.range(0) ? results::LocalViewKind::Proofread : results::LocalViewKind::Edit;
}

// What opening a view costs: its count and its first page.
void BM_OpenView(benchmark::State& state)
{
    results::LocalView view(bigStore().store, kindOf(state), bigStore().user);
    for (auto _ : state) {
        const qint64 total = view.total();
        benchmark::DoNotOptimize(view.page(1, 10, {}, total));
    }
}

// A jump to a position as a fraction of the view (0 the first page, 1 the last).
void BM_JumpToPage(benchmark::State& state)
{
    results::LocalView view(bigStore().store, kindOf(state), bigStore().user);
    const qint64 total = view.total();
    const qint64 first = std::max<qint64>(1, (total - 9) * state.range(1) / 100);
    for (auto _ : state) {
        const auto rows = view.page(first, 10, {}, total);
        if (rows.size() != 10)
            state.SkipWithError("not a whole page");
    }
}

void BM_NextPage(benchmark::State& state)
{
    results::LocalView view(bigStore().store, kindOf(state), bigStore().user);
    const qint64 total = view.total();
    const qint64 first = total / 2;
    const results::LocalPagePlace shown = results::localPagePlace(first, view.page(first, 10, {}, total));
    for (auto _ : state)
        benchmark::DoNotOptimize(view.page(first + 10, 10, shown, total));
}

BENCHMARK(BM_OpenView)->ArgNames({"proofread"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToPage)
    ->ArgNames({"proofread", "percent"})
    ->ArgsProduct({{0, 1}, {50, 100}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPage)->ArgNames({"proofread"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
