/*
 * Serves requests by moving a pointer through the newest block, and gives nothing back until the
 * destructor runs the recorded destructors and frees the blocks.
 */
#include "record/RecordArena.h"

#include <algorithm>

namespace {
constexpr std::size_t kLaterBlock = 2048;
}

RecordArena::~RecordArena()
{
    // Objects go first, because their Destroy entries lie inside the blocks freed below.
    for (Destroy* d = m_last; d; d = d->previous)
        d->run(d->object);
    while (m_blocks) {
        Block* previous = m_blocks->previous;
        ::operator delete(m_blocks);
        m_blocks = previous;
    }
}

void* RecordArena::allocate(std::size_t bytes, std::size_t alignment)
{
    // Alignments are powers of two.
    const std::size_t skip = m_next ? (0 - reinterpret_cast<std::uintptr_t>(m_next)) & (alignment - 1) : 0;
    if (!m_next || skip + bytes > m_left) {
        // The added alignment covers the largest possible skip, so the retry below fits the new
        // block.
        const std::size_t size = std::max(m_nextBlock, bytes + alignment);
        m_nextBlock = kLaterBlock;
        auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size));
        block->previous = m_blocks;
        m_blocks = block;
        m_next = reinterpret_cast<std::byte*>(block + 1);
        m_left = size;
        return allocate(bytes, alignment);
    }
    void* at = m_next + skip;
    m_next += skip + bytes;
    m_left -= skip + bytes;
    return at;
}
