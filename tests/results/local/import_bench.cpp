// Importing 100,000 records from an ISO 2709 file into the local store, against
// the limit of a bulk insert of the same rows (one transaction, one prepared
// statement on SQLite's own interface, the same table, the same values).

#include "LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SqliteStatement.h"
#include "results/local/RecordFileImport.h"
#include "results/local/RecordFileReader.h"
#include "record/Iso2709Reader.h"

#include <QDate>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;

class SilentSink : public platform::MessageSink
{
public:
    platform::Answer show(const QString&, platform::Buttons b, platform::Icon, const QString&) override
    {
        return platform::firstButton(b);
    }
};

const QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString recordFile()
{
    static const QString path = [] {
        const QString p = QDir(workDir().path()).filePath(QStringLiteral("records.iso"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        const QChar sf(0x1F);
        for (int i = 0; i < kRecords; ++i)
            f.write(testsupport::isoRecord(
                {{QStringLiteral("001"), QString::number(i)},
                 {QStringLiteral("200"),
                  QStringLiteral("1 ") + sf + QStringLiteral("a题名%1").arg(i) + sf + QStringLiteral("f责任者")},
                 {QStringLiteral("210"), QStringLiteral("  ") + sf + QStringLiteral("a北京") + sf
                                             + QStringLiteral("c出版社") + sf + QStringLiteral("d2020")}}));
        return p;
    }();
    return path;
}

// A new empty store per run, so that each run inserts into the same table.
QString freshStore()
{
    static int run = 0;
    ++run;
    const QString folder = QDir(workDir().path()).filePath(QStringLiteral("store%1").arg(run));
    QDir().mkpath(folder);
    shell::LocalStore::createDatabase(QDir(folder).filePath(shell::LocalStore::kFileName));
    return folder;
}

void BM_ImportRecordFile(benchmark::State& state)
{
    const QString file = recordFile();
    for (auto _ : state) {
        state.PauseTiming();
        shell::LocalStore store(QStringLiteral("bench-import"));
        store.open(freshStore());
        const int user = store.users().add(QStringLiteral("u"), QStringLiteral("p"), 1);
        shell::LoginState login;
        login.loginuserid = user;
        SilentSink sink;
        results::RecordFileImport importer(store, login, sink);
        state.ResumeTiming();
        const auto out = importer.importrecordfile(file, QStringLiteral("cnmarc"));
        if (out.stored != kRecords)
            state.SkipWithError("not every record was stored");
    }
}

void BM_BulkInsertLimit(benchmark::State& state)
{
    const QString file = recordFile();
    for (auto _ : state) {
        state.PauseTiming();
        QList<QByteArray> records;
        results::RecordFileReader reader(file);
        reader.open();
        QByteArray r;
        while (reader.next(r))
            records << r;
        shell::LocalStore store(QStringLiteral("bench-bulk"));
        store.open(freshStore());
        // The same rows as the import's: every column it gives a value, the same
        // values, the date of the day included.
        const QString encoding = reader.encoding();
        const QString editid = QString::number(store.users().add(QStringLiteral("u"), QStringLiteral("p"), 1));
        const QString marctype = QStringLiteral("cnmarc");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        state.ResumeTiming();
        QSqlDatabase db = store.database();
        db.transaction();
        // On SQLite's own interface, one prepared statement: the floor of any import.
        platform::SqliteStatement q;
        q.prepare(platform::sqliteHandle(db),
                  "INSERT INTO table_marc (recordid, editid, editmarc, language, marctype,"
                  " editstatus, edittime, checkstatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        qint64 id = 0;
        for (const QByteArray& record : records) {
            q.bindInt(1, ++id);
            q.bindString(2, editid);
            q.bindBytes(3, record);
            q.bindString(4, encoding);
            q.bindString(5, marctype);
            q.bindInt(6, 0);
            q.bindString(7, today);
            q.bindInt(8, 0);
            if (!q.run())
                state.SkipWithError("insert failed");
            q.reset();
        }
        q.finalize();
        db.commit();
    }
}

// What reading and making every record's fields take, to tell the store's share
// from the reader's.
void BM_ReadAndParse(benchmark::State& state)
{
    const QString file = recordFile();
    for (auto _ : state) {
        results::RecordFileReader reader(file);
        reader.open();
        QByteArray r;
        int fields = 0;
        while (reader.next(r))
            fields += readIso2709(reader.encoding(), QStringLiteral("cnmarc"), false, r)->count();
        benchmark::DoNotOptimize(fields);
    }
}

// What the import itself asks of the reader: the directory walk, no field made.
void BM_ReadAndWalk(benchmark::State& state)
{
    const QString file = recordFile();
    for (auto _ : state) {
        results::RecordFileReader reader(file);
        reader.open();
        QByteArray r;
        int fields = 0;
        while (reader.next(r)) {
            Iso2709ReadStatus status;
            readIso2709(reader.encoding(), QStringLiteral("cnmarc"), false, r, &status);
            fields += status.taggedFields;
        }
        benchmark::DoNotOptimize(fields);
    }
}

BENCHMARK(BM_ReadAndParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportRecordFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkInsertLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
