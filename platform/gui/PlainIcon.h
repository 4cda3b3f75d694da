#pragma once
// Reads a Windows icon file that holds one uncompressed 32-bit image (the
// program's own icon) straight into a QImage, without Qt's image plug-ins:
// the first image read through them makes Qt look through every image
// plug-in installed and load the ICO one, a few milliseconds before the
// main window can show. The pixels are those Qt's ICO reader gives.
//
// Anything else (several images, fewer bits, a compressed or PNG image, an
// alpha channel the AND mask contradicts, a short or broken file) gives a null
// image: the caller then reads the file through Qt as before. Trusts nothing
// in the file; reads no more than its size.

#include <QImage>
#include <QString>

namespace platform {

QImage readPlainIcon(const QString& file);

} // namespace platform
