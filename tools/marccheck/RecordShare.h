#pragma once
// Which of the records read this process checks and tells. On its own it
// takes every record; a worker of a parallel run takes only its chunks (see
// ChunkWorker). Positions are counted in records read so far over all files,
// so every process that reads the same files agrees on them.

#include <QtGlobal>

class RecordShare
{
public:
    virtual ~RecordShare() = default;
    // Whether this process tells what belongs after the seen-th record read
    // (the reader's messages, the record's check, a file that cannot be
    // opened, bytes after a file's last record); 0: before the first.
    virtual bool take(qint64 seen) { Q_UNUSED(seen); return true; }
    // A record taken was checked: clean, or with findings.
    virtual void checked(bool clean) { m_clean = m_clean && clean; }
    // No record checked so far had findings.
    bool clean() const { return m_clean; }

protected:
    bool m_clean = true;
};
