// marccheck's parallel run when a worker's pipe ends inside a chunk whose
// header came before another worker's: the run must end with status 2 and
// the dead worker's exit, never wait for a live worker that is blocked. The
// workers here are scripted (they send headers and bytes of their own), and
// take turns through a pipe of the test's so the parent reads the headers in
// the order that once made it wait for the wrong worker.
#include "tools/marccheck/ParallelRun.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sched.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= size_t(written);
    }
    return true;
}

ChunkHeader chunkHeader(int64_t number, uint64_t outBytes, const ChunkPlace& begins, const ChunkPlace& ends)
{
    ChunkHeader header;
    header.number = number;
    header.outBytes = outBytes;
    header.begins = begins;
    header.ends = ends;
    return header;
}

// Until the parent has read everything written to the pipe so far.
void waitUntilRead(int pipe)
{
    int unread = 1;
    while (::ioctl(pipe, FIONREAD, &unread) == 0 && unread > 0)
        ::sched_yield();
}

struct TurnPipe
{
    TurnPipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~TurnPipe()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    int ends[2] = {-1, -1};
};

} // namespace

TEST(MarccheckParallelRun, APipeEndingInsideAChunkEndsTheRunWithThatWorkersStatus)
{
    TurnPipe turn;
    const ChunkPlace second{0, 1000};
    ParallelRun run(2);
    const bool started = run.start(
        [&turn, second](ChunkChain& chain, int pipe) {
            if (chain.take() == 1) {
                // Chunk 1 is announced first and read by the parent, then
                // ends after 3 of the 100 bytes it promised.
                const ChunkHeader header = chunkHeader(1, 100, second, {-1, 0});
                if (!writeAll(pipe, &header, sizeof header))
                    return 4;
                waitUntilRead(pipe);
                writeAll(pipe, "abc", 3);
                writeAll(turn.ends[1], "x", 1);
                return 7;
            }
            // Chunk 0 comes whole once chunk 1's header was read; this worker
            // then waits for ever, as one blocked on a full pipe does.
            char go = 0;
            if (::read(turn.ends[0], &go, 1) != 1)
                return 4;
            const ChunkHeader header = chunkHeader(0, 0, {0, 0}, second);
            writeAll(pipe, &header, sizeof header);
            ::read(turn.ends[0], &go, 1);
            return 0;
        },
        [](ChunkChain&) {});
    ASSERT_TRUE(started);
    testing::internal::CaptureStderr();
    const int status = run.finish();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(told.find("检查进程意外结束（退出码 7）"), std::string::npos) << told;
}
