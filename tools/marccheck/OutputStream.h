#pragma once
// One of marccheck's two streams, the finding lines (standard output) or the
// messages (standard error). A run on its own writes straight to the stdio
// stream; a worker of a parallel run captures each chunk of records' bytes in
// a buffer, which the parent writes out in record order, so that both streams
// end up as one process would have written them. Owns nothing: the stream and
// the buffer are the caller's.

#include <cstddef>
#include <cstdio>
#include <string>

class OutputStream
{
public:
    explicit OutputStream(std::FILE* stream) : m_stream(stream) {}
    void write(const char* data, size_t size)
    {
        if (m_capture) {
            m_capture->append(data, size);
            return;
        }
        // One thread writes: the stream's lock is not taken for each line.
        ::fwrite_unlocked(data, 1, size, m_stream);
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // Bytes go to buffer from now on; nullptr: to the stream again.
    void captureInto(std::string* buffer) { m_capture = buffer; }

private:
    std::FILE* m_stream;
    std::string* m_capture = nullptr;
};

// The two streams of a run.
struct OutputStreams
{
    OutputStream out{stdout};
    OutputStream err{stderr};
};
