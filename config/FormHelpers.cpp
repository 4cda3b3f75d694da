/*
 * Fills and reads combo boxes, wraps widgets in plain layouts and filters typed keys. The
 * functions keep no state; the container widgets they create have no parent, so the caller must
 * place or delete them.
 */
#include "config/FormHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace config {

namespace {

class DigitFilter : public QObject
{
public:
    DigitFilter(QObject* parent, const QString& alsoAllowed) : QObject(parent), m_alsoAllowed(alsoAllowed) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString text = key->text();
        // Arrow keys carry no text and Backspace a control character, so both reach the box.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        const QChar c = text.at(0);
        // True swallows the key. The range is spelled out because QChar::isDigit would also accept
        // digits of other scripts.
        return !(text.size() == 1
                 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || m_alsoAllowed.contains(c)));
    }

private:
    QString m_alsoAllowed;
};

} // namespace

void setItems(QComboBox* box, const QStringList& list, const QString& current)
{
    // Signals resume when the blocker is destroyed on return.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(list);
    // A text missing from the list gives -1, no selection; with duplicates the first match is
    // selected.
    box->setCurrentIndex(current.isEmpty() && !list.contains(QString()) ? -1 : int(list.indexOf(current)));
    if (box->isEditable() && box->currentIndex() < 0)
        box->setEditText(QString());
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return widget;
}

QWidget* column(std::initializer_list<QWidget*> widgets)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return widget;
}

QWidget* page(QWidget* frame)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(frame);
    layout->addStretch();
    return widget;
}

void installDigitFilter(QLineEdit* box, const QString& alsoAllowed)
{
    // The box owns the filter, so both go together. A second call adds a second filter, and a key
    // must then pass both.
    box->installEventFilter(new DigitFilter(box, alsoAllowed));
}

} // namespace config
