/*
 * Sorts a delivered file by its whole path, then its base name, then its first bytes; the first
 * match decides, and the resulting kind settles whether the client must close and where the file
 * goes.
 */
#include "updater/UpdateFileKind.h"

namespace updater {

namespace {

bool isProgram(const QByteArray& head)
{
    return head.startsWith("\x7F"
                           "ELF")
           || head.startsWith("#!");
}

bool isSharedLibrary(const QString& name)
{
    return name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."));
}

} // namespace

UpdateFileKind classifyUpdateFile(const QString& relative, const QByteArray& head)
{
    // The whole path must match, case included: "sub/online" is not taken for the updater.
    if (relative == QLatin1String("online"))
        return UpdateFileKind::Updater;
    if (relative == QLatin1String("run"))
        return UpdateFileKind::Runner;
    const QString name = relative.section(QLatin1Char('/'), -1);
    if (relative == QLatin1String("Quillcat") || isSharedLibrary(name))
        return UpdateFileKind::Component;
    // These endings ignore case, unlike the tests above: "A.REG" is a ClosedFile. The head matters
    // only for names that no earlier test claimed.
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".reg")) || lower.endsWith(QLatin1String(".mdb")) || isProgram(head))
        return UpdateFileKind::ClosedFile;
    return UpdateFileKind::OpenFile;
}

bool needsClientClosed(UpdateFileKind kind)
{
    return kind == UpdateFileKind::Component || kind == UpdateFileKind::ClosedFile;
}

QString installTarget(const QString& relative, UpdateFileKind kind)
{
    switch (kind) {
    case UpdateFileKind::Updater: return QStringLiteral("ontemp/") + relative;
    case UpdateFileKind::Runner: return QString();
    default: return relative;
    }
}

} // namespace updater
