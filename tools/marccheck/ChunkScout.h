#pragma once
// The scout of a parallel run: walks the files once, as the workers' reader
// walks them, and tells each chunk's start on the chain as soon as it reaches
// it, and at the end how many records there were and whether every file could
// be opened. It only finds records (it checks none), so it runs far ahead of
// the workers and none of them waits for another to find its chunk. Runs in a
// thread of the parent; the files, charset and chain are the caller's.

#include "tools/marccheck/ChunkChain.h"
#include "tools/marccheck/RecordWalk.h"

class ChunkScout : private RecordWalk::Visitor
{
public:
    ChunkScout(const QStringList& files, const QString& charset, ChunkChain& chain)
        : m_walk(files, charset), m_chain(chain)
    {
    }
    // Until the end was told or the chain was stopped.
    void run();

private:
    bool record(int file, const ChunkStart& here, const QByteArray& bytes, const Iso2709FileStatus& found,
                qint64 fileRecord) override;
    void message(int file, const QString& text, bool unreadable) override;

    RecordWalk m_walk;
    ChunkChain& m_chain;
    qint64 m_records = 0;
};
