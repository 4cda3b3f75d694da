/*
 * Picks the start picture by screen size, reads it from the program folder and falls back to one
 * painted in code. picture() delivers an image in either case, while hasPictureFile() answers
 * beforehand whether the file can be used, which start-up asks to decide if a splash is shown at
 * all. Both take the name from pictureName(), so they look at the same file.
 */
#include "shell/SplashChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

namespace shell {

QString SplashChoice::screenSizeText(const QSize& pixels)
{
    return QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
}

QString SplashChoice::pictureName(const QSize& screenPixels)
{
    // Just the exact size counts: 1024x768 gives "new.jpg", and so does the invalid size passed
    // when there is no screen, whose text is "-1x-1".
    return screenSizeText(screenPixels) == QLatin1String("800x600") ? QStringLiteral("new1.jpg")
                                                                    : QStringLiteral("new.jpg");
}

QImage SplashChoice::picture(const QString& programFolder, const QSize& screenPixels, bool* fromFile)
{
    QImageReader reader(QDir(programFolder).filePath(pictureName(screenPixels)));
    const QImage image = reader.read();
    // Tells the caller which picture it got, as a missing file and an unreadable one both end in
    // the built-in picture without an error.
    if (fromFile)
        *fromFile = !image.isNull();
    return image.isNull() ? builtInPicture() : image;
}

bool SplashChoice::hasPictureFile(const QString& programFolder, const QSize& screenPixels)
{
    // Most installations ship no picture: a reader given a missing file would
    // load every image plug-in to try the name with each format's extension.
    const QString file = QDir(programFolder).filePath(pictureName(screenPixels));
    if (!QFileInfo(file).isFile())
        return false;
    QImageReader reader(file);
    // Decodes the whole picture instead of looking at its header, so that the answer matches what
    // picture() would get.
    return !reader.read().isNull();
}

// Draws text, so it needs a running GUI application for the fonts. All coordinates assume the
// 480x300 image.
QImage SplashChoice::builtInPicture()
{
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(1, QColor(0x9d, 0xc3, 0xe6));
    p.fillRect(image.rect(), sky);
    // A quill over an open book, the program's own mark.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPolygon(QPolygon({{140, 200}, {240, 220}, {340, 200}, {340, 240}, {240, 260}, {140, 240}}));
    // The spine joins the two middle corners of the polygon, (240, 220) and (240, 260); moving the
    // book means changing both.
    p.drawLine(240, 220, 240, 260);
    p.setPen(QPen(QColor(0xff, 0xe0, 0x80), 4));
    p.drawLine(250, 200, 330, 60);
    QFont title = p.font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The text is left-aligned, so its leading blanks make the indent. This band covers y 70 to
    // 130 and the subtitle's starts right at 130.
    p.drawText(QRect(0, 70, image.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("   Quillon"));
    QFont sub = p.font();
    sub.setPointSize(12);
    // The font copied from the painter is still the bold title font, so bold must be switched off
    // again.
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(0, 130, image.width(), 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("      图书馆编目客户端"));
    return image;
}

} // namespace shell
