#pragma once
// The files under a folder at one moment, so that a test of many runs in one
// process (the random walks) can start each run with the files the first run
// found: a template a run saved where the template commands look first, a
// record it wrote or exported, a kept file it wrote over, would otherwise be
// what the next run reads, and a run found failing in a long series would not
// fail alone.
//
// Owns a copy of every file's bytes, by its path below the folder; trusts
// nothing else to write the folder while it is put back. Folders a run made
// stay, emptied of the files it wrote.

#include <QHash>
#include <QString>
#include <QStringList>

namespace shell::testing {

class FolderSnapshot
{
public:
    // Keeps the files under folder now (none when it does not exist).
    explicit FolderSnapshot(const QString& folder);

    // Removes the files written since, writes back the kept files that changed
    // or went; the paths it could not put back, empty when all were.
    QStringList putBack() const;

private:
    // The files under the folder now, by their path below it.
    QStringList files() const;

    QString m_folder;
    QHash<QString, QByteArray> m_kept;
};

} // namespace shell::testing
