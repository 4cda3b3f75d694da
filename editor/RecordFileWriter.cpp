#include "editor/RecordFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace editor {

namespace {

// Why a step failed, in the program's words where the system's are known.
QString failure(const QFileDevice& file, const QString& fallback)
{
    if (errno == ENOSPC)
        return QStringLiteral("磁盘空间不足");
    return file.error() != QFileDevice::NoError && !file.errorString().isEmpty() ? file.errorString() : fallback;
}

} // namespace

qint64 RecordFileWriter::writeBytes(QFileDevice& file, const QByteArray& bytes)
{
    return file.write(bytes);
}

bool RecordFileWriter::flushFile(QFileDevice& file)
{
    return file.flush();
}

bool RecordFileWriter::commitFile(QSaveFile& file)
{
    return file.commit();
}

bool RecordFileWriter::writeAll(QFileDevice& file, const QByteArray& bytes)
{
    // A short count is a failure too: the disk took part of the record only.
    return bytes.isEmpty() || writeBytes(file, bytes) == bytes.size();
}

bool RecordFileWriter::replaceFile(const QString& path, const QByteArray& head, const QByteArray& bytes,
                                   QString* error)
{
    errno = 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = failure(file, QStringLiteral("无法创建文件"));
        return false;
    }
    // The flush comes before the commit: a buffered write that the disk refuses
    // shows only there, and the old file must still be in place then.
    if (!writeAll(file, head) || !writeAll(file, bytes) || !flushFile(file)) {
        *error = failure(file, QStringLiteral("磁盘已满或无法写入"));
        file.cancelWriting();
        return false;
    }
    if (!commitFile(file)) {
        *error = failure(file, QStringLiteral("无法替换原文件"));
        return false;
    }
    return true;
}

bool RecordFileWriter::appendToFile(const QString& path, const QByteArray& head, const QByteArray& bytes,
                                    QString* error)
{
    errno = 0;
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        *error = failure(file, QStringLiteral("无法打开文件"));
        return false;
    }
    const qint64 oldSize = file.size();
    const bool written = file.seek(oldSize) && (oldSize > 0 || writeAll(file, head)) && writeAll(file, bytes)
                         && flushFile(file);
    if (written)
        return true;
    *error = failure(file, QStringLiteral("磁盘已满或无法写入"));
    // What the disk took of the record goes again: the file keeps its old length.
    file.close();
    const bool restored = existed ? QFile::resize(path, oldSize) : QFile::remove(path);
    if (!restored)
        *error += QStringLiteral("；文件未能恢复到原来的长度");
    return false;
}

} // namespace editor
