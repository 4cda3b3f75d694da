#include "tools/marccheck/ChunkWorker.h"

#include <cerrno>

#include <sys/uio.h>
#include <unistd.h>

ChunkWorker::ChunkWorker(ChunkClaims& claims, int pipe, OutputStreams& streams)
    : m_claims(claims), m_pipe(pipe), m_streams(streams)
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

bool ChunkWorker::take(qint64 seen)
{
    const int64_t chunk = chunkOf(seen);
    if (chunk != m_chunk) {
        // A pipe that fails ends the worker: the parent reports the chunk
        // that never came.
        if (m_owned && !send())
            ::_exit(3);
        begin(chunk);
    }
    return m_owned;
}

void ChunkWorker::checked(bool clean)
{
    m_chunkClean = m_chunkClean && clean;
    RecordShare::checked(clean);
}

void ChunkWorker::begin(int64_t chunk)
{
    m_chunk = chunk;
    m_owned = m_claims.claim(chunk);
    m_chunkClean = true;
    m_out.clear();
    m_err.clear();
}

bool ChunkWorker::send()
{
    ChunkHeader header;
    header.kind = ChunkHeader::Chunk;
    header.flag = m_chunkClean ? 1 : 0;
    header.number = m_chunk;
    header.outBytes = m_out.size();
    header.errBytes = m_err.size();
    return sendAll(header, m_out, m_err);
}

bool ChunkWorker::finish(bool readable, qint64 records)
{
    // The last chunk holds what came after the last record, even with no record.
    if (m_chunk < 0)
        begin(0);
    if (m_owned && !send())
        return false;
    ChunkHeader end;
    end.kind = ChunkHeader::End;
    end.flag = readable ? 1 : 0;
    end.number = records;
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
