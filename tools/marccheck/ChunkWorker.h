#pragma once
// The worker's side of a parallel run: takes chunks of records one after
// another (see ChunkChain), reads each from where the scout found it begins,
// checks it with its output of both streams captured, and sends that output
// to the parent through the pipe with where its reading began and ended; at
// the input's end it sends the end. Holds at most one chunk's records and output. Owns the pipe's write
// end; the chain and the streams are the caller's.

#include "tools/marccheck/CheckRun.h"
#include "tools/marccheck/ChunkChain.h"
#include "tools/marccheck/ChunkMessage.h"
#include "tools/marccheck/OutputStream.h"

#include <string>

class ChunkWorker
{
public:
    ChunkWorker(ChunkChain& chain, int pipe, OutputStreams& streams);
    ~ChunkWorker();
    ChunkWorker(const ChunkWorker&) = delete;
    ChunkWorker& operator=(const ChunkWorker&) = delete;

    // Checks chunks until the input ends; false when the pipe failed.
    bool run(CheckRun& run);

private:
    bool send(int64_t chunk, bool clean, const ChunkPlace& begins, const ChunkPlace& ends);
    bool sendEnd();
    bool sendAll(const ChunkHeader& header, const std::string& out, const std::string& err);

    ChunkChain& m_chain;
    int m_pipe;
    OutputStreams& m_streams;
    ChunkCut m_cut;
    std::string m_out;
    std::string m_err;
};
