// What decoding a PresentResponse costs the control: time, and the number and size of
// heap allocations per response of 10, 100 and 1,000 MARC 21 records. The counts come
// from malloc itself (this program wraps it), so Qt's and the codec's allocations are
// all seen. Allocations should grow with the records, not faster.

#include "tests/z39_50_control/fake_target/TargetPdus.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "z39_50_control/Tarnic.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <cstddef>

extern "C" {
// glibc's own entry points. The wrappers below forward to them, since calling malloc() from inside
// malloc() would recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
}

namespace {

// Atomic because any thread may allocate. Both are constant-initialized, so allocations made
// before main() find them ready.
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_allocatedBytes{0};

} // namespace

// Counts requests, not live memory: free() is not wrapped, so nothing is ever subtracted. Relaxed
// order is enough for plain totals.
extern "C" void* malloc(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(static_cast<long long>(count * size), std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // The whole new size is counted, not the growth: a block grown from 100 to 150 octets adds
    // 150.
    g_allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

namespace {

QByteArray presentResponse(int records)
{
    const QList<QByteArray> samples = MarcFixture::numberedCopies(records);
    TargetPdus::PresentResponse response;
    for (const QByteArray& data : samples) {
        TargetPdus::Record record;
        record.data = data;
        response.records.append(record);
    }
    return TargetPdus::presentResponse(response);
}

void decodePresent(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QByteArray pdu = presentResponse(records);
    // One control serves all iterations, so its construction is not part of the measurement.
    Tarnic control;
    long long allocations = 0, bytes = 0, iterations = 0;
    for (auto _ : state) {
        // The two readings enclose only injectPdu(), which keeps the building of the PDU and the
        // benchmark's own allocations out of the counts.
        const long long allocationsBefore = g_allocations.load();
        const long long bytesBefore = g_allocatedBytes.load();
        control.injectPdu(pdu);
        allocations += g_allocations.load() - allocationsBefore;
        bytes += g_allocatedBytes.load() - bytesBefore;
        ++iterations;
        benchmark::DoNotOptimize(control.RecordLength());
    }
    state.SetBytesProcessed(state.iterations() * pdu.size());
    state.counters["pdu_octets"] = double(pdu.size());
    // Averaged over iterations, then over records: 5,000 allocations in 10 iterations of 100
    // records give 5 per record.
    state.counters["allocs_per_record"] = double(allocations) / double(iterations) / records;
    state.counters["alloc_octets_per_pdu_octet"] = double(bytes) / double(iterations) / pdu.size();
}

BENCHMARK(decodePresent)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // A main() of its own instead of BENCHMARK_MAIN, because the application object must exist
    // before a benchmark creates a control and must outlive it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
