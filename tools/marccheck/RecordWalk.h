#pragma once
// Walks the ISO 2709 files from a chunk's start as one reader going through
// all of them would: the records in order, numbered over all files, and the
// messages on the files (one that cannot be opened, bytes after its last
// record) where that reader meets them. Both the chunk a worker checks and
// the scout that finds every chunk's start walk this way, so the two agree on
// where each chunk begins. The files' bytes are not trusted: the reader
// reports what it passes over.

#include "record/Iso2709FileReader.h"
#include "tools/marccheck/ChunkChain.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class RecordWalk
{
public:
    // What the walk meets, told in order.
    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        // A record of the given file beginning at here (here.records: the
        // records before it over all files), its number in the file after
        // it; false stops the walk before the record, which then belongs to
        // whatever walk begins at here.
        virtual bool record(int file, const ChunkStart& here, const QByteArray& bytes,
                            const Iso2709FileStatus& found, qint64 fileRecord) = 0;
        // A message on a file; unreadable: the file could not be read at all.
        virtual void message(int file, const QString& text, bool unreadable) = 0;
    };

    RecordWalk(const QStringList& files, const QString& charset) : m_files(files), m_charset(charset) {}
    // From start to the end of the files or until the visitor stops; true when
    // it stopped.
    bool walk(const ChunkStart& start, Visitor& visitor);

private:
    const QStringList& m_files;
    const QString& m_charset;
    QByteArray m_bytes;
    Iso2709FileStatus m_found;
};
