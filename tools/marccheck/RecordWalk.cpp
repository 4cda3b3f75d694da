/*
 * Opens one reader per file in list order and hands the visitor its records and messages, while
 * one count of records runs on across the files.
 */
#include "tools/marccheck/RecordWalk.h"

bool RecordWalk::walk(const ChunkStart& start, Visitor& visitor)
{
    qint64 records = start.records;
    bool resume = start.position > 0 || start.fileRecords > 0;
    for (int f = start.file; f < m_files.size(); ++f, resume = false) {
        Iso2709FileReader reader(m_files[f], m_charset);
        QString error;
        if (!reader.open(&error)) {
            visitor.message(f, error, true);
            continue;
        }
        // The walk that told the start read this file up to there.
        if (resume && !reader.resumeAt(start.position, start.fileRecords)) {
            visitor.message(f, reader.errorString(), true);
            continue;
        }
        for (;;) {
            // Taken before next() moves the reader, so a walk begun from here reads this same
            // record first.
            const ChunkStart here{int32_t(f), reader.position(), reader.recordNumber(), records};
            if (!reader.next(&m_bytes, &m_found))
                break;
            if (!visitor.record(f, here, m_bytes, m_found, reader.recordNumber()))
                return true;
            ++records;
        }
        // The failed next() may have passed bytes that began no record; m_found still tells of
        // them.
        for (const QString& message : m_found.messages(reader.recordNumber()))
            visitor.message(f, message, false);
    }
    return false;
}
