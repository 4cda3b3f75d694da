#pragma once
// The worker's side of a parallel run: it takes the chunks it can claim (see
// ChunkClaims), captures each chunk's output of both streams and sends it to
// the parent through the pipe when the chunk is done, then sends the end.
// Holds at most one chunk's output. Owns the pipe's write end; the streams
// and the claims are the caller's.

#include "tools/marccheck/ChunkClaims.h"
#include "tools/marccheck/ChunkMessage.h"
#include "tools/marccheck/OutputStream.h"
#include "tools/marccheck/RecordShare.h"

#include <string>

class ChunkWorker : public RecordShare
{
public:
    ChunkWorker(ChunkClaims& claims, int pipe, OutputStreams& streams);
    ~ChunkWorker() override;
    ChunkWorker(const ChunkWorker&) = delete;
    ChunkWorker& operator=(const ChunkWorker&) = delete;

    bool take(qint64 seen) override;
    void checked(bool clean) override;
    // Sends the last chunk taken and the end; false when the pipe failed.
    bool finish(bool readable, qint64 records);

private:
    void begin(int64_t chunk);
    bool send();
    bool sendAll(const ChunkHeader& header, const std::string& out, const std::string& err);

    ChunkClaims& m_claims;
    int m_pipe;
    OutputStreams& m_streams;
    int64_t m_chunk = -1;       // the chunk being read; -1: none yet
    bool m_owned = false;       // whether this worker took it
    bool m_chunkClean = true;
    std::string m_out;
    std::string m_err;
};
