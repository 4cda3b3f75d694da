#pragma once
// What a worker of a parallel marccheck sends its parent through its pipe:
// each of its chunks in order, a header followed by the chunk's standard
// output bytes and then its standard error bytes, and at the end one header
// of kind End. Both sides are the same program, so the header travels as it
// is laid out in memory.

#include <cstdint>

// Records a chunk holds: a few hundred keep a worker's buffers small (a
// chunk's findings are some hundred kilobytes at most) and the chunks many
// enough for every worker to have a share of a file of a few thousand.
constexpr int64_t kChunkRecords = 256;

// The chunk the position after the seen-th record belongs to (the first
// chunk also holds what comes before the first record).
constexpr int64_t chunkOf(int64_t seen)
{
    return seen == 0 ? 0 : (seen - 1) / kChunkRecords;
}

// Where a chunk's walk began and where it ended (the place of the next
// chunk's first record), so that the parent sees the chunks join up.
struct ChunkPlace
{
    int32_t file = 0; // -1: the input ended within the chunk
    int64_t position = 0;
    bool operator==(const ChunkPlace&) const = default;
};

struct ChunkHeader
{
    enum Kind : int32_t { Chunk = 1, End = 2 };
    int32_t kind = Chunk;
    // Chunk: no record of the chunk had findings. End: every file could be read.
    int32_t flag = 1;
    // Chunk: its index. End: the records the worker read over all files.
    int64_t number = 0;
    uint64_t outBytes = 0;
    uint64_t errBytes = 0;
    // Chunk only.
    ChunkPlace begins;
    ChunkPlace ends;
};
