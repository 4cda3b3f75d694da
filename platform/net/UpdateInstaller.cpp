/*
 * Installs a set of files into a program folder so that either all of them are replaced or the
 * folder is put back as it was. Files are first gathered in a temporary staging folder, or named
 * by their own source path. Each one is then checked, copied beside its target, and renamed over
 * it while the old file is kept under a backup name. The list of finished targets and the list of
 * created folders drive the way back when a later file fails. The backups are deleted only after
 * the last file is in place.
 */
#include "platform/net/UpdateInstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Reads errno, so it has to be called before another system call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A name beside `path` that does not exist yet, for the old file's copy.
QString freeSiblingName(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    // For /app/tool and the suffix "old" this tries /app/.tool.old0, then /app/.tool.old1, and so
    // on until a name is free.
    for (int i = 0;; ++i) {
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.%2%3").arg(info.fileName(), suffix).arg(i));
        // exists() follows links and calls a dangling one absent, so the link test is needed to
        // see that such a name is taken.
        if (!QFileInfo::exists(candidate) && !isLink(candidate))
            return candidate;
    }
}

} // namespace

class UpdateInstaller::Impl
{
public:
    QString root;
    // QTemporaryDir deletes its folder when it is destroyed, so staged files last only as long as
    // this object holds them.
    std::unique_ptr<QTemporaryDir> staging;
    Failure failure = Failure::None;
    QString failureText;
    std::function<void(int)> progress;

    // Records the reason and returns false, so that a caller can fail and return in one statement.
    // A later failure overwrites an earlier one.
    bool fail(Failure kind, const QString& text)
    {
        failure = kind;
        failureText = text;
        return false;
    }

    // What rollBack() needs to undo one finished replacement.
    struct Installed
    {
        QString target;
        QString backup; // empty when there was no file before
    };

    // Creates the folders of a relative path's parent below the root, refusing
    // a link or a file where a folder belongs.
    bool makeFolders(const QString& relative, QStringList* created)
    {
        const QStringList levels = relative.split(QLatin1Char('/'));
        QString path = root;
        // The last level is the file's own name and is left out: "a/b/c.txt" visits a and a/b
        // below the root.
        for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
            path += QLatin1Char('/') + levels.at(i);
            const QFileInfo info(path);
            // Tested before exists(), which follows links: a link to a folder would otherwise pass
            // as a folder and lead the writes out of the root.
            if (info.isSymLink())
                return fail(Failure::UnsafeName, QStringLiteral("link in the way: ") + path);
            if (info.exists()) {
                if (!info.isDir())
                    return fail(Failure::Folder, QStringLiteral("not a folder: ") + path);
                continue;
            }
            if (!QDir().mkdir(path))
                return fail(Failure::Folder, QStringLiteral("cannot create folder ") + path);
            // Only folders made here are noted, parent before child. Folders that were there
            // already must survive a rollback.
            created->append(path);
        }
        return true;
    }

    // Copies the staged file beside its target under a temporary name, with the
    // permissions of the file it replaces (a new file is executable only when
    // its source is).
    QString copyBeside(const QString& staged, const QString& target)
    {
        QFile source(staged);
        if (!source.open(QIODevice::ReadOnly)) {
            fail(Failure::Copy, QStringLiteral("cannot read %1: %2").arg(staged, source.errorString()));
            return QString();
        }
        // The copy goes into the target's own folder because rename() works only within one file
        // system.
        const QFileInfo info(target);
        QTemporaryFile copy(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
        // The file has to outlive this object, so from here on it is removed by hand when
        // something fails, here or in installFiles().
        copy.setAutoRemove(false);
        if (!copy.open()) {
            fail(Failure::Copy, QStringLiteral("cannot write beside %1: %2").arg(target, copy.errorString()));
            return QString();
        }
        bool ok = true;
        const qint64 total = source.size();
        qint64 done = 0;
        reportProgress(0, total);
        // Copies in pieces of 65536 bytes. An empty source skips the loop and gives an empty copy.
        while (ok && !source.atEnd()) {
            const QByteArray chunk = source.read(1 << 16);
            // An empty chunk before the end means a read error, and a short write means the copy
            // is incomplete; both end the loop.
            ok = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
            done += chunk.size();
            reportProgress(done, total);
        }
        // Pushes out Qt's own write buffer, so that an error such as a full disk shows before the
        // copy can replace anything.
        ok = ok && copy.flush();
        QFileDevice::Permissions permissions = info.exists()
                                                   ? QFile::permissions(target)
                                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // A new file starts as 0644 and becomes 0755 when its source is executable by its owner.
        if (!info.exists() && (source.permissions() & QFileDevice::ExeOwner))
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // QTemporaryFile creates its file for the owner alone, so without this step other accounts
        // could not read the installed file.
        ok = ok && copy.setPermissions(permissions);
        copy.close();
        if (!ok) {
            QFile::remove(copy.fileName());
            fail(Failure::Copy, QStringLiteral("cannot write beside %1").arg(target));
            return QString();
        }
        return copy.fileName();
    }

    void reportProgress(qint64 done, qint64 total)
    {
        // Whole percent, rounded down: 65536 of 200000 bytes gives 32. An empty file counts as
        // 100, which also avoids dividing by zero.
        if (progress)
            progress(total > 0 ? int(done * 100 / total) : 100);
    }

    // Keeps the old file under another name: a hard link where the file
    // system allows it, so the target never goes missing, else a copy.
    bool keepOld(const QString& target, QString* backup)
    {
        // An empty backup name with a true result means there was nothing to keep; rollBack() then
        // deletes the new file instead of restoring one.
        backup->clear();
        if (!QFileInfo::exists(target))
            return true;
        if (!QFileInfo(target).isFile())
            return fail(Failure::Copy, QStringLiteral("not a file: ") + target);
        const QString name = freeSiblingName(target, QStringLiteral("old"));
        // With a hard link both names share one file. The later rename() only points the target's
        // name at the new copy, so the old content stays reachable under the backup name.
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) != 0
            && !QFile::copy(target, name))
            return fail(Failure::Copy, QStringLiteral("cannot keep %1: %2").arg(target, systemError()));
        *backup = name;
        return true;
    }

    // Undoes the finished replacements, then the created folders. Files have to go first, because
    // rmdir() removes only empty folders.
    void rollBack(const QList<Installed>& installed, const QStringList& createdFolders)
    {
        for (auto it = installed.crbegin(); it != installed.crend(); ++it) {
            if (it->backup.isEmpty())
                QFile::remove(it->target);
            else
                ::rename(QFile::encodeName(it->backup).constData(), QFile::encodeName(it->target).constData());
        }
        // Walked backwards so that a/b is removed before a.
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
    }
};

UpdateInstaller::UpdateInstaller(const QString& programFolder) : d(std::make_unique<Impl>())
{
    // Resolves links in the program folder's own path, so that the later link checks concern only
    // the levels below it. The result is empty when the folder does not exist, and the cleaned
    // absolute path is used then.
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    d->root = canonical.isEmpty() ? QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()) : canonical;
}

UpdateInstaller::~UpdateInstaller() = default;

// Turns an entry name into a relative path with forward slashes, or returns an empty string and,
// if reason is given, says why. It looks at the text alone and never at the disk.
QString UpdateInstaller::relativePath(const QString& entryName, QString* reason)
{
    auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return QString();
    };
    if (entryName.isEmpty())
        return refuse(QStringLiteral("empty name"));
    for (const QChar c : entryName) {
        // Refusing the colon also keeps out drive names such as "C:/x".
        if (c.unicode() < 0x20 || c == QLatin1Char(':'))
            return refuse(QStringLiteral("forbidden character in ") + entryName);
    }
    QString name = entryName;
    // Done before the checks below, so that "\x" counts as absolute and "..\x" as leaving the
    // folder.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("absolute name ") + entryName);
    const QStringList levels = name.split(QLatin1Char('/'));
    for (const QString& level : levels) {
        // An empty level comes from a doubled or trailing slash, so "a//b" and "a/" are refused
        // along with "a/../b".
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String(".."))
            return refuse(QStringLiteral("name leaves its folder: ") + entryName);
    }
    return name;
}

QString UpdateInstaller::programFolder() const
{
    return d->root;
}

bool UpdateInstaller::isSafeTarget(const QString& relative, QString* reason) const
{
    QString path = d->root;
    for (const QString& level : relative.split(QLatin1Char('/'))) {
        path += QLatin1Char('/') + level;
        // Asked before exists(), so that a dangling link is found too and does not end the walk as
        // a missing level.
        if (isLink(path)) {
            if (reason)
                *reason = QStringLiteral("link in the way: ") + path;
            return false;
        }
        // Below a level that does not exist there can be no link, so the rest need not be looked
        // at.
        if (!QFileInfo::exists(path))
            break;
    }
    return true;
}

bool UpdateInstaller::prepareStaging()
{
    // Replacing the pointer destroys an earlier staging folder together with the files in it.
    d->staging = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("quillon-update-XXXXXX")));
    if (!d->staging->isValid()) {
        d->staging.reset();
        return d->fail(Failure::Staging, QStringLiteral("cannot create a staging folder"));
    }
    return true;
}

QString UpdateInstaller::stagingFolder() const
{
    return d->staging ? d->staging->path() : QString();
}

// Returns where a file is to be staged and makes its parent folders, but not the file. The staging
// folder is created on first use. relative is joined as it stands, so it should already have the
// form relativePath() gives.
QString UpdateInstaller::stagedPath(const QString& relative)
{
    if (!d->staging && !prepareStaging())
        return QString();
    const QString path = d->staging->filePath(QStringLiteral("files/") + relative);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        d->fail(Failure::Staging, QStringLiteral("cannot create a staging folder for ") + relative);
        return QString();
    }
    return path;
}

bool UpdateInstaller::install(const QStringList& relatives)
{
    QList<SourceFile> files;
    // An empty source tells installFiles() to take the file from the staging folder.
    for (const QString& relative : relatives)
        files.append({QString(), relative});
    return installFiles(files);
}

// The callback gets the percentage of the file being copied, so it starts again at 0 with each
// file.
void UpdateInstaller::setCopyProgress(std::function<void(int)> progress)
{
    d->progress = std::move(progress);
}

bool UpdateInstaller::installFiles(const QList<SourceFile>& files)
{
    d->failure = Failure::None;
    d->failureText.clear();
    QList<Impl::Installed> installed;
    QStringList createdFolders;
    QSet<QString> seen;
    // Used for each failure below. The failing file is not in installed yet, so its own leftovers
    // have to be removed before this is called.
    auto failed = [&] {
        d->rollBack(installed, createdFolders);
        return false;
    };
    for (const SourceFile& file : files) {
        const QString& relative = file.relative;
        // A name given twice is installed once, from its first source.
        if (seen.contains(relative))
            continue;
        seen.insert(relative);
        QString reason;
        // The name must already be in its final form: "bin\tool" would come back as "bin/tool" and
        // is refused. In that case no reason is set, so the name itself becomes the failure text.
        if (relativePath(relative, &reason) != relative || !isSafeTarget(relative, &reason)) {
            d->fail(Failure::UnsafeName, reason.isEmpty() ? relative : reason);
            return failed();
        }
        const QString source = file.source.isEmpty() ? stagedPath(relative) : file.source;
        if (source.isEmpty() || !QFileInfo(source).isFile()) {
            d->fail(Failure::Staging, QStringLiteral("not downloaded: ") + relative);
            return failed();
        }
        if (!d->makeFolders(relative, &createdFolders))
            return failed();
        const QString target = d->root + QLatin1Char('/') + relative;
        // The slow copying happens while the old file is still in place, which leaves only a
        // rename for the replacement itself.
        const QString copy = d->copyBeside(source, target);
        if (copy.isEmpty())
            return failed();
        QString backup;
        if (!d->keepOld(target, &backup)) {
            QFile::remove(copy);
            return failed();
        }
        // The rename swaps the file in one step, and a process that has the old file open keeps
        // its content.
        if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0) {
            d->fail(Failure::Copy, QStringLiteral("cannot replace %1: %2").arg(target, systemError()));
            QFile::remove(copy);
            // The target is still the old file here, so its backup is only a spare name to clear
            // away.
            if (!backup.isEmpty())
                QFile::remove(backup);
            return failed();
        }
        // Noted only after the rename, so that a rollback touches just the targets that were
        // really replaced.
        installed.append({target, backup});
    }
    // Past this point nothing can be rolled back, which is why it waits until the whole list has
    // succeeded.
    for (const Impl::Installed& done : installed) {
        if (!done.backup.isEmpty())
            QFile::remove(done.backup);
    }
    return true;
}

UpdateInstaller::Failure UpdateInstaller::failure() const
{
    return d->failure;
}

QString UpdateInstaller::failureText() const
{
    return d->failureText;
}

// Returns true when the folder is gone afterwards, also when it was never there. error may be null
// and is written only on failure.
bool UpdateInstaller::removeFolderTree(const QString& folder, QString* error)
{
    const QFileInfo info(folder);
    // A link is removed itself; the folder it points to is left alone.
    if (info.isSymLink()) {
        if (QFile::remove(folder))
            return true;
        if (error)
            *error = QStringLiteral("cannot remove %1: %2").arg(folder, systemError());
        return false;
    }
    if (!info.exists())
        return true;
    // Folders that lost their write permission are opened up first, as the
    // attributes are cleared before a deletion.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadOwner);
    while (it.hasNext()) {
        const QString sub = it.next();
        QFile::setPermissions(sub, QFile::permissions(sub) | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadOwner);
    }
    // removeRecursively() goes on past an entry it cannot delete, so after a failure part of the
    // tree may already be gone.
    if (QDir(folder).removeRecursively())
        return true;
    if (error)
        *error = QStringLiteral("cannot remove everything under ") + folder;
    return false;
}

} // namespace platform
