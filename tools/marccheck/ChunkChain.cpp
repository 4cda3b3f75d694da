#include "tools/marccheck/ChunkChain.h"

#include <climits>
#include <new>

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(std::atomic<int64_t>::is_always_lock_free, "the state is shared between processes");
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t), "a futex word is a plain 32-bit integer");

namespace {

// How far the scout may run ahead of the workers, in chunks: a slot is told
// again only after the start it held was taken. A thousand chunks (a quarter
// of a million records) keep the scout from waiting on all but huge inputs.
constexpr int kSlots = 1024;

// Waits on a word shared between processes (not a private futex: the
// workers are processes of their own).
void waitWhile(std::atomic<int32_t>* word, int32_t value)
{
    ::syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAIT, value, nullptr, nullptr, 0);
}

void wakeAll(std::atomic<int32_t>* word)
{
    ::syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace

struct ChunkChain::Shared
{
    struct Slot
    {
        std::atomic<int64_t> chunk{-1}; // whose start the slot holds
        std::atomic<int64_t> taken{-1}; // whose start was read from it
        ChunkStart start;
    };
    std::atomic<int64_t> next{0};       // the first chunk not yet taken
    std::atomic<int32_t> told{0};       // moves with every start or end told
    std::atomic<int32_t> waiting{0};    // workers waiting for a start
    std::atomic<int32_t> freed{0};      // moves with every start taken
    std::atomic<int32_t> scoutWaits{0}; // the scout waits for a slot
    std::atomic<int32_t> stopped{0};
    std::atomic<int64_t> end{INT64_MAX}; // the number of chunks, once the input ended
    std::atomic<int64_t> records{0};
    std::atomic<int32_t> unreadable{0};
    Slot ring[kSlots];
};

ChunkChain::ChunkChain()
{
    void* shared = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return;
    m_shared = new (shared) Shared;
    // The first chunk begins with the first file.
    m_shared->ring[0].start = ChunkStart();
    m_shared->ring[0].chunk.store(0, std::memory_order_release);
}

ChunkChain::~ChunkChain()
{
    if (m_shared)
        ::munmap(m_shared, sizeof(Shared));
}

int64_t ChunkChain::take()
{
    return m_shared->next.fetch_add(1, std::memory_order_relaxed);
}

void ChunkChain::takeFirst()
{
    m_shared->next.store(1, std::memory_order_relaxed);
    // Its slot is free for the scout when it comes round to it again.
    m_shared->ring[0].taken.store(0);
}

bool ChunkChain::waitForStart(int64_t chunk, ChunkStart* start)
{
    Shared::Slot& slot = m_shared->ring[chunk % kSlots];
    for (;;) {
        const int32_t told = m_shared->told.load();
        if (slot.chunk.load() == chunk) {
            *start = slot.start;
            // The slot may hold a later start now; the scout is woken only
            // when it waits for one.
            slot.taken.store(chunk);
            m_shared->freed.fetch_add(1);
            if (m_shared->scoutWaits.load() != 0)
                wakeAll(&m_shared->freed);
            return true;
        }
        if (chunk >= m_shared->end.load())
            return false;
        // Counted before the last look, so a start told from here on wakes this worker.
        m_shared->waiting.fetch_add(1);
        if (m_shared->told.load() == told)
            waitWhile(&m_shared->told, told);
        m_shared->waiting.fetch_sub(1);
    }
}

void ChunkChain::announce()
{
    m_shared->told.fetch_add(1);
    if (m_shared->waiting.load() != 0)
        wakeAll(&m_shared->told);
}

bool ChunkChain::tellStart(int64_t chunk, const ChunkStart& start)
{
    const int64_t told = chunk + 1;
    Shared::Slot& slot = m_shared->ring[told % kSlots];
    // The start held before, kSlots chunks back, must have been taken.
    const int64_t before = told - kSlots;
    while (before >= 0 && slot.taken.load() != before) {
        const int32_t freed = m_shared->freed.load();
        m_shared->scoutWaits.store(1);
        if (stopped())
            return false;
        if (slot.taken.load() != before)
            waitWhile(&m_shared->freed, freed);
        m_shared->scoutWaits.store(0);
    }
    slot.start = start;
    slot.chunk.store(told);
    announce();
    return true;
}

void ChunkChain::tellEnd(int64_t lastChunk, int64_t records)
{
    m_shared->records.store(records, std::memory_order_relaxed);
    m_shared->end.store(lastChunk + 1);
    announce();
}

void ChunkChain::stop()
{
    m_shared->stopped.store(1);
    m_shared->freed.fetch_add(1);
    wakeAll(&m_shared->freed);
}

bool ChunkChain::stopped() const
{
    return m_shared->stopped.load() != 0;
}

void ChunkChain::tellUnreadable()
{
    m_shared->unreadable.store(1, std::memory_order_relaxed);
}

int64_t ChunkChain::records() const
{
    return m_shared->records.load(std::memory_order_acquire);
}

bool ChunkChain::readable() const
{
    return m_shared->unreadable.load(std::memory_order_acquire) == 0;
}
