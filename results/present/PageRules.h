#pragma once
// The rules of the web page window that need no widget: its size by the page
// name (reference pages large and left open, request pages small and closing
// themselves), and whether a page's "Mess" element says "关闭". The page text
// is trusted for nothing but that one value.

#include <QSize>
#include <QString>

namespace results {

inline constexpr int kPagePollInterval = 7000; // ms between looks at "Mess"

// "MARC21 Format", "相关电子资源" and "RDA Toolkit" are reference pages.
bool isReferencePage(const QString& caption);
// The window's outer size in twips: 12500 x 8800 for reference pages, else 6000 x 4000.
QSize pageWindowTwips(const QString& caption);
// True when the HTML has an element with the id or name "Mess" whose value
// (an input's value attribute, else its text) is "关闭".
bool pageAsksToClose(const QString& html);

} // namespace results
