#pragma once
// Which worker of a parallel run checks which chunk of records: the first
// worker to reach a chunk that is still free takes it. Every worker reads
// every file; one busy checking a chunk falls behind, one that is free walks
// ahead to the first chunk not yet taken, so the chunks go to whichever
// worker has time for them (another process on the machine slowing one
// worker does not hold the run up). Every chunk is taken: a worker reaching
// chunk c has passed every chunk before it, each then taken by it or before.
// The counter lives in memory shared by the parent and its workers, made
// before the fork; the parent owns it.

#include <atomic>
#include <cstdint>

class ChunkClaims
{
public:
    ChunkClaims();
    ~ChunkClaims();
    ChunkClaims(const ChunkClaims&) = delete;
    ChunkClaims& operator=(const ChunkClaims&) = delete;

    // False when the shared memory could not be made.
    bool isReady() const { return m_next != nullptr; }
    // Whether this process takes the chunk; called once per chunk, in order.
    bool claim(int64_t chunk);

private:
    std::atomic<int64_t>* m_next = nullptr;     // the first chunk not yet taken
};
