#pragma once
// Window measures and colours as the forms give them: sizes in twips (1/1440
// inch; 15 twips a pixel at 96 dpi) and colours as 32-bit Windows values
// 0x00BBGGRR (with 0x800000nn standing for a system colour).

#include <QColor>
#include <QtGlobal>

namespace platform {

// The logical dpi of the primary screen, 96 when there is none.
double logicalDpi();
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

QColor colorFromWin(quint32 value);
quint32 winFromColor(const QColor& color);

} // namespace platform
