#include "record/RecordArena.h"

#include <algorithm>

namespace {
constexpr std::size_t kLaterBlock = 2048;
}

RecordArena::~RecordArena()
{
    for (Destroy* d = m_last; d; d = d->previous)
        d->run(d->object);
}

void* RecordArena::allocate(std::size_t bytes, std::size_t alignment)
{
    // Alignments are powers of two.
    const std::size_t skip = m_next ? (0 - reinterpret_cast<std::uintptr_t>(m_next)) & (alignment - 1) : 0;
    if (!m_next || skip + bytes > m_left) {
        const std::size_t size = std::max(m_nextBlock, bytes + alignment);
        m_nextBlock = kLaterBlock;
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        m_next = m_blocks.back().get();
        m_left = size;
        return allocate(bytes, alignment);
    }
    void* at = m_next + skip;
    m_next += skip + bytes;
    m_left -= skip + bytes;
    return at;
}
