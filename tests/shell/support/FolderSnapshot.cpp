/*
 * Copies the bytes of the files below a folder into memory, and later makes the folder hold those
 * bytes again. The constructor and putBack share one listing, so files are kept, compared and
 * removed under the same relative paths. putBack deletes the newcomers first and then rewrites
 * whatever is gone, unreadable or different.
 */
#include "FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace shell::testing {

namespace {

QByteArray bytesOf(const QString& path, bool* read = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (read)
        *read = opened;
    return opened ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

FolderSnapshot::FolderSnapshot(const QString& folder) : m_folder(QDir(folder).absolutePath())
{
    for (const QString& name : files())
        m_kept.insert(name, bytesOf(m_folder + QLatin1Char('/') + name));
}

QStringList FolderSnapshot::files() const
{
    QStringList names;
    const QDir root(m_folder);
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    return names;
}

QStringList FolderSnapshot::putBack() const
{
    QStringList failed;
    for (const QString& name : files()) {
        if (!m_kept.contains(name) && !QFile::remove(m_folder + QLatin1Char('/') + name))
            failed << name;
    }
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
        const QString path = m_folder + QLatin1Char('/') + it.key();
        bool read = false;
        const QByteArray now = bytesOf(path, &read);
        // An empty kept file that went reads as empty bytes, equal to its kept ones; only the read
        // flag gets it written again.
        if ((!read || now != it.value()) && !write(path, it.value()))
            failed << it.key();
    }
    // A QHash has no fixed order, so sorting makes the list repeatable.
    failed.sort();
    return failed;
}

} // namespace shell::testing
