// Fixed workload: 100,000 reads and 10,000 writes of the settings store, and as a
// yardstick 100,000 lookups in a plain QHash.
#include "platform/core/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

using namespace platform;

namespace {

// A store in a temporary folder holding 50 hosts of seven values each.
struct FilledStore
{
    FilledStore()
    {
        for (int host = 0; host < 50; ++host) {
            const QString section = QStringLiteral("Hosts\\host%1").arg(host);
            for (const char* name : {"name", "URL", "port", "database", "username", "passwd", "checkpasswd"})
                store.writeSetting(kClientKey, section, QString::fromLatin1(name), QStringLiteral("value"));
        }
    }

    QTemporaryDir dir;
    SettingsStore store{dir.filePath("settings.db")};
};

// The sections as callers pass them, spelled in another letter case than they
// were written, built before the clock starts so that only the reads are timed.
struct ReadWorkload
{
    ReadWorkload()
    {
        for (int host = 0; host < 50; ++host)
            sections.append(QStringLiteral("hosts\\HOST%1").arg(host));
    }
    const QString& section(int i) const { return sections[i % 50]; }
    const QString& name(int i) const { return names[i % 3]; }

    QStringList sections;
    const QString names[3] = {QStringLiteral("URL"), QStringLiteral("port"), QStringLiteral("database")};
};

void BM_Read100000(benchmark::State& state)
{
    FilledStore filled;
    SettingsStore& store = filled.store;
    const ReadWorkload work;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(store.readSetting(kClientKey, work.section(i), work.name(i)));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Read100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: the same number of lookups in a plain hash of joined paths
// that the caller has already folded.
void BM_QHashLookup100000(benchmark::State& state)
{
    const ReadWorkload work;
    QHash<QString, QString> hash;
    QStringList keys;
    for (int i = 0; i < 150; ++i)
        keys.append(
            (kClientKey + QLatin1Char('\\') + work.section(i) + QLatin1Char('\\') + work.name(i)).toCaseFolded());
    for (const QString& key : keys)
        hash.insert(key, QStringLiteral("value"));
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(hash.value(keys[i % 150]));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_QHashLookup100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadProtected10000(benchmark::State& state)
{
    FilledStore filled;
    SettingsStore& store = filled.store;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(
                store.readSetting(kClientKey, QStringLiteral("Hosts\\host7"), QStringLiteral("passwd")));
    }
}
BENCHMARK(BM_ReadProtected10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Write10000(benchmark::State& state)
{
    FilledStore filled;
    SettingsStore& store = filled.store;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            store.writeSetting(kClientKey, QStringLiteral("bench\\s%1").arg(i % 100),
                               QStringLiteral("v%1").arg(i % 37), QString::number(i));
    }
}
BENCHMARK(BM_Write10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
