#pragma once
// Memory for the many small objects the reader creates for one record (fields,
// their subfield collections, subfields): taken from a few large blocks
// instead of one allocation each. Objects made here are ordinary shared
// references; the blocks are freed when the last of them is gone.

#include <cstddef>
#include <memory>
#include <vector>

class RecordArena
{
public:
    // firstBlock: the bytes the first block holds (an estimate of the record's
    // needs); later blocks are small, so that many records in memory waste little.
    explicit RecordArena(std::size_t firstBlock = 4096) : m_nextBlock(firstBlock) {}

    void* allocate(std::size_t bytes, std::size_t alignment);

    // Bytes the reader sets aside for a record of n fields.
    static std::size_t estimateFor(int fields) { return std::size_t(fields) * 480 + 256; }

private:
    std::size_t m_nextBlock;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
};

template <class T>
class ArenaAllocator
{
public:
    using value_type = T;

    explicit ArenaAllocator(std::shared_ptr<RecordArena> arena) : m_arena(std::move(arena)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : m_arena(other.arena()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(m_arena->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept {}
    const std::shared_ptr<RecordArena>& arena() const { return m_arena; }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const { return m_arena == other.arena(); }

private:
    std::shared_ptr<RecordArena> m_arena;
};

// A new T in the arena, or on the heap when there is none.
template <class T>
std::shared_ptr<T> makeInArena(const std::shared_ptr<RecordArena>& arena)
{
    if (arena)
        return std::allocate_shared<T>(ArenaAllocator<T>(arena));
    return std::make_shared<T>();
}
