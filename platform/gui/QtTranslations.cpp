#include "platform/gui/QtTranslations.h"

#include "platform/gui/PlainIcon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

namespace platform {

bool installQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The interface is Chinese whatever the machine's locale says.
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

bool installProgramIcon(const QString& programFolder)
{
    const QString file = QDir(programFolder).filePath(QStringLiteral("quillon.ico"));
    // The shipped icon is read without the image plug-ins; any other is Qt's.
    const QImage plain = readPlainIcon(file);
    const QIcon icon = plain.isNull() ? QIcon(file) : QIcon(QPixmap::fromImage(plain));
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}

} // namespace platform
