#include "tools/marccheck/CheckRun.h"

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// What "%s" writes of the bytes: up to a NUL they may hold.
void appendAsCString(std::string* line, const QByteArray& bytes)
{
    line->append(bytes.constData(), std::strlen(bytes.constData()));
}

} // namespace

void CheckRun::warn(const QString& file, const QString& what)
{
    // As fprintf(stderr, "marccheck: %s: %s\n", ...) wrote it.
    std::string line = "marccheck: ";
    appendAsCString(&line, file.toLocal8Bit());
    line += ": ";
    appendAsCString(&line, what.toUtf8());
    line += '\n';
    m_errors.write(line);
}

void CheckRun::reportProblems(const QString& file, const QStringList& messages)
{
    for (const QString& message : messages)
        warn(file, message);
}

bool CheckRun::checkRecord(const QString& file, const QByteArray& bytes, const Iso2709FileStatus& found,
                           qint64 fileRecord)
{
    reportProblems(file, found.messages(fileRecord));
    Iso2709ReadStatus status;
    // Every check goes on to the fields: they are made in the same pass as
    // the walk that tells the status.
    const ColfieldPtr record = readIso2709Now(m_o.charset, m_o.format, false, bytes, &status);
    for (const QString& message : status.messages())
        warn(file, iso2709Placed(fileRecord, found.offset, message));
    return m_checker.check(*record, m_number);
}

namespace {

// A chunk's records and the messages among them, up to the next chunk's first record.
class ChunkCutter : public RecordWalk::Visitor
{
public:
    ChunkCutter(const ChunkStart& start, qint64 lastRecord, ChunkCut* cut, ChunkStart* next)
        : m_records(start.records), m_lastRecord(lastRecord), m_cut(cut), m_next(next)
    {
    }
    // The records read up to the chunk's end over all files.
    qint64 records() const { return m_records; }
    bool record(int file, const ChunkStart& here, const QByteArray& bytes, const Iso2709FileStatus& found,
                qint64 fileRecord) override
    {
        // The next chunk's first record: that chunk reads it again.
        if (here.records == m_lastRecord) {
            *m_next = here;
            return false;
        }
        ChunkCut::Piece piece;
        piece.file = file;
        piece.record = true;
        piece.bytes = bytes;
        piece.found = found;
        piece.fileRecord = fileRecord;
        piece.number = m_records = here.records + 1;
        m_cut->pieces.push_back(std::move(piece));
        return true;
    }
    void message(int file, const QString& text, bool unreadable) override
    {
        ChunkCut::Piece piece;
        piece.file = file;
        piece.message = text;
        m_cut->pieces.push_back(std::move(piece));
        m_cut->unreadable = m_cut->unreadable || unreadable;
    }

private:
    qint64 m_records;
    qint64 m_lastRecord;
    ChunkCut* m_cut;
    ChunkStart* m_next;
};

} // namespace

bool CheckRun::cutChunk(const ChunkStart& start, qint64 lastRecord, ChunkCut* cut, ChunkStart* next)
{
    cut->clear();
    ChunkCutter cutter(start, lastRecord, cut, next);
    const bool more = m_walk.walk(start, cutter);
    m_number = cutter.records();
    return more;
}

bool CheckRun::checkCut(const ChunkCut& cut)
{
    bool clean = true;
    for (const ChunkCut::Piece& piece : cut.pieces) {
        const QString& file = m_o.files[piece.file];
        if (!piece.record) {
            warn(file, piece.message);
            continue;
        }
        m_number = piece.number;
        clean = checkRecord(file, piece.bytes, piece.found, piece.fileRecord) && clean;
    }
    return clean;
}

namespace {

// Every record checked as it is read, every message told where it is met.
class FileChecker : public RecordWalk::Visitor
{
public:
    using CheckRecord = std::function<void(int file, const QByteArray& bytes, const Iso2709FileStatus& found,
                                           qint64 number, qint64 fileRecord)>;
    using Warn = std::function<void(int file, const QString& text)>;
    FileChecker(CheckRecord check, Warn warn) : m_check(std::move(check)), m_warn(std::move(warn)) {}
    bool readable() const { return m_readable; }
    bool record(int file, const ChunkStart& here, const QByteArray& bytes, const Iso2709FileStatus& found,
                qint64 fileRecord) override
    {
        m_check(file, bytes, found, here.records + 1, fileRecord);
        return true;
    }
    void message(int file, const QString& text, bool unreadable) override
    {
        m_warn(file, text);
        m_readable = m_readable && !unreadable;
    }

private:
    CheckRecord m_check;
    Warn m_warn;
    bool m_readable = true;
};

} // namespace

bool CheckRun::checkFiles()
{
    FileChecker checker(
        [this](int file, const QByteArray& bytes, const Iso2709FileStatus& found, qint64 number,
               qint64 fileRecord) {
            m_number = number;
            m_clean = checkRecord(m_o.files[file], bytes, found, fileRecord) && m_clean;
        },
        [this](int file, const QString& text) { warn(m_o.files[file], text); });
    m_walk.walk(ChunkStart(), checker);
    return checker.readable();
}
