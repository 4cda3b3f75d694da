// Fixed workload: a file's worth of records through the code-page layer.
#include "platform/core/CodePage.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A record-like text: mostly ASCII tags and indicators with Chinese data.
QString sampleRecord(int units)
{
    QString text;
    while (text.size() < units)
        text += QStringLiteral("2001 |a中国图书馆分类法|b第五版|f国家图书馆编 ");
    text.truncate(units);
    return text;
}

// Decodes bytes again and again into one reused buffer.
void decodeRepeatedly(benchmark::State& state, const QByteArray& bytes)
{
    QString out;
    for (auto _ : state) {
        multiByteToWide(CP_GBK, bytes, &out);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_DecodeGbk(benchmark::State& state)
{
    decodeRepeatedly(state, fromUnicode(CP_GBK, sampleRecord(int(state.range(0)))));
}
BENCHMARK(BM_DecodeGbk)->Arg(1000)->Arg(60000);

void BM_EncodeGbk(benchmark::State& state)
{
    const QString text = sampleRecord(int(state.range(0)));
    QByteArray out;
    for (auto _ : state) {
        wideToMultiByte(CP_GBK, text, &out);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_EncodeGbk)->Arg(1000)->Arg(60000);

void BM_DecodeAscii(benchmark::State& state)
{
    decodeRepeatedly(state, QByteArray(int(state.range(0)), 'a'));
}
BENCHMARK(BM_DecodeAscii)->Arg(1000)->Arg(99999);

// 100,000 records of 1,000 bytes, as one large file would bring.
void BM_FileOfRecords(benchmark::State& state)
{
    const QByteArray record = fromUnicode(CP_GBK, sampleRecord(700));
    QString out;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            multiByteToWide(CP_GBK, record, &out);
        benchmark::DoNotOptimize(out.constData());
    }
}
BENCHMARK(BM_FileOfRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
