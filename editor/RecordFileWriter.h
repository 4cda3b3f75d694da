#pragma once
// Puts a record file's bytes on disk so that a failure never costs the file
// that was there: a whole file is written to a temporary file beside it and
// renamed over the old one only after every write and the flush succeeded;
// an appended record that cannot be written whole is cut off again, so the
// file keeps its old length (a file the append created goes again).
//
// Every step that reaches the disk is a virtual member, each result checked:
// tests override them to fail the way a full disk or a refused rename does.
// Owns nothing between calls; trusts the path only as a name.

#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace editor {

class RecordFileWriter
{
public:
    virtual ~RecordFileWriter() = default;

    // Replaces path by head followed by bytes; false (old file whole, error set) on failure.
    bool replaceFile(const QString& path, const QByteArray& head, const QByteArray& bytes, QString* error);
    // Appends bytes to path, head first when the file is new or empty; false
    // (file as long as before, error set) on failure.
    bool appendToFile(const QString& path, const QByteArray& head, const QByteArray& bytes, QString* error);

protected:
    // Writes all of bytes; the number written, or -1.
    virtual qint64 writeBytes(QFileDevice& file, const QByteArray& bytes);
    virtual bool flushFile(QFileDevice& file);
    // Renames the finished temporary file over the old one.
    virtual bool commitFile(QSaveFile& file);

private:
    bool writeAll(QFileDevice& file, const QByteArray& bytes);
};

} // namespace editor
