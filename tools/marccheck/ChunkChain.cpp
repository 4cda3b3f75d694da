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

// Starts told but not yet read: a chunk's start is told only after the
// chunk's own start was read by the worker that took it, so a slot is never
// told again before it was read; two would do, more keep the workers apart.
constexpr int kSlots = 64;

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
        std::atomic<int64_t> chunk{-1};   // whose start the slot holds
        ChunkStart start;
    };
    std::atomic<int64_t> next{0};        // the first chunk not yet taken
    std::atomic<int32_t> told{0};        // moves with every start or end told
    std::atomic<int64_t> end{INT64_MAX}; // the number of chunks, once the input ended
    std::atomic<int64_t> records{0};
    std::atomic<int32_t> unreadable{0};
    Slot slots[kSlots];
};

ChunkChain::ChunkChain()
{
    void* shared = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return;
    m_shared = new (shared) Shared;
    // The first chunk begins with the first file.
    m_shared->slots[0].start = ChunkStart();
    m_shared->slots[0].chunk.store(0, std::memory_order_release);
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

bool ChunkChain::waitForStart(int64_t chunk, ChunkStart* start)
{
    Shared::Slot& slot = m_shared->slots[chunk % kSlots];
    for (;;) {
        const int32_t told = m_shared->told.load(std::memory_order_acquire);
        if (slot.chunk.load(std::memory_order_acquire) == chunk) {
            *start = slot.start;
            return true;
        }
        if (chunk >= m_shared->end.load(std::memory_order_acquire))
            return false;
        waitWhile(&m_shared->told, told);
    }
}

void ChunkChain::tellStart(int64_t chunk, const ChunkStart& start)
{
    Shared::Slot& slot = m_shared->slots[(chunk + 1) % kSlots];
    slot.start = start;
    slot.chunk.store(chunk + 1, std::memory_order_release);
    m_shared->told.fetch_add(1, std::memory_order_release);
    wakeAll(&m_shared->told);
}

void ChunkChain::tellEnd(int64_t lastChunk, int64_t records)
{
    m_shared->records.store(records, std::memory_order_relaxed);
    m_shared->end.store(lastChunk + 1, std::memory_order_release);
    m_shared->told.fetch_add(1, std::memory_order_release);
    wakeAll(&m_shared->told);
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
