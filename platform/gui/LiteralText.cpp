#include "platform/gui/LiteralText.h"

#include <QLabel>
#include <QTextDocument>

namespace platform {

QLabel* literalLabel(QWidget* parent)
{
    return literalLabel(QString(), parent);
}

QLabel* literalLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString literalToolTip(const QString& text)
{
    // A tooltip has no text format of its own: Qt shows it as rich text when it
    // looks like markup. Only such text changes, so every other tip keeps its
    // plain look (rich tips wrap, plain ones do not).
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString literalTitle(const QString& text)
{
    QString title = text;
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return title;
}

QString windowMenuText(const QWidget& window)
{
    QString text = window.windowTitle();
    text.replace(QLatin1String("[*][*]"), QLatin1String("[*]"));
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

} // namespace platform
