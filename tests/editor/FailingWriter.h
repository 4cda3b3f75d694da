#pragma once
// A record file writer on a disk that refuses one step: a write that takes
// only `room` more bytes (as a full disk does), the flush, or the rename of
// the finished file. What fits reaches the file before the refusal, so a test
// sees whether the writer takes it back.

#include "editor/RecordFileWriter.h"

#include <QFileDevice>
#include <QSaveFile>

#include <algorithm>

namespace editortest {

class FailingWriter : public editor::RecordFileWriter
{
public:
    enum Step { Write, Flush, Commit };
    FailingWriter(Step step, qint64 room) : m_step(step), m_room(room) {}

protected:
    qint64 writeBytes(QFileDevice& file, const QByteArray& bytes) override
    {
        if (m_step != Write)
            return RecordFileWriter::writeBytes(file, bytes);
        const qint64 taken = std::min<qint64>(m_room, bytes.size());
        m_room -= taken;
        if (taken > 0 && (file.write(bytes.left(taken)) != taken || !file.flush()))
            return -1;
        return taken == bytes.size() ? taken : -1;
    }
    bool flushFile(QFileDevice& file) override { return m_step != Flush && RecordFileWriter::flushFile(file); }
    bool commitFile(QSaveFile& file) override { return m_step != Commit && RecordFileWriter::commitFile(file); }

private:
    Step m_step;
    qint64 m_room;
};

} // namespace editortest
