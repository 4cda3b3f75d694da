// The first start's import of the shipped settings seed: every settings/*.reg
// of the program folder into a new, empty store (a fresh file each run), as
// the start-up does it. A second case imports a made-up seed of 100,000 values
// laid out like field definitions, to show how the import grows with the seed.
#include "platform/core/MessageSink.h"
#include "platform/core/RegFile.h"
#include "platform/core/SettingsStore.h"
#include "shell/SeedImport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// The number of values the seed files of a folder set.
qint64 valueCount(const QString& programFolder)
{
    qint64 count = 0;
    for (const QString& file : shell::SeedImport::seedFiles(programFolder)) {
        QFile in(file);
        QList<platform::RegOperation> operations;
        QString error;
        if (in.open(QIODevice::ReadOnly) && platform::parseRegFile(in.readAll(), &operations, &error)) {
            for (const auto& op : operations)
                count += op.kind == platform::RegOperation::Kind::SetValue ? 1 : 0;
        }
    }
    return count;
}

void importInto(benchmark::State& state, const QString& programFolder)
{
    const qint64 values = valueCount(programFolder);
    platform::ScriptedMessageSink messages;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto store = std::make_unique<platform::SettingsStore>(dir->filePath(QStringLiteral("settings.db")));
        state.ResumeTiming();
        benchmark::DoNotOptimize(shell::SeedImport(*store, messages).importWhenEmpty(programFolder));
        state.PauseTiming();
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["values"] = double(values);
    state.counters["messages"] = double(messages.shown.size());
    state.SetItemsProcessed(state.iterations() * values);
}

void BM_ShippedSeed(benchmark::State& state)
{
    importInto(state, QStringLiteral(QUILLON_PROGRAM_FOLDER));
}
BENCHMARK(BM_ShippedSeed)->Unit(benchmark::kMillisecond)->Iterations(5);

// 2,000 fields of 5 subfields, each definition 10 values: 100,000 values.
void BM_MadeUpSeed100000(benchmark::State& state)
{
    QTemporaryDir program;
    QDir().mkpath(program.filePath(shell::SeedImport::kFolder));
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n");
    const QString root = QStringLiteral(
        "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\configuration\\f");
    for (int field = 0; field < 2000; ++field) {
        for (int sub = 0; sub < 10; ++sub) {
            text += QStringLiteral("%1\\%2\\s%3]\n").arg(root).arg(field).arg(sub);
            for (int value = 0; value < 5; ++value)
                text += QStringLiteral("\"v%1\"=\"定义值 %1\"\n").arg(value);
        }
    }
    QFile out(program.filePath(shell::SeedImport::kFolder + QStringLiteral("/fields.reg")));
    if (!out.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the made-up seed");
        return;
    }
    out.write(text.toUtf8());
    out.close();
    importInto(state, program.path());
}
BENCHMARK(BM_MadeUpSeed100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
