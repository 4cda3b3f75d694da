/*
 * Hands out chunks in order through one atomic counter in memory that forked processes share.
 */
#include "tools/marccheck/ChunkClaims.h"

#include <new>

#include <sys/mman.h>

static_assert(std::atomic<int64_t>::is_always_lock_free, "the counter is shared between processes");

ChunkClaims::ChunkClaims()
{
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // On failure m_next stays null, and claim() needs it set.
    if (shared != MAP_FAILED)
        m_next = new (shared) std::atomic<int64_t>(0);
}

ChunkClaims::~ChunkClaims()
{
    if (m_next)
        ::munmap(m_next, sizeof(std::atomic<int64_t>));
}

bool ChunkClaims::claim(int64_t chunk)
{
    int64_t expected = chunk;
    // With the counter at 5, one claim(5) makes it 6; later ones fail.
    return m_next->compare_exchange_strong(expected, chunk + 1);
}
