/*
 * Wraps the application's style so that a standard icon asked for without a style option becomes a
 * QIcon over an engine that merely remembers the request. The first query for pixels, sizes or the
 * name passes it to the base style, and the answer then serves later queries.
 */
#include "platform/gui/LazyIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {

namespace {

// Stands for one standard icon of a style until someone needs its pixels or
// sizes; then asks the style and answers from its icon from there on. Copies
// (QIcon detaches by cloning) share what was read.
class LazyStandardIcon : public QIconEngine
{
public:
    LazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : m_state(std::make_shared<State>())
    {
        // The state keeps guarded pointers, which turn null if the style or the widget is deleted
        // before the icon is read.
        m_state->style = const_cast<QStyle*>(style);
        m_state->which = which;
        m_state->widget = const_cast<QWidget*>(widget);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon::pixmap applies the ratio itself, so the size is divided first: 32 x 32 at scale 2
        // asks for 16 x 16 at ratio 2.
        return icon().pixmap(scale > 0 ? size / scale : size, scale > 0 ? scale : 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Even this question reads the icon, since it takes the style to tell whether there is one.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("LazyStandardIcon"); }
    QIconEngine* clone() const override { return new LazyStandardIcon(*this); }

private:
    struct State
    {
        QPointer<QStyle> style;
        QStyle::StandardPixmap which = QStyle::SP_CustomBase;
        QPointer<QWidget> widget;
        // Unset until the first query. An empty icon from the style is kept too, so the style is
        // asked once.
        std::optional<QIcon> icon;
    };

    const QIcon& icon()
    {
        State& s = *m_state;
        if (!s.icon) {
            // The style may have been replaced since; the current one answers then.
            const QStyle* style = s.style ? s.style.data() : QApplication::style();
            s.icon = style->standardIcon(s.which, nullptr, s.widget);
        }
        return *s.icon;
    }

    std::shared_ptr<State> m_state;
};

} // namespace

LazyIconStyle::LazyIconStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName)
{
}

QIcon LazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                  const QWidget* widget) const
{
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The engine gets the base style because this one, asked without an option, would answer with
    // yet another lazy icon.
    return QIcon(new LazyStandardIcon(baseStyle(), standardIcon, widget));
}

void installLazyIconStyle()
{
    // The name is taken first, as setStyle may delete the old style; the proxy builds its own copy
    // from it.
    const QString name = QApplication::style()->name();
    QApplication::setStyle(new LazyIconStyle(name));
}

} // namespace platform
