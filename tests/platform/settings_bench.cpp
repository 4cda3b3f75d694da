// Fixed workload: 100,000 reads and 10,000 writes of the settings store.
#include "platform/core/SettingsStore.h"

#include <benchmark/benchmark.h>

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

void BM_Read100000(benchmark::State& state)
{
    FilledStore filled;
    SettingsStore& store = filled.store;
    const QString names[] = {QStringLiteral("URL"), QStringLiteral("port"), QStringLiteral("database")};
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            const QString section = QStringLiteral("hosts\\HOST%1").arg(i % 50);
            benchmark::DoNotOptimize(store.readSetting(kClientKey, section, names[i % 3]));
        }
    }
}
BENCHMARK(BM_Read100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadProtected10000(benchmark::State& state)
{
    FilledStore filled;
    SettingsStore& store = filled.store;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(store.readSetting(kClientKey, QStringLiteral("Hosts\\host7"), QStringLiteral("passwd")));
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
