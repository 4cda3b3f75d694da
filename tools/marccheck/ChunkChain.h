#pragma once
// Which worker of a parallel run checks which chunk of records, and where in
// the files each chunk begins. The scout (a thread of the parent) walks the
// files once, ahead of the workers, and tells every chunk's start as it
// passes it, then the end. A worker that is free takes the next chunk not yet
// taken, waits until the chunk's start is known (by then it nearly always
// is), reads the chunk's records from there and checks them. So no worker
// waits for another to find where its chunk begins, and the chunks go to
// whichever worker has time for them (another process on the machine slowing
// one worker does not hold the run up).
// The state lives in memory shared by the parent and its workers, made before
// the fork; the parent owns it. A worker that dies before taking the start it
// waited for leaves the scout waiting for the slot until the parent, which
// finds the dead worker's pipe closed, stops the scout and ends them all.

#include <atomic>
#include <cstdint>

// Where a chunk begins: the file, the place in it behind the last record of
// the chunk before, the records that file held up to there, and the records
// read before it over all files. A chunk that begins with a file begins at 0
// with no record of it read, and the file is opened anew.
struct ChunkStart
{
    int32_t file = 0;
    int64_t position = 0;
    int64_t fileRecords = 0;
    int64_t records = 0;
};

class ChunkChain
{
public:
    ChunkChain();
    ~ChunkChain();
    ChunkChain(const ChunkChain&) = delete;
    ChunkChain& operator=(const ChunkChain&) = delete;

    // False when the shared memory could not be made.
    bool isReady() const { return m_shared != nullptr; }
    // The next chunk no worker has taken; this worker's from now on.
    int64_t take();
    // Before the workers start: the parent checked the first chunk itself, so
    // no worker takes it.
    void takeFirst();
    // Waits until the chunk's start is known; false when the input ended
    // before the chunk (no chunk of that number).
    bool waitForStart(int64_t chunk, ChunkStart* start);
    // The scout's side. Tells where the chunk after the given one begins,
    // once the start told in the same slot before was taken; false when the
    // run was stopped first.
    bool tellStart(int64_t chunk, const ChunkStart& start);
    // Tells that the input ended in the given chunk, after the given records.
    void tellEnd(int64_t lastChunk, int64_t records);
    // The parent's: the scout gives up (a worker died, the run failed).
    void stop();
    bool stopped() const;
    // A file could not be read.
    void tellUnreadable();
    // After the end: the records over all files, and whether every file could be read.
    int64_t records() const;
    bool readable() const;

private:
    void announce();
    struct Shared;
    Shared* m_shared = nullptr;
};
