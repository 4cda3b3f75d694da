#pragma once
// Files for tests that install, copy or remove them: write one with its
// folders, read one back, and take a snapshot of a whole folder to compare
// before and after.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace testfiles {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be read gives a text no test expects.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below a folder: files with their bytes, folders as "dir",
// links as "link:" and their target.
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            files[key] = "link:" + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            files[key] = "dir";
        else
            files[key] = readFile(path);
    }
    return files;
}

} // namespace testfiles
