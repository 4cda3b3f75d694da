#pragma once
// The parent's side of a parallel run: forks the workers, each with a pipe of
// its own, runs the scout that tells them where each chunk begins in a thread
// of its own (started after the forks: no thread is forked), and writes their chunks to standard output and standard error in
// record order (each chunk from the worker that took it, found by the chunk
// numbers the workers' headers carry), so that both streams are byte for byte
// what one process checking every record writes. Holds one read buffer and a
// header per worker, never a whole chunk: a worker that is ahead waits on its
// pipe.
// A worker that dies, a pipe that fails or workers that disagree on the files
// end the run with a message and status 2, never a short output taken for a
// whole one. The workers are killed when the parent dies (Ctrl+C, a closed
// standard output), so none is left behind. Trusts the workers' headers no
// further than their sizes: a chunk out of order, or one whose reading did not
// begin where the chunk before ended (a file changed during the run), is a failure.

#include "tools/marccheck/ChunkChain.h"
#include "tools/marccheck/ChunkMessage.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <sys/types.h>

class ParallelRun
{
public:
    // What a worker does in the child: checks its chunks of the files,
    // sending them through the pipe's write end; returns its exit status.
    using WorkerBody = std::function<int(ChunkChain& chain, int pipe)>;
    // What the scout does in the parent's thread: tells every chunk's start.
    using ScoutBody = std::function<void(ChunkChain& chain)>;

    explicit ParallelRun(int workers) : m_workers(workers) {}
    ~ParallelRun();
    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;

    // Whether every file can be read by several processes at once (a pipe or
    // a terminal cannot), adding the regular files' sizes to *bytes.
    static bool shareable(const QStringList& files, qint64* bytes);

    // Before start: the first chunk was checked (and written) by the parent,
    // its reading ending at ends; the workers check the chunks after it.
    void firstChunkChecked(const ChunkPlace& ends, bool clean);
    // Forks the workers; false when one could not be started, none left running.
    bool start(const WorkerBody& body, const ScoutBody& scout);
    // Writes the workers' chunks in order and waits for them: the exit status
    // (0 no findings, 1 findings, 2 a file that could not be read or a failed run).
    int finish();

private:
    struct Worker
    {
        pid_t pid = -1;
        int pipe = -1;
        bool pending = false; // next holds the header read, its bytes not yet
        ChunkHeader next;
    };
    [[noreturn]] void runChild(int pipe, pid_t parent, const WorkerBody& body);
    bool readExactly(int pipe, void* data, size_t size);
    bool copy(int pipe, uint64_t size, std::FILE* stream);
    bool findChunk(int64_t chunk, Worker** found);
    bool readHeaders();
    bool endsAgree(int64_t chunks, bool* readable) const;
    bool waitAll();
    void stop();
    int fail(const QString& why);
    QString describeExit(int status) const;

    void endScout();

    int m_workers;
    ChunkChain m_chain;
    int64_t m_firstChunk = 0; // the first chunk the workers check
    ChunkPlace m_joins;       // where that chunk's reading must begin
    bool m_clean = true;      // the chunks before it had no findings
    std::thread m_scout;
    std::vector<Worker> m_started;
    std::vector<char> m_buffer;
    int m_error = 0;         // errno of a failed read; 0: the worker ended
    bool m_disorder = false; // a worker's chunks came out of order
    size_t m_failed = 0;     // the worker whose pipe failed
};
