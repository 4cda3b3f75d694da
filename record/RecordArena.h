#pragma once
// Memory for the many small objects the reader creates for one record (its
// fields): taken from a few large blocks instead of one allocation each. The
// objects are handed out as shared references that share the arena's own
// count, so that making, copying and dropping one costs a single reference
// count; they are destroyed, and the blocks freed, when the last reference to
// any of them is gone.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

class RecordArena
{
public:
    // firstBlock: the bytes the first block holds (an estimate of the record's
    // needs); later blocks are small, so that many records in memory waste little.
    explicit RecordArena(std::size_t firstBlock = 4096) : m_nextBlock(firstBlock) {}
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    void* allocate(std::size_t bytes, std::size_t alignment);

    // A new T in the arena, kept alive by the arena's count.
    template <class T, class... Args>
    static std::shared_ptr<T> make(const std::shared_ptr<RecordArena>& arena, Args&&... args)
    {
        struct Entry
        {
            Destroy destroy;
            T object;
        };
        void* at = arena->allocate(sizeof(Entry), alignof(Entry));
        auto* entry = new (at) Entry{Destroy{arena->m_last, nullptr, [](void* p) { static_cast<T*>(p)->~T(); }},
                                     T(std::forward<Args>(args)...)};
        entry->destroy.object = &entry->object;
        arena->m_last = &entry->destroy;
        return std::shared_ptr<T>(arena, &entry->object);
    }

    // Bytes the reader sets aside for a record of n fields.
    static std::size_t estimateFor(int fields) { return std::size_t(fields) * 200 + 256; }

private:
    // The objects made here, newest first, each with its destructor.
    struct Destroy
    {
        Destroy* previous;
        void* object;
        void (*run)(void*);
    };

    // The blocks, newest first, each starting with the one before it.
    struct Block
    {
        Block* previous;
    };

    std::size_t m_nextBlock;
    Block* m_blocks = nullptr;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
    Destroy* m_last = nullptr;
};
