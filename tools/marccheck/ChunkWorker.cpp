/*
 * Takes chunk numbers from the chain, checks each chunk's records and sends the result through the
 * pipe as one header with the captured bytes of both streams behind it. The constructor points the
 * streams at m_out and m_err, run() refills and sends these buffers for each chunk, and the
 * destructor points the streams back before the buffers are gone. Once the chain has no start for
 * the chunk taken, an end header closes the sequence.
 */
#include "tools/marccheck/ChunkWorker.h"

#include <cerrno>

#include <sys/uio.h>
#include <unistd.h>

ChunkWorker::ChunkWorker(ChunkChain& chain, int pipe, OutputStreams& streams)
    : m_chain(chain), m_pipe(pipe), m_streams(streams)
{
    // Nothing a worker tells reaches its own streams: only the parent writes
    // them, in record order.
    m_streams.out.captureInto(&m_out);
    m_streams.err.captureInto(&m_err);
}

ChunkWorker::~ChunkWorker()
{
    m_streams.out.captureInto(nullptr);
    m_streams.err.captureInto(nullptr);
    ::close(m_pipe);
}

bool ChunkWorker::run(CheckRun& run)
{
    for (;;) {
        const int64_t chunk = m_chain.take();
        ChunkStart start;
        if (!m_chain.waitForStart(chunk, &start))
            return sendEnd();
        ChunkStart next;
        // The limit counts records over the whole input: a start at record count 512 is cut at
        // 768.
        const bool more = run.cutChunk(start, start.records + kChunkRecords, &m_cut, &next);
        if (m_cut.unreadable)
            m_chain.tellUnreadable();
        m_out.clear();
        m_err.clear();
        const bool clean = run.checkCut(m_cut);
        // File -1 marks the input's end; the parent accepts the run only if the last chunk ended
        // so.
        const ChunkPlace ends = more ? ChunkPlace{next.file, next.position} : ChunkPlace{-1, 0};
        if (!send(chunk, clean, ChunkPlace{start.file, start.position}, ends))
            return false;
    }
}

bool ChunkWorker::send(int64_t chunk, bool clean, const ChunkPlace& begins, const ChunkPlace& ends)
{
    ChunkHeader header;
    header.begins = begins;
    header.ends = ends;
    header.kind = ChunkHeader::Chunk;
    header.flag = clean ? 1 : 0;
    header.number = chunk;
    header.outBytes = m_out.size();
    header.errBytes = m_err.size();
    return sendAll(header, m_out, m_err);
}

bool ChunkWorker::sendEnd()
{
    ChunkHeader end;
    end.kind = ChunkHeader::End;
    end.flag = m_chain.readable() ? 1 : 0;
    end.number = m_chain.records();
    return sendAll(end, {}, {});
}

bool ChunkWorker::sendAll(const ChunkHeader& header, const std::string& out, const std::string& err)
{
    iovec pieces[3] = {{const_cast<ChunkHeader*>(&header), sizeof header},
                       {const_cast<char*>(out.data()), out.size()},
                       {const_cast<char*>(err.data()), err.size()}};
    iovec* next = pieces;
    int left = 3;
    while (left > 0) {
        const ssize_t written = ::writev(m_pipe, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // A pipe takes a large write in parts: go on after what went.
        size_t done = size_t(written);
        // With pieces of 64, 1000 and 0 bytes and 300 written, the first is dropped and the second
        // goes on at byte 236 with 764 left. The >= also drops empty pieces, so the loop ends.
        while (left > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}
