#include "tools/marccheck/CheckRun.h"

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"

#include <cstring>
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

bool CheckRun::checkFile(const QString& file)
{
    Iso2709FileReader reader(file, m_o.charset);
    QString error;
    if (!reader.open(&error)) {
        warn(file, error);
        return false;
    }
    QByteArray bytes;
    Iso2709FileStatus found;
    while (reader.next(&bytes, &found)) {
        ++m_number;
        m_clean = checkRecord(file, bytes, found, reader.recordNumber()) && m_clean;
    }
    reportProblems(file, found.messages(reader.recordNumber()));
    return true;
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

void CheckRun::addMessages(int file, const QStringList& messages, ChunkCut* cut)
{
    for (const QString& message : messages) {
        ChunkCut::Piece piece;
        piece.file = file;
        piece.message = message;
        cut->pieces.push_back(std::move(piece));
    }
}

bool CheckRun::cutChunk(const ChunkStart& start, qint64 lastRecord, ChunkCut* cut, ChunkStart* next)
{
    cut->clear();
    m_number = start.records;
    bool resume = start.position > 0 || start.fileRecords > 0;
    for (int f = start.file; f < m_o.files.size(); ++f, resume = false) {
        Iso2709FileReader reader(m_o.files[f], m_o.charset);
        QString error;
        if (!reader.open(&error)) {
            addMessages(f, {error}, cut);
            cut->unreadable = true;
            continue;
        }
        // The worker that told the start read this file up to there.
        if (resume && !reader.resumeAt(start.position, start.fileRecords)) {
            addMessages(f, {reader.errorString()}, cut);
            cut->unreadable = true;
            continue;
        }
        ChunkCut::Piece piece;
        piece.file = f;
        piece.record = true;
        for (;;) {
            const qint64 position = reader.position();
            const qint64 fileRecords = reader.recordNumber();
            if (!reader.next(&piece.bytes, &piece.found))
                break;
            // The next chunk's first record: that chunk reads it again.
            if (m_number == lastRecord) {
                *next = ChunkStart{int32_t(f), position, fileRecords, m_number};
                return true;
            }
            piece.number = ++m_number;
            piece.fileRecord = reader.recordNumber();
            cut->pieces.push_back(piece);
        }
        addMessages(f, piece.found.messages(reader.recordNumber()), cut);
    }
    return false;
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

bool CheckRun::checkFiles()
{
    bool readable = true;
    for (const QString& file : m_o.files)
        readable = checkFile(file) && readable;
    return readable;
}
