#include "tools/marccheck/ParallelRun.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the parent reads from a pipe at a time.
constexpr size_t kReadBytes = 1 << 16;
// A worker's pipe: the findings of a chunk of records (a few hundred kilobytes).
constexpr int kPipeBytes = 1 << 20;

QString filesChanged()
{
    return QStringLiteral("各检查进程读到的记录不同（文件在检查时被改动？）");
}

void tell(const QString& text)
{
    std::fprintf(stderr, "marccheck: %s\n", text.toUtf8().constData());
}

} // namespace

ParallelRun::~ParallelRun()
{
    stop();
}

bool ParallelRun::shareable(const QStringList& files, qint64* bytes)
{
    for (const QString& file : files) {
        struct stat info;
        // A file that cannot be found is reported by every worker alike.
        if (::stat(QFile::encodeName(file).constData(), &info) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            *bytes += info.st_size;
        else if (!S_ISDIR(info.st_mode))
            return false; // each reader would take other records of one stream
    }
    return true;
}

void ParallelRun::firstChunkChecked(const ChunkPlace& ends, bool clean)
{
    if (!m_chain.isReady())
        return;
    m_chain.takeFirst();
    m_firstChunk = 1;
    m_joins = ends;
    m_clean = clean;
}

bool ParallelRun::start(const WorkerBody& body, const ScoutBody& scout)
{
    if (!m_chain.isReady())
        return false;
    // Nothing written yet may be written again by a child's copy of the buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    for (int w = 0; w < m_workers; ++w) {
        int ends[2];
        if (::pipe(ends) != 0) {
            stop();
            return false;
        }
        // A chunk's findings fit in the pipe: the worker goes on to its next
        // chunk while the parent is still writing earlier ones (a system
        // that refuses the size keeps the default).
        ::fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            runChild(ends[1], parent, body);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            stop();
            return false;
        }
        Worker started;
        started.pid = pid;
        started.pipe = ends[0];
        m_started.push_back(started);
    }
    m_buffer.resize(kReadBytes);
    m_scout = std::thread([this, scout] { scout(m_chain); });
    return true;
}

void ParallelRun::runChild(int pipe, pid_t parent, const WorkerBody& body)
{
    // The other workers' pipes are the parent's to read.
    for (const Worker& earlier : m_started)
        ::close(earlier.pipe);
    // A parent that dies (Ctrl+C, a closed standard output) takes its workers with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(3);
    // Exits without the parent's clean-up: its temporary folder is still in use.
    ::_exit(body(m_chain, pipe));
}

bool ParallelRun::readExactly(int pipe, void* data, size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(pipe, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_error = got < 0 ? errno : 0;
            return false;
        }
        at += got;
        size -= size_t(got);
    }
    return true;
}

bool ParallelRun::copy(int pipe, uint64_t size, std::FILE* stream)
{
    while (size > 0) {
        const size_t piece = size_t(std::min<uint64_t>(size, m_buffer.size()));
        if (!readExactly(pipe, m_buffer.data(), piece))
            return false;
        // As the run on its own, a stream that cannot be written is not an error here.
        ::fwrite_unlocked(m_buffer.data(), 1, piece, stream);
        size -= piece;
    }
    return true;
}

int ParallelRun::finish()
{
    bool clean = m_clean;
    int64_t chunk = m_firstChunk;
    // Where the next chunk's reading must begin: where the one before ended.
    ChunkPlace joins = m_joins;
    for (;; ++chunk) {
        Worker* from = nullptr;
        if (!findChunk(chunk, &from))
            return fail(m_disorder ? QStringLiteral("检查进程送来的结果次序错乱") : QString());
        if (!from)
            break;
        // What goes wrong from here is this worker's: a pipe that ends inside
        // the chunk is told by its status, not by another worker's (which may
        // be blocked on a pipe of its own and never end).
        m_failed = size_t(from - m_started.data());
        if (!(from->next.begins == joins))
            return fail(filesChanged());
        joins = from->next.ends;
        from->pending = false;
        if (!copy(from->pipe, from->next.outBytes, stdout) || !copy(from->pipe, from->next.errBytes, stderr))
            return fail(QString());
        clean = clean && from->next.flag != 0;
    }
    bool readable = true;
    if (!endsAgree(chunk, &readable) || joins.file != -1)
        return fail(filesChanged());
    endScout();
    if (!waitAll())
        return 2;
    std::fflush(stdout);
    std::fflush(stderr);
    if (!readable)
        return 2;
    return clean ? 0 : 1;
}

bool ParallelRun::findChunk(int64_t chunk, Worker** found)
{
    for (;;) {
        bool waiting = false;
        bool ended = true;
        for (size_t w = 0; w < m_started.size(); ++w) {
            Worker& worker = m_started[w];
            if (!worker.pending) {
                waiting = true;
                continue;
            }
            const bool isEnd = worker.next.kind == ChunkHeader::End;
            ended = ended && isEnd;
            if (!isEnd && worker.next.number == chunk) {
                *found = &worker;
                return true;
            }
            // A worker sends its chunks in order: one before this chunk is out of place.
            if (!isEnd && (worker.next.kind != ChunkHeader::Chunk || worker.next.number < chunk)) {
                m_failed = w;
                m_disorder = true;
                return false;
            }
        }
        if (!waiting && ended) {
            *found = nullptr;
            return true;
        }
        // Every worker is ahead of this chunk, yet it never came.
        if (!waiting) {
            m_failed = 0;
            m_disorder = true;
            return false;
        }
        if (!readHeaders())
            return false;
    }
}

bool ParallelRun::readHeaders()
{
    std::vector<pollfd> polls;
    std::vector<size_t> which;
    for (size_t w = 0; w < m_started.size(); ++w) {
        if (!m_started[w].pending) {
            polls.push_back({m_started[w].pipe, POLLIN, 0});
            which.push_back(w);
        }
    }
    while (::poll(polls.data(), polls.size(), -1) < 0) {
        if (errno != EINTR) {
            m_error = errno;
            return false;
        }
    }
    for (size_t i = 0; i < polls.size(); ++i) {
        if (polls[i].revents == 0)
            continue;
        Worker& worker = m_started[which[i]];
        m_failed = which[i];
        if (!readExactly(worker.pipe, &worker.next, sizeof worker.next))
            return false;
        worker.pending = true;
    }
    return true;
}

bool ParallelRun::endsAgree(int64_t chunks, bool* readable) const
{
    const ChunkHeader& first = m_started.front().next;
    // Every record's chunk came: the end tells how many records there were.
    if (chunkOf(first.number) + 1 != chunks)
        return false;
    for (const Worker& worker : m_started) {
        if (worker.next.number != first.number || worker.next.flag != first.flag)
            return false;
    }
    *readable = first.flag != 0;
    return true;
}

QString ParallelRun::describeExit(int status) const
{
    if (WIFSIGNALED(status))
        return QStringLiteral("检查进程因信号 %1 意外结束").arg(WTERMSIG(status));
    return QStringLiteral("检查进程意外结束（退出码 %1）").arg(WEXITSTATUS(status));
}

bool ParallelRun::waitAll()
{
    bool ok = true;
    for (size_t w = 0; w < m_started.size(); ++w) {
        Worker& worker = m_started[w];
        ::close(worker.pipe);
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {}
        worker.pid = -1;
        if (ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            tell(describeExit(status) + QStringLiteral("，检查结果不完整"));
            ok = false;
        }
    }
    m_started.clear();
    return ok;
}

int ParallelRun::fail(const QString& why)
{
    std::fflush(stdout);
    Worker& failed = m_started[m_failed];
    QString text = why;
    if (text.isEmpty() && m_error != 0)
        text = QStringLiteral("读取检查进程的结果失败：%1").arg(QString::fromLocal8Bit(std::strerror(m_error)));
    if (text.isEmpty()) {
        // The pipe's end came early: the worker died or gave up; its status says how.
        int status = 0;
        while (::waitpid(failed.pid, &status, 0) < 0 && errno == EINTR) {}
        failed.pid = -1;
        text = describeExit(status);
    }
    stop();
    tell(text + QStringLiteral("，检查结果不完整"));
    std::fflush(stderr);
    return 2;
}

void ParallelRun::endScout()
{
    if (!m_scout.joinable())
        return;
    m_chain.stop();
    m_scout.join();
}

void ParallelRun::stop()
{
    endScout();
    for (Worker& worker : m_started) {
        if (worker.pid > 0)
            ::kill(worker.pid, SIGKILL);
    }
    for (Worker& worker : m_started) {
        ::close(worker.pipe);
        if (worker.pid > 0) {
            while (::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {}
        }
    }
    m_started.clear();
}
