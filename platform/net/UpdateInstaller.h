#pragma once
// Puts downloaded update files into the program folder without ever leaving it
// half-updated: every file is first staged outside the program folder; only
// when all have arrived are they installed, each by a copy under a temporary
// name in its target folder and a rename over the old file, whose copy is kept
// until every file is in place and put back when one of them fails. A file
// keeps the permissions of the one it replaces; a new one is executable only
// when its source is. Names
// from the server may only reach below the program folder: no absolute names,
// drive letters, "." or ".." levels, and no link on the way.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class UpdateInstaller
{
public:
    enum class Failure { None, UnsafeName, Folder, Copy, Staging };

    explicit UpdateInstaller(const QString& programFolder);
    ~UpdateInstaller();
    UpdateInstaller(const UpdateInstaller&) = delete;
    UpdateInstaller& operator=(const UpdateInstaller&) = delete;

    // The listed name ("sub\a.dll") as a relative path with "/" between the
    // levels, or an empty string when the name may not be used.
    static QString relativePath(const QString& entryName, QString* reason = nullptr);

    QString programFolder() const;
    // True when the target of a relative path and every existing folder on the
    // way to it are no links and lie below the program folder.
    bool isSafeTarget(const QString& relative, QString* reason = nullptr) const;

    // A fresh staging folder outside the program folder; false when it cannot
    // be made.
    bool prepareStaging();
    QString stagingFolder() const;
    // Where a relative path is staged; its folders are created. Empty on failure.
    QString stagedPath(const QString& relative);

    // Installs the staged files of these relative paths (each once), all or
    // nothing. On failure everything installed by this call is put back.
    bool install(const QStringList& relatives);

    // The same for files that lie elsewhere (a file the updater left in the
    // program folder's ontemp/, say), each to its relative target.
    struct SourceFile
    {
        QString source;
        QString relative;
    };
    bool installFiles(const QList<SourceFile>& files);

    // Called while a file is copied, with the percentage of it done.
    void setCopyProgress(std::function<void(int percent)> progress);

    Failure failure() const;
    QString failureText() const;

    // Deletes a folder and everything below it without following links; a
    // link in its place is removed as a link. True when it is gone.
    static bool removeFolderTree(const QString& folder, QString* error = nullptr);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
