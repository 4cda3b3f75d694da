#pragma once
// Which start picture the splash window shows: "new1.jpg" from the program
// folder on an 800x600 screen, else "new.jpg", over a picture of our own drawn
// here. A file that is missing or cannot be read keeps the built-in picture.
// Owns nothing; trusts no picture file.

#include <QImage>
#include <QSize>
#include <QString>

namespace shell {

class SplashChoice
{
public:
    static constexpr int kCloseAfterMs = 9000;

    // The size text of a screen in pixels, "1024x768".
    static QString screenSizeText(const QSize& pixels);
    static QString pictureName(const QSize& screenPixels);
    // The picture for the screen: the file when it reads, else the built-in one.
    static QImage picture(const QString& programFolder, const QSize& screenPixels, bool* fromFile = nullptr);
    // Whether the screen's picture file reads, without drawing the built-in one.
    static bool hasPictureFile(const QString& programFolder, const QSize& screenPixels);
    static QImage builtInPicture();
};

} // namespace shell
