/*
 * Tracks which connection owes the awaited record as connections reopen or give up.
 */
#include "results/FullRecordFetch.h"

namespace results {

void FullRecordFetch::reconnecting(int i, qint64 position, bool searchFirst)
{
    if (searchFirst)
        m_searchFirst.insert(i);
    else
        m_searchFirst.remove(i);
    m_position = position;
    m_connection = i;
}

bool FullRecordFetch::release(int i)
{
    // The mark goes even when the awaited record belongs to another connection.
    m_searchFirst.remove(i);
    if (i != m_connection)
        return false;
    drop();
    return true;
}

} // namespace results
