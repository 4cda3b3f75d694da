#include "tools/marccheck/ChunkScout.h"

#include "tools/marccheck/ChunkMessage.h"

void ChunkScout::run()
{
    // Stopped midway, the run has failed: the end is not told.
    if (m_walk.walk(ChunkStart(), *this))
        return;
    m_chain.tellEnd(chunkOf(m_records), m_records);
}

bool ChunkScout::record(int, const ChunkStart& here, const QByteArray&, const Iso2709FileStatus&, qint64)
{
    // Each chunk's first record after the first chunk begins the chunk.
    if (here.records > 0 && here.records % kChunkRecords == 0) {
        if (!m_chain.tellStart(here.records / kChunkRecords - 1, here))
            return false;
    }
    m_records = here.records + 1;
    return !m_chain.stopped();
}

void ChunkScout::message(int, const QString&, bool unreadable)
{
    // Told before the end, so every worker's end says the same.
    if (unreadable)
        m_chain.tellUnreadable();
}
