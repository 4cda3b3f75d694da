#include "record/RecordArena.h"

#include <algorithm>

namespace {
constexpr std::size_t kBlockSize = 16 * 1024;
}

void* RecordArena::allocate(std::size_t bytes, std::size_t alignment)
{
    const std::size_t skip = m_next ? (alignment - reinterpret_cast<std::uintptr_t>(m_next) % alignment) % alignment : 0;
    if (!m_next || skip + bytes > m_left) {
        const std::size_t size = std::max(kBlockSize, bytes + alignment);
        m_blocks.push_back(std::make_unique<std::byte[]>(size));
        m_next = m_blocks.back().get();
        m_left = size;
        return allocate(bytes, alignment);
    }
    void* at = m_next + skip;
    m_next += skip + bytes;
    m_left -= skip + bytes;
    return at;
}
