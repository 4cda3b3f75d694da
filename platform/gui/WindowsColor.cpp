/*
 * Converts twips to pixels and Windows colour values to QColor, both ways. The screen's dpi and
 * the application palette are read anew at each call, so results can change while the program
 * runs; without a GUI application, 96 dpi and a default palette are used.
 */
#include "platform/gui/WindowsColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace platform {

double logicalDpi()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInch();
    }
    return 96.0;
}

// Rounds to the nearest pixel, so a round trip can drift: at 96 dpi 100 twips are 6.67, thus 7
// pixels, which give back 105 twips.
int twipsToPixels(int twips)
{
    return int(std::lround(twips * logicalDpi() / 1440.0));
}

int pixelsToTwips(int pixels)
{
    return int(std::lround(pixels * 1440.0 / logicalDpi()));
}

namespace {

// The system colours the forms use, taken from the application palette.
QColor systemColor(quint32 index)
{
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                 ? QGuiApplication::palette()
                                 : QPalette();
    switch (index) {
    case 0x05: return palette.color(QPalette::Base); // window background
    case 0x08: return palette.color(QPalette::Text); // window text
    case 0x0D: return palette.color(QPalette::Highlight);
    case 0x0E: return palette.color(QPalette::HighlightedText);
    case 0x0F: return palette.color(QPalette::Button); // button face
    case 0x10: return palette.color(QPalette::Dark);   // button shadow
    case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return palette.color(QPalette::ButtonText);
    case 0x18: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromWin(quint32 value)
{
    // The high bit marks a system colour with its index in the low byte: 0x8000000F gives the
    // palette's Button colour.
    if (value & 0x80000000u)
        return systemColor(value & 0xFFu);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Alpha is dropped and the high bit stays clear, so a system colour read by colorFromWin() comes
// back as a fixed one.
quint32 winFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

} // namespace platform
