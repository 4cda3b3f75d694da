#pragma once
// The program's widget style: the style Qt would choose (or the one the user
// asked for with -style or QT_STYLE_OVERRIDE), whose standard icons are read
// when they are first drawn or measured rather than when a widget asks for
// them. Qt's widgets take such icons as they are made: every menu bar its
// overflow button's, every multiple-document child its window menu's, every
// tool bar its extension button's. Reading the first of them probes every
// image plug-in and decodes each icon at every size, before a window that
// seldom or never draws them can show. What is drawn is unchanged.
//
// A call with a style option (its state, direction or palette may decide the
// icon) is answered at once, as the base style answers it.

#include <QProxyStyle>

namespace platform {

class LazyIconStyle : public QProxyStyle
{
public:
    // Over a new copy of the style named `baseStyleName`.
    explicit LazyIconStyle(const QString& baseStyleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes the application's style a LazyIconStyle over the style it has now.
// Call once, after the QApplication, before the first widget.
void installLazyIconStyle();

} // namespace platform
