/*
 * Makes, narrows and checks files and folders meant for the effective user alone. Modes are set
 * again after creation, because the umask can only take bits away from what mkdir and open ask
 * for. What exists already is treated differently: makeFolder and createFile leave its mode alone,
 * narrowFile strips it, and folderProblem only reports.
 */
#include "platform/core/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::owneronly {

namespace {

constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isFolder(const QByteArray& path)
{
    struct stat st
    {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool makeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The missing folders from the deepest up; made from the top down.
    QStringList missing;
    // With only /a present, /a/b/c gives the list /a/b, /a/b/c, so each parent is made before its
    // child.
    for (QString at = QDir::cleanPath(QDir(folder).absolutePath()); !isFolder(QFile::encodeName(at));
         at = QDir::cleanPath(at + QStringLiteral("/.."))) {
        if (at == QStringLiteral("/"))
            return false;
        missing.prepend(at);
    }
    for (const QString& at : missing) {
        const QByteArray path = QFile::encodeName(at);
        // EEXIST is tolerated because another process may make the folder after the walk above;
        // the final isFolder settles whether it really is one.
        if (::mkdir(path.constData(), S_IRWXU) == 0)
            ::chmod(path.constData(), S_IRWXU); // an odd umask may have taken the owner's bits
        else if (errno != EEXIST)
            return false;
    }
    return isFolder(QFile::encodeName(folder));
}

bool createFile(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    // O_EXCL joins the existence test and the creation in one step, so an existing file is neither
    // opened nor changed and counts as success.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return errno == EEXIST;
    const bool exact = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return exact;
}

bool narrowFile(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st
    {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    // On Linux a link's own mode is 0777, so it gets past this test and is refused by the
    // regular-file check below.
    if ((st.st_mode & kOthersRights) == 0)
        return true;
    // Only a file of this user is ours to change; a link is never followed.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Keeps the owner's bits as they are: 0644 becomes 0600, and 0750 becomes 0700.
    return ::chmod(path.constData(), st.st_mode & S_IRWXU) == 0;
}

QString folderProblem(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st
    {};
    if (folder.isEmpty())
        return QStringLiteral("没有指定文件夹");
    if (::lstat(path.constData(), &st) != 0)
        return QStringLiteral("无法使用文件夹 %1：%2").arg(folder, systemError());
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 不是文件夹").arg(folder);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("文件夹 %1 属于其他用户").arg(folder);
    if ((st.st_mode & kOthersRights) != 0)
        return QStringLiteral("文件夹 %1 对其他用户开放").arg(folder);
    return {};
}

} // namespace platform::owneronly
