#pragma once
// Reads the ISO 2709 files one after another as marcdump does, numbering the
// records over all files, and has the checker check each record, telling the
// reader's messages for it before its findings: all of them, or a parallel
// run's chunk at a time, which is read first and checked after. The files'
// bytes are not trusted: a damaged record is reported and what was read of it
// is checked.

#include "record/Iso2709FileReader.h"
#include "tools/marccheck/Checker.h"
#include "tools/marccheck/ChunkChain.h"
#include "tools/marccheck/Options.h"
#include "tools/marccheck/OutputStream.h"
#include "tools/marccheck/RecordWalk.h"

#include <vector>

// What one chunk of a parallel run read, in the order it is told: messages
// on the files and records with how the reader found them.
struct ChunkCut
{
    struct Piece
    {
        int file = 0;
        bool record = false; // else a message on the file
        QString message;
        QByteArray bytes;
        Iso2709FileStatus found;
        qint64 fileRecord = 0; // the record's number in its file
        qint64 number = 0;     // over all files
    };
    std::vector<Piece> pieces;
    bool unreadable = false; // a file could not be opened
    void clear()
    {
        pieces.clear();
        unreadable = false;
    }
};

class CheckRun
{
public:
    CheckRun(const Options& options, Checker& checker, OutputStream& errors)
        : m_o(options), m_checker(checker), m_errors(errors), m_walk(options.files, options.charset)
    {
    }
    // Every record of the files; false when a file could not be read.
    bool checkFiles();
    // No record checkFiles checked had findings.
    bool clean() const { return m_clean; }
    // A parallel run's chunk: reads from start the records up to number
    // lastRecord and what follows them up to the next record (messages on
    // the files, files that cannot be opened), and where the next chunk
    // begins; false when the input ended first.
    bool cutChunk(const ChunkStart& start, qint64 lastRecord, ChunkCut* cut, ChunkStart* next);
    // Tells and checks what the chunk read, as checkFiles would have; false
    // when a record had findings.
    bool checkCut(const ChunkCut& cut);
    // The records read so far over all files.
    qint64 records() const { return m_number; }

private:
    void warn(const QString& file, const QString& what);
    void reportProblems(const QString& file, const QStringList& messages);
    // Reports the record's reader problems and checks it; false on findings.
    bool checkRecord(const QString& file, const QByteArray& bytes, const Iso2709FileStatus& found,
                     qint64 fileRecord);

    const Options& m_o;
    Checker& m_checker;
    OutputStream& m_errors;
    RecordWalk m_walk;
    qint64 m_number = 0;
    bool m_clean = true;
};
