#pragma once
// Shows a dialog, waits until it is on screen and draws it; with
// QUILLON_SCREENSHOT_DIR set the picture is kept there as <name>.png
// (docs/config.md has the command that makes the documentation's pictures).

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace configtest {

inline bool renderAndKeep(QWidget* dialog, const QString& name)
{
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog, 30000))
        return false;
    const QImage image = dialog->grab().toImage();
    if (image.isNull())
        return false;
    const QString folder = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    return folder.isEmpty() || image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace configtest
